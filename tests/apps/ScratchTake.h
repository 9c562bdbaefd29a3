#pragma once

#include "support/RunProgram.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

juce::MemoryBlock bytesOf (const juce::File& file);

// The --timing report both renderers print for the scratch take (half a
// second at 44100 Hz) in 2005 blocks of 11 samples, the last one padded:
// enough blocks for the percentiles to differ from the slowest one.
void expectTimingReportOfElevenSampleBlocks (const juce::String& output);

// A short dry take in a scratch folder of its own, with an output path beside
// it, for the offline renderers' tests: a decaying low string per channel,
// each channel a given number of hertz above the one before (0 makes them
// alike). A silent channel shows whether the channels keep their order.
class ScratchTake : public testing::Test
{
protected:
    ScratchTake (const char* folderPrefix, float hertzBetweenChannels);

    void SetUp() override;
    void TearDown() override;

    juce::File writeInput (const char* name, int numChannels, double sampleRate, int numSamples, int silentChannel = -1) const;

    // Puts an earlier render in the output's place, runs a command that must
    // be refused, and checks what a refusal leaves: a non-zero exit, one
    // error line that starts with the program's name and gives message, and
    // the output, the input and the folder as they were.
    void expectRefusal (const char* name, const std::function<ProgramResult()>& run, const char* program, const juce::String& message) const;

    // WAV and AIFF.
    static std::unique_ptr<juce::AudioFormatReader> open (const juce::File& file);
    static juce::AudioBuffer<float> read (const juce::File& file);

    // Every file and folder below root, hidden ones included (JUCE's
    // temporary files start with a dot).
    static std::vector<std::string> filesIn (const juce::File& root);

    const char* const prefix;
    const float channelSpread;
    juce::File folder, input, output;
};
