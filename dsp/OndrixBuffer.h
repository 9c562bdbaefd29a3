#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// The kit's impulse-response buffer: an ordinary float buffer under its own
// name, so it copies, scales, adds and moves exactly like one.
class OndrixBuffer : public juce::AudioBuffer<float>
{
public:
    using juce::AudioBuffer<float>::AudioBuffer;
};

// Decodes one embedded WAV and converts it to targetSampleRate into target.
// Bytes the format cannot read leave target as it was. Allocates: preparation
// only.
void loadDataToBuffer (const void* data,
                       size_t dataSize,
                       OndrixBuffer& target,
                       double targetSampleRate,
                       juce::WavAudioFormat& format);
