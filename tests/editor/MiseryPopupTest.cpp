/*
 * Checks a MiseryPopup laid out at 540 x 999. It verifies where its seven text face boxes fall,
 * which texts show ink at given animation steps, and that it draws a translucent white band across
 * its middle while letting mouse clicks pass through. Rendering and pixel checks come from the kit
 * image helpers, and box checks from expectBox.
 */
#include "kit/KitImages.h"

#include "editor/MiseryPopup.h"
#include "support/BoxExpectation.h"

using namespace kitimages;

namespace
{
// The overlay over a whole editor of the default size.
struct MiseryPopupFixture : testing::Test
{
    MiseryPopupFixture()
    {
        popup.setBoundsFloat (0.0f, 0.0f, 540.0f, 999.0f);
    }

    // Black shadow and rim pixels inside a text's face box: the text is
    // drawn. The band alone is white over the backdrop, never black.
    int inkIn (const juce::Image& image, int index) const
    {
        // Counts near-black pixels, with tolerance 8, in the smallest integer rectangle containing
        // the text's face box.
        return countPixels (image, popup.getFaceBox (index).getSmallestIntegerContainer(), juce::Colours::black, 8);
    }

    MiseryPopup popup;
};
} // namespace

TEST_F (MiseryPopupFixture, TextBoxesAtTheDefaultEditorSize)
{
    // The first three boxes step 78.3 right and 74.25 down each time. Box 4's height works out to
    // 0.525 x 63.45, about 33.31.
    expectBox (popup.getFaceBox (0), { 27.0f, 299.7f, 329.4f, 67.5f });
    expectBox (popup.getFaceBox (1), { 105.3f, 373.95f, 329.4f, 67.5f });
    expectBox (popup.getFaceBox (2), { 183.6f, 448.2f, 329.4f, 67.5f });
    expectBox (popup.getFaceBox (3), { 27.0f, 522.45f, 297.0f, 70.2f });
    expectBox (popup.getFaceBox (4), { 337.5f, 522.45f, 175.5f, 0.525f * (70.2f - 6.75f) });
    // YOU'VE shares WHAT's column and THAT'S's bottom edge.
    const auto youve = popup.getFaceBox (5);
    EXPECT_NEAR (youve.getX(), 337.5f, 1.0e-3f);
    EXPECT_NEAR (youve.getBottom(), 522.45f + 70.2f, 1.0e-3f);
    expectBox (popup.getFaceBox (6), { 27.0f, 599.4f, 486.0f, 99.9f });
}

TEST_F (MiseryPopupFixture, WordsAppearStepByStep)
{
    struct Case
    {
        int step;
        std::vector<bool> shown;
    };

    // Nothing shows up to step 2. Texts 3 to 5 appear together at step 19, and a text counts as
    // shown above 50 ink pixels.
    const std::vector<Case> cases {
        { 0, { false, false, false, false, false, false, false } },
        { 2, { false, false, false, false, false, false, false } },
        { 3, { true, false, false, false, false, false, false } },
        { 7, { true, true, false, false, false, false, false } },
        { 18, { true, true, true, false, false, false, false } },
        { 19, { true, true, true, true, true, true, false } },
        { 27, { true, true, true, true, true, true, true } },
        { 44, { true, true, true, true, true, true, true } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.step);
        // Written directly, so no timer is needed to reach each step.
        popup.animationStep = c.step;
        const auto image = paint (popup);

        for (int i = 0; i < MiseryPopup::numTexts; ++i)
            EXPECT_EQ (inkIn (image, i) > 50, c.shown[(size_t) i]) << "text " << i;
    }
}

TEST_F (MiseryPopupFixture, BandIsOpaqueInTheMiddleAndClearAtTheEnds)
{
    const auto image = paint (popup);
    // The expected band colour is white at alpha 0xbf over the backdrop, matched within 3.
    const auto band = backdrop.overlaidWith (juce::Colour (0xbfffffff));

    EXPECT_TRUE (pixelIs (image, 270, 400, band, 3));
    EXPECT_TRUE (pixelIs (image, 270, 50, backdrop));
    EXPECT_TRUE (pixelIs (image, 270, 950, backdrop));

    bool interceptsSelf = true, interceptsChildren = true;
    // Both flags are false, so clicks reach whatever lies under the overlay.
    popup.getInterceptsMouseClicks (interceptsSelf, interceptsChildren);
    EXPECT_FALSE (interceptsSelf);
    EXPECT_FALSE (interceptsChildren);
}
