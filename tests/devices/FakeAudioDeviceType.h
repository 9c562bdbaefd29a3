/*
 * Scripted audio devices for tests. DeviceInfo records describe each device, and
 * FakeAudioDeviceType lists them to the device manager by direction. The type builds a
 * FakeAudioDevice from one output record and one input record, and the device answers every query
 * from its own copies of those records. unplug edits only the type's list and then notifies its
 * listeners, so a device created earlier keeps reporting what it was built with. onCreateDevice
 * runs just before each device is built, which lets a test look at the rest of the program at that
 * exact moment.
 */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// A device type the tests fully control: named channels, several rates and
// buffer sizes, a control-panel flag, devices that fail to open or report a
// rate of 0, and devices that can be unplugged while in use. Nothing runs on
// its own; a test feeds input to the device manager through feedInput.
namespace fakedevices
{
// An empty inputs or outputs list keeps the device out of that direction's name list in
// getDeviceNames. Unless a test replaces them, every device offers the three rates and three
// buffer sizes given here.
struct DeviceInfo
{
    juce::String name;
    juce::StringArray inputs;
    juce::StringArray outputs;
    juce::Array<double> rates { 44100.0, 48000.0, 96000.0 };
    juce::Array<int> bufferSizes { 128, 256, 512 };
    bool hasControlPanel = false;
    bool reportsZeroRate = false;
    // When non-empty, open fails and returns this text instead of opening.
    juce::String openError;
};

// Only the name and channels are set; rates, buffer sizes and flags keep DeviceInfo's defaults.
inline DeviceInfo device (const juce::String& name, const juce::StringArray& inputs, const juce::StringArray& outputs)
{
    DeviceInfo info;
    info.name = name;
    info.inputs = inputs;
    info.outputs = outputs;
    return info;
}

// numbered ("Input", 2) gives "Input 1" and "Input 2"; a count of zero or less gives an empty
// array.
inline juce::StringArray numbered (const juce::String& prefix, int count)
{
    juce::StringArray names;

    for (int i = 1; i <= count; ++i)
        names.add (prefix + " " + juce::String (i));

    return names;
}

class FakeAudioDevice : public juce::AudioIODevice
{
public:
    // The name, rates and buffer sizes come from the output record when it is named, and from the
    // input record otherwise. The two flags are ORed, and the output's open error wins. For
    // example, output "Desk Interface" with an unknown input (an empty record from find) gives a
    // device named "Desk Interface" with no input channels.
    FakeAudioDevice (const juce::String& typeName, const DeviceInfo& outputInfo, const DeviceInfo& inputInfo)
        : AudioIODevice (outputInfo.name.isNotEmpty() ? outputInfo.name : inputInfo.name, typeName)
        , outputDeviceName (outputInfo.name)
        , inputDeviceName (inputInfo.name)
        , inputNames (inputInfo.inputs)
        , outputNames (outputInfo.outputs)
        , rates (outputInfo.name.isNotEmpty() ? outputInfo.rates : inputInfo.rates)
        , bufferSizes (outputInfo.name.isNotEmpty() ? outputInfo.bufferSizes : inputInfo.bufferSizes)
        , controlPanel (outputInfo.hasControlPanel || inputInfo.hasControlPanel)
        , zeroRate (outputInfo.reportsZeroRate || inputInfo.reportsZeroRate)
        , openError (outputInfo.openError.isNotEmpty() ? outputInfo.openError : inputInfo.openError)
    {
    }

    // close calls stop, so a callback still attached receives audioDeviceStopped before the device
    // goes.
    ~FakeAudioDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return outputNames; }
    juce::StringArray getInputChannelNames() override { return inputNames; }
    juce::Array<double> getAvailableSampleRates() override { return rates; }
    juce::Array<int> getAvailableBufferSizes() override { return bufferSizes; }
    // The last listed size is the default, so 512 with DeviceInfo's defaults.
    int getDefaultBufferSize() override { return bufferSizes.getLast(); }

    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                       double sampleRate, int bufferSizeSamples) override
    {
        // A failing open returns before touching any state, so an earlier open's masks and rate
        // stay as they were.
        if (openError.isNotEmpty())
            return openError;

        activeInputs = inputChannels;
        // Requested bits past the device's channel count are cleared, so the active masks name
        // only channels that exist. For example, asking for bits 0–3 on a two-input device leaves
        // bits 0 and 1.
        activeInputs.setRange (inputNames.size(), 256, false);
        activeOutputs = outputChannels;
        activeOutputs.setRange (outputNames.size(), 256, false);
        currentRate = sampleRate;
        currentSize = bufferSizeSamples;
        opened = true;
        return {};
    }

    void close() override
    {
        stop();
        opened = false;
    }

    bool isOpen() override { return opened; }

    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        callback = newCallback;

        if (callback != nullptr)
            callback->audioDeviceAboutToStart (this);
    }

    void stop() override
    {
        // The pointer is cleared before notifying, so isPlaying is already false inside
        // audioDeviceStopped, and a second stop does nothing.
        if (auto* old = std::exchange (callback, nullptr))
            old->audioDeviceStopped();
    }

    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return currentSize; }
    // With reportsZeroRate set, the rate passed to open is kept but never reported.
    double getCurrentSampleRate() override { return zeroRate ? 0.0 : currentRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }
    bool hasControlPanel() const override { return controlPanel; }

    // The manager's input meter keeps the loudest recent sample: a block
    // without inputs resets it, then one sample sets it to exactly `level`.
    void feedInput (float level)
    {
        // Until start has attached a callback, feeding input has no effect.
        if (callback == nullptr)
            return;

        const juce::AudioIODeviceCallbackContext context {};
        // The first call carries no input channels and a one-sample block.
        callback->audioDeviceIOCallbackWithContext (nullptr, 0, nullptr, 0, 1, context);

        const float* input[] = { &level };
        // The second call carries one input channel holding the single sample.
        callback->audioDeviceIOCallbackWithContext (input, 1, nullptr, 0, 1, context);
    }

    // Both names are kept so that getIndexOfDevice can find the device in each direction's list
    // separately.
    const juce::String outputDeviceName, inputDeviceName;

private:
    const juce::StringArray inputNames, outputNames;
    const juce::Array<double> rates;
    const juce::Array<int> bufferSizes;
    const bool controlPanel, zeroRate;
    const juce::String openError;

    juce::BigInteger activeInputs, activeOutputs;
    double currentRate = 0.0;
    int currentSize = 0;
    bool opened = false;
    juce::AudioIODeviceCallback* callback = nullptr;
};

class FakeAudioDeviceType : public juce::AudioIODeviceType
{
public:
    FakeAudioDeviceType (const juce::String& typeName, std::vector<DeviceInfo> knownDevices)
        : AudioIODeviceType (typeName)
        , devices (std::move (knownDevices))
    {
    }

    // Scanning changes nothing; only unplug alters the list.
    void scanForDevices() override { }

    // Names come out in record order, so index 0, the default, is the first device that has
    // channels in that direction.
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        juce::StringArray names;

        for (const auto& info : devices)
            if (! (wantInputNames ? info.inputs : info.outputs).isEmpty())
                names.add (info.name);

        return names;
    }

    int getDefaultDeviceIndex (bool) const override { return 0; }

    // The index is looked up in the current list, so a device whose record was unplugged gives -1,
    // as does any device that is not a FakeAudioDevice.
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        if (auto* fake = dynamic_cast<FakeAudioDevice*> (device))
            return getDeviceNames (asInput).indexOf (asInput ? fake->inputDeviceName : fake->outputDeviceName);

        return -1;
    }

    // Separate inputs and outputs let the manager pass different names to createDevice for each
    // direction.
    bool hasSeparateInputsAndOutputs() const override { return true; }

    // An unknown name maps to an empty record, so a device is refused only when neither name is
    // known.
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override
    {
        const auto outputInfo = find (outputDeviceName);
        const auto inputInfo = find (inputDeviceName);

        if (outputInfo.name.isEmpty() && inputInfo.name.isEmpty())
            return nullptr;

        // The hook runs before the device is constructed, while the manager still shows the state
        // it had before the change.
        onCreateDevice();
        return new FakeAudioDevice (getTypeName(), outputInfo, inputInfo);
    }

    // Removes a device as if its cable were pulled, and tells the listeners
    // (the device manager) as a real device type would.
    void unplug (const juce::String& name)
    {
        // Every record with that name is removed; an unknown name leaves the list as it was.
        devices.erase (std::remove_if (devices.begin(), devices.end(), [&] (const auto& s)
                                       { return s.name == name; }),
                       devices.end());
        callDeviceChangeListeners();
    }

    // The default does nothing, so createDevice can call the hook unconditionally.
    std::function<void()> onCreateDevice = [] {};

private:
    // An empty name never matches, and the first record with the name wins.
    DeviceInfo find (const juce::String& name) const
    {
        for (const auto& info : devices)
            if (name.isNotEmpty() && info.name == name)
                return info;

        return {};
    }

    std::vector<DeviceInfo> devices;
};
} // namespace fakedevices
