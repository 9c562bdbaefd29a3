#include "dsp/OndrixDoubleIRConvolution.h"

OndrixDoubleIRConvolution::OndrixDoubleIRConvolution()
{
    irA.clear();
    irB.clear();
}

void OndrixDoubleIRConvolution::setIRs (const void* dataA, size_t sizeA, const void* dataB, size_t sizeB, juce::WavAudioFormat& format)
{
    loadDataToBuffer (dataA, sizeA, irA, sampleRate, format);
    loadDataToBuffer (dataB, sizeB, irB, sampleRate, format);
    setNewMixedImpulseResponseBuffer();
    loadImpulseResponse();
}

void OndrixDoubleIRConvolution::setNewMixedImpulseResponseBuffer()
{
    juce::AudioBuffer<float> a (irA);
    juce::AudioBuffer<float> b (irB);
    a.applyGain (1.0f - mix);
    b.applyGain (mix);

    // The blend keeps irA's length; a longer irB loses its tail.
    a.addFrom (0, 0, b, 0, 0, juce::jmin (a.getNumSamples(), b.getNumSamples()));

    impulseResponse = std::move (a);
    needsReload = true;
}
