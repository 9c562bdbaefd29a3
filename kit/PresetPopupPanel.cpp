/*
 * Builds and lays out the title and the two buttons that every preset popup shares. It then calls
 * placeTextBox, so a subclass with a field can place it in the gap. Cancel hides the panel and
 * reports the close; the confirm button's action is left to each subclass.
 */
#include "kit/PresetPopupPanel.h"

PresetPopupPanel::PresetPopupPanel (bool withTextBox)
    : hasTextBox (withTextBox)
{
    titleLabel.setJustificationType (juce::Justification::centred);

    addAndMakeVisible (titleLabel);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (confirmButton);

    cancelButton.onClick = [this]
    {
        setVisible (false);
        onWindowClose();
    };
}

void PresetPopupPanel::placeComponents()
{
    const auto& bounds = floatLocalBounds;

    // Buttons and title follow the editor's smaller side, so they match the
    // other popups' controls whatever this panel's own size.
    const auto unit = sizeFromParent (1.0f, 1.0f, bounds.getHeight());

    const auto buttonHeight = 0.06f * unit;
    const auto buttonWidth = 4.0f * buttonHeight;
    // With a text box, the title and buttons move outward (to 0.2 and 0.8 of the height instead of
    // 0.3 and 0.7), which leaves the middle free.
    const auto titleCentreY = bounds.getY() + bounds.getHeight() * (hasTextBox ? 0.2f : 0.3f);
    const auto rowCentreY = bounds.getY() + bounds.getHeight() * (hasTextBox ? 0.8f : 0.7f);

    titleLabel.setBoundsFloatCentredWithFont (bounds.getX() + 0.5f * bounds.getWidth(), titleCentreY,
                                              0.8f * bounds.getWidth(), 0.04f * unit, kitFonts->mediumSpaced5);

    // Spacing is a third of the width left after the two buttons. On a 400 px panel with 120 px
    // buttons, each button sits about 53 px from its edge with 54 px between them.
    const auto spacing = 0.33f * (bounds.getWidth() - 2.0f * buttonWidth);
    const auto buttonY = rowCentreY - 0.5f * buttonHeight;
    cancelButton.setBoundsFloat (bounds.getX() + spacing, buttonY, buttonWidth, buttonHeight);
    confirmButton.setBoundsFloat (bounds.getRight() - spacing - buttonWidth, buttonY, buttonWidth, buttonHeight);

    placeTextBox();
}
