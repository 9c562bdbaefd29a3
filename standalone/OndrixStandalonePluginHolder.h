#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <memory>

namespace juce
{

// Owns the processor and the audio device of the standalone application: it
// restores the device setup and the processor state from the properties file,
// plays the device through the processor, mutes the input on request to guard
// against feedback, and stores its part of the state again on destruction.
class OndrixStandalonePluginHolder : public AudioIODeviceCallback,
                                     public Timer,
                                     public Value::Listener
{
public:
    struct PluginInOuts
    {
        short numIns, numOuts;
    };

    OndrixStandalonePluginHolder (PropertySet* settingsToUse,
                                  bool takeOwnershipOfSettings,
                                  const String& preferredDefaultDeviceName,
                                  const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                                  const Array<PluginInOuts>& channels,
                                  bool shouldAutoOpenMidiDevices);

    ~OndrixStandalonePluginHolder() override;

    void init (bool enableAudioInput, const String& preferredDefaultDeviceName);

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                           int numInputChannels,
                                           float* const* outputChannelData,
                                           int numOutputChannels,
                                           int numSamples,
                                           const AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (AudioIODevice* device) override;
    void audioDeviceStopped() override;

    virtual void createPlugin();
    virtual void deletePlugin();

    void valueChanged (Value& value) override;
    void timerCallback() override;

    void savePluginState();
    void showAudioSettingsDialog();

    int getNumInputChannels() const;
    int getNumOutputChannels() const;

    struct ChannelLimits
    {
        int inputs = 0;
        int outputs = 0;
    };

    // The most channels a device selector offers each way for processorToShow
    // (or none): the default layout of its main bus in that direction, else
    // the first channel configuration's count, else none.
    ChannelLimits getChannelLimits (const AudioProcessor* processorToShow) const;

    // Attaches the processor to the player (or detaches it with nullptr).
    void setPlayerProcessor (AudioProcessor* processorToPlay);

    bool hasPotentialFeedbackLoop() const noexcept { return processorHasPotentialFeedbackLoop; }
    PropertySet* getSettings() const noexcept { return settings.get(); }

    OptionalScopedPointer<PropertySet> settings;
    std::unique_ptr<AudioProcessor> processor;
    AudioDeviceManager deviceManager;
    AudioProcessorPlayer player;
    Array<PluginInOuts> channelConfiguration;

    bool processorHasPotentialFeedbackLoop = true;
    std::atomic<bool> muteInput { true };
    Value shouldMuteInput;
    AudioBuffer<float> emptyBuffer;
    bool autoOpenMidiDevices = false;
    std::unique_ptr<AudioDeviceManager::AudioDeviceSetup> preferredSetup;
    Array<MidiDeviceInfo> lastMidiDevices;

private:
    class SettingsComponent;

    // The open plain dialogs work on deviceManager; they go before it does,
    // even when the application quits under them.
    Array<Component::SafePointer<DialogWindow>> settingsDialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixStandalonePluginHolder)
};

} // namespace juce
