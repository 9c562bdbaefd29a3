#pragma once

#include "devices/OndrixDeviceSelector.h"
#include "kit/OndrixPopupWindow.h"
#include "kit/OndrixStandaloneLookAndFeel.h"

#include <memory>

// The standalone application's audio settings: the input "MUTE" toggle on
// top and the device selector below it, all in the kit's look. The editor
// base gives it a fresh selector and ties the toggle to the application's
// mute flag each time it opens it.
class OndrixStandaloneSettingsWindow : public OndrixPopupWindow
{
public:
    OndrixStandaloneSettingsWindow();
    ~OndrixStandaloneSettingsWindow() override;

    void placeComponents() override;

    float muteRowHeight = 1.0f;

    OndrixStandaloneLookAndFeel lookAndFeel;
    std::unique_ptr<OndrixDeviceSelector> selector;
    juce::Label muteLabel { "muteLabel", "Mute:" };
    juce::ToggleButton muteButton { "MUTE" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixStandaloneSettingsWindow)
};
