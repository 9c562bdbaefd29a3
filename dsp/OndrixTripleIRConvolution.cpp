#include "dsp/OndrixTripleIRConvolution.h"

#include <cmath>

OndrixTripleIRConvolution::OndrixTripleIRConvolution()
{
    irA.clear();
    irB.clear();
    irC.clear();
    referenceA.clear();
    referenceB.clear();
    referenceC.clear();
    sources = { &irA, &irB, &irC };
    referenceSources = { &referenceA, &referenceB, &referenceC };
    numSources = 3;
}

void OndrixTripleIRConvolution::setIRs (const void* dataA,
                                        size_t sizeA,
                                        const void* dataB,
                                        size_t sizeB,
                                        const void* dataC,
                                        size_t sizeC,
                                        juce::WavAudioFormat& format)
{
    loadDataToBuffer (dataA, sizeA, irA, sampleRate, format);
    loadDataToBuffer (dataB, sizeB, irB, sampleRate, format);
    loadDataToBuffer (dataC, sizeC, irC, sampleRate, format);
    loadDataToBuffer (dataA, sizeA, referenceA, referenceSampleRate, format);
    loadDataToBuffer (dataB, sizeB, referenceB, referenceSampleRate, format);
    loadDataToBuffer (dataC, sizeC, referenceC, referenceSampleRate, format);
    setNewMixedImpulseResponseBuffer();
    loadSources();
}

OndrixTripleIRConvolution::Gains OndrixTripleIRConvolution::gainsFor (float m)
{
    constexpr auto floor = 0.01f;

    const auto middle = 1.0f - std::abs (2.0f * m - 1.0f);

    return { juce::jmax (floor, 1.0f - 2.0f * m),
             middle < floor ? floor : juce::jmin (0.98f, middle),
             juce::jmax (floor, 2.0f * m - 1.0f) };
}

void OndrixTripleIRConvolution::setNewMixedImpulseResponseBuffer()
{
    const auto gains = gainsFor (mix);
    setBlendGains ({ gains.a, gains.b, gains.c });
}
