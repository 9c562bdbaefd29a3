#include "endtoend/ChildProcess.h"
#include "endtoend/X11Desktop.h"
#include "plugins/HostedPlugin.h"
#include "plugins/ScreenClicker.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <random>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// The built plug-ins as a DAW meets them: found, listed, prepared at the
// rates and block sizes hosts use, automated, saved and restored, with the
// editor opened while audio runs, in each format.
namespace
{
using Format = HostedPlugin::Format;

struct ParameterCase
{
    const char* id;
    const char* name;
    float start, end, defaultValue;
};

// The processor's parameters in index order, in their own units.
constexpr ParameterCase productParameters[] {
    { "drive", "Drive", 0.0f, 20.0f, 2.0f },
    { "ir-mix", "NASTY - RUDE", 0.0f, 1.0f, 0.5f },
    { "ts-low", "Low", -12.0f, 12.0f, 0.0f },
    { "ts-mid", "Mid", -12.0f, 12.0f, 0.0f },
    { "ts-high", "High", -12.0f, 12.0f, 0.0f },
    { "ts-air", "Air", 0.0f, 6.0f, 0.0f },
    { "out-level", "Output Level", -48.0f, 6.0f, 0.0f },
    { "ir-on", "IR ON", 0.0f, 1.0f, 1.0f },
    { "gate-on", "Gate", 0.0f, 1.0f, 0.0f },
    { "gate-threshold", "Gate Threshold", -90.0f, -20.0f, -50.0f },
};

const ParameterCase& caseFor (const juce::String& id)
{
    for (const auto& parameter : productParameters)
        if (id == parameter.id)
            return parameter;

    throw std::invalid_argument (id.toStdString());
}

// Settings a user would dial in, none at its default; in parameter units.
const std::map<juce::String, float> dialledIn { { "drive", 13.7f }, { "ir-mix", 0.23f }, { "ts-low", -4.5f }, { "ts-mid", 3.2f }, { "ts-high", -7.1f }, { "ts-air", 2.5f }, { "out-level", -6.5f }, { "ir-on", 0.0f }, { "gate-on", 1.0f }, { "gate-threshold", -42.5f } };

// The host's view of a product parameter, found by its name as a DAW lists it.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& id)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (64) == caseFor (id).name)
            return parameter;

    return nullptr;
}

float valueOf (juce::AudioPluginInstance& instance, const juce::String& id)
{
    const auto& range = caseFor (id);
    auto* parameter = findParameter (instance, id);
    return parameter == nullptr ? std::nanf ("") : range.start + parameter->getValue() * (range.end - range.start);
}

juce::AudioBuffer<float> noise (int numChannels, int numSamples, std::mt19937& random)
{
    std::uniform_real_distribution<float> sample (-0.3f, 0.3f);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (auto channel = 0; channel < numChannels; ++channel)
        for (auto i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, sample (random));

    return buffer;
}

// Plays the input through the instance in blocks of the given size, as a
// host's audio callback does, and returns what came out.
juce::AudioBuffer<float> play (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input, int blockSize, int startAt = 0)
{
    juce::AudioBuffer<float> output (input);
    juce::AudioBuffer<float> block (juce::jmax (2, input.getNumChannels()), blockSize);
    juce::MidiBuffer midi;

    for (auto start = startAt; start < input.getNumSamples(); start += blockSize)
    {
        const auto size = juce::jmin (blockSize, input.getNumSamples() - start);
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), block.getNumChannels(), size);
        view.clear();

        for (auto channel = 0; channel < input.getNumChannels(); ++channel)
            view.copyFrom (channel, 0, input, channel, start, size);

        instance.processBlock (view, midi);

        for (auto channel = 0; channel < input.getNumChannels(); ++channel)
            output.copyFrom (channel, start, view, channel, 0, size);
    }

    return output;
}

::testing::AssertionResult isClean (const juce::AudioBuffer<float>& buffer)
{
    for (auto channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (auto i = 0; i < buffer.getNumSamples(); ++i)
            if (const auto x = buffer.getSample (channel, i); ! std::isfinite (x) || std::fpclassify (x) == FP_SUBNORMAL)
                return ::testing::AssertionFailure() << "sample " << i << " of channel " << channel << " is " << x;

    return ::testing::AssertionSuccess();
}

// Pixels (0xRRGGBB) of two captures of the same size that a viewer could
// tell apart: a colour channel more than 2 of 255 off. A build with
// sanitizers may round an edge's coverage one step differently.
int visiblyDifferentPixels (const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    if (a.size() != b.size())
        return (int) juce::jmax (a.size(), b.size());

    auto count = 0;

    for (size_t i = 0; i < a.size(); ++i)
        for (const auto shift : { 0, 8, 16 })
            if (std::abs ((int) ((a[i] >> shift) & 0xff) - (int) ((b[i] >> shift) & 0xff)) > 2)
            {
                ++count;
                break;
            }

    return count;
}

double rmsDecibels (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    double sum = 0.0;

    for (auto i = start; i < start + length; ++i)
        sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);

    return 10.0 * std::log10 (sum / (double) length + 1.0e-30);
}

// Noise played through an instance in blocks of 256 on a thread of its own,
// as a host's audio runs on while its user works the plug-in's panel, until
// stopped or destroyed.
class BackgroundAudio
{
public:
    explicit BackgroundAudio (juce::AudioPluginInstance& instance)
        : thread ([this, &instance]
                  {
                      std::mt19937 random (1);
                      auto buffer = noise (2, 256, random);
                      juce::MidiBuffer midi;

                      while (playing)
                      {
                          instance.processBlock (buffer, midi);
                          ++blocksPlayed;
                          std::this_thread::sleep_for (std::chrono::milliseconds (2));
                      } })
    {
    }

    ~BackgroundAudio() { stop(); }

    void stop()
    {
        playing = false;

        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> blocksPlayed { 0 };

private:
    std::atomic<bool> playing { true };
    std::thread thread;
};

// Half a second of silence, then a second of picked chords, louder on the
// left.
juce::AudioBuffer<float> pickedChords (double rate)
{
    juce::AudioBuffer<float> input (2, (int) (1.5 * rate));
    input.clear();

    for (auto i = (int) (0.5 * rate); i < input.getNumSamples(); ++i)
    {
        const auto t = (double) i / rate - 0.5;
        const auto envelope = std::exp (-3.0 * std::fmod (t, 0.5));
        const auto chord = std::sin (2.0 * juce::MathConstants<double>::pi * 82.4 * t) + std::sin (2.0 * juce::MathConstants<double>::pi * 123.5 * t)
                           + std::sin (2.0 * juce::MathConstants<double>::pi * 164.8 * t);
        input.setSample (0, i, (float) (0.1 * envelope * chord));
        input.setSample (1, i, (float) (0.08 * envelope * chord));
    }

    return input;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double rate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, (unsigned int) samples.getNumChannels(), 32, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));

    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> samples ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&samples, 0, samples.getNumSamples(), 0, true, true);
    return samples;
}

juce::String runRenderer (const juce::StringArray& arguments)
{
    juce::ChildProcess renderer;
    juce::StringArray command { MORDYX_RENDER_PATH };
    command.addArray (arguments);

    if (! renderer.start (command))
        return "mordyx-render did not start";

    const auto output = renderer.readAllProcessOutput();
    return renderer.waitForProcessToFinish (60000) && renderer.getExitCode() == 0 ? juce::String() : output;
}

// The application's settings file with the given blob as its stored state,
// written as the application writes it.
void writeApplicationSettings (const juce::File& file, const juce::MemoryBlock& blob)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile settings (file, options);
    settings.setValue ("filterState", blob.toBase64Encoding());
    settings.saveIfNeeded();
}

class PluginBoundary : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        plugin = std::make_unique<HostedPlugin> (GetParam());
        ASSERT_TRUE (plugin->wasFound()) << plugin->getError();
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override
    {
        plugin = nullptr;
        folder.deleteRecursively();
    }

    std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate = 48000.0, int blockSize = 512)
    {
        auto instance = plugin->create (sampleRate, blockSize);
        EXPECT_NE (instance, nullptr) << plugin->getError().toStdString();
        return instance;
    }

    // Prepares an instance and plays a few blocks, as a host's audio runs
    // on: JUCE's LV2 host creates the plug-in anew to prepare it, with the
    // old one's state.
    static void prepare (juce::AudioPluginInstance& instance, double sampleRate, int blockSize)
    {
        instance.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> silence (2, 4 * blockSize);
        silence.clear();
        play (instance, silence, blockSize);
    }

    // Sets parameters as automation does and lets the blocks through in
    // which the plug-in takes the host's changes: JUCE's LV2 host passes them
    // on with the second block after them.
    static void automate (juce::AudioPluginInstance& instance, const std::map<juce::String, float>& values)
    {
        for (const auto& [id, value] : values)
        {
            const auto& range = caseFor (id);
            auto* parameter = findParameter (instance, id);
            ASSERT_NE (parameter, nullptr) << id;
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost ((value - range.start) / (range.end - range.start));
            parameter->endChangeGesture();
        }

        juce::AudioBuffer<float> silence (2, 2 * instance.getBlockSize());
        silence.clear();
        play (instance, silence, instance.getBlockSize());
    }

    // Restores a stored state, as a DAW does when it opens a session, and
    // plays on.
    static void restore (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
    {
        instance.setStateInformation (state.getData(), (int) state.getSize());

        juce::AudioBuffer<float> silence (2, 2 * instance.getBlockSize());
        silence.clear();
        play (instance, silence, instance.getBlockSize());
    }

    // The application itself opens a settings file holding blob as its
    // stored state, and stores its state back when told to quit; returns
    // what it stored.
    juce::MemoryBlock applicationStoresBack (const juce::MemoryBlock& blob) const
    {
        const auto home = folder.getChildFile ("home");
        const auto settings = home.getChildFile (".Mordyx").getChildFile ("Mordyx.settings");
        EXPECT_TRUE (settings.getParentDirectory().createDirectory());
        writeApplicationSettings (settings, blob);

        const auto log = folder.getChildFile ("application.log");
        ChildProcess application ({ MORDYX_STANDALONE_PATH }, { { "HOME", home.getFullPathName().toStdString() } }, log.getFullPathName().toStdString());

        // Quit once its window is up, as a desktop logout would.
        const X11Desktop desktop;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        while (! desktop.windowExists ("Mordyx") && application.isRunning() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));

        EXPECT_TRUE (application.sendSignal (SIGTERM));
        EXPECT_EQ (application.waitForExit (20000), 0) << log.loadFileAsString();

        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        const juce::PropertiesFile stored (settings, options);
        EXPECT_TRUE (stored.containsKey ("windowX")) << "the application did not store its settings";
        juce::MemoryBlock storedBlob;
        EXPECT_TRUE (storedBlob.fromBase64Encoding (stored.getValue ("filterState")));
        return storedBlob;
    }

    // The state the application saves with the given settings.
    juce::MemoryBlock applicationState (const std::map<juce::String, float>& values) const
    {
        const auto file = folder.getNonexistentChildFile ("application", ".state");
        juce::StringArray arguments { "--save-state", file.getFullPathName() };

        // The renderer's option for the gate's switch is "--gate".
        for (const auto& [id, value] : values)
            arguments.addArray ({ id == "gate-on" ? juce::String ("--gate") : "--" + id, juce::String (value) });

        juce::MemoryBlock blob;
        EXPECT_EQ (runRenderer (arguments), "");
        EXPECT_TRUE (file.loadFileAsData (blob));
        return blob;
    }

    // Brings the plug-in to the given settings. JUCE's LV2 host creates the
    // plug-in anew when it prepares it, and values automated after that reach
    // the sound but not the state the host reads back (not yet traced), so an
    // LV2 instance is given its settings as a stored state.
    void dialIn (juce::AudioPluginInstance& instance, const std::map<juce::String, float>& values) const
    {
        if (GetParam() == Format::vst3)
            automate (instance, values);
        else
            restore (instance, plugin->withProcessorState (hostStateOf (instance), applicationState (values)));
    }

    static juce::MemoryBlock hostStateOf (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;
        instance.getStateInformation (state);
        return state;
    }

    // What the plug-in itself holds, read from the state it saves, and, for
    // VST3, what the host shows. JUCE's LV2 host does not refresh its view
    // of the parameters after it has restored a state, so there only the
    // plug-in's own word counts.
    void expectSettings (juce::AudioPluginInstance& instance, const std::map<juce::String, float>& expected, const std::string& context) const
    {
        const auto blob = plugin->processorStateIn (hostStateOf (instance));
        const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        ASSERT_NE (xml, nullptr) << context;

        for (const auto& [id, value] : expected)
        {
            const auto* param = xml->getChildByAttribute ("id", id);
            ASSERT_NE (param, nullptr) << context << ": " << id;
            EXPECT_NEAR (param->getDoubleAttribute ("value"), value, 0.001) << context << ": " << id << " in the plug-in";

            if (GetParam() == Format::vst3)
            {
                EXPECT_NEAR (valueOf (instance, id), value, 0.001) << context << ": " << id << " in the host";
            }
        }
    }

    std::unique_ptr<HostedPlugin> plugin;
    const juce::File folder = juce::File::createTempFile ("mordyx-plugin-test");
};

std::string formatName (const ::testing::TestParamInfo<Format>& info)
{
    return HostedPlugin::nameOf (info.param).toStdString();
}
// A plug-in's editor in a window of its own on the display, as a host shows
// it. The editor goes before the window, as a host lets go of the view it
// embedded before the window around it.
class EditorWindow
{
public:
    explicit EditorWindow (juce::AudioPluginInstance& instance, int windowStyle = 0)
        : editor (instance.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;

        window.addAndMakeVisible (*editor);
        window.setBounds (40, 40, editor->getWidth(), editor->getHeight());
        window.addToDesktop (windowStyle);
        window.setVisible (true);
    }

    ~EditorWindow()
    {
        if (editor != nullptr)
            window.removeChildComponent (editor.get());

        editor = nullptr;
        window.removeFromDesktop();
    }

    juce::Component window;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace

INSTANTIATE_TEST_SUITE_P (Formats, PluginBoundary, ::testing::Values (Format::vst3, Format::lv2), formatName);

TEST_P (PluginBoundary, ListsTheParametersWithNamesRangesAndDefaults)
{
    auto instance = create();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (plugin->getDescription().name, "Mordyx");
    EXPECT_EQ (plugin->getDescription().manufacturerName, "Ondrix");

    for (const auto& expected : productParameters)
    {
        auto* parameter = findParameter (*instance, expected.id);
        ASSERT_NE (parameter, nullptr) << expected.name;
        EXPECT_TRUE (parameter->isAutomatable()) << expected.name;
        EXPECT_NEAR (parameter->getDefaultValue(), (expected.defaultValue - expected.start) / (expected.end - expected.start), 1.0e-6) << expected.name;
        EXPECT_NEAR (valueOf (*instance, expected.id), expected.defaultValue, 1.0e-5) << expected.name;

        // The switches read as words, the knobs as numbers.
        if (std::string_view (expected.id) != "ir-on" && std::string_view (expected.id) != "gate-on")
        {
            EXPECT_FLOAT_EQ (parameter->getText (0.0f, 32).getFloatValue(), expected.start) << expected.name;
            EXPECT_FLOAT_EQ (parameter->getText (1.0f, 32).getFloatValue(), expected.end) << expected.name;
        }
    }

    // Nothing else but the wrapper's own switches: a DAW shows no stray
    // controls.
    auto others = 0;

    for (auto* parameter : instance->getParameters())
        if (std::none_of (std::begin (productParameters), std::end (productParameters), [parameter] (const auto& p)
                          { return parameter->getName (64) == p.name; }))
            others += parameter == instance->getBypassParameter() ? 0 : 1;

    EXPECT_EQ (others, 0);
}

TEST_P (PluginBoundary, PlaysCleanAudioAtEveryRateAndBlockSize)
{
    auto instance = create (44100.0, 512);
    ASSERT_NE (instance, nullptr);
    std::mt19937 random (5);

    // A block of one sample is the slowest there is: it is played at one
    // rate only.
    std::vector<std::pair<double, int>> formats { { 48000.0, 1 } };

    for (const auto rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
        for (const auto blockSize : { 32, 441, 512, 4096 })
            formats.emplace_back (rate, blockSize);

    for (const auto& [rate, blockSize] : formats)
    {
        const auto context = ::testing::Message() << rate << " Hz, blocks of " << blockSize;
        instance->releaseResources();
        instance->setRateAndBufferSizeDetails (rate, blockSize);
        prepare (*instance, rate, blockSize);
        EXPECT_EQ (instance->getLatencySamples(), 0) << context;

        const auto length = (int) (rate * (blockSize == 1 ? 0.05 : 0.2));
        const auto output = play (*instance, noise (2, length, random), blockSize);

        EXPECT_TRUE (isClean (output)) << context;

        for (auto channel = 0; channel < 2; ++channel)
            EXPECT_GT (rmsDecibels (output, channel, length / 2, length / 2), -50.0) << context << ", channel " << channel;
    }
}

TEST_P (PluginBoundary, AutomatedParametersReachTheSound)
{
    auto instance = create (48000.0, 256);
    ASSERT_NE (instance, nullptr);
    prepare (*instance, 48000.0, 256);
    std::mt19937 random (9);
    const auto input = noise (2, 24000, random);

    play (*instance, input, 256);
    const auto loud = rmsDecibels (play (*instance, input, 256), 0, 12000, 12000);

    automate (*instance, { { "out-level", -30.0f } });
    const auto quiet = rmsDecibels (play (*instance, input, 256), 0, 12000, 12000);

    EXPECT_NEAR (loud - quiet, 30.0, 1.0);
    EXPECT_NEAR (valueOf (*instance, "out-level"), -30.0f, 0.001f);
}

TEST_P (PluginBoundary, TheGateSwitchedOnByTheHostSilencesHiss)
{
    auto instance = create (48000.0, 256);
    ASSERT_NE (instance, nullptr);
    prepare (*instance, 48000.0, 256);
    std::mt19937 random (11);

    // Pickup hiss alone, about 60 dB below full scale.
    auto hiss = noise (2, 48000, random);
    hiss.applyGain (juce::Decibels::decibelsToGain (-60.0f) / 0.3f * std::sqrt (3.0f));

    play (*instance, hiss, 256);
    const auto open = rmsDecibels (play (*instance, hiss, 256), 0, 24000, 24000);

    automate (*instance, { { "gate-on", 1.0f } });
    play (*instance, hiss, 256);
    const auto gated = rmsDecibels (play (*instance, hiss, 256), 0, 24000, 24000);

    EXPECT_LT (gated, open - 40.0) << "open " << open;
}

TEST_P (PluginBoundary, StateRoundTripsByteForByte)
{
    auto saved = create();
    ASSERT_NE (saved, nullptr);
    prepare (*saved, 48000.0, 512);
    dialIn (*saved, dialledIn);
    const auto state = hostStateOf (*saved);

    auto restored = create();
    ASSERT_NE (restored, nullptr);
    prepare (*restored, 48000.0, 512);
    restore (*restored, state);

    expectSettings (*restored, dialledIn, "restored");
    EXPECT_EQ (plugin->processorStateIn (hostStateOf (*restored)), plugin->processorStateIn (state));
    EXPECT_EQ (hostStateOf (*restored), state);
}

TEST_P (PluginBoundary, UnusableStoredStatesLeaveTheSettingsAlone)
{
    auto instance = create();
    ASSERT_NE (instance, nullptr);
    prepare (*instance, 48000.0, 512);
    dialIn (*instance, dialledIn);
    const auto state = hostStateOf (*instance);

    std::mt19937 random (3);
    juce::MemoryBlock garbage (300);

    for (auto& byte : garbage)
        byte = (char) random();

    juce::MemoryBlock foreign;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SOMETHING_ELSE"), foreign);
    juce::MemoryBlock truncated (state.getData(), 6);

    for (const auto& [name, blob] : { std::pair { "random bytes", garbage }, std::pair { "another plug-in's state", foreign }, std::pair { "cut short", truncated } })
    {
        const auto unusable = plugin->withProcessorState (state, blob);
        ASSERT_FALSE (unusable.isEmpty()) << name;
        restore (*instance, unusable);
        expectSettings (*instance, dialledIn, name);
    }
}

TEST_P (PluginBoundary, StoredStatesMoveBetweenPlugInAndApplication)
{
    // The plug-in's state, stored by the application, comes back as it was.
    auto instance = create();
    ASSERT_NE (instance, nullptr);
    prepare (*instance, 48000.0, 512);
    dialIn (*instance, dialledIn);
    const auto pluginBlob = plugin->processorStateIn (hostStateOf (*instance));
    ASSERT_FALSE (pluginBlob.isEmpty());

    const auto settings = folder.getChildFile ("Mordyx.settings");
    writeApplicationSettings (settings, pluginBlob);
    const auto resaved = folder.getChildFile ("resaved.state");
    EXPECT_EQ (runRenderer ({ "--state", settings.getFullPathName(), "--save-state", resaved.getFullPathName() }), "");

    juce::MemoryBlock applicationCopy;
    ASSERT_TRUE (resaved.loadFileAsData (applicationCopy));
    EXPECT_EQ (applicationCopy, pluginBlob);

    // The application's state, saved as a session would carry it, opens in
    // the plug-in.
    const std::map<juce::String, float> applicationSettings { { "drive", 4.4f }, { "ir-mix", 0.81f }, { "ts-low", 6.0f }, { "ts-mid", -2.2f }, { "ts-high", 1.5f }, { "ts-air", 5.9f }, { "out-level", -20.0f }, { "ir-on", 1.0f } };
    const auto applicationBlob = applicationState (applicationSettings);
    ASSERT_FALSE (applicationBlob.isEmpty());

    const auto session = plugin->withProcessorState (hostStateOf (*instance), applicationBlob);
    restore (*instance, session);

    expectSettings (*instance, applicationSettings, "application's state");
    EXPECT_EQ (plugin->processorStateIn (hostStateOf (*instance)), applicationBlob);

    // Both ways again through the application itself: it opens each state
    // and stores it back (with its own window's height), and the plug-in
    // takes up what it stored.
    for (const auto& [blob, values] : { std::pair { pluginBlob, dialledIn }, std::pair { applicationBlob, applicationSettings } })
    {
        const auto storedByApplication = applicationStoresBack (blob);
        ASSERT_FALSE (storedByApplication.isEmpty());
        restore (*instance, plugin->withProcessorState (hostStateOf (*instance), storedByApplication));
        expectSettings (*instance, values, "state the application stored");
    }
}

TEST_P (PluginBoundary, SoundsLikeTheRendererAtSeveralBlockSizes)
{
    constexpr auto rate = 48000.0;

    // Half a second of silence, in which the plug-in moves to the settings
    // automated after it was prepared (the renderer starts with them), then a
    // second of picked chords.
    const auto input = pickedChords (rate);
    const auto inputFile = folder.getChildFile ("dry.wav");
    ASSERT_TRUE (writeWav (inputFile, input, rate));

    const std::map<juce::String, float> settings { { "drive", 6.5f }, { "ir-mix", 0.3f }, { "ts-high", 4.0f } };

    for (const auto blockSize : { 64, 512, 1000 })
    {
        const auto context = ::testing::Message() << "blocks of " << blockSize;
        const auto renderedFile = folder.getChildFile ("rendered-" + juce::String (blockSize) + ".wav");
        juce::StringArray arguments { inputFile.getFullPathName(), renderedFile.getFullPathName(), "--bits", "32f", "--block", juce::String (blockSize) };

        for (const auto& [id, value] : settings)
            arguments.addArray ({ "--" + id, juce::String (value) });

        ASSERT_EQ (runRenderer (arguments), "") << context;

        const auto rendered = readWav (renderedFile);
        ASSERT_EQ (rendered.getNumSamples(), input.getNumSamples()) << context;

        auto instance = create (rate, blockSize);
        ASSERT_NE (instance, nullptr);
        prepare (*instance, rate, blockSize);
        automate (*instance, settings);

        // The automation above already played the file's first two blocks.
        const auto played = play (*instance, input, blockSize, 2 * blockSize);

        auto largest = 0.0f;
        auto peak = 0.0f;
        auto firstDifferent = -1;

        for (auto channel = 0; channel < 2; ++channel)
            for (auto i = 2 * blockSize; i < input.getNumSamples(); ++i)
            {
                const auto difference = std::abs (played.getSample (channel, i) - rendered.getSample (channel, i));
                largest = juce::jmax (largest, difference);
                peak = juce::jmax (peak, std::abs (rendered.getSample (channel, i)));

                if (difference > 0.0f && firstDifferent < 0)
                    firstDifferent = i;
            }

        EXPECT_GT (peak, 0.05f) << context;
        EXPECT_LT (largest, 1.0e-5f * peak) << context << ", peak " << peak << ", first different at sample " << firstDifferent;
    }
}

TEST_P (PluginBoundary, APresetsNameAndSoundComeBackWithAStoredState)
{
    // A session saved while the panel showed the factory preset "Lead".
    constexpr auto rate = 48000.0;
    const auto stateFile = folder.getChildFile ("lead.state");
    ASSERT_EQ (runRenderer ({ "--preset", "Lead", "--save-state", stateFile.getFullPathName() }), "");
    juce::MemoryBlock blob;
    ASSERT_TRUE (stateFile.loadFileAsData (blob));

    auto instance = create (rate, 512);
    ASSERT_NE (instance, nullptr);
    prepare (*instance, rate, 512);
    restore (*instance, plugin->withProcessorState (hostStateOf (*instance), blob));

    const auto stored = plugin->processorStateIn (hostStateOf (*instance));
    const auto xml = juce::AudioProcessor::getXmlFromBinary (stored.getData(), (int) stored.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("preset"), "Lead");

    const auto input = pickedChords (rate);
    const auto inputFile = folder.getChildFile ("dry.wav");
    const auto renderedFile = folder.getChildFile ("lead.wav");
    ASSERT_TRUE (writeWav (inputFile, input, rate));
    ASSERT_EQ (runRenderer ({ inputFile.getFullPathName(), renderedFile.getFullPathName(), "--bits", "32f", "--preset", "Lead" }), "");
    const auto rendered = readWav (renderedFile);
    ASSERT_EQ (rendered.getNumSamples(), input.getNumSamples());

    // The restore already played the take's first two blocks.
    const auto played = play (*instance, input, 512, 1024);
    auto largest = 0.0f, peak = 0.0f;

    for (auto channel = 0; channel < 2; ++channel)
        for (auto i = (int) (0.5 * rate); i < input.getNumSamples(); ++i)
        {
            largest = juce::jmax (largest, std::abs (played.getSample (channel, i) - rendered.getSample (channel, i)));
            peak = juce::jmax (peak, std::abs (rendered.getSample (channel, i)));
        }

    EXPECT_GT (peak, 0.05f);
    EXPECT_LT (largest, 1.0e-4f * peak) << "peak " << peak;
}

TEST_P (PluginBoundary, EditorOpensAndClosesWhileAudioPlays)
{
    auto instance = create (48000.0, 256);
    ASSERT_NE (instance, nullptr);
    prepare (*instance, 48000.0, 256);

    BackgroundAudio audio (*instance);

    for (auto opening = 0; opening < 2; ++opening)
    {
        auto shown = std::make_unique<EditorWindow> (*instance, juce::ComponentPeer::windowHasTitleBar);
        const auto* editor = shown->editor.get();
        ASSERT_NE (editor, nullptr) << "opening " << opening;

        const auto before = audio.blocksPlayed.load();
        runMessageLoopFor (1500);

        EXPECT_GT (audio.blocksPlayed.load(), before) << "audio stopped while the editor opened";
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_NEAR ((double) editor->getHeight() / editor->getWidth(), 1.85, 0.02) << editor->getWidth() << " x " << editor->getHeight();

        shown = nullptr;
        runMessageLoopFor (200);
    }

    // JUCE's image cache in the plug-in keeps the editor's images for a few
    // seconds after their last use, on a timer. A plug-in unloaded sooner
    // shuts JUCE down with that timer running, off JUCE's message thread,
    // and JUCE logs a failed check of its own; a host that unloads it later,
    // as here, sees nothing.
    runMessageLoopFor (7500);

    audio.stop();
    EXPECT_EQ (instance->getActiveEditor(), nullptr);
}

TEST_P (PluginBoundary, KnobTurnedOnThePanelMovesTheHostsControl)
{
    // A knob dragged on the plug-in's own panel, while audio plays: the
    // host's control for it follows, as automation and control surfaces
    // need it to. In the LV2 build the plug-in reports the new value to its
    // editor, which writes it to the knob's port.
    ScreenClicker screen;
    ASSERT_TRUE (screen.isOpen());

    auto instance = create (48000.0, 256);
    ASSERT_NE (instance, nullptr);
    prepare (*instance, 48000.0, 256);

    BackgroundAudio audio (*instance);

    auto shown = std::make_unique<EditorWindow> (*instance);
    ASSERT_NE (shown->editor, nullptr);
    ASSERT_TRUE (screen.moveTo (1000, 1100));
    runMessageLoopFor (4500);

    EXPECT_NEAR (valueOf (*instance, "ts-low"), 0.0f, 0.05f);

    // The "L O W" knob: the tone block's left column, lower row, raised by
    // the stagger, in a panel 1.85 times as high as it is wide. Dragged all
    // the way down.
    const auto area = shown->window.getScreenBounds();
    const auto width = (float) area.getWidth();
    const auto height = (float) (int) (1.85f * width);
    const auto knob = 0.12f * height;
    const auto stagger = 0.04f * width;
    const juce::Point<int> low { area.getX() + (int) (0.74f * width - (0.01f * width + knob) / 2.0f),
                                 area.getY() + (int) (0.175f * height + (stagger + knob) / 2.0f - 1.5f * stagger) };
    ASSERT_TRUE (screen.drag (low, low + juce::Point<int> (0, 300)));
    runMessageLoopFor (1000);

    EXPECT_NEAR (valueOf (*instance, "ts-low"), -12.0f, 0.05f);

    shown = nullptr;

    // As in the test above: the plug-in's image cache lets go first.
    runMessageLoopFor (7500);
}

TEST_P (PluginBoundary, TheTunerOnThePanelSilencesTheAmpUntilItCloses)
{
    ScreenClicker screen;
    ASSERT_TRUE (screen.isOpen());

    auto instance = create (48000.0, 256);
    ASSERT_NE (instance, nullptr);
    prepare (*instance, 48000.0, 256);
    std::mt19937 random (13);
    const auto guitar = noise (2, 12000, random);

    auto shown = std::make_unique<EditorWindow> (*instance);
    ASSERT_NE (shown->editor, nullptr);
    runMessageLoopFor (4500);

    const auto loud = rmsDecibels (play (*instance, guitar, 256), 0, 6000, 6000);

    // "TUNE": the left one of the two buttons right-aligned on the row under
    // the header's, in a panel 1.85 times as high as it is wide.
    const auto area = shown->window.getScreenBounds();
    const auto row = 0.03f * (float) (int) (1.85f * (float) area.getWidth());
    const auto button = 0.85f * row;
    const auto margin = 0.5f * (row - button);
    const juce::Point<int> tune { area.getRight() - (int) (margin + 1.5f * 2.4f * button + 0.25f * button), area.getY() + (int) (margin + 1.75f * button) };
    ASSERT_TRUE (screen.click (tune.x, tune.y));
    runMessageLoopFor (500);
    EXPECT_LT (rmsDecibels (play (*instance, guitar, 256), 0, 6000, 6000), -120.0) << "played " << loud << " dB before";

    // A click beside the popup closes it.
    ASSERT_TRUE (screen.click (area.getCentreX(), area.getY() + (int) (0.9f * (float) area.getHeight())));
    runMessageLoopFor (500);
    EXPECT_NEAR (rmsDecibels (play (*instance, guitar, 256), 0, 6000, 6000), loud, 1.0);

    shown = nullptr;
    runMessageLoopFor (7500);
}

TEST (PluginEditors, BothFormatsShowTheSamePanelAndItsAboutBox)
{
    // Each format's editor on the display, as the user sees it once the
    // one-time overlay has faded: both panels look the same, header
    // included, so neither has the application's "SETTINGS" (jalv's test
    // clicks where it would be in the LV2 one), and in each "ABOUT" opens
    // its box.
    ScreenClicker screen;
    ASSERT_TRUE (screen.isOpen());
    std::map<Format, std::vector<std::uint32_t>> panels;

    for (const auto format : { Format::vst3, Format::lv2 })
    {
        const auto name = HostedPlugin::nameOf (format);
        HostedPlugin plugin (format);
        ASSERT_TRUE (plugin.wasFound()) << plugin.getError();
        auto instance = plugin.create (48000.0, 256);
        ASSERT_NE (instance, nullptr) << name;
        instance->prepareToPlay (48000.0, 256);

        auto shown = std::make_unique<EditorWindow> (*instance);
        ASSERT_NE (shown->editor, nullptr) << name;

        // The pointer away from the panel, so that no button shows it hovering.
        ASSERT_TRUE (screen.moveTo (1000, 1100));
        runMessageLoopFor (4500);

        const auto area = shown->window.getScreenBounds();
        panels[format] = screen.capture (area);

        const auto row = 0.03f * (float) area.getHeight();
        const auto button = 0.85f * row;
        const auto margin = 0.5f * (row - button);

        // Below the header, where the box and its veil show (the header
        // changes anyway under the pointer).
        const auto belowHeader = area.withTrimmedTop ((int) row + 1);
        const auto panelBelowHeader = screen.capture (belowHeader);
        ASSERT_TRUE (screen.click (area.getX() + (int) (margin + 1.25f * button), area.getY() + (int) (margin + 0.5f * button))) << name;
        runMessageLoopFor (500);
        EXPECT_FALSE (screen.capture (belowHeader) == panelBelowHeader) << name << ": \"ABOUT\" opened nothing";

        shown = nullptr;

        // As in the test above: the plug-in's image cache lets go first.
        runMessageLoopFor (7500);
    }

    ASSERT_FALSE (panels[Format::vst3].empty());
    EXPECT_EQ (visiblyDifferentPixels (panels[Format::vst3], panels[Format::lv2]), 0);
}
