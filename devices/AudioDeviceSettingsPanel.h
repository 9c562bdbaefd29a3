#pragma once

#include "devices/AudioDeviceSetupDetails.h"
#include "devices/SimpleDeviceManagerInputLevelMeter.h"
#include "devices/TickListBox.h"
#include "kit/FloatPrecisionComponent.h"
#include "kit/OndrixFonts.h"

#include <memory>

// The text of the "no device" item in the device boxes.
juce::String getNoDeviceString();

// Channel and MIDI names end in their number ("Input 1"); the device lists
// show only that last word, or the whole name when it has no space.
juce::String getLastWordOfName (const juce::String& name);

// The part of the device selector that belongs to one device type: device
// boxes, test tone, input meter, channel lists, rate and buffer size. Every
// choice is applied to the device manager at once; a device that fails to
// open is reported in an alert. Rows are placed from the layout parameters of
// the enclosing OndrixDeviceSelector.
class AudioDeviceSettingsPanel : public FloatPrecisionComponent,
                                 private juce::ChangeListener
{
public:
    // Lists one direction's channels of the current device with a tick box
    // each; ticking applies the new channel set at once, within the limits.
    class ChannelSelectorListBox : public TickListBox
    {
    public:
        enum BoxType
        {
            audioInputType = 0,
            audioOutputType = 1
        };

        ChannelSelectorListBox (const AudioDeviceSetupDetails& setupDetails, BoxType boxType, const juce::String& noItemsText);

        void refresh();
        void flipEnablement (int row) override;

        const AudioDeviceSetupDetails setup;
        const BoxType type;
        const juce::String noItemsMessage;
        juce::StringArray items;

    private:
        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;

        bool isChannelEnabled (int row) const;

        juce::SharedResourcePointer<OndrixFonts> kitFonts;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelSelectorListBox)
    };

    AudioDeviceSettingsPanel (juce::AudioIODeviceType& deviceType, const AudioDeviceSetupDetails& setupDetails,
                              bool hideAdvancedOptionsWithButton);
    ~AudioDeviceSettingsPanel() override;

    void resized() override;

    void updateAllControls();
    void updateConfig (bool updateOutputDevice, bool updateInputDevice, bool updateSampleRate, bool updateBufferSize);
    void updateControlPanelButton();
    void addNamesToDeviceBox (juce::ComboBox& combo, bool isInputs);

    juce::AudioIODeviceType& type;
    const AudioDeviceSetupDetails setup;

    std::unique_ptr<juce::ComboBox> outputDeviceDropDown, inputDeviceDropDown, sampleRateDropDown, bufferSizeDropDown;
    std::unique_ptr<juce::Label> outputDeviceLabel, inputDeviceLabel, sampleRateLabel, bufferSizeLabel,
        inputChanLabel, outputChanLabel;
    std::unique_ptr<juce::TextButton> testButton;
    std::unique_ptr<SimpleDeviceManagerInputLevelMeter> inputLevelMeter;
    std::unique_ptr<juce::TextButton> showUIButton, showAdvancedSettingsButton, resetDeviceButton;
    juce::SharedResourcePointer<OndrixFonts> kitFonts;
    std::unique_ptr<ChannelSelectorListBox> inputChanList, outputChanList;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void updateOutputsComboBox();
    void updateInputsComboBox();
    void updateResetButton();
    void updateChannelList (std::unique_ptr<ChannelSelectorListBox>& list, std::unique_ptr<juce::Label>& label,
                            ChannelSelectorListBox::BoxType boxType, int minChannels, int maxChannels, int numDeviceChannels);
    void updateSampleRateComboBox (juce::AudioIODevice& device);
    void updateBufferSizeComboBox (juce::AudioIODevice& device);
    void showCorrectDeviceName (juce::ComboBox* box, bool isInput);
    std::unique_ptr<juce::Label> createLabel (const juce::String& text);

    void showDeviceUIPanel();
    void resetDevice();
    void toggleAdvancedSettings();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDeviceSettingsPanel)
};
