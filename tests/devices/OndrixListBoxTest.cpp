/*
 * Pixel tests for the list box's fills. A model that draws no rows is used, and probed pixels are
 * compared with colours from the shared OndrixColors instance. One test probes inside and beside
 * the chamfer cuts; the other checks that a list with no chamfer fills its whole rectangle even
 * with an outline thickness set.
 */
#include "devices/OndrixListBox.h"
#include "kit/KitImages.h"

using namespace kitimages;

namespace
{
// A model that reports rows but draws nothing, so only the list's own fills
// show.
struct SilentRows : juce::ListBoxModel
{
    int getNumRows() override { return rows; }
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override { }

    int rows = 0;
};

class KitListBox : public testing::Test
{
protected:
    // The chamfer is set before placement, and the painted image of the list alone is returned.
    juce::Image placeAndPaint (float chamfer, juce::Rectangle<float> area)
    {
        list.chamfer = chamfer;
        list.setBoundsFloat (area.getX(), area.getY(), area.getWidth(), area.getHeight());
        return paint (list);
    }

    // Holding the pointer keeps the shared colours instance alive during each test.
    juce::SharedResourcePointer<OndrixColors> kitColors;
    SilentRows model;
    // The model is declared first, so it is constructed before the list and destroyed after it.
    OndrixListBox list { {}, &model };
};
} // namespace

TEST_F (KitListBox, CutsTheTopLeftAndBottomRightCorners)
{
    // The cut is 20 px: (3, 3) lies inside it since 3 + 3 < 20, while (25, 3) lies outside.
    const auto image = placeAndPaint (20.0f, { 0.0f, 0.0f, 100.0f, 60.0f });
    const auto& p = *kitColors;

    const struct
    {
        const char* where;
        int x, y;
        juce::Colour colour;
    } probes[] = {
        { "top-left cut", 3, 3, p.panelBackground },
        { "bottom-right cut", 96, 56, p.panelBackground },
        { "top-right corner", 98, 1, p.listBackground },
        { "bottom-left corner", 1, 58, p.listBackground },
        { "beside the top-left cut", 25, 3, p.listBackground },
        { "centre", 50, 30, p.listBackground },
    };

    for (const auto& probe : probes)
        EXPECT_TRUE (pixelIs (image, probe.x, probe.y, probe.colour)) << probe.where;
}

// An empty list paints only its two fills: no empty-list text, no outline.
TEST_F (KitListBox, WithoutChamferFillsTheWholeRectangle)
{
    list.setOutlineThickness (3);
    const auto image = placeAndPaint (0.0f, { 10.0f, 20.0f, 40.0f, 30.0f });

    // The image has the list's size, 40 × 30; the placement offset of 10, 20 does not appear in
    // it.
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 40, 30));
    // All 1200 pixels must be list background, so the thickness of 3 set above leaves no visible
    // outline.
    EXPECT_EQ (countPixels (image, image.getBounds(), kitColors->listBackground, 1), 40 * 30);
}
