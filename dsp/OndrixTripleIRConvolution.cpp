/*
 * Crossfades three impulse responses by one mix value: the shared sources are decoded, weighted by
 * gainsFor and then loaded, in that order.
 */
#include "dsp/OndrixTripleIRConvolution.h"

#include <cmath>

OndrixTripleIRConvolution::OndrixTripleIRConvolution()
{
    useSources ({ &irA, &irB, &irC });
}

void OndrixTripleIRConvolution::setIRs (const void* dataA,
                                        size_t sizeA,
                                        const void* dataB,
                                        size_t sizeB,
                                        const void* dataC,
                                        size_t sizeC,
                                        juce::WavAudioFormat& format)
{
    decodeSources ({ { dataA, sizeA }, { dataB, sizeB }, { dataC, sizeC } }, format);
    setNewMixedImpulseResponseBuffer();
    loadSources();
}

// Worked: mix 0 gives 1, 0.01, 0.01; mix 0.25 gives 0.5, 0.5, 0.01; mix 0.5 gives 0.01, 0.98,
// 0.01, with the middle gain capped below one.
OndrixTripleIRConvolution::Gains OndrixTripleIRConvolution::gainsFor (float m)
{
    constexpr auto floor = 0.01f;

    // A triangle that peaks at mix 0.5 and is zero at both ends.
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
