/*
 * Tests the float-placement base. setBoundsFloat must give integer bounds that cover the request
 * and a floatLocalBounds holding the sub-pixel offset and exact size. Layout must run on every
 * placement. The slider and label bases must keep only the expected style, text box and
 * justification. LayoutProbe copies floatLocalBounds inside resized, so the tests see the float
 * rectangle as layout saw it.
 */
#include "kit/FloatPrecisionComponent.h"
#include "kit/FloatPrecisionHorizontalSlider.h"
#include "kit/FloatPrecisionLabel.h"
#include "kit/FloatPrecisionMinimalSlider.h"
#include "kit/FloatPrecisionVerticalSlider.h"

#include <gtest/gtest.h>

namespace
{
// Records what its layout hook saw, as a container placing children would.
struct LayoutProbe : FloatPrecisionComponent
{
    // Runs as the layout hook, so the copy shows whether floatLocalBounds was already updated when
    // layout began.
    void resized() override
    {
        ++layouts;
        boundsSeenByLayout = floatLocalBounds;
    }

    int layouts = 0;
    juce::Rectangle<float> boundsSeenByLayout;
};

// Positions use an absolute tolerance because they are often 0, where the ULP-based
// EXPECT_FLOAT_EQ fails on any tiny residue; sizes are compared within float rounding.
void expectFloatBounds (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), 1.0e-4f);
    EXPECT_NEAR (actual.getY(), expected.getY(), 1.0e-4f);
    EXPECT_FLOAT_EQ (actual.getWidth(), expected.getWidth());
    EXPECT_FLOAT_EQ (actual.getHeight(), expected.getHeight());
}

struct PlacementCase
{
    const char* name;
    juce::Rectangle<float> request;
    juce::Rectangle<int> bounds;
    juce::Rectangle<float> floatLocalBounds;
};

const std::vector<PlacementCase> placementCases {
    { "fractional", { 10.25f, 20.75f, 100.5f, 30.0f }, { 10, 20, 101, 31 }, { 0.25f, 0.75f, 100.5f, 30.0f } },
    { "integral", { 10.0f, 20.0f, 100.0f, 30.0f }, { 10, 20, 100, 30 }, { 0.0f, 0.0f, 100.0f, 30.0f } },
    { "negative half", { -0.5f, 0.0f, 10.0f, 10.0f }, { -1, 0, 11, 10 }, { 0.5f, 0.0f, 10.0f, 10.0f } },
    { "negative fractional", { -2.75f, -1.25f, 5.5f, 3.0f }, { -3, -2, 6, 4 }, { 0.25f, 0.75f, 5.5f, 3.0f } },
    { "fractional size only", { 4.0f, 8.0f, 0.5f, 2.25f }, { 4, 8, 1, 3 }, { 0.0f, 0.0f, 0.5f, 2.25f } },
};

} // namespace

TEST (FloatPrecision, SetBoundsFloatKeepsTheSubPixelRectangle)
{
    for (const auto& c : placementCases)
    {
        SCOPED_TRACE (c.name);
        // A fresh probe per case, so no earlier placement affects the bounds or the layout record.
        LayoutProbe probe;
        probe.setBoundsFloat (c.request.getX(), c.request.getY(), c.request.getWidth(), c.request.getHeight());

        EXPECT_EQ (probe.getBounds(), c.bounds);
        expectFloatBounds (probe.floatLocalBounds, c.floatLocalBounds);
        // Layout must already see the new float rectangle, not the one from before this placement.
        expectFloatBounds (probe.boundsSeenByLayout, c.floatLocalBounds);
    }
}

// Children placed from the float rectangle must follow it even when the
// integer bounds stay the same, which JUCE alone would not report.
TEST (FloatPrecision, LayoutRunsOnEveryPlacement)
{
    LayoutProbe probe;
    probe.setBoundsFloat (10.25f, 20.0f, 50.0f, 30.0f);
    const auto integerBounds = probe.getBounds();
    const auto layoutsAfterFirst = probe.layouts;
    // Construction and the first placement may run layout more than once, so later counts are
    // measured from here.
    EXPECT_GE (layoutsAfterFirst, 1);

    probe.setBoundsFloat (10.25f, 20.0f, 50.0f, 30.0f);
    EXPECT_EQ (probe.layouts, layoutsAfterFirst + 1);

    // 10.5 + 49.75 ends at 60.25 like 10.25 + 50, so the integer bounds stay 10..61 while the
    // float offset moves to 0.5.
    probe.setBoundsFloat (10.5f, 20.0f, 49.75f, 30.0f);
    EXPECT_EQ (probe.getBounds(), integerBounds);
    EXPECT_EQ (probe.layouts, layoutsAfterFirst + 2);
    expectFloatBounds (probe.boundsSeenByLayout, { 0.5f, 0.0f, 49.75f, 30.0f });
}

TEST (FloatPrecision, BasesDifferFromJuceOnlyWhereTheKitNeedsIt)
{
    EXPECT_EQ (FloatPrecisionLabel().getJustificationType(), juce::Justification (juce::Justification::left));

    FloatPrecisionMinimalSlider knob;
    FloatPrecisionHorizontalSlider horizontal;
    FloatPrecisionVerticalSlider vertical;

    // Read through juce::Slider pointers, so the values come from JUCE's own getters for each
    // base.
    for (const auto& [slider, style] : std::vector<std::pair<juce::Slider*, juce::Slider::SliderStyle>> {
             { &knob, juce::Slider::RotaryVerticalDrag },
             { &horizontal, juce::Slider::LinearHorizontal },
             { &vertical, juce::Slider::LinearVertical } })
    {
        EXPECT_EQ (slider->getSliderStyle(), style);
        EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::NoTextBox);
    }
}
