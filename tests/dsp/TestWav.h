#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

// Encodes samples as a PCM WAV in memory, for feeding the loaders and the
// renderer with responses and signals whose every sample is known.
inline juce::MemoryBlock makeWav (const std::vector<std::vector<float>>& channels, double sampleRate, int bitsPerSample)
{
    juce::MemoryBlock bytes;
    juce::WavAudioFormat format;
    const auto numChannels = (int) channels.size();
    const auto numSamples = channels.empty() ? 0 : (int) channels.front().size();

    {
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::MemoryOutputStream (bytes, false),
                                                                                 sampleRate,
                                                                                 (unsigned int) numChannels,
                                                                                 bitsPerSample,
                                                                                 {},
                                                                                 0));
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        for (auto channel = 0; channel < numChannels; ++channel)
            buffer.copyFrom (channel, 0, channels[(size_t) channel].data(), numSamples);

        writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
    }

    return bytes;
}

// A mono response that is zero except for the given taps.
inline std::vector<float> taps (int length, std::initializer_list<std::pair<int, float>> values)
{
    std::vector<float> samples ((size_t) length, 0.0f);

    for (const auto& [index, value] : values)
        samples[(size_t) index] = value;

    return samples;
}
