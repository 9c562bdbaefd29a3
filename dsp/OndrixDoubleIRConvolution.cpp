#include "dsp/OndrixDoubleIRConvolution.h"

OndrixDoubleIRConvolution::OndrixDoubleIRConvolution()
{
    useSources ({ &irA, &irB });
}

void OndrixDoubleIRConvolution::setIRs (const void* dataA, size_t sizeA, const void* dataB, size_t sizeB, juce::WavAudioFormat& format)
{
    decodeSources ({ { dataA, sizeA }, { dataB, sizeB } }, format);
    setNewMixedImpulseResponseBuffer();
    loadSources();
}

void OndrixDoubleIRConvolution::setNewMixedImpulseResponseBuffer()
{
    // The blend keeps irA's length; a longer irB loses its tail.
    setBlendGains ({ 1.0f - mix, mix, 0.0f });
}
