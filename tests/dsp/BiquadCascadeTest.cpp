/*
 * Feeds random blocks of random length through a cascade of a low-shelf bank and a peak bank. The
 * same samples also go through two reference banks, one after the other. Mono and stereo must give
 * exactly equal samples.
 */
#include "dsp/BiquadCascade.h"

#include <gtest/gtest.h>

// The cascade replaces running each bank over the block in turn: the result
// must be the banks' own, bit for bit, also across a coefficient change.
TEST (BiquadCascade, GivesTheBanksOwnResultBitForBit)
{
    for (const auto numChannels : { 1, 2 })
    {
        const juce::dsp::ProcessSpec spec { 48000.0, 64, (juce::uint32) numChannels };
        FilterBank low, peakBank, reference1, reference2;

        // At each change the references get the same settings as the cascade's banks, so any
        // difference comes from how the cascade runs them.
        for (auto* bank : { &low, &peakBank, &reference1, &reference2 })
            bank->prepare (spec);

        BiquadCascade cascade { &low, &peakBank };
        juce::Random random (numChannels);

        for (auto block = 0; block < 30; ++block)
        {
            // Knobs move now and then, as makeFilter rewrites a bank in place.
            if (block % 10 == 0)
            {
                // Changes fall on blocks 0, 10 and 20, with gains of -5, about -1.67 and about
                // 1.67 dB, and the peak takes the opposite gain.
                const auto gain = (float) block / 3.0f - 5.0f;
                makeFilter (low, lowShelf, spec.sampleRate, 300.0f + (float) block, gain, 0.7f);
                makeFilter (reference1, lowShelf, spec.sampleRate, 300.0f + (float) block, gain, 0.7f);
                makeFilter (peakBank, peak, spec.sampleRate, 700.0f, -gain, 1.2f);
                makeFilter (reference2, peak, spec.sampleRate, 700.0f, -gain, 1.2f);
            }

            // Between 1 and 64 samples, never more than the prepared block size.
            const auto numSamples = 1 + random.nextInt (64);
            juce::AudioBuffer<float> expected (numChannels, numSamples);
            for (auto channel = 0; channel < numChannels; ++channel)
                for (auto i = 0; i < numSamples; ++i)
                    expected.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

            auto actual = expected;
            juce::dsp::AudioBlock<float> expectedBlock (expected);
            reference1.process (juce::dsp::ProcessContextReplacing<float> (expectedBlock));
            reference2.process (juce::dsp::ProcessContextReplacing<float> (expectedBlock));
            // The cascade is handed the block itself, not a process context.
            cascade.process (juce::dsp::AudioBlock<float> (actual));

            for (auto channel = 0; channel < numChannels; ++channel)
                for (auto i = 0; i < numSamples; ++i)
                    ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i)) << numChannels << " channels, block " << block << ", sample " << i;
        }
    }
}
