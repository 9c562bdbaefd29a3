#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

// What the device selector hands to each device settings panel: the manager
// to work on and the channel limits the application can use.
struct AudioDeviceSetupDetails
{
    juce::AudioDeviceManager* manager = nullptr;
    int minNumInputChannels = 0;
    int maxNumInputChannels = 0;
    int minNumOutputChannels = 0;
    int maxNumOutputChannels = 0;
    bool useStereoPairs = false;
};
