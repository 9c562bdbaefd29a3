/*
 * Sets up the removal question. The confirm button removes the preset, then hides the panel and
 * reports the close.
 */
#include "kit/RemovePresetPanel.h"

RemovePresetPanel::RemovePresetPanel()
    : PresetPopupPanel (false)
{
    titleLabel.setText ("Remove Preset?", juce::dontSendNotification);

    confirmButton.setName ("REMOVE");
    confirmButton.useCustomColour = true;
    confirmButton.customColour = kitColors->accentRed;
    // The repaint makes the new name and colour show at once.
    confirmButton.repaint();
    confirmButton.onClick = [this]
    {
        confirmRemove();
        setVisible (false);
        onWindowClose();
    };
}
