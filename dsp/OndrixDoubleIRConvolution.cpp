#include "dsp/OndrixDoubleIRConvolution.h"

OndrixDoubleIRConvolution::OndrixDoubleIRConvolution()
{
    irA.clear();
    irB.clear();
    referenceA.clear();
    referenceB.clear();
}

void OndrixDoubleIRConvolution::setIRs (const void* dataA, size_t sizeA, const void* dataB, size_t sizeB, juce::WavAudioFormat& format)
{
    loadDataToBuffer (dataA, sizeA, irA, sampleRate, format);
    loadDataToBuffer (dataB, sizeB, irB, sampleRate, format);
    loadDataToBuffer (dataA, sizeA, referenceA, referenceSampleRate, format);
    loadDataToBuffer (dataB, sizeB, referenceB, referenceSampleRate, format);
    setNewMixedImpulseResponseBuffer();
    loadImpulseResponse();
}

void OndrixDoubleIRConvolution::setNewMixedImpulseResponseBuffer()
{
    impulseResponse = blend (irA, irB, mix);
    referenceImpulseResponse = blend (referenceA, referenceB, mix);
    needsReload = true;
}

juce::AudioBuffer<float> OndrixDoubleIRConvolution::blend (const OndrixBuffer& first, const OndrixBuffer& second, float mix)
{
    juce::AudioBuffer<float> a (first);
    juce::AudioBuffer<float> b (second);
    a.applyGain (1.0f - mix);
    b.applyGain (mix);

    // The blend keeps irA's length; a longer irB loses its tail.
    a.addFrom (0, 0, b, 0, 0, juce::jmin (a.getNumSamples(), b.getNumSamples()));
    return a;
}
