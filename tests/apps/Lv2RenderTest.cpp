/*
 * Tests the LV2 render host by running it as a child process on files in the fixture's scratch
 * folder, then checking its exit code, its text output and the audio it writes. hostCommand builds
 * the command line and adds sanitizer options when the tests run under them. runHost and runHostIn
 * execute that command, the latter from a chosen folder with a chosen LV2_PATH. The tests cover
 * repeatable rendering and the output format, control ports set by symbol, timing reports, plug-in
 * lookup through a relative LV2_PATH, and the messages for refused arguments and files.
 */
#include "apps/ScratchTake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// The LV2 host runs through guitarix's stereo amp, which install-deps brings:
// two audio inputs and outputs, control and atom ports, and a worker it
// schedules on at its first run().
namespace
{
constexpr auto stereoAmp = "http://guitarix.sourceforge.net/plugins/gx_amp_stereo#GUITARIX_ST";

juce::StringArray hostCommand (const juce::StringArray& arguments)
{
    // The plug-ins are not ours: in a sanitized build, guitarix's own memory
    // faults (memory kept past unloading, new[] freed by delete) must not
    // fail the host.
    juce::StringArray command;
    // Only when the tests themselves run with ASAN_OPTIONS set is the host started through env. It
    // keeps those options and adds the two that turn off leak and alloc/dealloc mismatch reports.
    if (const auto* options = std::getenv ("ASAN_OPTIONS"))
        command.addArray ({ "env", juce::String ("ASAN_OPTIONS=") + options + ":detect_leaks=0:alloc_dealloc_mismatch=0" });

    command.add (MORDYX_LV2_RENDER_PATH);
    command.addArray (arguments);
    return command;
}

// Both streams are captured by default, so a failed assertion prints everything the host said.
ProgramResult runHost (const juce::StringArray& arguments, int streams = juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr)
{
    return runProgram (hostCommand (arguments), streams);
}

// The host started in folder, with LV2_PATH as given.
ProgramResult runHostIn (const juce::File& folder, const juce::String& lv2Path, const juce::StringArray& arguments)
{
    // Inside the script, $0 is the second "sh", $1 the folder and $2 the LV2_PATH. shift 2 leaves
    // the host command in "$@", and exec makes its exit code the script's own.
    juce::StringArray command { "sh", "-c", "cd \"$1\" && LV2_PATH=\"$2\" && export LV2_PATH && shift 2 && exec \"$@\"", "sh", folder.getFullPathName(), lv2Path };
    command.addArray (hostCommand (arguments));
    return runProgram (command);
}

// Both channels of the take alike, so a stereo amp's two sides can be
// compared.
class Lv2Host : public ScratchTake
{
protected:
    Lv2Host() : ScratchTake ("mordyx-lv2-render-test", 0.0f) { }

    // Any NaN or infinity in any channel fails the check.
    static bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (auto channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (auto i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (channel, i)))
                    return false;

        return true;
    }

    // Compares only over the shorter length, and the two channels are picked separately, so one
    // buffer's left and right channels can be set against each other.
    static float largestDifference (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB)
    {
        auto largest = 0.0f;

        for (auto i = 0; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (channelA, i) - b.getSample (channelB, i)));

        return largest;
    }
};
} // namespace

TEST_F (Lv2Host, RendersThroughAPluginKeepingRateAndLengthTheSameWayTwice)
{
    const auto mono = writeInput ("mono.wav", 1, 48000.0, 12345);
    const auto leftOnly = writeInput ("left.wav", 2, 44100.0, 22050, 1);
    const auto again = folder.getChildFile ("again.wav");

    struct Case
    {
        juce::File source;
        double rate;
        int length;
        const char* block;
    };

    // None of the lengths divides evenly by its block: 22050 by 100 leaves 50, 12345 by 64 leaves
    // 57 and 22050 by 512 leaves 34. Each render therefore ends on a short block and must still
    // keep the source length.
    for (const auto& c : { Case { input, 44100.0, 22050, "100" }, Case { mono, 48000.0, 12345, "64" }, Case { leftOnly, 44100.0, 22050, "512" } })
    {
        const auto name = c.source.getFileName() + " in blocks of " + c.block;
        // The same render, done twice into different files, must agree byte for byte.
        const auto first = runHost ({ stereoAmp, c.source.getFullPathName(), output.getFullPathName(), "--block", c.block });
        const auto second = runHost ({ stereoAmp, c.source.getFullPathName(), again.getFullPathName(), "--block", c.block });
        ASSERT_EQ (first.exitCode, 0) << name << ": " << first.output;
        ASSERT_EQ (second.exitCode, 0) << name << ": " << second.output;
        EXPECT_TRUE (bytesOf (output) == bytesOf (again)) << name << " differs between two runs";

        const auto reader = open (output);
        ASSERT_NE (reader, nullptr) << name;
        EXPECT_EQ (reader->sampleRate, c.rate) << name;
        // Whatever the source's channels, the output has two, in floating point, at the source's
        // rate and length.
        EXPECT_EQ ((int) reader->numChannels, 2) << name;
        EXPECT_EQ (reader->lengthInSamples, c.length) << name;
        EXPECT_TRUE (reader->usesFloatingPointData) << name;

        const auto rendered = read (output);
        const auto dry = read (c.source);
        EXPECT_TRUE (allFinite (rendered)) << name;
        // The first threshold rules out a silent render, and the second rules out a render that
        // passed the dry signal through.
        EXPECT_GT (rendered.getMagnitude (0, 0, rendered.getNumSamples()), 0.01f) << name;
        EXPECT_GT (largestDifference (rendered, 0, dry, 0), 0.01f) << name << ": the amp left the sound as it was";

        // A mono file feeds both inputs; a stereo one keeps its channels
        // apart (the amp keeps a silent input a hair above zero).
        if (c.source == leftOnly)
            EXPECT_LT (rendered.getMagnitude (1, 0, rendered.getNumSamples()), 1.0e-6f) << name;
        else
            EXPECT_EQ (largestDifference (rendered, 0, rendered, 1), 0.0f) << name;
    }
}

TEST_F (Lv2Host, ControlPortsAreSetBySymbolAndTheWorkerRuns)
{
    const auto quiet = folder.getChildFile ("quiet.wav");
    const auto otherCabinet = folder.getChildFile ("cabinet.wav");
    // Three renders of the same input: the plug-in's defaults, MasterGain at -20, and cabinet
    // model 5 with MasterGain at 0.
    ASSERT_EQ (runHost ({ stereoAmp, input.getFullPathName(), output.getFullPathName() }).exitCode, 0);
    ASSERT_EQ (runHost ({ stereoAmp, input.getFullPathName(), quiet.getFullPathName(), "--set", "MasterGain=-20" }).exitCode, 0);
    ASSERT_EQ (runHost ({ stereoAmp, input.getFullPathName(), otherCabinet.getFullPathName(), "--set", "c_model=5", "--set", "MasterGain=0" }).exitCode, 0);

    const auto loud = read (output);
    const auto soft = read (quiet);
    const auto cabinet = read (otherCabinet);
    const auto loudness = loud.getRMSLevel (0, 0, loud.getNumSamples());
    // At -20, the RMS level must fall below a fifth of the default render's.
    EXPECT_LT (soft.getRMSLevel (0, 0, soft.getNumSamples()), 0.2f * loudness);

    // The amp swaps its cabinet on the worker; left undone, the cabinet stays.
    EXPECT_GT (largestDifference (loud, 0, cabinet, 0), 0.05f * loud.getMagnitude (0, 0, loud.getNumSamples()));
}

TEST_F (Lv2Host, TimingCountsTheFilesBlocksAlone)
{
    // Runs with eleven-sample blocks and --timing; the report itself is checked by the fixture's
    // helper.
    const auto result = runHost ({ stereoAmp, input.getFullPathName(), output.getFullPathName(), "--block", "11", "--timing" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    // The tenth of a second of silence before the take is not timed.
    expectTimingReportOfElevenSampleBlocks (result.output);
}

TEST_F (Lv2Host, FindsPlugInsThroughARelativeLv2Path)
{
    // guitarix's bundles, reached from their parent folder, beside a folder
    // that does not exist.
    const auto run = runHostIn (juce::File ("/usr/lib"), "missing:lv2", { stereoAmp, input.getFullPathName(), output.getFullPathName() });
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (output.existsAsFile());
}

TEST_F (Lv2Host, BadInputIsRefusedWithoutTouchingTheOutput)
{
    const auto text = folder.getChildFile ("notes.wav");
    // A .wav name over plain text, so only the content can show that it is not audio.
    text.replaceWithText ("these are not samples");
    const auto surround = writeInput ("surround.wav", 3, 44100.0, 1000);
    const auto in = input.getFullPathName();
    const auto out = output.getFullPathName();

    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        juce::String message;
    };

    // Each case pairs arguments with a fragment of the expected message. Zero, 12.5 and 65537 for
    // --block all draw the same message, as do a missing value and a missing symbol for --set.
    const Case cases[] {
        { "no arguments", {}, "expected a plug-in URI, an input and an output" },
        { "output missing", { stereoAmp, in }, "expected a plug-in URI, an input and an output" },
        { "extra argument", { stereoAmp, in, out, "more.wav" }, "unexpected argument more.wav" },
        { "unknown option", { stereoAmp, in, out, "--gain", "3" }, "unknown option --gain" },
        { "value missing", { stereoAmp, in, out, "--block" }, "missing value after --block" },
        { "block of zero", { stereoAmp, in, out, "--block", "0" }, "--block must be a whole number" },
        { "fractional block", { stereoAmp, in, out, "--block", "12.5" }, "--block must be a whole number" },
        { "block too long", { stereoAmp, in, out, "--block", "65537" }, "--block must be a whole number" },
        { "setting without a value", { stereoAmp, in, out, "--set", "MasterGain" }, "--set needs SYMBOL=VALUE" },
        { "setting without a symbol", { stereoAmp, in, out, "--set", "=3" }, "--set needs SYMBOL=VALUE" },
        { "setting not a number", { stereoAmp, in, out, "--set", "MasterGain=loud" }, "--set MasterGain needs a number" },
        { "unknown plug-in", { "http://example.org/plugins/none", in, out }, "no LV2 plug-in with the URI http://example.org/plugins/none" },
        { "not a URI", { "gx_amp_stereo", in, out }, "gx_amp_stereo is not a plug-in URI" },
        { "unknown port", { stereoAmp, in, out, "--set", "Volume=1" }, "no control input port with the symbol \"Volume\"" },
        { "output port", { stereoAmp, in, out, "--set", "SCHEDULE=1" }, "no control input port with the symbol \"SCHEDULE\"" },
        { "value above its range", { stereoAmp, in, out, "--set", "MasterGain=21" }, "--set MasterGain=21 is out of range (-20 to 20)" },
        { "missing input file", { stereoAmp, folder.getChildFile ("absent.wav").getFullPathName(), out }, "cannot read" },
        { "input is a folder", { stereoAmp, folder.getFullPathName(), out }, "cannot read" },
        { "not audio", { stereoAmp, text.getFullPathName(), out }, "is not an audio file" },
        { "three channels into two inputs", { stereoAmp, surround.getFullPathName(), out }, "has 3 channels; the plug-in takes 2" },
        { "output is the input", { stereoAmp, in, in }, "overwrite the input" },
        { "unwritable folder", { stereoAmp, in, folder.getChildFile ("missing/wet.wav").getFullPathName() }, "cannot write" },
    };

    for (const auto& c : cases)
    {
        // Only stderr is captured, so the refusal text is checked apart from stdout.
        const auto run = [&]
        { return runHost (c.arguments, juce::ChildProcess::wantStdErr); };
        expectRefusal (c.name, run, "mordyx-lv2-render", c.message);
    }

    // --help must succeed, start with the usage line and mention each option.
    const auto help = runHost ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);
    EXPECT_TRUE (help.output.startsWith ("usage: mordyx-lv2-render PLUGIN-URI IN OUT")) << help.output;

    for (const auto* option : { "--block N", "--set SYMBOL=VALUE", "--timing", "--block-times FILE", "--help" })
        EXPECT_TRUE (help.output.contains (option)) << option;
}
