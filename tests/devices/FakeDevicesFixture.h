/*
 * Test base that gives each test its own AudioDeviceManager holding only fake device types. Tests
 * first register types with addType, then open one of the ready-made devices, and only then build
 * whatever UI they examine. The channel masks passed to open are built with channels.
 */
#pragma once

#include "FakeAudioDeviceType.h"

#include <gtest/gtest.h>

#include <vector>

// A device manager on fake device types only, with a few ready-made devices.
class FakeDevicesFixture : public testing::Test
{
protected:
    // Has 2 inputs and 8 outputs and no control panel.
    static fakedevices::DeviceInfo studio()
    {
        return fakedevices::device ("Studio Interface", fakedevices::numbered ("Input", 2), fakedevices::numbered ("Output", 8));
    }

    // The only ready-made device with a control panel.
    static fakedevices::DeviceInfo desk()
    {
        auto info = fakedevices::device ("Desk Interface", fakedevices::numbered ("Desk In", 2),
                                         fakedevices::numbered ("Desk Out", 2));
        info.hasControlPanel = true;
        return info;
    }

    // Every open of this device returns openError.
    static fakedevices::DeviceInfo broken()
    {
        auto info = fakedevices::device ("Broken Interface", fakedevices::numbered ("In", 2),
                                         fakedevices::numbered ("Out", 2));
        info.openError = "The interface stopped responding";
        return info;
    }

    // Types must be registered before the manager first looks at its types,
    // or it creates the system's own.
    fakedevices::FakeAudioDeviceType& addType (const juce::String& name, std::vector<fakedevices::DeviceInfo> devices)
    {
        auto type = std::make_unique<fakedevices::FakeAudioDeviceType> (name, std::move (devices));
        auto& ref = *type;
        // The manager takes ownership; the returned reference stays usable as long as the manager
        // holds the type.
        deviceManager.addAudioDeviceType (std::move (type));
        return ref;
    }

    // Opens the named device for input and output with the given channels.
    void open (const juce::String& deviceName, juce::BigInteger inputs, juce::BigInteger outputs,
               double rate = 48000.0, int bufferSize = 256)
    {
        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.inputDeviceName = deviceName;
        setup.outputDeviceName = deviceName;
        setup.inputChannels = inputs;
        setup.outputChannels = outputs;
        // With the default-channel flags off, the manager uses exactly the masks given.
        setup.useDefaultInputChannels = false;
        setup.useDefaultOutputChannels = false;
        setup.sampleRate = rate;
        setup.bufferSize = bufferSize;
        // An empty string means success. An ASSERT inside a void helper returns only from this
        // helper, so the calling test keeps running after a recorded failure.
        ASSERT_EQ (deviceManager.setAudioDeviceSetup (setup, true), juce::String());
        ASSERT_NE (deviceManager.getCurrentAudioDevice(), nullptr);
    }

    // channels ({ 0, 1 }) sets bits 0 and 1, which is the value 3.
    static juce::BigInteger channels (const std::vector<int>& indices)
    {
        juce::BigInteger bits;

        for (auto i : indices)
            bits.setBit (i);

        return bits;
    }

    juce::AudioDeviceManager deviceManager;
};
