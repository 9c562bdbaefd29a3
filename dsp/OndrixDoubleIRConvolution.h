#pragma once

#include "dsp/OndrixBuffer.h"
#include "dsp/OndrixConvolution.h"

// Blends two responses: irA alone at mix 0, irB alone at mix 1.
class OndrixDoubleIRConvolution : public OndrixConvolution
{
public:
    OndrixDoubleIRConvolution();

    void setIRs (const void* dataA, size_t sizeA, const void* dataB, size_t sizeB, juce::WavAudioFormat& format);
    void setNewMixedImpulseResponseBuffer();

    OndrixBuffer irA { 1, 1024 };
    OndrixBuffer irB { 1, 1024 };
    float mix = 0.1f;
};
