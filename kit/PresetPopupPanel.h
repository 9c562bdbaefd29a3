#pragma once

#include "kit/OndrixBaseButton.h"
#include "kit/OndrixCentredLabel.h"
#include "kit/OndrixPopupWindow.h"

// The common shape of the preset popups: a title, "CANCEL" on the left and a
// confirm button on the right, with room between them for a text box when the
// panel has one.
class PresetPopupPanel : public OndrixPopupWindow
{
public:
    explicit PresetPopupPanel (bool hasTextBox);

    void placeComponents() override;
    virtual void placeTextBox() { }

    const bool hasTextBox;
    OndrixCentredLabel titleLabel { juce::String() };
    OndrixBaseButton cancelButton { "CANCEL" };
    OndrixBaseButton confirmButton { juce::String() };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPopupPanel)
};
