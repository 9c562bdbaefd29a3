/*
 * Tests the standalone plug-in holder on its own, with no window. The tests cover first-start
 * defaults and muting, state, device setup and mute flag surviving a restart, fallback to defaults
 * on unreadable stored data, the audio settings dialog, and the muted audio path. Local fakes
 * drive the audio side synchronously on the test thread: FakeDevice answers what
 * audioDeviceAboutToStart asks, RecordingProcessor records the input it receives and writes a
 * known output, and DeviceBlocks calls the holder's device callback directly with a constant
 * input. The real device is always closed first, so the callbacks come only from the test.
 */
#include "standalone/OndrixStandalonePluginHolder.h"

#include "devices/FakeAudioDeviceType.h"
#include "engine/MordaxAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/MessageLoop.h"
#include "support/TemporarySettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
// A device that only answers the questions the holder asks when it starts.
class FakeDevice : public juce::AudioIODevice
{
public:
    // inputs sets how many input channels report as active; bufferSize is the only size offered
    // and the current one, at a fixed 48 kHz.
    FakeDevice (int inputs, int bufferSize)
        : juce::AudioIODevice ("Fake", "Fake")
        , numInputs (inputs)
        , blockSize (bufferSize)
    {
    }

    juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2" }; }
    juce::StringArray getInputChannelNames() override { return { "In 1", "In 2" }; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { blockSize }; }
    int getDefaultBufferSize() override { return blockSize; }
    // An empty error string means the open succeeded.
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override { }
    bool isOpen() override { return true; }
    void start (juce::AudioIODeviceCallback*) override { }
    void stop() override { }
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }

    juce::BigInteger getActiveOutputChannels() const override
    {
        juce::BigInteger channels;
        // Bits 0 and 1 set: two active outputs.
        channels.setRange (0, 2, true);
        return channels;
    }

    juce::BigInteger getActiveInputChannels() const override
    {
        juce::BigInteger channels;
        channels.setRange (0, numInputs, true);
        return channels;
    }

    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    int numInputs;
    int blockSize;
};

// Remembers the loudest input sample of the last block it processed and
// writes a constant to its outputs, so that both directions can be checked.
class RecordingProcessor : public juce::AudioProcessor
{
public:
    RecordingProcessor()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    // The loudest value is measured over input channels only. Then every channel is overwritten
    // with 0.25, so the output proves the processor ran even when its input was silenced.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        // Reset on every block, so the value reflects the last block only.
        loudestInput = 0.0f;
        inputChannelsSeen = getTotalNumInputChannels();

        for (auto channel = 0; channel < getTotalNumInputChannels(); ++channel)
            loudestInput = juce::jmax (loudestInput, buffer.getMagnitude (channel, 0, buffer.getNumSamples()));

        for (auto channel = 0; channel < buffer.getNumChannels(); ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.25f, buffer.getNumSamples());

        ++blocks;
    }

    const juce::String getName() const override { return "Recorder"; }
    void prepareToPlay (double, int) override { }
    void releaseResources() override { }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override { }
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override { }
    void getStateInformation (juce::MemoryBlock&) override { }
    void setStateInformation (const void*, int) override { }

    // Starting at -1 tells "never processed" apart from "processed silence".
    float loudestInput = -1.0f;
    int inputChannelsSeen = 0;
    int blocks = 0;
};

// Drives the holder's device callback by hand with a constant input signal.
class DeviceBlocks
{
public:
    // The input is filled with 0.5, so an unmuted processor should measure exactly 0.5.
    explicit DeviceBlocks (int blockSize)
        : input (2, blockSize)
        , output (2, blockSize)
    {
        for (auto channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (input.getWritePointer (channel), 0.5f, blockSize);
    }

    void run (juce::AudioIODeviceCallback& callback)
    {
        // Clearing first means nothing from an earlier run can pass as fresh output.
        output.clear();
        callback.audioDeviceIOCallbackWithContext (input.getArrayOfReadPointers(), 2,
                                                   output.getArrayOfWritePointers(), 2,
                                                   input.getNumSamples(), {});
    }

    // Measures channel 0 only.
    float outputLevel() const { return output.getMagnitude (0, output.getNumSamples()); }

private:
    juce::AudioBuffer<float> input, output;
};

class PluginHolder : public testing::Test
{
protected:
    std::unique_ptr<juce::OndrixStandalonePluginHolder> makeHolder()
    {
        return std::make_unique<juce::OndrixStandalonePluginHolder> (&settings.open(), false, juce::String(), nullptr,
                                                                     juce::Array<juce::OndrixStandalonePluginHolder::PluginInOuts>(), false);
    }

    static MordaxAudioProcessor& processorOf (juce::OndrixStandalonePluginHolder& holder)
    {
        return dynamic_cast<MordaxAudioProcessor&> (*holder.processor);
    }

    static float valueOf (juce::OndrixStandalonePluginHolder& holder, const char* id)
    {
        // The raw value is the parameter in its own units, for example a drive of 2.0 at defaults.
        return processorOf (holder).parameters.getRawParameterValue (id)->load();
    }

    TemporarySettings settings;
};
} // namespace

TEST_F (PluginHolder, FirstStartIsMutedAtDefaultsWithAStandaloneProcessor)
{
    {
        auto holder = makeHolder();
        runMessageLoopFor (20);

        EXPECT_TRUE ((bool) holder->shouldMuteInput.getValue());
        EXPECT_TRUE (holder->processorHasPotentialFeedbackLoop);
        EXPECT_EQ (holder->processor->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
        EXPECT_FLOAT_EQ (valueOf (*holder, "drive"), 2.0f);
        // 44100 Hz and 512 samples are the values the processor holds before any device has
        // started.
        EXPECT_EQ (holder->processor->getSampleRate(), 44100.0);
        EXPECT_EQ (holder->processor->getBlockSize(), 512);

        // Muted where it counts: a loud input at the device reaches the amp
        // as silence, so nothing at all comes out.
        holder->deviceManager.closeAudioDevice();
        FakeDevice device (2, 256);
        holder->audioDeviceAboutToStart (&device);
        DeviceBlocks blocks (256);

        for (auto block = 0; block < 8; ++block)
        {
            blocks.run (*holder);
            // Exact zero: with input muted, the amp is fed silence and nothing at all comes out.
            EXPECT_EQ (blocks.outputLevel(), 0.0f) << "block " << block;
        }

        holder->audioDeviceStopped();
    }

    // The holder's destructor stores the mute flag, which on first start is true.
    EXPECT_TRUE (settings.reopen().getBoolValue ("shouldMuteInput", false));
}

TEST_F (PluginHolder, AmpPlaysDeviceBlocksLongerThanAnnounced)
{
    // JACK changes its block size without restarting the device: the amp,
    // prepared for 64 samples, is handed 1024 at a time.
    auto holder = makeHolder();
    holder->deviceManager.closeAudioDevice();
    FakeDevice device (2, 64);
    holder->audioDeviceAboutToStart (&device);

    juce::AudioBuffer<float> input (2, 1024), output (2, 1024);
    for (auto channel = 0; channel < 2; ++channel)
        for (auto i = 0; i < 1024; ++i)
            input.setSample (channel, i, 0.3f * std::sin (0.0144f * (float) i));

    // Runs muted first and then unmuted, on the same prepared holder.
    for (const auto muted : { true, false })
    {
        holder->shouldMuteInput = muted;
        runMessageLoopFor (20);

        for (auto block = 0; block < 20; ++block)
        {
            output.clear();
            // Each call hands over 1024 frames although the device announced 64.
            holder->audioDeviceIOCallbackWithContext (input.getArrayOfReadPointers(), 2, output.getArrayOfWritePointers(), 2, 1024, {});

            // Every sample must be finite: a NaN or infinity anywhere fails the block.
            for (auto channel = 0; channel < 2; ++channel)
                for (auto i = 0; i < 1024; ++i)
                    ASSERT_TRUE (std::isfinite (output.getSample (channel, i))) << "block " << block;
        }

        // Only the last of the 20 blocks is measured.
        if (muted)
            EXPECT_EQ (output.getMagnitude (0, 1024), 0.0f);
        else
            EXPECT_GT (output.getMagnitude (0, 1024), 0.01f);
    }

    holder->audioDeviceStopped();
}

TEST_F (PluginHolder, StateDeviceSetupAndMuteSurviveARestart)
{
    // A setup naming a device type this machine does not have: JUCE keeps it
    // as the explicit setup, so it must come back unchanged.
    const juce::String setup ("<DEVICESETUP deviceType=\"Nonexistent\" audioOutputDeviceName=\"Out\" audioInputDeviceName=\"In\"/>");
    settings.open().setValue ("audioSetup", setup);

    {
        auto holder = makeHolder();
        // Parameter 0 is set to a normalised 0.25, which the restart check below expects to read
        // back as a drive of 5.0.
        holder->processor->getParameters()[0]->setValueNotifyingHost (0.25f);
        processorOf (*holder).uiHeight = 812;
        // The state is saved while muted; the unmute that follows reaches the file only through
        // the destructor.
        holder->savePluginState();
        holder->shouldMuteInput = false;
    }

    auto& stored = settings.reopen();
    EXPECT_TRUE (stored.getValue ("filterState").isNotEmpty());
    EXPECT_FALSE (stored.getBoolValue ("shouldMuteInput", true));
    const auto storedSetup = juce::parseXML (stored.getValue ("audioSetup"));
    ASSERT_NE (storedSetup, nullptr);
    EXPECT_EQ (storedSetup->getStringAttribute ("deviceType"), "Nonexistent");
    EXPECT_EQ (storedSetup->getStringAttribute ("audioInputDeviceName"), "In");

    // A second holder built on the same settings file stands for the restart.
    auto holder = makeHolder();
    runMessageLoopFor (20);

    EXPECT_FLOAT_EQ (valueOf (*holder, "drive"), 5.0f);
    EXPECT_EQ (processorOf (*holder).uiHeight, 812);
    EXPECT_FALSE ((bool) holder->shouldMuteInput.getValue());
    // Both the Value and the audio thread's atomic flag must follow the stored false.
    EXPECT_FALSE (holder->muteInput.load());
}

TEST_F (PluginHolder, UnusableStoredStateLeavesTheDefaults)
{
    juce::MemoryBlock foreign;
    // 23 is the length of the literal without its terminator.
    foreign.append ("not a state blob at all", 23);

    // Three texts that do not decode as a state, plus a valid base64 blob whose content is not a
    // processor state.
    for (const auto& text : { juce::String ("garbage"), juce::String ("12.ABC"), juce::String ("0."), foreign.toBase64Encoding() })
    {
        SCOPED_TRACE (text);
        settings.open().setValue ("filterState", text);
        // The device setup is also unreadable on each pass, so both fallbacks are checked
        // together.
        settings.open().setValue ("audioSetup", "<not xml");

        auto holder = makeHolder();

        EXPECT_FLOAT_EQ (valueOf (*holder, "drive"), 2.0f);
        EXPECT_EQ (processorOf (*holder).uiHeight, 1000);
    }
}

TEST_F (PluginHolder, CorruptPropertiesFileStartsMutedAtDefaults)
{
    // The file is cut off in the middle of a value, so it is not valid XML.
    settings.file().replaceWithText ("<PROPERTIES><VALUE name=\"shouldMuteInput\" val=");

    auto holder = makeHolder();
    runMessageLoopFor (20);

    EXPECT_TRUE (holder->muteInput.load());
    EXPECT_FLOAT_EQ (valueOf (*holder, "drive"), 2.0f);
}

// Without a settings file the holder has nowhere to store; saving is then
// skipped, and the mute toggle still reaches the audio thread's flag.
TEST_F (PluginHolder, WithoutSettingsSavingIsSkippedAndTheMuteStillFollows)
{
    // Null settings: the holder has no file to read or write.
    juce::OndrixStandalonePluginHolder holder (nullptr, false, {}, nullptr, {}, false);
    holder.savePluginState();

    holder.shouldMuteInput = false;
    runMessageLoopFor (20);
    EXPECT_FALSE (holder.muteInput.load());

    holder.shouldMuteInput = true;
    runMessageLoopFor (20);
    EXPECT_TRUE (holder.muteInput.load());
}

namespace
{
// Walks the tree depth first, adding each matching child before the matches below it.
template <typename ComponentType>
std::vector<ComponentType*> descendantsOfType (juce::Component& parent)
{
    std::vector<ComponentType*> found;

    for (auto* child : parent.getChildren())
    {
        if (auto* match = dynamic_cast<ComponentType*> (child))
            found.push_back (match);

        const auto below = descendantsOfType<ComponentType> (*child);
        found.insert (found.end(), below.begin(), below.end());
    }

    return found;
}

// Matches a substring of any item's text, not the whole text.
bool listsAnItemContaining (const juce::ComboBox& box, const juce::String& text)
{
    for (auto i = 0; i < box.getNumItems(); ++i)
        if (box.getItemText (i).contains (text))
            return true;

    return false;
}

// Returns the first top-level DialogWindow with that exact title, or null.
juce::DialogWindow* openDialogNamed (const juce::String& title)
{
    auto& desktop = juce::Desktop::getInstance();

    for (auto i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)))
            if (dialog->getName() == title)
                return dialog;

    return nullptr;
}

// Closes (and so deletes) whatever modal dialogs a test leaves open, before
// the holder they work on goes away.
struct ModalDialogsClosedAtEnd
{
    ~ModalDialogsClosedAtEnd()
    {
        // Cancelling the modal components and then pumping the loop lets their deletion happen
        // while the holder still exists.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        runMessageLoopFor (20);
    }
};
} // namespace

TEST_F (PluginHolder, AudioSettingsDialogShowsEverySettingAndTheMuteToggle)
{
    auto holder = makeHolder();
    // Adds a fake device type with a single interface that has two inputs and two outputs.
    holder->deviceManager.addAudioDeviceType (std::make_unique<fakedevices::FakeAudioDeviceType> (
        "Fake", std::vector<fakedevices::DeviceInfo> { fakedevices::device ("Interface", fakedevices::numbered ("In", 2),
                                                                            fakedevices::numbered ("Out", 2)) }));
    holder->deviceManager.setCurrentAudioDeviceType ("Fake", true);
    ASSERT_NE (holder->deviceManager.getCurrentAudioDevice(), nullptr);

    // Declared after the holder, so its destructor runs first and the dialogs close before the
    // holder goes away.
    const ModalDialogsClosedAtEnd closeDialogs;
    holder->showAudioSettingsDialog();
    runMessageLoopFor (20);

    auto* dialog = openDialogNamed ("Audio Settings");
    ASSERT_NE (dialog, nullptr);
    auto& content = *dialog->getContentComponent();

    // Rate and buffer size are in view at once, with no button hiding them.
    for (auto* button : descendantsOfType<juce::Button> (content))
        EXPECT_FALSE (button->getButtonText().contains ("advanced settings")) << button->getButtonText();

    const auto combos = descendantsOfType<juce::ComboBox> (content);
    // The two checks detect the sample-rate box by its " Hz" items and the buffer-size box by its
    // " samples (" items; both must be visible.
    EXPECT_TRUE (std::any_of (combos.begin(), combos.end(), [] (auto* box)
                              { return box->isVisible() && listsAnItemContaining (*box, " Hz"); }));
    EXPECT_TRUE (std::any_of (combos.begin(), combos.end(), [] (auto* box)
                              { return box->isVisible() && listsAnItemContaining (*box, " samples ("); }));

    // One row per channel, and no MIDI list.
    const auto lists = descendantsOfType<juce::ListBox> (content);
    // One list for inputs and one for outputs, each with a row for each of the fake interface's
    // two channels.
    EXPECT_EQ (lists.size(), 2u);
    for (auto* list : lists)
        EXPECT_EQ (list->getModel()->getNumRows(), 2);

    const auto toggles = descendantsOfType<juce::ToggleButton> (content);
    ASSERT_EQ (toggles.size(), 1u);
    auto& mute = *toggles.front();
    EXPECT_EQ (mute.getButtonText(), "Mute audio input");
    const auto width = (float) content.getWidth();
    // The toggle starts 35% from the left and spans 60% of the width: for a 500-wide content that
    // is (175, 12, 300, 24).
    EXPECT_EQ (mute.getBounds(), juce::Rectangle<int> ((int) (0.35f * width), 12, (int) (0.6f * width), 24));

    const auto labels = descendantsOfType<juce::Label> (content);
    const auto feedbackLabel = std::find_if (labels.begin(), labels.end(), [&mute] (auto* label)
                                             { return label->getAttachedComponent() == &mute; });
    ASSERT_NE (feedbackLabel, labels.end());
    EXPECT_EQ ((*feedbackLabel)->getText(), "Feedback Protection:");
    EXPECT_TRUE ((*feedbackLabel)->isAttachedOnLeft());

    // The toggle is on because a first start is muted.
    EXPECT_TRUE (mute.getToggleState());
    mute.triggerClick();
    runMessageLoopFor (20);
    EXPECT_FALSE ((bool) holder->shouldMuteInput.getValue());
    EXPECT_FALSE (holder->muteInput.load());
}

namespace
{
// The holder with its real device closed and a recorder in place of the amp,
// its device callback driven by hand.
class HolderAudioPath : public PluginHolder
{
protected:
    void SetUp() override
    {
        holder = makeHolder();
        // With the real device closed, callbacks come only from the test, and the recorder takes
        // the amp's place in the player.
        holder->deviceManager.closeAudioDevice();
        holder->setPlayerProcessor (&recorder);
    }

    void TearDown() override
    {
        holder->audioDeviceStopped();
        // Detaching clears the player's pointer to the recorder before the fixture's members are
        // destroyed.
        holder->setPlayerProcessor (nullptr);
    }

    // Declared before the holder, so the recorder is destroyed after it.
    RecordingProcessor recorder;
    std::unique_ptr<juce::OndrixStandalonePluginHolder> holder;
};
} // namespace

TEST_F (HolderAudioPath, MutedInputReachesProcessorAsSilenceWithoutAllocating)
{
    FakeDevice device (2, 64);
    holder->audioDeviceAboutToStart (&device);
    DeviceBlocks blocks (64);

    std::size_t allocations = 0;
    {
        ScopedAllocationCount counter;
        // 200 muted blocks in a row must not allocate at all.
        for (auto i = 0; i < 200; ++i)
            blocks.run (*holder);
        allocations = counter.count();
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (recorder.inputChannelsSeen, 2);
    // The recorder saw both input channels but only silence, while the 0.25 output shows it still
    // ran.
    EXPECT_EQ (recorder.loudestInput, 0.0f);
    EXPECT_FLOAT_EQ (blocks.outputLevel(), 0.25f);

    holder->shouldMuteInput = false;
    runMessageLoopFor (20);

    {
        ScopedAllocationCount counter;
        blocks.run (*holder);
        allocations = counter.count();
    }

    EXPECT_EQ (allocations, 0u);
    // Unmuted, the real 0.5 input reaches the processor.
    EXPECT_FLOAT_EQ (recorder.loudestInput, 0.5f);

    holder->shouldMuteInput = true;
    runMessageLoopFor (20);
    blocks.run (*holder);
    EXPECT_EQ (recorder.loudestInput, 0.0f);
}

TEST_F (HolderAudioPath, BufferSizeChangeResizesTheSilentInput)
{
    FakeDevice small (2, 64), large (2, 256);
    holder->audioDeviceAboutToStart (&small);
    DeviceBlocks (64).run (*holder);
    holder->audioDeviceStopped();
    // Stopping the device empties the silent input buffer.
    EXPECT_EQ (holder->emptyBuffer.getNumSamples(), 0);

    holder->audioDeviceAboutToStart (&large);
    // Starting the larger device resizes it to 256 samples on 2 channels.
    EXPECT_EQ (holder->emptyBuffer.getNumSamples(), 256);
    EXPECT_EQ (holder->emptyBuffer.getNumChannels(), 2);

    DeviceBlocks blocks (256);
    blocks.run (*holder);
    EXPECT_EQ (recorder.loudestInput, 0.0f);
    EXPECT_FLOAT_EQ (blocks.outputLevel(), 0.25f);
}

TEST_F (HolderAudioPath, BlockLargerThanAnnouncedStaysSilentWhileMuted)
{
    FakeDevice device (2, 64);
    holder->audioDeviceAboutToStart (&device);

    // Blocks of 128 samples against the 64 announced at start.
    DeviceBlocks blocks (128);
    blocks.run (*holder);

    EXPECT_EQ (recorder.loudestInput, 0.0f);
    EXPECT_FLOAT_EQ (blocks.outputLevel(), 0.25f);
}
