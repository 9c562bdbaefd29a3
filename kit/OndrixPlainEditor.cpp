/*
 * Builds the placeholder editor. The constructor fixes a tall shape, opens at the saved height
 * capped by the screen, and wires the furniture. placeComponents() centres a square logo area and
 * placeLegacyUpdateButtons() lays out the header row, both from the current size.
 */
#include "kit/OndrixPlainEditor.h"

OndrixPlainEditor::OndrixPlainEditor (OndrixLegacyUpdatedProcessor& processor,
                                      juce::AudioProcessorValueTreeState& state,
                                      int preferredHeight)
    : OndrixLegacyUpdatedEditor (processor, state)
    , logo (getAboutImageFromAssets ("plugin_logo"))
{
    isPortrait = true;
    heightToWidth = 1.85f;

    // Never open taller than the screen; without a display the saved height
    // stands.
    auto height = preferredHeight;

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        height = juce::jmin (height, (int) ((float) display->userArea.getHeight() * 0.9f));

    setResizable (true, true);
    setResizeLimits (270, 500, 1000, 2000);
    // With a height of 925 the width is 925 / 1.85 = 500; the size change then runs resized() and
    // the size rule on it.
    setSize ((int) ((float) height / heightToWidth), height);

    setLegacyLambdas();
}

void OndrixPlainEditor::paint (juce::Graphics& g)
{
    g.fillAll (kitColors->windowBackground);

    if (logo.isValid())
        g.drawImage (logo, logoArea, juce::RectanglePlacement::centred);
}

void OndrixPlainEditor::placeComponents()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto side = 0.6f * width;
    // The logo square's side is 60 % of the width, centred a little above mid-height.
    logoArea = juce::Rectangle<float> (side, side).withCentre ({ 0.5f * width, 0.45f * height });
}

void OndrixPlainEditor::placeLegacyUpdateButtons()
{
    // On a 925-high editor the unit is 27.75, the button 23.5875 high and the margin about 2.08,
    // so the about button is about 59 wide.
    const auto unit = 0.03f * (float) getHeight();
    const auto buttonHeight = 0.85f * unit;
    const auto margin = 0.5f * (unit - buttonHeight);

    aboutButton.setBoundsFloat (margin, margin, 2.5f * buttonHeight, buttonHeight);

    if (isStandalone)
    {
        // Shares the about button's integer top and height, so the two
        // captions sit on one line.
        const auto x = margin + 2.5f * buttonHeight + 0.55f * buttonHeight;
        const auto width = 3.0f * buttonHeight;
        const auto left = (int) std::floor (x);
        const auto right = (int) std::ceil (x + width);

        // floatLocalBounds is set by hand, offset by the fractional part of x within the integer
        // bounds. resized() is called directly so the corner and font follow even when the integer
        // size did not change.
        settingsButton.floatLocalBounds = { x - (float) left, aboutButton.floatLocalBounds.getY(), width, buttonHeight };
        settingsButton.setBounds (left, aboutButton.getY(), right - left, aboutButton.getHeight());
        settingsButton.resized();
    }
}
