#include "DesktopMouse.h"
#include "kit/KitImages.h"

#include "editor/Colors.h"
#include "editor/LogoKnob.h"
#include "editor/ToneStackKnob.h"

using namespace kitimages;

namespace
{
// A tone knob on the "ts-low" range (-12 to 12 dB in steps of 0.1), sized as
// on the panel at its default height.
struct ToneKnobFixture : testing::Test
{
    ToneKnobFixture()
    {
        knob.setRange (-12.0, 12.0, 0.1);
        knob.setBoundsFloat (0.0f, 0.0f, size, size);
    }

    void setProportion (double p) { knob.setValue (knob.proportionOfLengthToValue (p), juce::sendNotificationSync); }

    // A point at the knob's clock angle (0 = up, clockwise) and a fraction of
    // its height from the centre.
    juce::Point<int> at (float angle, float fraction) const
    {
        const auto centre = size / 2.0f;
        return { juce::roundToInt (centre + fraction * size * std::sin (angle)),
                 juce::roundToInt (centre - fraction * size * std::cos (angle)) };
    }

    const float size = 120.0f;
    juce::SharedResourcePointer<Colors> colors;
    ToneStackKnob knob { "L O W" };
};

constexpr auto pi = juce::MathConstants<float>::pi;
} // namespace

TEST (ToneKnobReadout, CutsTheValueAfterOneDecimal)
{
    const std::vector<std::pair<double, const char*>> cases {
        { 2.46, "2.4" },
        { -3.25, "-3.2" },
        { -12.0, "-12.0" },
        { 0.0, "0.0" },
        { 3.5, "3.5" },
        { 12.0, "12.0" },
        { 0.05, "0.0" },
    };

    for (const auto& [value, text] : cases)
        EXPECT_EQ (ToneStackKnob::readoutText (value), text) << value;
}

TEST_F (ToneKnobFixture, PointerTurnsFromSevenThirtyToFourThirty)
{
    const auto pointer = colors->pointerLime.withMultipliedBrightness (0.8f);
    // The pointer runs from 0.305 to 0.205 of the height out from the centre.
    const auto downLeft = at (5.0f * pi / 4.0f, 0.255f);
    const auto downRight = at (3.0f * pi / 4.0f, 0.255f);

    struct Case
    {
        double proportion;
        juce::Point<int> onPointer;
        juce::Point<int> offPointer;
    };

    for (const auto& c : { Case { 0.0, downLeft, downRight }, Case { 1.0, downRight, downLeft } })
    {
        SCOPED_TRACE (c.proportion);
        setProportion (c.proportion);
        const auto image = paint (knob);
        EXPECT_TRUE (pixelIs (image, c.onPointer.x, c.onPointer.y, pointer));
        EXPECT_TRUE (pixelIs (image, c.offPointer.x, c.offPointer.y, backdrop));
    }
}

TEST_F (ToneKnobFixture, RingIsOpenBesideItsFirstCorner)
{
    const auto ring = colors->knobLime.withMultipliedBrightness (0.8f);
    // With the ring's first corner straight up, the gap covers the part of
    // the closing edge next to it; the opposite edge is drawn.
    const auto radius = 0.405f;
    const auto edgePoint = [&] (float a, float b, float t)
    {
        const auto from = at (a, radius).toFloat();
        const auto to = at (b, radius).toFloat();
        return (from + (to - from) * t).roundToInt();
    };

    setProportion (0.0);
    const auto image = paint (knob);
    const auto inGap = edgePoint (-pi / 4.0f, 0.0f, 0.85f);
    const auto drawn = edgePoint (0.0f, pi / 4.0f, 0.5f);
    EXPECT_TRUE (pixelIs (image, inGap.x, inGap.y, backdrop));
    EXPECT_TRUE (pixelIs (image, drawn.x, drawn.y, ring));
}

TEST_F (ToneKnobFixture, ShowsItsValueOnlyWhilePressed)
{
    setProportion (0.75);
    EXPECT_EQ (countPixels (paint (knob), knob.getLocalBounds(), colors->valueWhite), 0);

    DesktopMouse mouse (knob);
    const juce::Point<float> centre (size / 2.0f, size / 2.0f);
    mouse.moveTo (centre);
    mouse.press (centre);
    ASSERT_TRUE (knob.isMouseButtonDown());

    const auto pressed = paint (knob);
    EXPECT_GT (countPixels (pressed, knob.getLocalBounds(), colors->valueWhite), 20);

    // The read-out is "6.0", drawn as the face layer of the title font at a
    // quarter of the knob's height.
    juce::SharedResourcePointer<Fonts> fonts;
    auto font = fonts->titleFont;
    font.setHeight (0.25f * size);
    const auto expected = captionColumns ("6.0", font, colors->valueWhite, backdrop, (int) (0.74f * size), (int) (0.25f * size));
    const auto box = juce::Rectangle<float> (0.74f * size, 0.25f * size).withCentre (centre).translated (-0.005f * size, -0.005f * size);
    const auto left = (int) box.getX();
    EXPECT_TRUE (sameColumns (inkColumns (pressed, colors->valueWhite), expected + left));

    mouse.release (centre);
    EXPECT_EQ (countPixels (paint (knob), knob.getLocalBounds(), colors->valueWhite), 0);
}

TEST (DriveKnob, DoubleClickAsksForTheOverlayAndKeepsTheValue)
{
    LogoKnob knob;
    knob.setRange (0.0, 20.0, 0.1);
    knob.setValue (2.0);
    knob.setDoubleClickReturnValue (true, 10.0);
    knob.setBoundsFloat (0.0f, 0.0f, 200.0f, 200.0f);

    int requests = 0;
    knob.showMiseryPopup = [&]
    { ++requests; };

    DesktopMouse mouse (knob);
    mouse.doubleClick ({ 100.0f, 100.0f });
    mouse.doubleClick ({ 100.0f, 100.0f });

    EXPECT_EQ (requests, 2);
    EXPECT_DOUBLE_EQ (knob.getValue(), 2.0);
}

TEST (DriveKnob, OctagonsTurnAndGrowWithTheDrive)
{
    juce::SharedResourcePointer<Colors> colors;
    LogoKnob knob;
    knob.setRange (0.0, 20.0, 0.1);
    const auto size = 200.0f;
    knob.setBoundsFloat (0.0f, 0.0f, size, size);

    // The outer octagon: radius 0.45 w, scaled by 0.9 at the lowest drive and
    // 1.0 at the highest; its first corner turns from pi/40 to 0.45 pi + pi/40.
    const auto corner = [&] (float turn, float scale)
    {
        const auto r = 0.45f * size * scale;
        return juce::Point<float> (size / 2.0f + r * std::sin (turn), size / 2.0f - r * std::cos (turn)).roundToInt();
    };

    const auto lowest = corner (pi / 40.0f, 0.9f);
    const auto highest = corner (0.45f * pi + pi / 40.0f, 1.0f);

    auto image = paint (knob);
    EXPECT_TRUE (pixelIs (image, lowest.x, lowest.y, juce::Colours::white, 40));
    EXPECT_FALSE (pixelIs (image, highest.x, highest.y, juce::Colours::white, 40));

    knob.setValue (20.0, juce::sendNotificationSync);
    image = paint (knob);
    EXPECT_TRUE (pixelIs (image, highest.x, highest.y, juce::Colours::white, 40));
    EXPECT_FALSE (pixelIs (image, lowest.x, lowest.y, juce::Colours::white, 40));
}
