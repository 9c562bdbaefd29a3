/*
 * Builds the device chooser's controls from the constructor's options and keeps them in step with
 * one device manager. updateAllControls is the single refresh path: the constructor, every manager
 * broadcast and the one-second timer all call it. It rebuilds the settings panel only when the
 * manager's current type differs from the one the panel was made for, rebuilds the MIDI output box
 * every time, and ends by laying everything out again. The combo boxes' callbacks write the user's
 * choice to the manager, and the manager's change broadcast then refreshes the controls through
 * that path.
 */
#include "devices/OndrixDeviceSelector.h"

#include "devices/RowLabel.h"

namespace
{
// Every row label is right-justified so its text ends against the control it names.
std::unique_ptr<juce::Label> createRightJustifiedLabel (const juce::String& name, const juce::String& text)
{
    auto label = std::make_unique<juce::Label> (name, text);
    label->setJustificationType (juce::Justification::right);
    return label;
}
} // namespace

// Only the rows the options ask for are created; an absent control stays null, and both resized
// and updateAllControls test each pointer before using it.
OndrixDeviceSelector::OndrixDeviceSelector (juce::AudioDeviceManager& dm,
                                            int minAudioInputChannels,
                                            int maxAudioInputChannels,
                                            int minAudioOutputChannels,
                                            int maxAudioOutputChannels,
                                            bool showMidiInputOptions,
                                            bool showMidiOutputSelector,
                                            bool showChannelsAsStereoPairsToUse,
                                            bool hideAdvancedOptionsWithButtonToUse)
    : deviceManager (dm)
    , minOutputChannels (minAudioOutputChannels)
    , maxOutputChannels (maxAudioOutputChannels)
    , minInputChannels (minAudioInputChannels)
    , maxInputChannels (maxAudioInputChannels)
    , showChannelsAsStereoPairs (showChannelsAsStereoPairsToUse)
    , hideAdvancedOptionsWithButton (hideAdvancedOptionsWithButtonToUse)
{
    const auto& types = deviceManager.getAvailableDeviceTypes();

    // With a single device type there is nothing to choose, so no row for it.
    if (types.size() > 1)
    {
        deviceTypeDropDown = std::make_unique<juce::ComboBox>();

        // Item ids are the type's index plus one, because a ComboBox id of 0 means no selection;
        // updateDeviceType and updateAllControls subtract the one again.
        for (int i = 0; i < types.size(); ++i)
            deviceTypeDropDown->addItem (types.getUnchecked (i)->getTypeName(), i + 1);

        addAndMakeVisible (deviceTypeDropDown.get());
        deviceTypeDropDown->onChange = [this]
        { updateDeviceType(); };

        deviceTypeDropDownLabel = createRightJustifiedLabel ({}, TRANS ("Audio device type:"));
        addAndMakeVisible (deviceTypeDropDownLabel.get());
    }

    if (showMidiInputOptions)
    {
        midiInputsList = std::make_unique<MidiInputSelectorComponentListBox> (
            deviceManager, "(" + TRANS ("No MIDI inputs available") + ")");
        addAndMakeVisible (midiInputsList.get());

        midiInputsLabel = createRightJustifiedLabel ({}, TRANS ("Active MIDI inputs:"));
        addAndMakeVisible (midiInputsLabel.get());
    }

    if (showMidiOutputSelector)
    {
        midiOutputSelector = std::make_unique<juce::ComboBox>();
        addAndMakeVisible (midiOutputSelector.get());
        midiOutputSelector->onChange = [this]
        { updateMidiOutput(); };

        midiOutputLabel = createRightJustifiedLabel ("lm", TRANS ("MIDI Output:"));
        addAndMakeVisible (midiOutputLabel.get());
    }

    // Listening starts before the first refresh, so a change the manager broadcasts during
    // construction is not missed; the timer then catches devices that appear or vanish without any
    // broadcast.
    deviceManager.addChangeListener (this);
    updateAllControls();
    startTimer (1000);
}

// Stops both callback sources first, so neither can reach a control while the members are being
// destroyed.
OndrixDeviceSelector::~OndrixDeviceSelector()
{
    stopTimer();
    deviceManager.removeChangeListener (this);
}

// Lays out the rows from the six layout fields: the type row at the top, the MIDI output row at
// the bottom, the input list above that, and the settings panel in the space left over. y and h
// track the top and height of that leftover space.
void OndrixDeviceSelector::resized()
{
    const auto x0 = floatLocalBounds.getX();
    const auto y0 = floatLocalBounds.getY();
    const auto W = floatLocalBounds.getWidth();
    const auto H = floatLocalBounds.getHeight();
    // Every control is 0.515 of the width; for example, W = 400 gives 206.
    const auto cw = 0.515f * W;
    // Centres a label inside its row; for example, rowHeight 24 and labelHeight 16 give an offset
    // of 4.
    const auto loff = (rowHeight - labelHeight) * 0.5f;

    auto font = kitFonts->regular;
    font.setHeight (labelHeight);

    const auto placeLabel = [&] (juce::Label& label, float rowTop)
    {
        placeRowLabel (label, font, { (int) labelX, (int) (rowTop + loff), (int) labelWidth, (int) labelHeight });
    };

    auto y = y0;
    auto h = H;

    if (deviceTypeDropDown != nullptr)
    {
        deviceTypeDropDown->setBounds ((int) controlX, (int) y0, (int) cw, (int) rowHeight);
        placeLabel (*deviceTypeDropDownLabel, y0);
        y = y0 + rowGap + rowHeight;
        h = H - (rowGap + rowHeight);
    }

    // The bottom row belongs to the MIDI output; the input list sits above
    // it even when there is no output box, so the panel must stay clear of
    // that row as well.
    const auto bottomY = y0 + H - rowGap - rowHeight;

    if (midiInputsList != nullptr)
    {
        // The list is three rows tall and ends one gap above the output row. For example, with y0
        // 0, H 300, rowGap 6 and rowHeight 24, bottomY is 270 and listY is 270 - 6 - 72 = 192.
        const auto listY = bottomY - rowGap - 3.0f * rowHeight;
        midiInputsList->chamfer = 0.5f * rowHeight;
        midiInputsList->setRowHeight (juce::jmax (1, (int) rowHeight));
        midiInputsList->updateContent();
        midiInputsList->setBoundsFloat (controlX, listY, cw, 3.0f * rowHeight);
        // The outline insets the rows from the chamfered edge and scales with the control's width;
        // 206 * 0.021 truncates to 4.
        midiInputsList->setOutlineThickness ((int) (cw * 0.03f * 0.7f));
        placeLabel (*midiInputsLabel, listY);
        // With every row present and the numbers above, h runs 300, 270 after the type row, 192
        // after the list, and 162 after the output row.
        h -= 3.0f * rowHeight + rowGap;

        if (midiOutputSelector == nullptr)
            h -= rowHeight + rowGap;
    }

    if (midiOutputSelector != nullptr)
    {
        h -= rowHeight + rowGap;
        midiOutputSelector->setBounds ((int) controlX, (int) bottomY, (int) cw, (int) rowHeight);
        placeLabel (*midiOutputLabel, bottomY);
    }

    if (audioDeviceSettingsComp != nullptr)
    {
        // One more gap separates the panel from the list. In the example, h is 156, so the panel
        // spans y = 30 to 186 and the list starts 6 lower at 192.
        h -= rowGap;
        audioDeviceSettingsComp->setBoundsFloat (x0, y, W, h);
    }
}

// Brings every control up to date with the manager. Only a change of device type replaces the
// settings panel; otherwise the existing panel is left to follow the manager on its own.
void OndrixDeviceSelector::updateAllControls()
{
    if (deviceTypeDropDown != nullptr)
        deviceTypeDropDown->setText (deviceManager.getCurrentAudioDeviceType(), juce::dontSendNotification);

    if (audioDeviceSettingsComp == nullptr || audioDeviceSettingsCompType != deviceManager.getCurrentAudioDeviceType())
    {
        audioDeviceSettingsCompType = deviceManager.getCurrentAudioDeviceType();
        audioDeviceSettingsComp.reset();

        // Without a dropdown there is only one device type, at index 0. If the dropdown text
        // matches no item, the id is 0, the index is -1, and the bounds-checked operator[] returns
        // null, so no panel is built.
        const auto typeIndex = deviceTypeDropDown == nullptr ? 0 : deviceTypeDropDown->getSelectedId() - 1;

        if (auto* type = deviceManager.getAvailableDeviceTypes()[typeIndex])
        {
            AudioDeviceSetupDetails details;
            details.manager = &deviceManager;
            details.minNumInputChannels = minInputChannels;
            details.maxNumInputChannels = maxInputChannels;
            details.minNumOutputChannels = minOutputChannels;
            details.maxNumOutputChannels = maxOutputChannels;
            details.useStereoPairs = showChannelsAsStereoPairs;

            // The panel gets the channel limits and a pointer to the manager, and calls back into
            // it.
            audioDeviceSettingsComp = std::make_unique<AudioDeviceSettingsPanel> (*type, details, hideAdvancedOptionsWithButton);
            addAndMakeVisible (audioDeviceSettingsComp.get());
            audioDeviceSettingsComp->updateAllControls();
        }
    }

    if (midiInputsList != nullptr)
    {
        midiInputsList->updateDevices();
        midiInputsList->updateContent();
        midiInputsList->repaint();
    }

    // The output list is rebuilt on every refresh, so the box always shows the devices present
    // right now. currentMidiOutputs keeps the same order, which lets updateMidiOutput map an id
    // back to a device.
    if (midiOutputSelector != nullptr)
    {
        midiOutputSelector->clear();

        currentMidiOutputs = juce::MidiOutput::getAvailableDevices();

        // The none item takes id -1, which stays clear of the device ids starting at 1.
        midiOutputSelector->addItem (getNoDeviceString(), -1);
        midiOutputSelector->addSeparator();

        const auto defaultOutputIdentifier = deviceManager.getDefaultMidiOutputIdentifier();

        for (int i = 0; i < currentMidiOutputs.size(); ++i)
        {
            midiOutputSelector->addItem (currentMidiOutputs[i].name, i + 1);

            // An empty default identifier selects nothing. If no listed device matches the
            // default, the box is left with no selection after clear().
            if (defaultOutputIdentifier.isNotEmpty() && currentMidiOutputs[i].identifier == defaultOutputIdentifier)
                midiOutputSelector->setSelectedId (i + 1);
        }
    }

    // Lays out again so that a newly built panel is given its bounds.
    resized();
}

void OndrixDeviceSelector::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateAllControls();
}

void OndrixDeviceSelector::timerCallback()
{
    updateAllControls();
}

void OndrixDeviceSelector::updateDeviceType()
{
    // The dropdown's id minus one is the type's index in the manager's list, matching the ids set
    // in the constructor.
    if (auto* type = deviceManager.getAvailableDeviceTypes()[deviceTypeDropDown->getSelectedId() - 1])
    {
        // The old panel listens to the manager; it must be gone before the
        // switch closes its device and broadcasts the change.
        audioDeviceSettingsComp.reset();
        deviceManager.setCurrentAudioDeviceType (type->getTypeName(), true);

        // Choosing the type that is already current changes nothing and
        // broadcasts nothing, yet the panel has to come back.
        updateAllControls();
    }
}

void OndrixDeviceSelector::updateMidiOutput()
{
    // -1 is the none item; any other id minus one indexes currentMidiOutputs, which was filled in
    // the same pass as the box.
    const auto selectedId = midiOutputSelector->getSelectedId();

    if (selectedId == -1)
        deviceManager.setDefaultMidiOutputDevice ({});
    else
        deviceManager.setDefaultMidiOutputDevice (currentMidiOutputs[selectedId - 1].identifier);
}

OndrixDeviceSelector::MidiInputSelectorComponentListBox::MidiInputSelectorComponentListBox (juce::AudioDeviceManager& dm,
                                                                                            const juce::String& noItemsText)
    : noItemsMessage (noItemsText)
    , deviceManager (dm)
{
    // The device list is filled before the model is attached, so the first row count is already
    // right.
    updateDevices();
    setModel (this);
    setOutlineThickness (1);
}

// Takes a fresh snapshot of the MIDI inputs; updateAllControls calls this on every refresh, before
// updateContent.
void OndrixDeviceSelector::MidiInputSelectorComponentListBox::updateDevices()
{
    items = juce::MidiInput::getAvailableDevices();
}

void OndrixDeviceSelector::MidiInputSelectorComponentListBox::flipEnablement (int row)
{
    // Rejects rows outside the snapshot; the list may have shrunk since the row was drawn.
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    const auto identifier = items[row].identifier;
    // Flips the input's current state in the manager; the tick shown on the next paint is read
    // back from the manager.
    deviceManager.setMidiInputDeviceEnabled (identifier, ! deviceManager.isMidiInputDeviceEnabled (identifier));
}

int OndrixDeviceSelector::MidiInputSelectorComponentListBox::getNumRows()
{
    return items.size();
}

// Draws the row's tick box from the manager's state, then the name beside it. The name is at half
// the row height and fades to 60% alpha while the input is disabled.
void OndrixDeviceSelector::MidiInputSelectorComponentListBox::paintListBoxItem (int row, juce::Graphics& g,
                                                                                int width, int height, bool rowIsSelected)
{
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    if (rowIsSelected)
        g.fillAll (findColour (juce::TextEditor::highlightColourId).withMultipliedAlpha (0.3f));

    const auto& item = items.getReference (row);
    const auto enabled = deviceManager.isMidiInputDeviceEnabled (item.identifier);
    const auto h = (float) height;
    const auto x = drawTickBox (g, height, enabled);

    juce::AttributedString text (getLastWordOfName (item.name));
    text.setColour (findColour (juce::ListBox::textColourId).withMultipliedAlpha (enabled ? 1.0f : 0.6f));
    text.setFont (juce::Font (0.5f * h));
    text.setJustification (juce::Justification::centredLeft);
    text.setWordWrap (juce::AttributedString::WordWrap::none);

    // The text starts 5 pixels right of the tick column whose width drawTickBox returned.
    const juce::Rectangle<int> textArea { x + 5, 0, width - x - 5, height };

    juce::TextLayout layout;
    layout.createLayout (text, (float) textArea.getWidth(), (float) textArea.getHeight());
    layout.draw (g, textArea.toFloat());
}
