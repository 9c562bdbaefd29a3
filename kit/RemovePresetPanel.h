#pragma once

#include "kit/PresetPopupPanel.h"

#include <functional>

// Asks whether to remove the current preset; only "REMOVE" calls
// confirmRemove.
class RemovePresetPanel : public PresetPopupPanel
{
public:
    RemovePresetPanel();

    std::function<void()> confirmRemove = [] {};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RemovePresetPanel)
};
