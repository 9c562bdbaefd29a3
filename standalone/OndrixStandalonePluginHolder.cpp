/*
 * Runs the standalone processor on an audio device and keeps the device setup and processor state
 * in a property set between sessions. The constructor creates the processor and calls init, which
 * registers this object as audio and MIDI callback, restores the device from the stored audioSetup
 * XML, applies the stored filterState and only then hands the processor to the player. Every
 * device block passes through audioDeviceIOCallbackWithContext, which swaps the input for silence
 * while the atomic muteInput is set. That flag follows the shouldMuteInput Value, which the
 * settings dialog's toggle shares. The destructor deletes open dialogs, detaches the processor and
 * writes the device setup and mute flag back.
 */
#include "standalone/OndrixStandalonePluginHolder.h"

#include "engine/GuardedXml.h"
#include "engine/PluginFactory.h"

namespace juce
{

// The plain audio-settings dialog of the options menu: JUCE's stock device
// selector with the feedback-protection toggle above it.
class OndrixStandalonePluginHolder::SettingsComponent : public Component
{
public:
    // The selector offers from zero up to the given number of channels each way. It shows no MIDI
    // input or output choices and no stereo pairs, and it does not hide the advanced options
    // behind a button.
    SettingsComponent (OndrixStandalonePluginHolder& pluginHolder,
                       AudioDeviceManager& manager,
                       int maxInputChannels,
                       int maxOutputChannels)
        : owner (pluginHolder)
        , deviceSelector (manager, 0, maxInputChannels, 0, maxOutputChannels, false, false, false, false)
    {
        setOpaque (true);

        shouldMuteButton.setClickingTogglesState (true);
        // Because the button shares the holder's Value, a click writes shouldMuteInput directly,
        // and the holder's valueChanged then copies it into the flag the audio thread reads.
        shouldMuteButton.getToggleStateValue().referTo (owner.shouldMuteInput);

        addAndMakeVisible (deviceSelector);

        // The toggle only appears when the processor has both inputs and outputs; otherwise
        // resized leaves the whole area to the selector.
        if (owner.processorHasPotentialFeedbackLoop)
        {
            addAndMakeVisible (shouldMuteButton);
            addAndMakeVisible (shouldMuteLabel);
            shouldMuteLabel.attachToComponent (&shouldMuteButton, true);
        }
    }

    void paint (Graphics& g) override
    {
        g.fillAll (getLookAndFeel().findColour (ResizableWindow::backgroundColourId));
    }

    void resized() override
    {
        auto area = getLocalBounds();

        if (owner.processorHasPotentialFeedbackLoop)
        {
            const auto itemHeight = deviceSelector.getItemHeight();
            const auto width = (float) getWidth();
            area.removeFromTop (itemHeight);
            // With a width of 500 and, say, an item height of 24, the button sits at x 175, y 12,
            // 300 wide and 24 high. The two removals take 36 from the top, so the selector starts
            // exactly where the button ends.
            shouldMuteButton.setBounds ((int) (0.35f * width), itemHeight / 2, (int) (0.6f * width), itemHeight);
            area.removeFromTop (itemHeight / 2);
        }

        deviceSelector.setBounds (area);
    }

private:
    OndrixStandalonePluginHolder& owner;
    AudioDeviceSelectorComponent deviceSelector;
    Label shouldMuteLabel { "Feedback Protection:", "Feedback Protection:" };
    ToggleButton shouldMuteButton { "Mute audio input" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsComponent)
};

OndrixStandalonePluginHolder::OndrixStandalonePluginHolder (PropertySet* settingsToUse,
                                                            bool takeOwnershipOfSettings,
                                                            const String& preferredDefaultDeviceName,
                                                            const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                                                            const Array<PluginInOuts>& channels,
                                                            bool shouldAutoOpenMidiDevices)
    : settings (settingsToUse, takeOwnershipOfSettings)
    , channelConfiguration (channels)
    , autoOpenMidiDevices (shouldAutoOpenMidiDevices)
{
    if (preferredSetupOptions != nullptr)
        preferredSetup = std::make_unique<AudioDeviceManager::AudioDeviceSetup> (*preferredSetupOptions);

    shouldMuteInput.addListener (this);
    // The listener goes on first so that this assignment and any later one reach valueChanged and
    // the atomic muteInput.
    shouldMuteInput = true;

    createPlugin();

    const auto inChannels = channelConfiguration.isEmpty() ? processor->getMainBusNumInputChannels()
                                                           : (int) channelConfiguration.getReference (0).numIns;
    // Audio input is opened only when the first configuration, or else the processor's main bus,
    // wants at least one input channel.
    init (inChannels > 0, preferredDefaultDeviceName);
}

OndrixStandalonePluginHolder::~OndrixStandalonePluginHolder()
{
    // SafePointer entries of dialogs already closed are null, and deleting null does nothing.
    for (auto& dialog : settingsDialogs)
        delete dialog.getComponent();

    stopTimer();
    // The destructor writes the device setup and the mute flag but not filterState; that key is
    // written only by savePluginState.
    deletePlugin();

    if (settings != nullptr)
    {
        const auto xml = deviceManager.createStateXml();
        settings->setValue ("audioSetup", xml != nullptr ? xml->toString (XmlElement::TextFormat().singleLine().withoutHeader()) : String());
        settings->setValue ("shouldMuteInput", (bool) shouldMuteInput.getValue());
    }

    deviceManager.removeMidiInputDeviceCallback ({}, &player);
    deviceManager.removeAudioCallback (this);
}

void OndrixStandalonePluginHolder::init (bool enableAudioInput, const String& preferredDefaultDeviceName)
{
    deviceManager.addAudioCallback (this);
    deviceManager.addMidiInputDeviceCallback ({}, &player);

    std::unique_ptr<XmlElement> savedState;

    if (settings != nullptr)
    {
        savedState = GuardedXml::parse (settings->getValue ("audioSetup"));
        // An absent key yields true, so a first start keeps the input muted.
        shouldMuteInput = settings->getBoolValue ("shouldMuteInput", true);
    }

    // Passing true makes the manager fall back to a default device when the saved state can't be
    // used. A null savedState or preferredSetup is accepted.
    deviceManager.initialise (enableAudioInput ? getNumInputChannels() : 0,
                              getNumOutputChannels(),
                              savedState.get(),
                              true,
                              preferredDefaultDeviceName,
                              preferredSetup.get());

    if (settings != nullptr)
    {
        MemoryBlock data;

        // A missing key, bad Base64 or empty data leaves the processor at its defaults.
        if (data.fromBase64Encoding (settings->getValue ("filterState")) && data.getSize() > 0)
            processor->setStateInformation (data.getData(), (int) data.getSize());
    }

    setPlayerProcessor (processor.get());

    if (autoOpenMidiDevices)
        startTimer (500);
}

void OndrixStandalonePluginHolder::createPlugin()
{
    // The wrapper type is set only around construction, so the new processor reports itself as
    // standalone and later processors don't inherit it.
    AudioProcessor::setTypeOfNextNewPlugin (AudioProcessor::wrapperType_Standalone);
    processor.reset (createPluginFilter());
    AudioProcessor::setTypeOfNextNewPlugin (AudioProcessor::wrapperType_Undefined);

    processor->disableNonMainBuses();
    // Gives the processor a rate and block size before any device has started.
    processor->setRateAndBufferSizeDetails (44100, 512);

    // A loop needs sound going both in and out; for example, 0 inputs and 2 outputs give false,
    // and the settings dialog then hides the mute toggle.
    processorHasPotentialFeedbackLoop = getNumInputChannels() > 0 && getNumOutputChannels() > 0;
}

void OndrixStandalonePluginHolder::deletePlugin()
{
    // The player lets go first, so it stops calling the processor before the processor is
    // destroyed.
    setPlayerProcessor (nullptr);
    processor = nullptr;
}

int OndrixStandalonePluginHolder::getNumInputChannels() const
{
    // The first channel configuration, when there is one, overrides the processor's main bus.
    if (! channelConfiguration.isEmpty())
        return channelConfiguration.getReference (0).numIns;

    return processor != nullptr ? processor->getMainBusNumInputChannels() : 0;
}

int OndrixStandalonePluginHolder::getNumOutputChannels() const
{
    if (! channelConfiguration.isEmpty())
        return channelConfiguration.getReference (0).numOuts;

    return processor != nullptr ? processor->getMainBusNumOutputChannels() : 0;
}

// For configuration {2, 2} and a processor whose default main layouts are mono in and stereo out,
// the limits become 1 and 2. jmax turns a negative configured count into 0.
OndrixStandalonePluginHolder::ChannelLimits OndrixStandalonePluginHolder::getChannelLimits (const AudioProcessor* processorToShow) const
{
    ChannelLimits limits;

    if (! channelConfiguration.isEmpty())
    {
        limits.inputs = jmax (0, (int) channelConfiguration.getReference (0).numIns);
        limits.outputs = jmax (0, (int) channelConfiguration.getReference (0).numOuts);
    }

    if (processorToShow != nullptr)
    {
        if (const auto* bus = processorToShow->getBus (true, 0))
            limits.inputs = jmax (0, bus->getDefaultLayout().size());

        if (const auto* bus = processorToShow->getBus (false, 0))
            limits.outputs = jmax (0, bus->getDefaultLayout().size());
    }

    return limits;
}

void OndrixStandalonePluginHolder::setPlayerProcessor (AudioProcessor* processorToPlay)
{
    player.setProcessor (processorToPlay);
}

void OndrixStandalonePluginHolder::audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                                                     int numInputChannels,
                                                                     float* const* outputChannelData,
                                                                     int numOutputChannels,
                                                                     int numSamples,
                                                                     const AudioIODeviceCallbackContext& context)
{
    // Read once per block; the flag is atomic because the message thread writes it.
    if (muteInput.load())
    {
        // A device that delivers more than it announced at start cannot be
        // covered by the silent buffer; it then gets no inputs at all, which
        // the player also turns into silence.
        if (numSamples > emptyBuffer.getNumSamples() || numInputChannels > emptyBuffer.getNumChannels())
        {
            inputChannelData = nullptr;
            numInputChannels = 0;
        }
        else
        {
            emptyBuffer.clear();
            inputChannelData = emptyBuffer.getArrayOfReadPointers();
        }
    }

    player.audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, outputChannelData, numOutputChannels, numSamples, context);
}

void OndrixStandalonePluginHolder::audioDeviceAboutToStart (AudioIODevice* device)
{
    // Sized here, before any block arrives, to the active input channels and the current buffer
    // size, so the audio callback itself does no allocation.
    emptyBuffer.setSize (device->getActiveInputChannels().countNumberOfSetBits(), device->getCurrentBufferSizeSamples());
    emptyBuffer.clear();

    player.audioDeviceAboutToStart (device);
    player.setMidiOutput (deviceManager.getDefaultMidiOutput());
}

void OndrixStandalonePluginHolder::audioDeviceStopped()
{
    player.setMidiOutput (nullptr);
    player.audioDeviceStopped();
    emptyBuffer.setSize (0, 0);
}

void OndrixStandalonePluginHolder::valueChanged (Value& value)
{
    // The holder registers only with shouldMuteInput, so the value here is the mute setting.
    muteInput.store ((bool) value.getValue());
}

void OndrixStandalonePluginHolder::timerCallback()
{
    const auto newMidiDevices = MidiInput::getAvailableDevices();

    if (newMidiDevices == lastMidiDevices)
        return;

    // Going from last {A, B} to new {B, C}, A is disabled and C is enabled. On the first tick the
    // last list is empty, so every device found is enabled.
    for (const auto& oldDevice : lastMidiDevices)
        if (! newMidiDevices.contains (oldDevice))
            deviceManager.setMidiInputDeviceEnabled (oldDevice.identifier, false);

    for (const auto& newDevice : newMidiDevices)
        if (! lastMidiDevices.contains (newDevice))
            deviceManager.setMidiInputDeviceEnabled (newDevice.identifier, true);

    lastMidiDevices = newMidiDevices;
}

void OndrixStandalonePluginHolder::savePluginState()
{
    // Without settings or a processor there is nothing to write, and the call does nothing.
    if (settings == nullptr || processor == nullptr)
        return;

    MemoryBlock data;
    processor->getStateInformation (data);
    // Base64 keeps the binary state in a text property, and init decodes it the same way.
    settings->setValue ("filterState", data.toBase64Encoding());
}

void OndrixStandalonePluginHolder::showAudioSettingsDialog()
{
    const auto limits = getChannelLimits (processor.get());
    auto content = std::make_unique<SettingsComponent> (*this, deviceManager, limits.inputs, limits.outputs);
    content->setSize (500, 550);

    DialogWindow::LaunchOptions options;
    options.dialogTitle = TRANS ("Audio Settings");
    options.dialogBackgroundColour = content->getLookAndFeel().findColour (ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.content.setOwned (content.release());
    // Closed dialogs leave null SafePointers, which are pruned here so the array holds only
    // windows still open.
    settingsDialogs.removeIf ([] (const auto& dialog)
                              { return dialog == nullptr; });
    settingsDialogs.add (options.launchAsync());
}

} // namespace juce
