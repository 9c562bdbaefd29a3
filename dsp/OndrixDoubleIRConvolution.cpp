#include "dsp/OndrixDoubleIRConvolution.h"

OndrixDoubleIRConvolution::OndrixDoubleIRConvolution()
{
    irA.clear();
    irB.clear();
    referenceA.clear();
    referenceB.clear();
    sources = { &irA, &irB };
    referenceSources = { &referenceA, &referenceB };
    numSources = 2;
}

void OndrixDoubleIRConvolution::setIRs (const void* dataA, size_t sizeA, const void* dataB, size_t sizeB, juce::WavAudioFormat& format)
{
    loadDataToBuffer (dataA, sizeA, irA, sampleRate, format);
    loadDataToBuffer (dataB, sizeB, irB, sampleRate, format);
    loadDataToBuffer (dataA, sizeA, referenceA, referenceSampleRate, format);
    loadDataToBuffer (dataB, sizeB, referenceB, referenceSampleRate, format);
    setNewMixedImpulseResponseBuffer();
    loadSources();
}

void OndrixDoubleIRConvolution::setNewMixedImpulseResponseBuffer()
{
    // The blend keeps irA's length; a longer irB loses its tail.
    setBlendGains ({ 1.0f - mix, mix, 0.0f });
}
