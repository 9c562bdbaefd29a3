#pragma once

#include "dsp/OndrixBuffer.h"
#include "dsp/OndrixConvolution.h"

// Crossfades three responses along mix: A at 0, B at 0.5, C at 1, each keeping
// at least 1 % in every blend.
class OndrixTripleIRConvolution : public OndrixConvolution
{
public:
    OndrixTripleIRConvolution();

    void setIRs (const void* dataA,
                 size_t sizeA,
                 const void* dataB,
                 size_t sizeB,
                 const void* dataC,
                 size_t sizeC,
                 juce::WavAudioFormat& format);
    void setNewMixedImpulseResponseBuffer();

    struct Gains
    {
        float a, b, c;
    };

    static Gains gainsFor (float mix);

    OndrixBuffer irA { 1, 1024 };
    OndrixBuffer irB { 1, 1024 };
    OndrixBuffer irC { 1, 1024 };
    float mix = 0.1f;
};
