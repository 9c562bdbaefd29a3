/*
 * Tests the audio device settings panel against fake interfaces that the fixture registers under
 * one device type. Each test opens a device with chosen channels, builds the selector with
 * makeSelector, and then inspects the panel's child controls and the device manager's setup.
 * Channel names are checked by painting: the columns where a row's text is inked are compared with
 * the same text drawn in the same font and area. The other tests cover stereo-pair naming, tick
 * limits, the rate and buffer choices, layout arithmetic, and switching devices, including one
 * whose open fails.
 */
#include "DeviceSelectorFixture.h"

#include "kit/KitImages.h"

namespace
{
using ChannelList = AudioDeviceSettingsPanel::ChannelSelectorListBox;

class DeviceSettingsPanel : public DeviceSelectorFixture
{
protected:
    // Adds three interfaces beside the fixture's studio, desk and broken ones, all under one
    // device type.
    void SetUp() override
    {
        auto zeroRate = fakedevices::device ("Zero Rate Interface", fakedevices::numbered ("Input", 2),
                                             fakedevices::numbered ("Output", 2));
        // This device reports 0 Hz as its current rate, which the rate and buffer test uses for
        // its latency case.
        zeroRate.reportsZeroRate = true;

        // The second input ends in a blank; it still shows its number.
        const auto named = fakedevices::device ("Named Interface", { "Guitar In 1", "Line In 2 " },
                                                { "Main Out 1", "Headphones" });

        // Shown in pairs, these outputs give one pair per naming case.
        const auto paired = fakedevices::device ("Paired Interface", fakedevices::numbered ("Input", 2),
                                                 { "Out 1", "Out 2", "Input 11", "Input 12", "Main ", "Main R",
                                                   "left", "RIGHT", "OUT 3", "out 4", " Aux 9 " });

        addType ("Test Audio", { studio(), desk(), broken(), zeroRate, named, paired });
    }

    // Paints one list and returns, per row, the columns where its text is
    // inked, with what the expected name gives in the same place.
    std::vector<std::pair<juce::Range<int>, juce::Range<int>>> shownAndExpected (ChannelList& list,
                                                                                 const juce::StringArray& expected)
    {
        const auto image = kitimages::paint (list);
        const auto rowH = list.getRowHeight();
        const auto inset = list.getOutlineThickness();
        const auto tickW = 0.75f * (float) rowH;
        const auto rowWidth = list.getViewport()->getViewWidth();
        // Mirrors a row's text placement. The text starts after a square of rowH plus 0.3 of the
        // tick width (0.75 × rowH), and it is half a row high, a quarter row down. For example,
        // rowH 20 gives a tick width of 15, x 24, y 5 and height 10.
        const juce::Rectangle<int> textArea { (int) ((float) rowH + 0.3f * tickW), (int) (0.25f * (float) rowH),
                                              (int) ((float) rowWidth - (float) rowH - 1.3f * tickW), (int) (0.5f * (float) rowH) };
        // auto makes this a copy, so setting the half-row height leaves the shared font untouched.
        auto font = kitFonts->regular;
        font.setHeight (0.5f * (float) rowH);

        std::vector<std::pair<juce::Range<int>, juce::Range<int>>> result;

        for (int row = 0; row < expected.size(); ++row)
        {
            // Offset by the outline inset on both axes and moved down one rowH per row.
            const auto shownArea = textArea.translated (inset, inset + row * rowH);
            const auto shown = kitimages::inkColumns (image, kitColors->textPrimary, shownArea);

            // A blank image the size of the painted list gets the expected name in the same
            // colours, font and area. Comparing the two inked column ranges tests placement and
            // width without matching exact glyph pixels.
            juce::Image reference (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
            {
                juce::Graphics g (reference);
                g.fillAll (kitColors->listBackground);
                g.setColour (kitColors->textPrimary);
                g.setFont (font);
                g.drawText (expected[row], shownArea, juce::Justification::left, true);
            }

            result.emplace_back (shown, kitimages::inkColumns (reference, kitColors->textPrimary, shownArea));
        }

        return result;
    }

    // The same colour instance fills the reference background and also picks which pixels count as
    // ink.
    juce::SharedResourcePointer<OndrixColors> kitColors;
    juce::SharedResourcePointer<OndrixFonts> kitFonts;
};
} // namespace

TEST_F (DeviceSettingsPanel, ChannelListsShowTheLastWordOfEachName)
{
    // Only output 0 is opened, yet both output rows are expected, so each list shows every channel
    // the device has.
    open ("Named Interface", channels ({ 0, 1 }), channels ({ 0 }));
    makeSelector();

    auto& p = *panel();
    ASSERT_NE (p.inputChanList, nullptr);
    ASSERT_NE (p.outputChanList, nullptr);
    EXPECT_EQ (p.inputChanList->getModel()->getNumRows(), 2);
    EXPECT_EQ (p.outputChanList->getModel()->getNumRows(), 2);

    const struct
    {
        const char* name;
        ChannelList& list;
        juce::StringArray shown;
    } lists[] = {
        { "inputs", *p.inputChanList, { "1", "2" } },
        { "outputs", *p.outputChanList, { "1", "Headphones" } },
    };

    for (const auto& l : lists)
    {
        SCOPED_TRACE (l.name);
        // Counts rows so that each comparison is traced with the name it expects.
        auto row = 0;

        for (const auto& [shown, expected] : shownAndExpected (l.list, l.shown))
        {
            SCOPED_TRACE (l.shown[row++]);
            EXPECT_TRUE (kitimages::sameColumns (shown, expected));
        }
    }
}

TEST_F (DeviceSettingsPanel, StereoPairRowsNameBothChannels)
{
    // The 11 outputs in pairs give five pairs plus the lone eleventh channel, so six rows are
    // expected.
    open ("Paired Interface", channels ({ 0, 1 }), channels ({ 0, 1 }));

    Options options;
    options.stereoPairs = true;
    options.maxOut = 12;
    makeSelector (options);

    const juce::StringArray expected {
        "Out 1 + 2", // the common part ends at the space
        "Input 11 + 12", // never inside a number
        "Main + R", // the whole first name is the common part
        "left + RIGHT", // nothing in common
        "OUT 3 + 4", // letter case does not matter
        "Aux 9", // the last channel has no partner
    };

    ASSERT_NE (panel()->outputChanList, nullptr);
    // Joined into one string so a failure shows the whole list at once.
    EXPECT_EQ (panel()->outputChanList->items.joinIntoString (" | "), expected.joinIntoString (" | "));
}

TEST_F (DeviceSettingsPanel, TickingAChannelKeepsWithinTheLimits)
{
    struct Case
    {
        const char* name;
        bool input;
        bool stereoPairs;
        int min, max;
        std::vector<int> before;
        int row;
        std::vector<int> after;
    };

    // For example, in "at the maximum, above the lowest", outputs {0, 1} with a max of 2 plus a
    // tick on row 2 would make three channels, so the lowest goes and {1, 2} is left. In pair mode
    // a row stands for two channels (row 1 is channels 2 and 3) and the limits count channels, so
    // a max of 4 holds two pairs.
    const std::vector<Case> cases {
        { "below the maximum a channel is added", false, false, 0, 2, { 0 }, 1, { 0, 1 } },
        { "at the maximum, above the lowest: the lowest goes", false, false, 0, 2, { 0, 1 }, 2, { 1, 2 } },
        { "at the maximum, below the lowest: the highest goes", false, false, 0, 2, { 2, 3 }, 0, { 0, 2 } },
        { "above the minimum a channel is removed", false, false, 1, 2, { 0, 1 }, 0, { 1 } },
        { "at the minimum a channel stays", false, false, 1, 2, { 1 }, 1, { 1 } },
        { "input list changes the inputs", true, false, 0, 2, { 0, 1 }, 0, { 1 } },
        { "pairs below the maximum", false, true, 0, 4, { 0, 1 }, 1, { 0, 1, 2, 3 } },
        { "pairs at the maximum, above the lowest", false, true, 0, 4, { 0, 1, 2, 3 }, 2, { 2, 3, 4, 5 } },
        { "pairs at the maximum, below the lowest", false, true, 0, 4, { 4, 5, 6, 7 }, 0, { 0, 1, 4, 5 } },
        { "pairs at the minimum", false, true, 2, 4, { 2, 3 }, 1, { 2, 3 } },
        { "a pair with one channel on counts as on", false, true, 0, 4, { 1, 2, 3 }, 0, { 2, 3 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto before = channels (c.before);
        // Only the list under test gets the case's channels; the other side opens channels 0 and
        // 1.
        open ("Studio Interface", c.input ? before : channels ({ 0, 1 }), c.input ? channels ({ 0, 1 }) : before);

        Options options;
        options.stereoPairs = c.stereoPairs;
        (c.input ? options.minIn : options.minOut) = c.min;
        (c.input ? options.maxIn : options.maxOut) = c.max;
        makeSelector (options);

        auto& list = c.input ? *panel()->inputChanList : *panel()->outputChanList;
        // Acts like a click on the row's tick.
        list.flipEnablement (c.row);

        const auto setup = deviceManager.getAudioDeviceSetup();
        const auto& result = c.input ? setup.inputChannels : setup.outputChannels;
        // Compared as binary strings, so a failure shows which channel bits differ.
        EXPECT_EQ (result.toString (2, 1), channels (c.after).toString (2, 1));
        // After any tick the setup holds an explicit channel set instead of the device default.
        EXPECT_FALSE (c.input ? setup.useDefaultInputChannels : setup.useDefaultOutputChannels);
    }
}

TEST_F (DeviceSettingsPanel, RateAndBufferBoxesListTheDeviceChoices)
{
    struct Case
    {
        const char* device;
        std::vector<std::pair<juce::String, int>> rates;
        juce::String rateText;
        std::vector<std::pair<juce::String, int>> sizes;
    };

    // Latency is size over rate in milliseconds with one decimal: 128/48000 is 2.67 ms and shows
    // as 2.7, 256 gives 5.3 and 512 gives 10.7. Each item's id is its own value.
    const std::vector<Case> cases {
        { "Studio Interface",
          { { "44100 Hz", 44100 }, { "48000 Hz", 48000 }, { "96000 Hz", 96000 } },
          "48000 Hz",
          { { "128 samples (2.7 ms)", 128 }, { "256 samples (5.3 ms)", 256 }, { "512 samples (10.7 ms)", 512 } } },
        // Latencies as if at 48000 Hz, not a division by zero.
        { "Zero Rate Interface",
          { { "44100 Hz", 44100 }, { "48000 Hz", 48000 }, { "96000 Hz", 96000 } },
          "0 Hz",
          { { "128 samples (2.7 ms)", 128 }, { "256 samples (5.3 ms)", 256 }, { "512 samples (10.7 ms)", 512 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.device);
        // Opens at 48000 Hz with 256 samples, the selection the buffer box is expected to show.
        open (c.device, channels ({ 0, 1 }), channels ({ 0, 1 }), 48000.0, 256);
        makeSelector();

        auto& rateBox = *panel()->sampleRateDropDown;
        auto& sizeBox = *panel()->bufferSizeDropDown;

        ASSERT_EQ (rateBox.getNumItems(), (int) c.rates.size());
        for (int i = 0; i < rateBox.getNumItems(); ++i)
        {
            EXPECT_EQ (rateBox.getItemText (i), c.rates[(size_t) i].first);
            EXPECT_EQ (rateBox.getItemId (i), c.rates[(size_t) i].second);
        }

        ASSERT_EQ (sizeBox.getNumItems(), (int) c.sizes.size());
        for (int i = 0; i < sizeBox.getNumItems(); ++i)
        {
            EXPECT_EQ (sizeBox.getItemText (i), c.sizes[(size_t) i].first);
            EXPECT_EQ (sizeBox.getItemId (i), c.sizes[(size_t) i].second);
        }

        // The rate box shows the device's current rate even when it matches no item, as "0 Hz"
        // does.
        EXPECT_EQ (rateBox.getText(), c.rateText);
        EXPECT_EQ (sizeBox.getSelectedId(), 256);
    }
}

TEST_F (DeviceSettingsPanel, RateAndBufferChoicesApplyOnlyForARealItem)
{
    open ("Studio Interface", channels ({ 0, 1 }), channels ({ 0, 1 }), 48000.0, 256);
    makeSelector();
    auto& p = *panel();

    // A text that matches no item leaves the box without a selection (id 0).
    p.sampleRateDropDown->setText ("12345 Hz", juce::dontSendNotification);
    p.updateConfig (false, false, true, false);
    p.bufferSizeDropDown->setText ({}, juce::dontSendNotification);
    p.updateConfig (false, false, false, true);

    EXPECT_EQ (deviceManager.getCurrentAudioDevice()->getCurrentSampleRate(), 48000.0);
    EXPECT_EQ (deviceManager.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 256);

    // sendNotificationSync runs the box's change handling at once, so the device has its new
    // settings before the checks.
    p.sampleRateDropDown->setSelectedId (96000, juce::sendNotificationSync);
    p.bufferSizeDropDown->setSelectedId (512, juce::sendNotificationSync);

    EXPECT_EQ (deviceManager.getCurrentAudioDevice()->getCurrentSampleRate(), 96000.0);
    EXPECT_EQ (deviceManager.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 512);
}

TEST_F (DeviceSettingsPanel, RowsArePlacedFromTheSelectorParameters)
{
    open ("Studio Interface", channels ({ 0, 1 }), channels ({ 0, 1 }));
    makeSelector();
    auto& p = *panel();

    const auto x0 = p.floatLocalBounds.getX();
    const auto y0 = p.floatLocalBounds.getY();
    const auto W = p.floatLocalBounds.getWidth();
    const auto H = p.floatLocalBounds.getHeight();
    // Ten row heights and five gaps fill the height. The r[] tops are, in order: input device,
    // output device, input channels (three rows tall), output channels (three rows tall), sample
    // rate and buffer size. For example, H 400 with rowHeight 30 gives a gap of 20, and r[5] is y0
    // + 370, so the last row ends at y0 + H.
    const auto gap = (H - 10.0f * rowHeight) / 5.0f;
    const auto cw = 0.515f * W;
    // Centres each label vertically in its row.
    const auto loff = (rowHeight - labelHeight) / 2.0f;
    const float r[] = { y0,
                        y0 + rowHeight + gap,
                        y0 + 2.0f * (rowHeight + gap),
                        y0 + 5.0f * rowHeight + 3.0f * gap,
                        y0 + 8.0f * rowHeight + 4.0f * gap,
                        y0 + 9.0f * rowHeight + 5.0f * gap };

    const struct
    {
        const char* name;
        juce::Component* control;
        juce::Label* label;
        float top;
    } rows[] = {
        { "input device", p.inputDeviceDropDown.get(), p.inputDeviceLabel.get(), r[0] },
        { "output device", p.outputDeviceDropDown.get(), p.outputDeviceLabel.get(), r[1] },
        { "sample rate", p.sampleRateDropDown.get(), p.sampleRateLabel.get(), r[4] },
        { "buffer size", p.bufferSizeDropDown.get(), p.bufferSizeLabel.get(), r[5] },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ASSERT_NE (row.control, nullptr);
        ASSERT_NE (row.label, nullptr);
        EXPECT_EQ (row.control->getBounds(), truncated (controlX, row.top, cw, rowHeight));
        EXPECT_EQ (row.label->getBounds(), truncated (labelX, row.top + loff, labelWidth, labelHeight));
        EXPECT_FLOAT_EQ (row.label->getFont().getHeight(), labelHeight);
        EXPECT_TRUE (row.label->getJustificationType() == juce::Justification::right);
    }

    const struct
    {
        const char* name;
        ChannelList* list;
        juce::Label* label;
        float top;
    } lists[] = {
        { "input channels", p.inputChanList.get(), p.inputChanLabel.get(), r[2] },
        { "output channels", p.outputChanList.get(), p.outputChanLabel.get(), r[3] },
    };

    for (const auto& l : lists)
    {
        SCOPED_TRACE (l.name);
        ASSERT_NE (l.list, nullptr);
        EXPECT_EQ (l.list->getBounds(), enclosing (controlX, l.top, cw, 3.0f * rowHeight));
        EXPECT_FLOAT_EQ (l.list->chamfer, 0.5f * rowHeight);
        EXPECT_EQ (l.list->getRowHeight(), (int) rowHeight);
        // The outline is 0.03 × 0.7 of the control width, truncated; for example, cw 300 gives
        // 6.3, which becomes 6.
        EXPECT_EQ (l.list->getOutlineThickness(), (int) (cw * 0.03f * 0.7f));
        EXPECT_EQ (l.label->getBounds(), truncated (labelX, l.top + loff, labelWidth, labelHeight));
    }

    EXPECT_EQ (p.inputChanLabel->getText(), "Input channels:");
    EXPECT_EQ (p.outputChanLabel->getText(), "Output channels:");

    // The test button and level meter sit in a column at 78% of the width, narrowed when fewer
    // than their normal widths fit before a 4% right margin.
    const auto tx = x0 + 0.78f * W;
    const auto room = W - tx - 0.04f * W;
    const auto mh = 0.95f * rowHeight;
    EXPECT_EQ (p.testButton->getBounds(), truncated (tx, r[1], juce::jmin (room, 3.8f * rowHeight), rowHeight));
    // The meter is 0.95 of a row high, centred in the first row, and at most 4.5 times its height
    // wide.
    EXPECT_EQ (p.inputLevelMeter->getBounds(), enclosing (tx, y0 + (rowHeight - mh) / 2.0f, juce::jmin (room, 4.5f * mh), mh));

    p.updateAllControls();
    // updateAllControls sets the panel's height, which is checked after it runs.
    EXPECT_EQ (p.getHeight(), (int) r[5] + (int) rowHeight + 4) << "lowest child's bottom plus 4";
}

TEST_F (DeviceSettingsPanel, ChoosingADeviceAppliesItAndAFailedOpenRaisesTheAlert)
{
    open ("Studio Interface", channels ({ 0, 1 }), channels ({ 0, 1 }));
    makeSelector();
    auto& p = *panel();

    // Studio Interface offers neither of these buttons, while Desk Interface offers both.
    EXPECT_EQ (p.showUIButton, nullptr);
    EXPECT_EQ (p.resetDeviceButton, nullptr);

    const auto deviceNames = deviceManager.getCurrentDeviceTypeObject()->getDeviceNames (false);
    // A device item's id is its index in the device-name list plus one.
    p.outputDeviceDropDown->setSelectedId (deviceNames.indexOf ("Desk Interface") + 1, juce::sendNotificationSync);
    // Lets the manager's queued change notifications reach the panel before the checks.
    deviceManager.dispatchPendingMessages();

    ASSERT_NE (deviceManager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (deviceManager.getAudioDeviceSetup().outputDeviceName, "Desk Interface");
    EXPECT_NE (p.showUIButton, nullptr) << "the device has a control panel";
    EXPECT_NE (p.resetDeviceButton, nullptr);
    EXPECT_TRUE (p.testButton->isEnabled());

    p.outputDeviceDropDown->setSelectedId (deviceNames.indexOf ("Broken Interface") + 1, juce::sendNotificationSync);

    // The failed open shows its alert before any messages are dispatched, so it is already the top
    // modal component here.
    auto* alert = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Error when trying to open audio device!");
    EXPECT_TRUE (alert->getDescription().endsWith ("The interface stopped responding")) << alert->getDescription();

    // Once dispatched, the panel shows no open device: no selection, the no-device text, the test
    // button disabled, and the rate box, channel list and UI button removed.
    deviceManager.dispatchPendingMessages();
    EXPECT_EQ (deviceManager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (p.outputDeviceDropDown->getSelectedId(), -1) << "shows what is open: none";
    EXPECT_EQ (p.outputDeviceDropDown->getText(), getNoDeviceString());
    EXPECT_EQ (p.inputDeviceDropDown->getSelectedId(), -1);
    EXPECT_FALSE (p.testButton->isEnabled());
    EXPECT_EQ (p.sampleRateDropDown, nullptr);
    EXPECT_EQ (p.outputChanList, nullptr);
    EXPECT_EQ (p.showUIButton, nullptr);

    // Closes the alert and runs the posted messages so that no modal component is left over.
    alert->exitModalState (0);
    dispatchPostedMessages();
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}
