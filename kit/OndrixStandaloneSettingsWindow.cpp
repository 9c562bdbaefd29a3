/*
 * Lays out the settings popup. The mute toggle and its label form a top row; once a selector has
 * been supplied, it fills the rest of the popup with row sizes derived from that top row. The look
 * and feel is installed on the window here and cleared in the destructor.
 */
#include "kit/OndrixStandaloneSettingsWindow.h"

#include "devices/RowLabel.h"

OndrixStandaloneSettingsWindow::OndrixStandaloneSettingsWindow()
{
    setLookAndFeel (&lookAndFeel);

    muteButton.setClickingTogglesState (true);
    addAndMakeVisible (muteButton);
    addAndMakeVisible (muteLabel);
    muteLabel.setJustificationType (juce::Justification::right);
}

OndrixStandaloneSettingsWindow::~OndrixStandaloneSettingsWindow()
{
    setLookAndFeel (nullptr);
}

void OndrixStandaloneSettingsWindow::placeComponents()
{
    const auto& bounds = floatLocalBounds;
    // For an 800 by 500 editor the unit is 0.85 × 500 = 425, so the mute row is about 19 px tall.
    const auto unit = sizeFromParent (1.35f, 0.85f, bounds.getHeight());

    muteRowHeight = 0.045f * unit;
    const auto labelHeight = 0.028f * unit;
    const auto rowCentreY = bounds.getY() + 0.02f * unit + 0.5f * muteRowHeight;

    muteButton.setBounds ((int) (bounds.getX() + 0.25f * bounds.getWidth()),
                          (int) (rowCentreY - 0.5f * muteRowHeight),
                          (int) (0.2f * bounds.getWidth()),
                          (int) muteRowHeight);

    auto labelFont = kitFonts->regular;
    labelFont.setHeight (labelHeight);
    placeRowLabel (muteLabel, labelFont, { (int) (bounds.getX() + 0.1f * bounds.getWidth()), (int) (rowCentreY - 0.5f * labelHeight), (int) (0.14f * bounds.getWidth()), (int) labelHeight });

    // The selector only exists once the popup has been opened; a layout
    // before that places the toggle alone.
    if (selector == nullptr)
        return;

    const auto gap = 0.025f * bounds.getHeight();
    // Selector rows are slightly shorter than the mute row and share its label height, so both
    // sections read alike.
    selector->rowHeight = 0.97f * muteRowHeight;
    selector->labelHeight = labelHeight;
    selector->labelWidth = 0.2f * bounds.getWidth();
    selector->rowGap = gap;
    selector->controlX = 0.25f * bounds.getWidth();
    selector->labelX = 0.04f * bounds.getWidth();

    // The selector starts below the mute row plus one gap, and leaves one more gap at the bottom.
    const auto top = 0.02f * unit + muteRowHeight + gap;
    selector->setBoundsFloat (bounds.getX(), bounds.getY() + top, bounds.getWidth(), bounds.getHeight() - top - gap);
}
