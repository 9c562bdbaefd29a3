#include "dsp/TestWav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
struct Result
{
    int exitCode;
    juce::String output;
};

Result runRenderer (const juce::StringArray& arguments)
{
    juce::StringArray command { MORDYX_RENDER_PATH };
    command.addArray (arguments);

    juce::ChildProcess process;
    if (! process.start (command))
        return { -1, "could not start" };

    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return { (int) process.getExitCode(), output };
}

// A short dry guitar-like take, written to a scratch folder with its output
// path beside it.
class Renderer : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("mordyx-render-test");
        ASSERT_TRUE (folder.createDirectory());
        input = writeInput ("dry.wav", 2, 44100.0, 22050);
        output = folder.getChildFile ("wet.wav");
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File writeInput (const char* name, int numChannels, double sampleRate, int numSamples)
    {
        std::vector<std::vector<float>> channels ((size_t) numChannels, std::vector<float> ((size_t) numSamples));

        for (size_t channel = 0; channel < channels.size(); ++channel)
            for (size_t i = 0; i < channels[channel].size(); ++i)
                channels[channel][i] = 0.3f * std::exp (-3.0f * (float) i / (float) sampleRate)
                                       * std::sin (2.0f * juce::MathConstants<float>::pi * (82.4f + 30.0f * (float) channel) * (float) i / (float) sampleRate);

        const auto file = folder.getChildFile (name);
        const auto bytes = makeWav (channels, sampleRate, 16);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    static std::unique_ptr<juce::AudioFormatReader> open (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
    }

    static juce::AudioBuffer<float> read (const juce::File& file)
    {
        const auto reader = open (file);
        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        return buffer;
    }

    // Every file and folder below, hidden ones included (JUCE's temporary
    // files start with a dot).
    static std::vector<std::string> filesIn (const juce::File& root)
    {
        std::vector<std::string> names;
        for (const auto& file : root.findChildFiles (juce::File::findFilesAndDirectories, true))
            names.push_back (file.getRelativePathFrom (root).toStdString());
        std::sort (names.begin(), names.end());
        return names;
    }

    juce::File folder, input, output;
};
} // namespace

TEST_F (Renderer, KeepsTheInputsFormatAndLength)
{
    const auto mono = writeInput ("mono.wav", 1, 48000.0, 12345);

    for (const auto& [source, channels, rate, length] : { std::tuple { input, 2, 44100.0, 22050 }, std::tuple { mono, 1, 48000.0, 12345 } })
    {
        const auto result = runRenderer ({ source.getFullPathName(), output.getFullPathName(), "--block", "100" });
        ASSERT_EQ (result.exitCode, 0) << result.output;
        EXPECT_TRUE (result.output.contains ("x real time")) << result.output;

        const auto reader = open (output);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ ((int) reader->numChannels, channels);
        EXPECT_EQ (reader->sampleRate, rate);
        EXPECT_EQ (reader->lengthInSamples, length);
        EXPECT_EQ (reader->bitsPerSample, 24u);

        // Sound from the very first block: no fade-in left over from the
        // unwritten pre-roll.
        const auto rendered = read (output);
        EXPECT_GT (rendered.getMagnitude (0, 0, 256), 0.01f);
    }
}

TEST_F (Renderer, SameInputAndSettingsGiveTheSameBytes)
{
    const auto second = folder.getChildFile ("again.wav");
    const auto withSettings = [] (const juce::File& from, const juce::File& to)
    {
        return juce::StringArray { from.getFullPathName(), to.getFullPathName(), "--drive", "7.3", "--ir-mix", "0.8", "--ts-low", "4", "--block", "128" };
    };

    const auto first = runRenderer (withSettings (input, output));
    const auto again = runRenderer (withSettings (input, second));
    ASSERT_EQ (first.exitCode, 0) << first.output;
    ASSERT_EQ (again.exitCode, 0) << again.output;

    juce::MemoryBlock a, b;
    output.loadFileAsData (a);
    second.loadFileAsData (b);
    EXPECT_GT (a.getSize(), 44u);
    EXPECT_TRUE (a == b);
}

TEST_F (Renderer, ParametersAreSetByIdInTheirOwnUnits)
{
    const auto quiet = folder.getChildFile ("quiet.wav");
    ASSERT_EQ (runRenderer ({ input.getFullPathName(), output.getFullPathName() }).exitCode, 0);
    ASSERT_EQ (runRenderer ({ input.getFullPathName(), quiet.getFullPathName(), "--out-level", "-20" }).exitCode, 0);

    const auto loud = read (output);
    const auto soft = read (quiet);
    EXPECT_NEAR (soft.getRMSLevel (0, 0, soft.getNumSamples()) / loud.getRMSLevel (0, 0, loud.getNumSamples()), 0.1f, 1.0e-3f);
}

TEST_F (Renderer, BadInputIsRefusedWithoutTouchingTheOutput)
{
    const auto text = folder.getChildFile ("notes.wav");
    text.replaceWithText ("these are not samples");
    const auto surround = writeInput ("surround.wav", 3, 44100.0, 1000);
    const auto in = input.getFullPathName();
    const auto out = output.getFullPathName();

    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        const char* message;
    };

    const Case cases[] {
        { "no arguments", {}, "expected an input and an output" },
        { "output missing", { in }, "expected an input and an output" },
        { "missing input file", { folder.getChildFile ("absent.wav").getFullPathName(), out }, "cannot read" },
        { "not audio", { text.getFullPathName(), out }, "not an audio file" },
        { "three channels", { surround.getFullPathName(), out }, "only mono and stereo" },
        { "output is the input", { in, in }, "overwrite the input" },
        { "drive above its range", { in, out, "--drive", "20.5" }, "out of range" },
        { "level below its range", { in, out, "--out-level", "-60" }, "out of range" },
        { "switch neither 0 nor 1", { in, out, "--ir-on", "0.5" }, "out of range" },
        { "unknown option", { in, out, "--gain", "3" }, "unknown option --gain" },
        { "value missing", { in, out, "--drive" }, "missing value after --drive" },
        { "value not a number", { in, out, "--ts-mid", "loud" }, "needs a number" },
        { "block of zero", { in, out, "--block", "0" }, "--block must be" },
        { "fractional block", { in, out, "--block", "12.5" }, "--block must be" },
        { "extra argument", { in, out, folder.getChildFile ("third.wav").getFullPathName() }, "unexpected argument" },
        { "unwritable folder", { in, folder.getChildFile ("missing/wet.wav").getFullPathName() }, "cannot write" },
    };

    const juce::String previous = "an earlier render that must survive";

    for (const auto& c : cases)
    {
        output.replaceWithText (previous);
        const auto inputBefore = input.loadFileAsString();
        const auto filesBefore = filesIn (folder);

        const auto result = runRenderer (c.arguments);

        EXPECT_NE (result.exitCode, 0) << c.name;
        EXPECT_TRUE (result.output.contains (c.message)) << c.name << ": " << result.output;
        EXPECT_TRUE (result.output.startsWith ("mordyx-render: error: ")) << c.name << ": " << result.output;
        EXPECT_FALSE (result.output.trim().containsChar ('\n')) << c.name << ": " << result.output;
        EXPECT_EQ (output.loadFileAsString(), previous) << c.name;
        EXPECT_EQ (input.loadFileAsString(), inputBefore) << c.name;
        EXPECT_EQ (filesIn (folder), filesBefore) << c.name << ": a file was left behind";
    }
}
