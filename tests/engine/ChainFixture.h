#pragma once

#include "engine/MordaxAudioProcessor.h"
#include "support/ParameterAccess.h"

#include <gtest/gtest.h>

inline juce::AudioBuffer<float> guitar (int numChannels, int numSamples, int offset = 0)
{
    // Two partials with a different phase per channel: a stand-in for a
    // plucked string that keeps the channels distinguishable.
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (auto channel = 0; channel < numChannels; ++channel)
        for (auto i = 0; i < numSamples; ++i)
        {
            const auto t = (float) (i + offset) / 44100.0f;
            buffer.setSample (channel, i, 0.2f * std::sin (2.0f * juce::MathConstants<float>::pi * 110.0f * t + (float) channel) + 0.05f * std::sin (2.0f * juce::MathConstants<float>::pi * 1320.0f * t));
        }

    return buffer;
}

inline void setLayout (MordaxAudioProcessor& processor, const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    ASSERT_TRUE (processor.setBusesLayout (layout));
}

// A processor in a given layout, prepared, with its responses installed, so
// that two of them given the same input produce the same output.
struct Chain
{
    explicit Chain (int blockSize = 256,
                    double sampleRate = 44100.0,
                    const juce::AudioChannelSet& in = juce::AudioChannelSet::stereo(),
                    const juce::AudioChannelSet& out = juce::AudioChannelSet::stereo())
        : blockSize (blockSize)
    {
        setLayout (processor, in, out);
        testing::internal::CaptureStdout();
        processor.prepareToPlay (sampleRate, blockSize);
        testing::internal::GetCapturedStdout();
        processor.installPendingBlends();
    }

    juce::AudioBuffer<float> run (juce::AudioBuffer<float> buffer)
    {
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        return buffer;
    }

    // One silent block: picks up parameter changes and leaves the output
    // ramp at the current level.
    void settle()
    {
        juce::AudioBuffer<float> silence (juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()), blockSize);
        silence.clear();
        run (silence);
    }

    int blockSize;
    MordaxAudioProcessor processor;
};
