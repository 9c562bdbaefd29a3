#include "dsp/OndrixTripleIRConvolution.h"

#include <cmath>

OndrixTripleIRConvolution::OndrixTripleIRConvolution()
{
    irA.clear();
    irB.clear();
    irC.clear();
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
    setNewMixedImpulseResponseBuffer();
    loadImpulseResponse();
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

    juce::AudioBuffer<float> a (irA);
    juce::AudioBuffer<float> b (irB);
    juce::AudioBuffer<float> c (irC);
    a.applyGain (gains.a);
    b.applyGain (gains.b);
    c.applyGain (gains.c);

    const auto length = juce::jmin (a.getNumSamples(), b.getNumSamples(), c.getNumSamples());
    a.addFrom (0, 0, b, 0, 0, length);
    a.addFrom (0, 0, c, 0, 0, length);

    impulseResponse = std::move (a);
    needsReload = true;
}
