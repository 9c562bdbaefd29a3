#pragma once

#include "devices/AudioDeviceSettingsPanel.h"
#include "devices/TickListBox.h"
#include "kit/FloatPrecisionComponent.h"
#include "kit/OndrixFonts.h"

#include <memory>

// Lets the user choose the audio device type, the devices and their settings
// and, when asked for, MIDI inputs and a MIDI output, all on one device
// manager. It keeps in step with the manager on every change it broadcasts
// and once a second, for devices that come and go without telling.
//
// Every row is placed from the six layout parameters, which the hosting popup
// sets before it places the selector; the settings panel inside reads them
// too.
class OndrixDeviceSelector : public FloatPrecisionComponent,
                             private juce::ChangeListener,
                             private juce::Timer
{
public:
    // Lists the MIDI inputs with a tick box each; ticking enables or disables
    // the input in the device manager at once.
    class MidiInputSelectorComponentListBox : public TickListBox
    {
    public:
        MidiInputSelectorComponentListBox (juce::AudioDeviceManager& deviceManager, const juce::String& noItemsText);

        void updateDevices();
        void flipEnablement (int row) override;

        const juce::String noItemsMessage;
        juce::Array<juce::MidiDeviceInfo> items;

    private:
        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;

        juce::AudioDeviceManager& deviceManager;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiInputSelectorComponentListBox)
    };

    OndrixDeviceSelector (juce::AudioDeviceManager& deviceManager,
                          int minAudioInputChannels,
                          int maxAudioInputChannels,
                          int minAudioOutputChannels,
                          int maxAudioOutputChannels,
                          bool showMidiInputOptions,
                          bool showMidiOutputSelector,
                          bool showChannelsAsStereoPairs,
                          bool hideAdvancedOptionsWithButton);
    ~OndrixDeviceSelector() override;

    void resized() override;
    void updateAllControls();

private:
    juce::AudioDeviceManager& deviceManager;

public:
    float rowHeight = 1.0f;
    float labelHeight = 1.0f;
    float labelWidth = 1.0f;
    float rowGap = 1.0f;
    float controlX = 1.0f;
    float labelX = 1.0f;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    void updateDeviceType();
    void updateMidiOutput();

    juce::SharedResourcePointer<OndrixFonts> kitFonts;

    std::unique_ptr<juce::ComboBox> deviceTypeDropDown;
    std::unique_ptr<juce::Label> deviceTypeDropDownLabel;
    std::unique_ptr<AudioDeviceSettingsPanel> audioDeviceSettingsComp;
    juce::String audioDeviceSettingsCompType;
    const int minOutputChannels, maxOutputChannels, minInputChannels, maxInputChannels;
    const bool showChannelsAsStereoPairs;
    const bool hideAdvancedOptionsWithButton;
    juce::Array<juce::MidiDeviceInfo> currentMidiOutputs;
    std::unique_ptr<MidiInputSelectorComponentListBox> midiInputsList;
    std::unique_ptr<juce::ComboBox> midiOutputSelector;
    std::unique_ptr<juce::Label> midiInputsLabel, midiOutputLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixDeviceSelector)
};
