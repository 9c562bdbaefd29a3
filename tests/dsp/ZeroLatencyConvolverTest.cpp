/*
 * Tests a two-channel convolver against references built here. One reference is a double-precision
 * direct convolution of a gain-weighted blend of up to three responses. Others are convolvers
 * fixed to a single blend, used to check a crossfade, and a scoped allocation count checks that
 * processing allocates nothing. Seeded helpers make noise and decaying responses. `run` feeds
 * audio in random-size calls of up to the prepared block size, so the convolver sees many ways of
 * splitting the same input. In every test each convolver is set up with prepare, setSources,
 * setBlend and installPendingBlend, in that order, before the first process call.
 */
#include "dsp/ZeroLatencyConvolver.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Uniform values in [-level, level) from a seeded juce::Random, so the same seed always gives the
// same sequence and failures repeat.
std::vector<float> noise (int length, int seed, float level = 1.0f)
{
    juce::Random random (seed);
    std::vector<float> values ((size_t) length);

    for (auto& value : values)
        value = level * (random.nextFloat() * 2.0f - 1.0f);

    return values;
}

// A decaying response, so the tail partitions carry less than the head.
std::vector<float> response (int length, int seed)
{
    // Scales sample i by exp(-4 i / length), so the last sample keeps only about e^-4, roughly 1.8
    // %, of its noise.
    auto values = noise (length, seed);

    for (size_t i = 0; i < values.size(); ++i)
        values[i] *= std::exp (-4.0f * (float) i / (float) length);

    return values;
}

// Computes output[n] as the sum over k of taps[k] times input[n - k], in double. The k <= n bound
// treats samples before the start as silence, and the output is cut to the input's length. The
// cost is input length times tap count, for example 36000 x 12000 in the largest case.
std::vector<double> directConvolution (const std::vector<float>& input, const std::vector<double>& taps)
{
    std::vector<double> output (input.size());

    for (size_t n = 0; n < input.size(); ++n)
        for (size_t k = 0; k < taps.size() && k <= n; ++k)
            output[n] += taps[k] * (double) input[n - k];

    return output;
}

// Runs two channels through the convolver in calls of irregular sizes up to
// the prepared block size.
std::array<std::vector<float>, 2> run (ZeroLatencyConvolver& convolver, std::array<std::vector<float>, 2> channels, int maximumBlockSize, int seed)
{
    // Seeded, so the sequence of call sizes is identical on every run.
    juce::Random random (seed);
    const auto length = (int) channels[0].size();

    for (auto start = 0; start < length;)
    {
        // Each call takes 1 to maximumBlockSize samples, cut short at the end. With
        // maximumBlockSize 1, every call is a single sample.
        const auto size = juce::jmin (length - start, 1 + random.nextInt (maximumBlockSize));
        // The pointers point into the by-value copies, so processing is in place and the returned
        // arrays hold the output.
        float* pointers[] = { channels[0].data() + start, channels[1].data() + start };
        convolver.process (juce::dsp::AudioBlock<float> (pointers, 2, (size_t) size));
        start += size;
    }

    return channels;
}

struct Case
{
    int maximumBlockSize;
    int responseLength;
    // Defaults to 0, so two-field cases such as Case { 64, 2400 } run at phase 0.
    int levelPhase = 0;
};

class ZeroLatencyConvolution : public testing::TestWithParam<Case>
{
};
} // namespace

TEST_P (ZeroLatencyConvolution, MatchesADirectConvolutionOfTheBlend)
{
    const auto [maximumBlockSize, responseLength, levelPhase] = GetParam();
    // b is shorter than a and c: 151 samples when responseLength is 300, and 1 sample when it is
    // 1.
    const auto a = response (responseLength, 1);
    const auto b = response (responseLength / 2 + 1, 2);
    const auto c = response (responseLength, 3);

    // b counts only over its own length; the blend is 0.5 (0.7 a + 0.2 b + 0.1 c).
    const std::array<float, 3> gains { 0.7f, 0.2f, 0.1f };
    std::vector<double> taps ((size_t) responseLength);
    for (size_t i = 0; i < taps.size(); ++i)
        taps[i] = 0.5 * (gains[0] * a[i] + (i < b.size() ? gains[1] * b[i] : 0.0f) + gains[2] * c[i]);

    ZeroLatencyConvolver convolver;
    convolver.setLevelPhase (levelPhase);
    convolver.prepare (48000.0, maximumBlockSize);
    convolver.setSources ({ a.data(), b.data(), c.data() }, { responseLength, (int) b.size(), responseLength }, 3, responseLength);
    convolver.setBlend (gains, 0.5f);
    convolver.installPendingBlend();
    ASSERT_EQ (convolver.getResponseLength(), responseLength);

    // At least three response lengths and eight blocks. For example, Case { 256, 257 } gives
    // max(771, 2048) = 2048 samples.
    const auto length = juce::jmax (3 * responseLength, 8 * maximumBlockSize);
    const std::array<std::vector<float>, 2> input { noise (length, 4), noise (length, 5) };
    const auto output = run (convolver, input, maximumBlockSize, 6);

    // Input magnitude is below 1, so the sum of |taps| bounds every output sample. The tolerance
    // is 2e-6 of that bound, leaving room for float rounding against the double reference.
    auto tapSum = 0.0;
    for (const auto tap : taps)
        tapSum += std::abs (tap);

    for (size_t channel = 0; channel < 2; ++channel)
    {
        const auto expected = directConvolution (input[channel], taps);

        for (size_t n = 0; n < expected.size(); ++n)
            ASSERT_NEAR (output[channel][n], expected[n], 2.0e-6 * tapSum) << "channel " << channel << ", sample " << n;
    }
}

// Cases cover single-sample blocks and responses, responses shorter and longer than a block, sizes
// that are not powers of two, and three nonzero level phases. Names read like
// "Block64Response2400Phase2".
INSTANTIATE_TEST_SUITE_P (BlockAndResponseSizes,
                          ZeroLatencyConvolution,
                          testing::Values (Case { 1, 1 }, Case { 1, 300 }, Case { 1, 300, 3 }, Case { 64, 2400 }, Case { 64, 2400, 2 }, Case { 128, 383 }, Case { 128, 12000 }, Case { 128, 12000, 5 }, Case { 256, 257 }, Case { 300, 5000 }, Case { 4096, 12000 }),
                          [] (const auto& info)
                          { return "Block" + std::to_string (info.param.maximumBlockSize) + "Response" + std::to_string (info.param.responseLength) + "Phase" + std::to_string (info.param.levelPhase); });

TEST (ZeroLatencyConvolver, CrossfadesToANewBlendOverFiftyMillisecondsAndQueuesOnlyTheNewest)
{
    constexpr auto rate = 8000.0;
    constexpr auto block = 32;
    // 400 samples at 8000 Hz.
    constexpr auto fadeLength = 400; // 50 ms
    const auto first = response (700, 1);
    const auto second = response (700, 2);

    const auto makeConvolver = [&] (std::array<float, 3> gains)
    {
        auto convolver = std::make_unique<ZeroLatencyConvolver>();
        convolver->prepare (rate, block);
        convolver->setSources ({ first.data(), second.data(), nullptr }, { 700, 700, 0 }, 2, 700);
        convolver->setBlend (gains, 1.0f);
        convolver->installPendingBlend();
        return convolver;
    };

    // The amp's convolver moves from the first response to the second after
    // 1000 samples; at 1100, during the fade, it is asked for the blend, then
    // for a mix of the two that replaces the blend before it could play.
    auto moving = makeConvolver ({ 1.0f, 0.0f, 0.0f });
    const auto length = 3200;
    std::array<std::vector<float>, 2> signal { noise (length, 3), noise (length, 4) };
    // A copy of the unprocessed input, because signal is overwritten in place.
    const auto input = signal;

    for (auto start = 0; start < length; start += block)
    {
        // setBlend is only called between 32-sample blocks, so 1000 rounds down to the boundary at
        // 992, and 1100 to 1088.
        if (start == 1000 / block * block)
            moving->setBlend ({ 0.0f, 1.0f, 0.0f }, 1.0f);

        if (start == 1100 / block * block)
        {
            moving->setBlend ({ 0.5f, 0.5f, 0.0f }, 1.0f);
            // Both calls fall in the same gap between blocks. The expectations below never use the
            // 0.5 / 0.5 mix, so only the second call may be heard.
            moving->setBlend ({ 0.25f, 0.75f, 0.0f }, 1.0f);
        }

        float* pointers[] = { signal[0].data() + start, signal[1].data() + start };
        moving->process (juce::dsp::AudioBlock<float> (pointers, 2, block));
    }

    // Each response as it would have played on the same input all along.
    auto firstOnly = makeConvolver ({ 1.0f, 0.0f, 0.0f });
    auto secondOnly = makeConvolver ({ 0.0f, 1.0f, 0.0f });
    auto last = makeConvolver ({ 0.25f, 0.75f, 0.0f });
    const auto y1 = run (*firstOnly, input, block, 5);
    const auto y2 = run (*secondOnly, input, block, 6);
    const auto y3 = run (*last, input, block, 7);

    const auto fadeStart = 1000 / block * block;
    // The second fade starts at the first block boundary at or after the first fade ends: (400 +
    // 31) / 32 * 32 = 416, so it starts at sample 1408.
    const auto secondFadeStart = fadeStart + (fadeLength + block - 1) / block * block;

    for (size_t channel = 0; channel < 2; ++channel)
        for (auto n = 0; n < length; ++n)
        {
            const auto i = (size_t) n;
            double expected;

            if (n < fadeStart)
                expected = y1[channel][i];
            else if (n < fadeStart + fadeLength)
            {
                // w is the old output's weight and falls linearly: 0.9975 at fadeStart, and 0 at
                // fadeStart + 399, where only the new blend remains.
                const auto w = 1.0 - (double) (n - fadeStart + 1) / fadeLength;
                expected = (1.0 - w) * y2[channel][i] + w * y1[channel][i];
            }
            else if (n < secondFadeStart)
                expected = y2[channel][i];
            else if (n < secondFadeStart + fadeLength)
            {
                const auto w = 1.0 - (double) (n - secondFadeStart + 1) / fadeLength;
                expected = (1.0 - w) * y3[channel][i] + w * y2[channel][i];
            }
            else
                expected = y3[channel][i];

            ASSERT_NEAR (signal[channel][i], expected, 1.0e-4) << "channel " << channel << ", sample " << n;
        }
}

TEST (ZeroLatencyConvolver, NewBlendsAndBlocksAllocateNothing)
{
    const auto a = response (12000, 1);
    const auto b = response (12000, 2);
    ZeroLatencyConvolver convolver;
    convolver.prepare (48000.0, 128);
    convolver.setSources ({ a.data(), b.data(), nullptr }, { 12000, 12000, 0 }, 2, 12000);
    convolver.setBlend ({ 1.0f, 0.0f, 0.0f }, 1.0f);
    convolver.installPendingBlend();

    auto signal = noise (128, 3);
    // Both channels alias one buffer. Only allocations are checked here, not the output.
    float* pointers[] = { signal.data(), signal.data() };

    // Created after the setup, so only the loop below falls within its count.
    const ScopedAllocationCount allocations;
    for (auto i = 0; i < 200; ++i)
    {
        // The blend changes on every call, from (1, 0) toward (0.005, 0.995), so new blends keep
        // arriving while earlier fades may still be running.
        convolver.setBlend ({ 1.0f - (float) i / 200.0f, (float) i / 200.0f, 0.0f }, 1.0f);
        // Call sizes run through 1 to 128 and then 1 to 72.
        convolver.process (juce::dsp::AudioBlock<float> (pointers, 2, (size_t) (1 + i % 128)));
    }

    EXPECT_EQ (allocations.count(), 0u);
}
