#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <map>
#include <memory>

// Both plug-in builds in Ardour, the DAW Linux guitarists use, as Debian ships
// it (7.3), run headless through its Lua session tool: ArdourSession.lua
// plays the user's part in the mixer, stage by stage, and Ardour's own export
// tool renders the session. Ardour keeps its configuration in a home folder
// of the test's, where the plug-ins are installed as a user installs them.
namespace
{
struct Knob
{
    const char* control; // Ardour's name for the control, spaces as underscores
    const char* option; // mordyx-render's
    float minimum, maximum, byDefault;
    float set; // set in the new session
    float changed; // after the session is opened again
};

// Ranges and defaults as the panel and mordyx-render --help give them.
const Knob knobs[] {
    { "Drive", "--drive", 0.0f, 20.0f, 2.0f, 7.5f, 11.0f },
    { "NASTY_-_RUDE", "--ir-mix", 0.0f, 1.0f, 0.5f, 0.8f, 0.8f },
    { "Low", "--ts-low", -12.0f, 12.0f, 0.0f, -3.0f, -3.0f },
    { "Mid", "--ts-mid", -12.0f, 12.0f, 0.0f, 4.5f, -2.0f },
    { "High", "--ts-high", -12.0f, 12.0f, 0.0f, -6.0f, -6.0f },
    { "Air", "--ts-air", 0.0f, 6.0f, 0.0f, 2.5f, 5.0f },
    { "Output_Level", "--out-level", -48.0f, 6.0f, 0.0f, -7.0f, -10.0f },
    { "IR_ON", "--ir-on", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
};

struct Format
{
    const char* name;
    const char* type;
    // Ardour shows a VST3 plug-in's parameters from 0 to 1, an LV2 plug-in's
    // in their own units.
    bool normalised;
};

std::string formatName (const testing::TestParamInfo<Format>& info)
{
    return info.param.name;
}

void PrintTo (const Format& format, std::ostream* stream)
{
    *stream << format.name;
}

struct ProgramRun
{
    int exitCode = -1;
    juce::StringArray lines;
};

// A run that has not finished within the given seconds is ended, so that a
// stuck program fails the test rather than holding it up; its exit code is
// then 124.
constexpr auto endedForTakingTooLong = 124;

ProgramRun run (const juce::StringArray& command, int seconds = 60)
{
    juce::StringArray limited { "timeout", "-k", "5", juce::String (seconds) };
    limited.addArray (command);

    juce::ChildProcess process;
    ProgramRun result;

    if (process.start (limited))
    {
        result.lines = juce::StringArray::fromLines (process.readAllProcessOutput());
        result.exitCode = process.waitForProcessToFinish ((seconds + 10) * 1000) ? (int) process.getExitCode() : -1;
    }

    return result;
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));

    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return buffer;
}

class ArdourSession : public testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        // An instrumented plug-in needs the sanitizer's runtime in the host
        // process, and Ardour is not built with it.
        if (std::string (MORDYX_SANITIZERS).size() > 0)
            GTEST_SKIP() << "Ardour cannot load a plug-in built with a sanitizer";

        ASSERT_TRUE (home.getChildFile (".vst3").createDirectory());
        ASSERT_TRUE (lv2Folder.createDirectory());

        // Installed as scripts/install-plugins.sh installs them, and found
        // the way Ardour finds them: the VST3 build in ~/.vst3 once Ardour's
        // scanner has looked at it (as Window > Plugin Manager > Re-scan
        // does), the LV2 build among the LV2 bundles, beside LV2's own
        // vocabulary, which names its class.
        const auto vst3 = home.getChildFile (".vst3/Mordyx.vst3");
        const auto vst3Bundle = juce::File (MORDYX_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
        ASSERT_TRUE (vst3Bundle.createSymbolicLink (vst3, true));
        ASSERT_TRUE (juce::File (MORDYX_LV2_BUNDLE).createSymbolicLink (lv2Folder.getChildFile ("Mordyx.lv2"), true));
        ASSERT_TRUE (juce::File ("/usr/lib/lv2/core.lv2").createSymbolicLink (lv2Folder.getChildFile ("core.lv2"), true));

        const auto scan = run (withArdourEnvironment ({ "env", "LD_LIBRARY_PATH=/usr/lib/ardour7", "/usr/lib/ardour7/ardour-vst3-scanner", "-q", vst3.getFullPathName() }));
        ASSERT_EQ (scan.exitCode, 0) << scan.lines.joinIntoString ("\n");
    }

    void TearDown() override
    {
        if (! HasFailure())
            folder.deleteRecursively();
    }

    juce::StringArray withArdourEnvironment (const juce::StringArray& command) const
    {
        // Debian's Ardour 7.3 mixes with AVX-512 routines that write past a
        // buffer on export, when the processor has them; ARDOUR_FPU_FLAGS
        // gives it only flush-to-zero, denormals-are-zero, SSE and SSE2.
        juce::StringArray environment { "env",
                                        "HOME=" + home.getFullPathName(),
                                        "XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName(),
                                        "XDG_CACHE_HOME=" + home.getChildFile (".cache").getFullPathName(),
                                        "XDG_DATA_HOME=" + home.getChildFile (".local/share").getFullPathName(),
                                        "LV2_PATH=" + lv2Folder.getFullPathName(),
                                        "ARDOUR_FPU_FLAGS=15" };
        environment.addArray (command, command[0] == "env" ? 1 : 0);
        return environment;
    }

    // One stage of ArdourSession.lua; its "control" lines by control name.
    std::map<juce::String, float> stage (const juce::StringArray& arguments, const juce::String& when)
    {
        juce::StringArray command { "ardour7-lua", MORDYX_ARDOUR_SESSION_SCRIPT };
        command.addArray (arguments);
        const auto result = run (withArdourEnvironment (command));
        const auto output = result.lines.joinIntoString ("\n");

        EXPECT_EQ (result.exitCode, 0) << output;
        EXPECT_TRUE (result.lines.contains ("done")) << output;

        std::map<juce::String, float> controls;

        for (const auto& line : result.lines)
        {
            const auto words = juce::StringArray::fromTokens (line, " ", "");

            if (words.size() == 4 && words[0] == "control" && words[1] == when)
                controls[words[2]] = words[3].getFloatValue();
            else if (words[0] == "take")
                takes.add (line.fromFirstOccurrenceOf ("take ", false, false));
            else if (words[0] == "found")
                category = line.fromFirstOccurrenceOf ("found ", false, false);
            else if (words[0] == "lead-in")
                leadIn = words[1].getIntValue();
        }

        return controls;
    }

    // Each knob's control reads the value the plug-in holds, in the units
    // Ardour shows for the format.
    void expectControls (const std::map<juce::String, float>& controls, float Knob::*value, const char* when)
    {
        for (const auto& knob : knobs)
        {
            const auto shown = controls.find (knob.control);
            ASSERT_NE (shown, controls.end()) << knob.control << " " << when;

            const auto expected = GetParam().normalised ? (knob.*value - knob.minimum) / (knob.maximum - knob.minimum) : knob.*value;
            const auto unit = GetParam().normalised ? 1.0f : knob.maximum - knob.minimum;
            EXPECT_NEAR (shown->second, expected, 1.0e-3f * unit) << knob.control << " " << when;
        }
    }

    juce::StringArray setArguments (float Knob::*value) const
    {
        juce::StringArray arguments;

        for (const auto& knob : knobs)
            arguments.add (juce::String (knob.control) + "=" + juce::String (GetParam().normalised ? (knob.*value - knob.minimum) / (knob.maximum - knob.minimum) : knob.*value));

        return arguments;
    }

    // The take Ardour recorded, one file per channel, as one stereo file
    // that starts where the session does.
    void writeTake()
    {
        ASSERT_EQ (takes.size(), 2) << takes.joinIntoString ("\n");
        const auto left = readWav (juce::File (takes[0]));
        const auto right = readWav (juce::File (takes[1]));
        ASSERT_GT (left.getNumSamples(), 48000);
        ASSERT_EQ (left.getNumSamples(), right.getNumSamples());
        EXPECT_GT (left.getMagnitude (0, 0, left.getNumSamples()), 0.1f);

        ASSERT_GT (leadIn, 0);
        juce::AudioBuffer<float> stereo (2, leadIn + left.getNumSamples());
        stereo.clear();
        stereo.copyFrom (0, leadIn, left, 0, 0, left.getNumSamples());
        stereo.copyFrom (1, leadIn, right, 0, 0, right.getNumSamples());

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (take), 48000.0, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (stereo, 0, stereo.getNumSamples()));
    }

    // The session exported by Ardour sounds as mordyx-render makes the take
    // sound with the same knobs: no delay, no change of level, within -60 dB.
    void expectExportLikeRenderer (float Knob::*value, const juce::String& name)
    {
        const auto exported = folder.getChildFile (name + "-ardour.wav");
        const auto rendered = folder.getChildFile (name + "-renderer.wav");

        // Ardour 7.3's export tool now and then never starts writing, with an
        // empty session as with this one; it takes a few seconds when it
        // does, so a run stuck for longer is ended and the export made again.
        ProgramRun exportRun;

        for (auto attempt = 0; attempt < 3 && (attempt == 0 || exportRun.exitCode == endedForTakingTooLong); ++attempt)
            exportRun = run (withArdourEnvironment ({ "ardour7-export", "-b", "float", "-o", exported.getFullPathName(), session.getFullPathName(), "mordyx" }), 20);

        ASSERT_EQ (exportRun.exitCode, 0) << exportRun.lines.joinIntoString ("\n");

        juce::StringArray render { MORDYX_RENDER_PATH, take.getFullPathName(), rendered.getFullPathName(), "--bits", "32f" };

        for (const auto& knob : knobs)
            render.addArray ({ knob.option, juce::String (knob.*value) });

        const auto renderRun = run (render);
        ASSERT_EQ (renderRun.exitCode, 0) << renderRun.lines.joinIntoString ("\n");

        const auto ardour = readWav (exported);
        const auto expected = readWav (rendered);
        ASSERT_EQ (ardour.getNumChannels(), 2) << name;
        ASSERT_EQ (ardour.getNumSamples(), expected.getNumSamples()) << name;

        auto largest = 0.0f;

        for (auto channel = 0; channel < 2; ++channel)
            for (auto i = 0; i < expected.getNumSamples(); ++i)
                largest = juce::jmax (largest, std::abs (ardour.getSample (channel, i) - expected.getSample (channel, i)));

        const auto peak = expected.getMagnitude (0, expected.getNumSamples());
        EXPECT_GT (peak, 0.05f) << name;
        EXPECT_LE (largest, 1.0e-3f * peak) << name << ": difference " << juce::Decibels::gainToDecibels (largest / peak) << " dB";
    }

    const juce::File folder = juce::File::createTempFile ("mordyx-ardour");
    const juce::File home = folder.getChildFile ("home");
    const juce::File lv2Folder = folder.getChildFile ("lv2");
    const juce::File session = folder.getChildFile ("session");
    const juce::File take = folder.getChildFile ("take.wav");
    juce::StringArray takes;
    juce::String category;
    int leadIn = 0;
};
} // namespace

INSTANTIATE_TEST_SUITE_P (Formats, ArdourSession, ::testing::Values (Format { "LV2", "LV2", false }, Format { "VST3", "VST3", true }), formatName);

TEST_P (ArdourSession, FindsRendersAndKeepsTheSettings)
{
    // A new session: the plug-in is found and filed under its class, its
    // controls show the plug-in's defaults once it is on the track, every
    // knob is then set through them, and a take is recorded.
    juce::StringArray create { "create", session.getFullPathName(), "mordyx", "Mordyx", GetParam().type };
    create.addArray (setArguments (&Knob::set));
    expectControls (stage (create, "inserted"), &Knob::byDefault, "after inserting");
    EXPECT_TRUE (category.contains ("Distortion")) << category;
    writeTake();
    expectExportLikeRenderer (&Knob::set, "new");

    // Opened again, the controls show what was set; some are changed and the
    // session saved once more.
    juce::StringArray reopen { "reopen", session.getFullPathName(), "mordyx" };
    reopen.addArray (setArguments (&Knob::changed));
    expectControls (stage (reopen, "reopened"), &Knob::set, "after reopening");

    // And opened once more, the changes are there, in the controls and in
    // the sound.
    expectControls (stage ({ "reopen", session.getFullPathName(), "mordyx" }, "reopened"), &Knob::changed, "after reopening a changed session");
    expectExportLikeRenderer (&Knob::changed, "changed");

    // Ardour kept its configuration in the test's home folder.
    EXPECT_TRUE (home.getChildFile (".config/ardour7").isDirectory());
}
