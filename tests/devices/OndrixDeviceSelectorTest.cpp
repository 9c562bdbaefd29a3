/*
 * Tests the device selector on fake devices, both its layout and its behaviour. A parameterised
 * test checks which rows appear for each device-type and MIDI combination and where they sit. The
 * other tests check that changing the type rebuilds the panel before the new device opens, and
 * that the boxes track devices as they disappear. One more checks that every label in the settings
 * popup fits its text at several editor sizes. Each test registers its types, opens a device, and
 * then builds the selector.
 */
#include "DeviceSelectorFixture.h"
#include "kit/OndrixStandaloneSettingsWindow.h"

#include <functional>

namespace
{
// An empty subclass, so that TEST_F runs under its own suite name.
class DeviceSelector : public DeviceSelectorFixture
{
};

struct RowsCase
{
    const char* name;
    bool twoTypes;
    bool midiInputs;
    bool midiOutput;
};

// Lets gtest print a case as its name rather than as raw bytes.
void PrintTo (const RowsCase& c, std::ostream* os)
{
    *os << c.name;
}

// Types can only be added before the manager first scans them, so every case
// gets a fixture, and a manager, of its own.
class DeviceSelectorRows : public DeviceSelectorFixture,
                           public testing::WithParamInterface<RowsCase>
{
};

// The popup's flags give no MIDI parts; on a single type there is no type row.
const RowsCase rowsCases[] = {
    { "OneTypeNoMidi", false, false, false },
    { "TwoTypesNoMidi", true, false, false },
    { "TwoTypesMidiInputsAndOutput", true, true, true },
    { "OneTypeMidiOutputOnly", false, false, true },
    { "OneTypeMidiInputsOnly", false, true, false },
};
} // namespace

// The name generator appends each case's name, for example
// Layouts/DeviceSelectorRows.RowsFollowTheDeviceTypeAndMidiParts/OneTypeNoMidi.
INSTANTIATE_TEST_SUITE_P (Layouts, DeviceSelectorRows, testing::ValuesIn (rowsCases),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

TEST_P (DeviceSelectorRows, RowsFollowTheDeviceTypeAndMidiParts)
{
    const auto& c = GetParam();
    addType ("Test Audio", { studio() });
    if (c.twoTypes)
        addType ("Other Audio", { desk() });
    open ("Studio Interface", channels ({ 0, 1 }), channels ({ 0, 1 }));

    Options options;
    options.midiInputs = c.midiInputs;
    options.midiOutput = c.midiOutput;
    auto& s = makeSelector (options);

    // The control column: 0.515 × 601.5 = 309.7725.
    const auto cw = 0.515f * width;
    // Labels are centred in their row: (27.35 − 16.2) / 2 = 5.575.
    const auto loff = (rowHeight - labelHeight) * 0.5f;
    // The bottom row sits one gap above the bottom edge: 712.25 − 17.8 − 27.35 = 667.1.
    const auto bottomY = height - rowGap - rowHeight;

    auto* typeLabel = findLabel (s, "Audio device type:");
    EXPECT_EQ (typeLabel != nullptr, c.twoTypes);

    auto top = 0.0f;
    if (c.twoTypes)
    {
        auto* typeBox = findChild<juce::ComboBox> (s);
        ASSERT_NE (typeBox, nullptr);
        EXPECT_EQ (typeBox->getText(), "Test Audio");
        // The box expected by truncation is 150, 0, 309, 27.
        EXPECT_EQ (typeBox->getBounds(), truncated (controlX, 0.0f, cw, rowHeight));
        EXPECT_EQ (typeLabel->getBounds(), truncated (labelX, loff, labelWidth, labelHeight));
        // The row's label height, made only as much smaller as the text
        // needs to fit the label's width.
        const auto font = typeLabel->getFont();
        const auto room = (float) (typeLabel->getWidth() - typeLabel->getBorderSize().getLeftAndRight());
        const auto textWidth = font.getStringWidthFloat (typeLabel->getText());
        EXPECT_LE (font.getHeight(), labelHeight);
        EXPECT_LE (textWidth, room + 0.01f);
        // Either the font keeps the full label height, or the text fills the room to within half a
        // pixel, so the font is never shrunk more than needed.
        EXPECT_TRUE (font.getHeight() == labelHeight || textWidth > room - 0.5f) << font.getHeight() << ", " << textWidth << " in " << room;
        // The type row and its gap push everything below it down by 45.15.
        top = rowGap + rowHeight;
    }

    auto* midiList = findChild<OndrixDeviceSelector::MidiInputSelectorComponentListBox> (s);
    auto* midiInputsLabel = findLabel (s, "Active MIDI inputs:");
    auto* midiOutputLabel = findLabel (s, "MIDI Output:");
    EXPECT_EQ (midiList != nullptr, c.midiInputs);
    EXPECT_EQ (midiInputsLabel != nullptr, c.midiInputs);
    EXPECT_EQ (midiOutputLabel != nullptr, c.midiOutput);

    // The three-row MIDI list ends one gap above the bottom row: 667.1 − 17.8 − 82.05 = 567.25.
    const auto listY = bottomY - rowGap - 3.0f * rowHeight;

    if (c.midiInputs)
    {
        // The list uses enclosing bounds: x 150, y 567, right ceil (460.1475) = 461 giving width
        // 311, bottom ceil (649.3) = 650 giving height 83.
        EXPECT_EQ (midiList->getBounds(), enclosing (controlX, listY, cw, 3.0f * rowHeight));
        EXPECT_EQ (midiInputsLabel->getBounds(), truncated (labelX, listY + loff, labelWidth, labelHeight));
    }

    if (c.midiOutput)
    {
        EXPECT_EQ (midiOutputLabel->getName(), "lm");
        EXPECT_EQ (midiOutputLabel->getBounds(), truncated (labelX, bottomY + loff, labelWidth, labelHeight));
    }

    // The panel takes what the other rows leave, less one gap; the bottom row
    // stays the MIDI output's whenever there is a MIDI part.
    auto panelHeight = height - top - rowGap;
    // With two types and both MIDI parts: 712.25 − 45.15 − 17.8 = 649.3, minus 99.85 for the list
    // gives 549.45, minus 45.15 for the output row gives 504.3.
    if (c.midiInputs)
        panelHeight -= 3.0f * rowHeight + rowGap;
    if (c.midiInputs || c.midiOutput)
        panelHeight -= rowHeight + rowGap;

    auto* p = panel();
    ASSERT_NE (p, nullptr);
    // The integer bounds enclose the float rectangle, and the panel keeps the exact float height
    // separately.
    EXPECT_EQ (p->getBounds(), enclosing (0.0f, top, width, panelHeight));
    EXPECT_FLOAT_EQ (p->floatLocalBounds.getHeight(), panelHeight);

    if (c.midiInputs)
    {
        // In the full case the panel ends at 45.15 + 504.3 = 549.45, which is below 567.25.
        EXPECT_LT (p->getBottom(), (int) listY) << "the panel stays clear of the MIDI list";
    }
}

TEST_F (DeviceSelector, ChangingTheDeviceTypeRebuildsThePanel)
{
    addType ("Test Audio", { studio() });
    auto& other = addType ("Other Audio", { desk() });
    open ("Studio Interface", channels ({ 0, 1 }), channels ({ 0, 1 }));

    auto& s = makeSelector();
    auto* oldPanel = panel();
    ASSERT_NE (oldPanel, nullptr);
    EXPECT_EQ (oldPanel->type.getTypeName(), "Test Audio");

    auto panelsWhileOpening = -1;
    // The hook records whether any panel is still a child at the moment the new type builds its
    // device.
    other.onCreateDevice = [&]
    { panelsWhileOpening = findChild<AudioDeviceSettingsPanel> (s) != nullptr ? 1 : 0; };

    // Id 2 is expected to select the second registered type, "Other Audio". The synchronous
    // notification makes the change happen before setSelectedId returns.
    findChild<juce::ComboBox> (s)->setSelectedId (2, juce::sendNotificationSync);

    EXPECT_EQ (panelsWhileOpening, 0) << "the old panel is gone before the new type opens its device";
    EXPECT_EQ (deviceManager.getCurrentAudioDeviceType(), "Other Audio");

    auto* newPanel = panel();
    ASSERT_NE (newPanel, nullptr);
    EXPECT_EQ (&newPanel->type, deviceManager.getCurrentDeviceTypeObject());
    ASSERT_NE (newPanel->outputDeviceDropDown, nullptr);
    EXPECT_EQ (newPanel->outputDeviceDropDown->getText(), "Desk Interface");
    // The button appears because the desk device reports a control panel.
    EXPECT_NE (newPanel->showUIButton, nullptr);

    // Delivers the change messages still queued; they must not replace the panel again.
    deviceManager.dispatchPendingMessages();
    EXPECT_EQ (panel(), newPanel) << "the same type keeps its panel";
}

TEST_F (DeviceSelector, ADeviceThatDisappearsLeavesTheBoxesShowingWhatIsOpen)
{
    // Two devices, so the first unplug leaves something to fall back to.
    auto& type = addType ("Test Audio", { studio(), desk() });
    open ("Studio Interface", channels ({ 0, 1 }), channels ({ 0, 1 }));
    makeSelector();

    type.unplug ("Studio Interface");
    // unplug notifies the manager, and dispatching delivers the updates it posted in response.
    deviceManager.dispatchPendingMessages();

    // The reference is kept across the second unplug, so the same panel object must survive it.
    auto& p = *panel();
    ASSERT_NE (deviceManager.getCurrentAudioDevice(), nullptr) << "the manager falls back to the remaining device";
    EXPECT_EQ (p.outputDeviceDropDown->getText(), "Desk Interface");
    EXPECT_EQ (p.inputDeviceDropDown->getText(), "Desk Interface");
    EXPECT_EQ (p.outputDeviceDropDown->getNumItems(), 2) << "Desk Interface and none";

    type.unplug ("Desk Interface");
    deviceManager.dispatchPendingMessages();

    EXPECT_EQ (deviceManager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (p.outputDeviceDropDown->getSelectedId(), -1);
    EXPECT_EQ (p.sampleRateDropDown, nullptr);
    // With no device open, the rate box and the channel lists are removed rather than left empty.
    EXPECT_EQ (p.inputChanList, nullptr);

    auto image = juce::Image (juce::Image::ARGB, selector->getWidth(), selector->getHeight(), true);
    juce::Graphics g (image);
    // The test expects painting with nothing open to finish without failing.
    selector->paintEntireComponent (g, true);
}

TEST_F (DeviceSelector, SettingsPopupLabelsShowTheirWholeTextAtEverySize)
{
    addType ("JACK", { studio() });
    addType ("ALSA", { desk() });
    open ("Studio Interface", channels ({ 0, 1 }), channels ({ 0, 1 }));

    // The narrowest, the first and the widest editor the panel allows; the
    // popup is centred, 0.9 of the width and 0.45 of the height.
    for (const auto width : { 270, 540, 1000 })
    {
        SCOPED_TRACE (testing::Message() << "editor " << width << " wide");
        // For example, 270 wide gives 1.85 × 270 = 499 after truncation.
        const auto height = (int) (1.85f * (float) width);
        juce::Component editor;
        editor.setSize (width, height);
        OndrixStandaloneSettingsWindow settings;
        editor.addAndMakeVisible (settings);
        // The settings window owns the selector through its unique_ptr member.
        settings.selector = std::make_unique<OndrixDeviceSelector> (deviceManager, 0, 2, 0, 2, false, false, false, false);
        settings.addAndMakeVisible (*settings.selector);
        // At 540 × 999 the popup is placed at 27, 274.725 with size 486 × 449.55.
        settings.setBoundsFloat (0.05f * (float) width, 0.275f * (float) height, 0.9f * (float) width, 0.45f * (float) height);

        juce::StringArray shown;
        // Every label but the ones inside the combo boxes, which show a
        // choice rather than name a row.
        std::function<void (juce::Component&)> check = [&] (juce::Component& component)
        {
            for (auto* child : component.getChildren())
            {
                // Combo boxes are skipped entirely, including everything inside them.
                if (dynamic_cast<juce::ComboBox*> (child) != nullptr)
                    continue;

                // A hidden label is neither measured nor listed, but its children are still
                // searched.
                if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->isVisible())
                {
                    const auto room = label->getWidth() - label->getBorderSize().getLeftAndRight();
                    // The 0.01 allows for float rounding in the measured width.
                    EXPECT_LE (label->getFont().getStringWidthFloat (label->getText()), (float) room + 0.01f) << label->getText();
                    shown.add (label->getText());
                }

                check (*child);
            }
        };
        check (settings);

        for (const auto* text : { "Mute:", "Audio device type:", "Output:", "Input:", "Output channels:", "Input channels:", "Sample rate:", "Audio buffer size:" })
            EXPECT_TRUE (shown.contains (text)) << text;
    }
}
