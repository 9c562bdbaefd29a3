/*
 * Compares PolyphaseOversampler with juce::dsp::Oversampling set to three half-band polyphase IIR
 * stages at maximum quality. Both get the same noise blocks of random length, forty in a row, so
 * filter state carries across calls. After upsampling, each reference sample must match its
 * interleaved counterpart. Both are then replaced by the same tanh distortion, and the downsampled
 * outputs must agree within 1e-5.
 */
#include "dsp/PolyphaseOversampler.h"

#include <gtest/gtest.h>

// The oversampler must filter exactly as JUCE's maximum-quality polyphase
// IIR oversampling does: same design, same order of operations, so only
// float rounding (fused multiply-adds where the machine has them) may differ.
namespace
{
// Produces uniform noise in [-1, 1), seeded so that each block's input can be reproduced.
juce::AudioBuffer<float> noise (int numChannels, int numSamples, int seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (auto channel = 0; channel < numChannels; ++channel)
        for (auto i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

    return buffer;
}
} // namespace

TEST (PolyphaseOversampler, FiltersAsJucesPolyphaseOversamplingUpAndDown)
{
    for (const auto numChannels : { 1, 2 })
    {
        constexpr auto maximumBlockSize = 96;
        // A factor of 3 means three half-band stages and eight times oversampling; true selects
        // maximum quality, and false leaves the latency non-integer.
        juce::dsp::Oversampling<float> reference (2, 3, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
        reference.initProcessing (maximumBlockSize);
        PolyphaseOversampler oversampler;
        oversampler.initProcessing (maximumBlockSize);

        juce::Random sizes (7);
        for (auto block = 0; block < 40; ++block)
        {
            // Block sizes run from 1 to 96 and change on every block, so filter state must carry
            // over across uneven calls.
            const auto numSamples = 1 + sizes.nextInt (maximumBlockSize);
            auto expected = noise (numChannels, numSamples, block);
            auto actual = expected;

            juce::dsp::AudioBlock<float> expectedBlock (expected);
            juce::dsp::AudioBlock<float> actualBlock (actual);
            auto expectedUp = reference.processSamplesUp (expectedBlock);
            auto actualUp = oversampler.processSamplesUp (actualBlock);
            // There are twice as many samples because two channel slots are interleaved into
            // channel 0, even when only one is used.
            ASSERT_EQ (actualUp.getNumSamples(), 2 * expectedUp.getNumSamples());

            // Interleaved: channel c of oversampled sample i at 2 i + c. Some
            // distortion in between, applied to both alike.
            for (size_t i = 0; i < expectedUp.getNumSamples(); ++i)
                for (size_t channel = 0; channel < (size_t) numChannels; ++channel)
                {
                    const auto value = expectedUp.getSample ((int) channel, (int) i);
                    ASSERT_NEAR (actualUp.getSample (0, (int) (2 * i + channel)), value, 1.0e-5f) << "block " << block << ", sample " << i;
                    // Both sides get tanh of the reference value, so any difference after
                    // downsampling comes from the down filters alone.
                    expectedUp.setSample ((int) channel, (int) i, std::tanh (3.0f * value));
                    actualUp.setSample (0, (int) (2 * i + channel), std::tanh (3.0f * value));
                }

            reference.processSamplesDown (expectedBlock);
            oversampler.processSamplesDown (actualBlock);

            for (auto channel = 0; channel < numChannels; ++channel)
                for (auto i = 0; i < numSamples; ++i)
                    ASSERT_NEAR (actual.getSample (channel, i), expected.getSample (channel, i), 1.0e-5f) << numChannels << " channels, block " << block << ", sample " << i;
        }
    }
}
