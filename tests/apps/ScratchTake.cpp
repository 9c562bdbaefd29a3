/*
 * Builds the scratch fixture for the offline renderers' tests. SetUp makes a fresh temporary
 * folder, writes a two-channel 16-bit WAV take into it and names an output path beside it, and
 * TearDown deletes the whole folder again. expectRefusal records the input's bytes and the folder
 * listing with bytesOf and filesIn, runs the command, then compares both afterwards. open and read
 * decode a rendered file back into float samples so tests can inspect it.
 */
#include "apps/ScratchTake.h"

#include "dsp/TestWav.h"

#include <algorithm>
#include <cmath>
#include <regex>

// Loads the whole file so that expectRefusal can compare the input byte for byte before and after
// a run.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Each line is found with regex_search, so the report's lines may come in any order. 22050 samples
// in blocks of 11 give 2004 full blocks and one padded block, hence 2005 blocks and a
// slowest-block index below that. The checks also tie the figures together: mean ≤ slowest, 99% ≤
// 99.9% ≤ slowest, and slowest/mean ≥ 1.
void expectTimingReportOfElevenSampleBlocks (const juce::String& output)
{
    const auto text = output.toStdString();
    std::smatch match;
    EXPECT_TRUE (std::regex_search (text, std::regex ("timing: 0\\.500 s of audio at 44100 Hz in 2005 blocks of 11 samples"))) << text;
    ASSERT_TRUE (std::regex_search (text, match, std::regex ("timing: CPU ([0-9.]+) s in blocks \\(all threads\\), ([0-9.]+)x real time"))) << text;
    EXPECT_GT (std::stod (match[1]), 0.0);
    EXPECT_GT (std::stod (match[2]), 0.0);
    ASSERT_TRUE (std::regex_search (text, match, std::regex ("timing: block CPU mean ([0-9.]+) us, slowest ([0-9.]+) us \\(block ([0-9]+)\\), slowest/mean ([0-9.]+)"))) << text;
    // Kept in a variable because match is reused by the next search.
    const auto slowest = std::stod (match[2]);
    EXPECT_GE (slowest, std::stod (match[1]));
    EXPECT_LT (std::stol (match[3]), 2005);
    EXPECT_GE (std::stod (match[4]), 1.0);
    ASSERT_TRUE (std::regex_search (text, match, std::regex ("timing: block CPU 99% within ([0-9.]+) us \\([0-9.]+ x mean\\), 99\\.9% within ([0-9.]+) us \\([0-9.]+ x mean\\)"))) << text;
    EXPECT_LE (std::stod (match[1]), std::stod (match[2]));
    EXPECT_LE (std::stod (match[2]), slowest);
    EXPECT_TRUE (output.contains ("timing: wall clock ")) << text;
}

ScratchTake::ScratchTake (const char* folderPrefix, float hertzBetweenChannels)
    : prefix (folderPrefix), channelSpread (hertzBetweenChannels)
{
}

void ScratchTake::SetUp()
{
    // createTempFile yields an unused path under the temp directory, which is then made into a
    // folder; the ASSERT ends SetUp if that fails.
    folder = juce::File::createTempFile (prefix);
    ASSERT_TRUE (folder.createDirectory());
    // 22050 samples at 44100 Hz is the half second that expectTimingReportOfElevenSampleBlocks
    // assumes.
    input = writeInput ("dry.wav", 2, 44100.0, 22050);
    // This is only a path; no file exists here until a render or expectRefusal writes one.
    output = folder.getChildFile ("wet.wav");
}

void ScratchTake::TearDown()
{
    folder.deleteRecursively();
}

void ScratchTake::expectRefusal (const char* name, const std::function<ProgramResult()>& run, const char* program, const juce::String& message) const
{
    const juce::String previous = "an earlier render that must survive";
    // A known text lets the check tell a refusal that left the output alone from one that
    // overwrote or deleted it.
    output.replaceWithText (previous);
    const auto inputBefore = bytesOf (input);
    // Taken after the placeholder is written, so the placeholder counts as part of the expected
    // folder.
    const auto filesBefore = filesIn (folder);

    const auto result = run();

    EXPECT_NE (result.exitCode, 0) << name;
    EXPECT_TRUE (result.output.contains (message)) << name << ": " << result.output;
    EXPECT_TRUE (result.output.startsWith (juce::String (program) + ": error: ")) << name << ": " << result.output;
    // trim drops the trailing newline, so only output of exactly one line passes.
    EXPECT_FALSE (result.output.trim().containsChar ('\n')) << name << ": " << result.output;
    EXPECT_EQ (output.loadFileAsString(), previous) << name;
    EXPECT_TRUE (bytesOf (input) == inputBefore) << name;
    EXPECT_EQ (filesIn (folder), filesBefore) << name << ": a file was left behind";
}

juce::File ScratchTake::writeInput (const char* name, int numChannels, double sampleRate, int numSamples, int silentChannel) const
{
    // Each sample is 0.3 × e^(−3t) × sin(2π f t), where f is 82.4 Hz plus channelSpread times the
    // channel index. For example, with a spread of 10 Hz, channel 1 rings at 92.4 Hz. The default
    // silentChannel of -1 matches no channel.
    std::vector<std::vector<float>> channels ((size_t) numChannels, std::vector<float> ((size_t) numSamples));

    for (size_t channel = 0; channel < channels.size(); ++channel)
        for (size_t i = 0; i < channels[channel].size(); ++i)
            channels[channel][i] = (int) channel == silentChannel ? 0.0f : 0.3f * std::exp (-3.0f * (float) i / (float) sampleRate) * std::sin (2.0f * juce::MathConstants<float>::pi * (82.4f + channelSpread * (float) channel) * (float) i / (float) sampleRate);

    const auto file = folder.getChildFile (name);
    const auto bytes = makeWav (channels, sampleRate, 16);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

std::unique_ptr<juce::AudioFormatReader> ScratchTake::open (const juce::File& file)
{
    // A fresh manager is built on each call. createReaderFor returns null for a file no registered
    // format reads, so the returned pointer can be empty.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
}

juce::AudioBuffer<float> ScratchTake::read (const juce::File& file)
{
    const auto reader = open (file);
    // The buffer is sized to the whole file, and the read starts at its first sample.
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return buffer;
}

std::vector<std::string> ScratchTake::filesIn (const juce::File& root)
{
    std::vector<std::string> names;
    // The search is recursive, and names are relative to root. Sorting makes two listings compare
    // equal whatever order the directory gives.
    for (const auto& file : root.findChildFiles (juce::File::findFilesAndDirectories, true))
        names.push_back (file.getRelativePathFrom (root).toStdString());
    std::sort (names.begin(), names.end());
    return names;
}
