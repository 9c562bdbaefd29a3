#pragma once

#include "kit/FloatPrecisionComponent.h"

#include <juce_audio_devices/juce_audio_devices.h>

// Shows the device manager's input level as the look and feel's level meter.
// Holding the level getter keeps the device manager measuring for as long as
// the meter exists.
class SimpleDeviceManagerInputLevelMeter : public FloatPrecisionComponent,
                                           public juce::Timer
{
public:
    explicit SimpleDeviceManagerInputLevelMeter (juce::AudioDeviceManager& deviceManager);

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    juce::AudioDeviceManager& manager;
    juce::AudioDeviceManager::LevelMeter::Ptr inputLevelGetter;
    float level = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleDeviceManagerInputLevelMeter)
};
