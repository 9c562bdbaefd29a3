/*
 * Decodes a WAV held in memory and writes it into the target at the requested rate. It copies
 * straight across when the rates match and otherwise resamples each channel with Lagrange
 * interpolation.
 */
#include "dsp/OndrixBuffer.h"

void loadDataToBuffer (const void* data,
                       size_t dataSize,
                       OndrixBuffer& target,
                       double targetSampleRate,
                       juce::WavAudioFormat& format)
{
    // The stream keeps its own copy, so the reader never depends on the
    // caller's bytes outliving it.
    auto* stream = new juce::MemoryInputStream (data, dataSize, true);
    const std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (stream, true));

    if (reader == nullptr)
        return;

    const auto numChannels = (int) reader->numChannels;
    const auto numSamples = (int) reader->lengthInSamples;

    juce::AudioBuffer<float> file (numChannels, numSamples);
    reader->read (&file, 0, numSamples, 0, true, true);

    target.clear();

    const auto ratio = reader->sampleRate / targetSampleRate;

    if (ratio == 1.0)
    {
        target.setSize (numChannels, numSamples, false, false, false);

        for (auto channel = 0; channel < numChannels; ++channel)
            target.copyFrom (channel, 0, file, channel, 0, numSamples);

        return;
    }

    // The length is the input's divided by the ratio, truncated: a 44100 Hz file going to 48000 Hz
    // has a ratio of 0.91875, so 1000 samples become 1088.
    const auto convertedSamples = (int) ((double) numSamples / ratio);
    target.setSize (numChannels, convertedSamples, false, false, false);

    juce::LagrangeInterpolator interpolator;

    for (auto channel = 0; channel < numChannels; ++channel)
    {
        // Reset for each channel so that one channel's interpolation history never carries into
        // the next.
        interpolator.reset();
        interpolator.process (ratio, file.getReadPointer (channel), target.getWritePointer (channel), convertedSamples);
    }
}
