/*
 * Builds the controls for one audio device type and keeps them in step with the device manager,
 * applying each choice to it at once. The manager's change broadcasts reach updateAllControls,
 * which creates, refills or destroys each box, list, label and button to suit the current device.
 * It then lays them out through resized and sets the panel height to reach its lowest child. Edits
 * go back through updateConfig or ChannelSelectorListBox::flipEnablement: both read the manager's
 * current setup, change one part and hand it back with setAudioDeviceSetup. Controls live in
 * unique_ptrs, so resized and updateConfig test each one for null before use.
 */
#include "devices/AudioDeviceSettingsPanel.h"

#include "devices/OndrixDeviceSelector.h"
#include "devices/RowLabel.h"

namespace
{
// "Out 1" + "Out 2" gives "Out 1 + 2". The common part is cut only at white
// space, so "Input 11" + "Input 12" does not become "Input 11 + 2". It may be
// the whole first name: "Main " + "Main R" gives "Main + R".
juce::String getNameForChannelPair (const juce::String& name1, const juce::String& name2)
{
    // Ends up as the longest prefix, ignoring case, that both names share; for "Out 1" and "Out 2"
    // that is "Out ".
    juce::String commonBit;

    // Every j from 0 to name1's full length is tried, and each match overwrites the last, so the
    // longest matching prefix is what remains.
    for (int j = 0; j <= name1.length(); ++j)
        if (name1.substring (0, j).equalsIgnoreCase (name2.substring (0, j)))
            commonBit = name1.substring (0, j);

    // Backs off to the last white space: for "Input 11" and "Input 12" the shared "Input 1"
    // shrinks to "Input ", so "12" is what follows the plus sign.
    while (commonBit.isNotEmpty() && ! juce::CharacterFunctions::isWhitespace (commonBit.getLastCharacter()))
        commonBit = commonBit.dropLastCharacters (1);

    // If the names share no prefix ending in white space, commonBit is empty and the whole second
    // name is used: "Left" + "Right" gives "Left + Right".
    return name1.trim() + " + " + name2.substring (commonBit.length()).trim();
}

// Turning a channel on at the maximum drops the channel at the far end from
// it, so the set moves towards the new one instead of refusing it.
void flipBit (juce::BigInteger& channels, int index, int minNumber, int maxNumber)
{
    // Counted before the flip, so both limits are checked against the set as it stands.
    const auto numActive = channels.countNumberOfSetBits();

    if (channels[index])
    {
        // Turning a channel off is refused when that would go below the minimum: with a minimum of
        // 2 and two channels on, clicking one of them changes nothing.
        if (numActive > minNumber)
            channels.setBit (index, false);

        return;
    }

    // With the set full, one channel is dropped so the count stays at maxNumber. If the new index
    // is above the lowest active channel, that lowest one goes; otherwise the highest one goes.
    // Example: channels 0 and 1 on, maximum 2, ticking 3 clears 0 and leaves 1 and 3 on.
    if (numActive >= maxNumber)
    {
        const auto firstActive = channels.findNextSetBit (0);
        channels.clearBit (index > firstActive ? firstActive : channels.getHighestBit());
    }

    channels.setBit (index, true);
}

// Bottom edge of the lowest child, or 0 when there are none; updateAllControls sizes the panel to
// this plus a small margin.
int getLowestY (const juce::Component& parent)
{
    int y = 0;

    for (auto* child : parent.getChildren())
        y = juce::jmax (y, child->getBottom());

    return y;
}
} // namespace

juce::String getNoDeviceString()
{
    // TRANS lets the word be translated while the surrounding arrows stay as they are.
    return "<< " + TRANS ("none") + " >>";
}

// Trailing blanks are ignored, so such a name does not show as an empty row.
juce::String getLastWordOfName (const juce::String& name)
{
    // "Input 1  " is trimmed first and gives "1".
    return name.trimEnd().fromLastOccurrenceOf (" ", false, false);
}

// Only the optional advanced-settings button is made here; the other controls come from
// updateAllControls. The type scans before any device names are read from it, and the panel
// listens to the manager so that its controls follow every device change.
AudioDeviceSettingsPanel::AudioDeviceSettingsPanel (juce::AudioIODeviceType& deviceType,
                                                    const AudioDeviceSetupDetails& setupDetails,
                                                    bool hideAdvancedOptionsWithButton)
    : type (deviceType)
    , setup (setupDetails)
{
    if (hideAdvancedOptionsWithButton)
    {
        showAdvancedSettingsButton = std::make_unique<juce::TextButton> (TRANS ("Show advanced settings..."));
        addAndMakeVisible (showAdvancedSettingsButton.get());
        showAdvancedSettingsButton->setClickingTogglesState (true);
        showAdvancedSettingsButton->onClick = [this]
        { toggleAdvancedSettings(); };
    }

    type.scanForDevices();

    setup.manager->addChangeListener (this);
}

AudioDeviceSettingsPanel::~AudioDeviceSettingsPanel()
{
    // Unregisters so that the manager no longer calls back into a panel that is being destroyed.
    setup.manager->removeChangeListener (this);
}

void AudioDeviceSettingsPanel::resized()
{
    // Row height, label size and x positions come from the enclosing selector; until the panel
    // sits inside one, nothing is placed.
    const auto* selector = findParentComponentOfClass<OndrixDeviceSelector>();

    if (selector == nullptr)
        return;

    const auto rowH = selector->rowHeight;
    const auto labelH = selector->labelHeight;
    const auto labelW = selector->labelWidth;
    const auto cX = selector->controlX;
    const auto lX = selector->labelX;

    const auto x0 = floatLocalBounds.getX();
    const auto y0 = floatLocalBounds.getY();
    const auto W = floatLocalBounds.getWidth();
    const auto H = floatLocalBounds.getHeight();

    // Ten row heights (six rows, two of them lists three rows high) share the
    // height with five equal gaps; a panel too short for them overlaps its
    // rows rather than hiding any.
    const auto gap = (H - 10.0f * rowH) / 5.0f;
    // Controls take 51.5% of the panel width from controlX; loff centres a label of height labelH
    // inside a row of height rowH.
    const auto cw = 0.515f * W;
    const auto loff = (rowH - labelH) * 0.5f;

    // Tops of the six rows. Example: H = 400, rowH = 30, y0 = 0 gives gap 20, so the rows start at
    // 0, 50, 100, 210, 320 and 370, and the last one ends at 400.
    const auto r1 = y0;
    const auto r2 = r1 + rowH + gap;
    const auto r3 = r2 + rowH + gap;
    const auto r4 = r3 + 3.0f * rowH + gap;
    const auto r5 = r4 + 3.0f * rowH + gap;
    const auto r6 = r5 + rowH + gap;

    const auto placeBox = [&] (juce::ComboBox* box, float top)
    {
        if (box != nullptr)
            box->setBounds ((int) cX, (int) top, (int) cw, (int) rowH);
    };

    placeBox (inputDeviceDropDown.get(), r1);
    placeBox (outputDeviceDropDown.get(), r2);
    placeBox (sampleRateDropDown.get(), r5);
    placeBox (bufferSizeDropDown.get(), r6);

    // The test button and input meter start at 78% of the width and are capped to the space left
    // before a 4% right margin. The button shares the output row, and the meter is centred in the
    // first row.
    const auto tx = x0 + 0.78f * W;
    const auto room = W - tx - 0.04f * W;

    if (testButton != nullptr)
        testButton->setBounds ((int) tx, (int) r2, (int) juce::jmin (room, 3.8f * rowH), (int) rowH);

    if (inputLevelMeter != nullptr)
    {
        const auto mh = 0.95f * rowH;
        inputLevelMeter->setBoundsFloat (tx, y0 + (rowH - mh) * 0.5f, juce::jmin (room, 4.5f * mh), mh);
    }

    const auto placeList = [&] (ChannelSelectorListBox* list, float top)
    {
        if (list == nullptr)
            return;

        // The row height is at least 1 pixel, because a rowH below 1 would truncate to 0. The
        // outline is 2.1% of the control width, e.g. 4 pixels for a width of 200.
        list->chamfer = 0.5f * rowH;
        list->setRowHeight (juce::jmax (1, (int) rowH));
        list->updateContent();
        list->setBoundsFloat (cX, top, cw, 3.0f * rowH);
        list->setOutlineThickness ((int) (cw * 0.03f * 0.7f));
    };

    placeList (inputChanList.get(), r3);
    placeList (outputChanList.get(), r4);

    // A copy of the shared regular font, scaled to the label height and used for every row label.
    auto font = kitFonts->regular;
    font.setHeight (labelH);

    const auto placeLabel = [&] (juce::Label* label, float top)
    {
        if (label == nullptr)
            return;

        placeRowLabel (*label, font, { (int) lX, (int) (top + loff), (int) labelW, (int) labelH });
    };

    placeLabel (inputDeviceLabel.get(), r1);
    placeLabel (outputDeviceLabel.get(), r2);
    placeLabel (inputChanLabel.get(), r3);
    placeLabel (outputChanLabel.get(), r4);
    placeLabel (sampleRateLabel.get(), r5);
    placeLabel (bufferSizeLabel.get(), r6);
}

// Output is handled before input, and both come before the buttons and the per-device parts. With
// a device open, the channel lists and the rate and buffer boxes are refreshed. With none, those
// parts are destroyed and both device boxes show the "none" item (id -1). The look-and-feel is
// then resent so that new children pick it up, the layout runs, and the height is set to the
// lowest child plus 4 pixels.
void AudioDeviceSettingsPanel::updateAllControls()
{
    updateOutputsComboBox();
    updateInputsComboBox();

    updateControlPanelButton();
    updateResetButton();

    if (auto* device = setup.manager->getCurrentAudioDevice())
    {
        updateChannelList (outputChanList, outputChanLabel, ChannelSelectorListBox::audioOutputType,
                           setup.minNumOutputChannels, setup.maxNumOutputChannels, device->getOutputChannelNames().size());
        updateChannelList (inputChanList, inputChanLabel, ChannelSelectorListBox::audioInputType,
                           setup.minNumInputChannels, setup.maxNumInputChannels, device->getInputChannelNames().size());

        updateSampleRateComboBox (*device);
        updateBufferSizeComboBox (*device);
    }
    else
    {
        inputChanLabel.reset();
        outputChanLabel.reset();
        sampleRateLabel.reset();
        bufferSizeLabel.reset();

        inputChanList.reset();
        outputChanList.reset();
        sampleRateDropDown.reset();
        bufferSizeDropDown.reset();

        if (outputDeviceDropDown != nullptr)
            outputDeviceDropDown->setSelectedId (-1, juce::dontSendNotification);

        if (inputDeviceDropDown != nullptr)
            inputDeviceDropDown->setSelectedId (-1, juce::dontSendNotification);
    }

    sendLookAndFeelChange();
    resized();
    setSize (getWidth(), getLowestY (*this) + 4);
}

// Applies a single kind of change, chosen by the first true flag in this order: device, sample
// rate, buffer size. The change goes into a copy of the manager's current setup, so every other
// setting is kept.
void AudioDeviceSettingsPanel::updateConfig (bool updateOutputDevice, bool updateInputDevice,
                                             bool updateSampleRate, bool updateBufferSize)
{
    auto config = setup.manager->getAudioDeviceSetup();
    juce::String error;

    if (updateOutputDevice || updateInputDevice)
    {
        // A selected id below 0 is the "none" item and becomes an empty device name.
        if (outputDeviceDropDown != nullptr)
            config.outputDeviceName = outputDeviceDropDown->getSelectedId() < 0 ? juce::String()
                                                                                : outputDeviceDropDown->getText();

        if (inputDeviceDropDown != nullptr)
            config.inputDeviceName = inputDeviceDropDown->getSelectedId() < 0 ? juce::String()
                                                                              : inputDeviceDropDown->getText();

        // When a type has no separate inputs and outputs, one device serves both, so the input
        // follows the output box.
        if (! type.hasSeparateInputsAndOutputs())
            config.inputDeviceName = config.outputDeviceName;

        // The side that was changed falls back to its default channels; the other side's flag
        // stays as the manager had it.
        if (updateInputDevice)
            config.useDefaultInputChannels = true;
        else
            config.useDefaultOutputChannels = true;

        error = setup.manager->setAudioDeviceSetup (config, true);

        // Both boxes are set back to the device that is really open, which is not the one chosen
        // if opening failed.
        showCorrectDeviceName (inputDeviceDropDown.get(), true);
        showCorrectDeviceName (outputDeviceDropDown.get(), false);

        updateControlPanelButton();
        resized();
    }
    else if (updateSampleRate)
    {
        // Item ids hold the rate itself, and an id of 0 means nothing is selected, so that case is
        // skipped.
        if (sampleRateDropDown != nullptr && sampleRateDropDown->getSelectedId() > 0)
        {
            config.sampleRate = sampleRateDropDown->getSelectedId();
            error = setup.manager->setAudioDeviceSetup (config, true);
        }
    }
    else if (updateBufferSize)
    {
        if (bufferSizeDropDown != nullptr && bufferSizeDropDown->getSelectedId() > 0)
        {
            config.bufferSize = bufferSizeDropDown->getSelectedId();
            error = setup.manager->setAudioDeviceSetup (config, true);
        }
    }

    // Only setAudioDeviceSetup fills error; the alert is asynchronous, so this call returns
    // without waiting for it.
    if (error.isNotEmpty())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                TRANS ("Error when trying to open audio device!"),
                                                error);
}

void AudioDeviceSettingsPanel::updateControlPanelButton()
{
    auto* device = setup.manager->getCurrentAudioDevice();
    // The button is rebuilt on every call rather than kept, so it exists only while the current
    // device offers a control panel.
    showUIButton.reset();

    if (device != nullptr && device->hasControlPanel())
    {
        showUIButton = std::make_unique<juce::TextButton> (TRANS ("Control Panel"),
                                                           TRANS ("Opens the device's own control panel"));
        addAndMakeVisible (showUIButton.get());
        showUIButton->onClick = [this]
        { showDeviceUIPanel(); };
    }

    resized();
}

// Device ids are the list index plus one, because 0 cannot be used as a ComboBox item id;
// showCorrectDeviceName uses the same mapping. The "none" item gets -1 and stays selected until
// the open device is shown.
void AudioDeviceSettingsPanel::addNamesToDeviceBox (juce::ComboBox& combo, bool isInputs)
{
    const auto names = type.getDeviceNames (isInputs);

    combo.clear (juce::dontSendNotification);

    for (int i = 0; i < names.size(); ++i)
        combo.addItem (names[i], i + 1);

    combo.addItem (getNoDeviceString(), -1);
    combo.setSelectedId (-1, juce::dontSendNotification);
}

void AudioDeviceSettingsPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateAllControls();
}

void AudioDeviceSettingsPanel::updateOutputsComboBox()
{
    // The output box is also the only device box when a type has no separate inputs and outputs,
    // which is why its label then reads "Device:". The box and label are made once, and the test
    // button only when outputs are allowed; later calls just refill the names.
    if (setup.maxNumOutputChannels > 0 || ! type.hasSeparateInputsAndOutputs())
    {
        if (outputDeviceDropDown == nullptr)
        {
            outputDeviceDropDown = std::make_unique<juce::ComboBox>();
            outputDeviceDropDown->onChange = [this]
            { updateConfig (true, false, false, false); };
            addAndMakeVisible (outputDeviceDropDown.get());

            outputDeviceLabel = createLabel (type.hasSeparateInputsAndOutputs() ? TRANS ("Output:") : TRANS ("Device:"));

            if (setup.maxNumOutputChannels > 0)
            {
                testButton = std::make_unique<juce::TextButton> (TRANS ("Test"), TRANS ("Plays a test tone"));
                addAndMakeVisible (testButton.get());
                testButton->onClick = [this]
                { setup.manager->playTestSound(); };
            }
        }

        addNamesToDeviceBox (*outputDeviceDropDown, false);
    }

    showCorrectDeviceName (outputDeviceDropDown.get(), false);
}

void AudioDeviceSettingsPanel::updateInputsComboBox()
{
    // An input box appears only when the type has separate inputs and at least one input channel
    // is allowed, and its level meter is created with it.
    if (setup.maxNumInputChannels > 0 && type.hasSeparateInputsAndOutputs())
    {
        if (inputDeviceDropDown == nullptr)
        {
            inputDeviceDropDown = std::make_unique<juce::ComboBox>();
            inputDeviceDropDown->onChange = [this]
            { updateConfig (false, true, false, false); };
            addAndMakeVisible (inputDeviceDropDown.get());

            inputDeviceLabel = createLabel (TRANS ("Input:"));

            inputLevelMeter = std::make_unique<SimpleDeviceManagerInputLevelMeter> (*setup.manager);
            addAndMakeVisible (inputLevelMeter.get());
        }

        addNamesToDeviceBox (*inputDeviceDropDown, true);
    }

    showCorrectDeviceName (inputDeviceDropDown.get(), true);
}

void AudioDeviceSettingsPanel::updateResetButton()
{
    auto* device = setup.manager->getCurrentAudioDevice();

    // Unlike the control panel button, this one is kept between calls and only laid out again when
    // it is first made.
    if (device != nullptr && device->hasControlPanel())
    {
        if (resetDeviceButton == nullptr)
        {
            resetDeviceButton = std::make_unique<juce::TextButton> (
                TRANS ("Reset Device"),
                TRANS ("Resets the audio interface - sometimes needed after changing a device's properties in its custom control panel"));
            addAndMakeVisible (resetDeviceButton.get());
            resetDeviceButton->onClick = [this]
            { resetDevice(); };
            resized();
        }

        return;
    }

    resetDeviceButton.reset();
}

void AudioDeviceSettingsPanel::updateChannelList (std::unique_ptr<ChannelSelectorListBox>& list,
                                                  std::unique_ptr<juce::Label>& label,
                                                  ChannelSelectorListBox::BoxType boxType,
                                                  int minChannels, int maxChannels, int numDeviceChannels)
{
    // No list is shown when no channels are allowed, or when the device has no more channels than
    // the minimum: a minimum of 2 on a two-channel device leaves no choice, so the list is hidden.
    if (maxChannels <= 0 || minChannels >= numDeviceChannels)
    {
        label.reset();
        list.reset();
        return;
    }

    if (list == nullptr)
    {
        const auto isInput = boxType == ChannelSelectorListBox::audioInputType;
        list = std::make_unique<ChannelSelectorListBox> (setup, boxType,
                                                         isInput ? TRANS ("(no audio input channels found)")
                                                                 : TRANS ("(no audio output channels found)"));
        addAndMakeVisible (list.get());
        label = createLabel (isInput ? TRANS ("Input channels:") : TRANS ("Output channels:"));
    }

    list->refresh();
}

void AudioDeviceSettingsPanel::updateSampleRateComboBox (juce::AudioIODevice& device)
{
    // Item ids are the rates rounded to whole hertz, and updateConfig reads them back as the new
    // rate. onChange is detached while refilling and attached again at the end, so that neither
    // filling nor setting the text calls updateConfig.
    if (sampleRateDropDown == nullptr)
    {
        sampleRateDropDown = std::make_unique<juce::ComboBox>();
        addAndMakeVisible (sampleRateDropDown.get());
        sampleRateLabel = createLabel (TRANS ("Sample rate:"));
    }
    else
    {
        sampleRateDropDown->clear (juce::dontSendNotification);
        sampleRateDropDown->onChange = nullptr;
    }

    const auto getFrequencyString = [] (int rate)
    { return juce::String (rate) + " Hz"; };

    for (auto rate : device.getAvailableSampleRates())
    {
        const auto intRate = juce::roundToInt (rate);
        sampleRateDropDown->addItem (getFrequencyString (intRate), intRate);
    }

    sampleRateDropDown->setText (getFrequencyString (juce::roundToInt (device.getCurrentSampleRate())),
                                 juce::dontSendNotification);
    sampleRateDropDown->onChange = [this]
    { updateConfig (false, false, true, false); };
}

// Ids are the sizes in samples, and each label shows the latency at the current rate: 256 samples
// at 48000 Hz reads "256 samples (5.3 ms)".
void AudioDeviceSettingsPanel::updateBufferSizeComboBox (juce::AudioIODevice& device)
{
    if (bufferSizeDropDown == nullptr)
    {
        bufferSizeDropDown = std::make_unique<juce::ComboBox>();
        addAndMakeVisible (bufferSizeDropDown.get());
        bufferSizeLabel = createLabel (TRANS ("Audio buffer size:"));
    }
    else
    {
        bufferSizeDropDown->clear (juce::sendNotificationAsync);
        bufferSizeDropDown->onChange = nullptr;
    }

    // A device that cannot tell its rate before it runs reports 0; the
    // latencies are then shown for the most common rate instead of dividing
    // by zero.
    auto currentRate = device.getCurrentSampleRate();

    if (currentRate == 0.0)
        currentRate = 48000.0;

    for (auto size : device.getAvailableBufferSizes())
        bufferSizeDropDown->addItem (juce::String (size) + " samples (" + juce::String (size * 1000.0 / currentRate, 1) + " ms)",
                                     size);

    // The current size is selected quietly, before onChange is attached again.
    bufferSizeDropDown->setSelectedId (device.getCurrentBufferSizeSamples(), juce::dontSendNotification);
    bufferSizeDropDown->onChange = [this]
    { updateConfig (false, false, false, true); };
}

void AudioDeviceSettingsPanel::showCorrectDeviceName (juce::ComboBox* box, bool isInput)
{
    if (box == nullptr)
        return;

    // The open device's index maps to its item id, index plus one; a negative index selects the
    // "none" item.
    const auto index = type.getIndexOfDevice (setup.manager->getCurrentAudioDevice(), isInput);
    box->setSelectedId (index >= 0 ? index + 1 : -1, juce::dontSendNotification);

    // Test tones can be played only while the output box shows a device that is open.
    if (testButton != nullptr && ! isInput)
        testButton->setEnabled (index >= 0);
}

// Every row label is right-aligned and added as a child; the caller keeps the returned pointer.
std::unique_ptr<juce::Label> AudioDeviceSettingsPanel::createLabel (const juce::String& text)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    label->setJustificationType (juce::Justification::right);
    addAndMakeVisible (label.get());
    return label;
}

void AudioDeviceSettingsPanel::showDeviceUIPanel()
{
    auto* device = setup.manager->getCurrentAudioDevice();

    if (device == nullptr)
        return;

    // True from showControlPanel means the panel may have changed device settings.
    bool panelChangedSettings = false;

    {
        // Blocks the application's own windows while the device's panel,
        // which runs its own loop, is open.
        juce::Component modalWindow;
        modalWindow.setOpaque (true);
        modalWindow.addToDesktop (0);
        modalWindow.enterModalState();

        // The modal window lives only in this block, so it is gone before the device is restarted.
        panelChangedSettings = device->showControlPanel();
    }

    if (panelChangedSettings)
    {
        // Closing and restarting the last device makes the settings from the panel take effect,
        // and the application window is then brought back in front.
        setup.manager->closeAudioDevice();
        setup.manager->restartLastAudioDevice();
        getTopLevelComponent()->toFront (true);
    }
}

void AudioDeviceSettingsPanel::resetDevice()
{
    // The same close-and-restart as after the control panel, but always done.
    setup.manager->closeAudioDevice();
    setup.manager->restartLastAudioDevice();
}

void AudioDeviceSettingsPanel::toggleAdvancedSettings()
{
    // The click has already flipped the toggle state, which decides the new text.
    showAdvancedSettingsButton->setButtonText ((showAdvancedSettingsButton->getToggleState() ? "Hide " : "Show ")
                                               + juce::String ("advanced settings..."));
    resized();
}

AudioDeviceSettingsPanel::ChannelSelectorListBox::ChannelSelectorListBox (const AudioDeviceSetupDetails& setupDetails,
                                                                          BoxType boxType,
                                                                          const juce::String& noItemsText)
    : setup (setupDetails)
    , type (boxType)
    , noItemsMessage (noItemsText)
{
    // Items are filled before setModel makes this object its own model.
    refresh();
    setModel (this);
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::refresh()
{
    // Cleared first, so with no device open the list has no rows.
    items.clear();

    if (auto* device = setup.manager->getCurrentAudioDevice())
    {
        items = type == audioInputType ? device->getInputChannelNames() : device->getOutputChannelNames();

        // Neighbouring channels are merged into one row each, and an odd last channel keeps a row
        // of its own: five channels give three rows.
        if (setup.useStereoPairs)
        {
            juce::StringArray pairs;

            for (int i = 0; i < items.size(); i += 2)
            {
                if (i + 1 >= items.size())
                    pairs.add (items[i].trim());
                else
                    pairs.add (getNameForChannelPair (items[i], items[i + 1]));
            }

            items = pairs;
        }
    }

    updateContent();
    repaint();
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::flipEnablement (int row)
{
    // Rows outside the list are ignored.
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    auto config = setup.manager->getAudioDeviceSetup();
    const auto isInput = type == audioInputType;
    auto& channels = isInput ? config.inputChannels : config.outputChannels;
    const auto minNumber = isInput ? setup.minNumInputChannels : setup.minNumOutputChannels;
    const auto maxNumber = isInput ? setup.maxNumInputChannels : setup.maxNumOutputChannels;

    // Row r stands for channels 2r and 2r+1. The set is folded into one bit per pair, the limits
    // are halved (rounding down, so a maximum of 5 allows 2 pairs), the pair bit is flipped, and
    // both channels of every pair are written back. Only the first 256 channels take part.
    if (setup.useStereoPairs)
    {
        juce::BigInteger pairs;

        for (int i = 0; i < 256; i += 2)
            pairs.setBit (i / 2, channels[i] || channels[i + 1]);

        flipBit (pairs, row, minNumber / 2, maxNumber / 2);

        for (int i = 0; i < 256; ++i)
            channels.setBit (i, pairs[i / 2]);
    }
    else
    {
        flipBit (channels, row, minNumber, maxNumber);
    }

    // The defaults flag for this side is cleared so that the manager uses the set chosen here.
    if (isInput)
        config.useDefaultInputChannels = false;
    else
        config.useDefaultOutputChannels = false;

    setup.manager->setAudioDeviceSetup (config, true);
}

int AudioDeviceSettingsPanel::ChannelSelectorListBox::getNumRows()
{
    return items.size();
}

bool AudioDeviceSettingsPanel::ChannelSelectorListBox::isChannelEnabled (int row) const
{
    const auto config = setup.manager->getAudioDeviceSetup();
    const auto& channels = type == audioInputType ? config.inputChannels : config.outputChannels;

    // A pair row stands for both of its channels, so it shows ticked while
    // either of them is on.
    if (setup.useStereoPairs)
        return channels[2 * row] || channels[2 * row + 1];

    return channels[row];
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    // Only the last word of the name is drawn, after the tick box, in a font half the row height,
    // with its top a quarter of the way down the row so the text is centred.
    const auto h = (float) height;
    const auto tickW = 0.75f * h;
    const auto x = (float) drawTickBox (g, height, isChannelEnabled (row));

    auto font = kitFonts->regular;
    font.setHeight (0.5f * h);
    g.setFont (font);
    g.setColour (findColour (juce::ListBox::textColourId));
    g.drawText (getLastWordOfName (items[row]),
                (int) (x + 0.3f * tickW), (int) (0.25f * h), (int) ((float) width - x - 1.3f * tickW), (int) (0.5f * h),
                juce::Justification::left, true);
}
