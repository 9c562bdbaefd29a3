/*
 * Sets up the name field and the save action. Both the confirm button and the Return key go
 * through submit, which passes the text on, hides the panel and reports the close. Each opening
 * clears the field. paintOverChildren draws the placeholder while the focused field is empty.
 */
#include "kit/SavePresetPanel.h"

SavePresetPanel::SavePresetPanel()
    : PresetPopupPanel (true)
{
    textBox.setIndents (0, 0);
    textBox.setJustification (juce::Justification::centred);
    // Names are cut to 35 characters. The empty character set allows any character.
    textBox.setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (maximumNameLength, {}), true);
    textBox.setColour (juce::TextEditor::textColourId, kitColors->textPrimary);
    textBox.setColour (juce::TextEditor::highlightedTextColourId, kitColors->textPrimary);
    textBox.setColour (juce::TextEditor::backgroundColourId, kitColors->textBoxBackground);
    textBox.setColour (juce::TextEditor::highlightColourId, kitColors->textBoxHighlight);

    titleLabel.setText ("Save Preset", juce::dontSendNotification);

    confirmButton.setName ("SAVE");
    confirmButton.useCustomColour = true;
    confirmButton.customColour = kitColors->accentBlue;
    confirmButton.repaint();
    confirmButton.onClick = [this]
    { submit(); };

    textBox.setTextToShowWhenEmpty ("Preset Name", kitColors->textDisabled);
    textBox.onReturnKey = [this]
    { submit(); };
    addAndMakeVisible (textBox);
}

void SavePresetPanel::submit()
{
    // The text is passed unchanged, so an empty or blank name also reaches confirmSave.
    confirmSave (textBox.getText());
    setVisible (false);
    onWindowClose();
}

void SavePresetPanel::onWindowOpenAdditional()
{
    textBox.clear();

    // Focus needs the field on screen; a panel opened in a hidden editor
    // simply starts empty.
    if (textBox.isShowing())
        textBox.grabKeyboardFocus();
}

void SavePresetPanel::placeTextBox()
{
    const auto& bounds = floatLocalBounds;
    // The field is centred and takes 0.8 of the panel's width and 0.15 of its height, with text at
    // 0.55 of that height. Its final bounds and font are kept for the placeholder.
    const auto height = 0.15f * bounds.getHeight();
    const auto width = 0.8f * bounds.getWidth();

    auto font = kitFonts->regular;
    font.setHeight (0.55f * height);
    textBox.setFont (font);

    textBox.setBoundsFloat (bounds.getCentreX() - 0.5f * width, bounds.getCentreY() - 0.5f * height, width, height);

    placeholderArea = textBox.getBounds().toFloat();
    placeholderFont = font;
}

void SavePresetPanel::paintOverChildren (juce::Graphics& g)
{
    // Only an empty field that has focus needs this. Without focus, the editor draws its own
    // placeholder.
    if (! textBox.isEmpty() || ! textBox.hasKeyboardFocus (false))
        return;

    g.setColour (kitColors->textDisabled);
    g.setFont (placeholderFont);
    g.drawText (textBox.getTextToShowWhenEmpty(), placeholderArea, juce::Justification::centred, true);
}
