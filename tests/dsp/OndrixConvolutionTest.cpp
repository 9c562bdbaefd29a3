/*
 * Checks how the double and triple convolutions blend their impulse responses and play them. Small
 * generated responses with one tap each show every mix weight directly in the blended buffer. The
 * double convolution also plays an impulse to show that only the last of two queued blends is
 * used. The embedded cabinet pair is compared with JUCE's own normalised convolution, then across
 * rates by its gain at 220 Hz.
 */
#include "dsp/OndrixDoubleIRConvolution.h"
#include "dsp/OndrixTripleIRConvolution.h"
#include "dsp/TestWav.h"

#include <MordyxImpulses.h>
#include <gtest/gtest.h>

#include <complex>
#include <memory>

namespace
{
constexpr double rate = 44100.0;

struct DoubleCase
{
    float mix;
    float weightA;
    float weightB;
};

class DoubleBlend : public testing::TestWithParam<DoubleCase>
{
};

// A at tap 0 and B at tap 5 keep the two weights apart in the blend; B is
// longer than A, with a tap beyond A's end that the blend must drop.
struct DoubleFixture
{
    DoubleFixture()
    {
        // Mono at the generated files' own rate, with 64-sample blocks.
        convolution.prepare ({ rate, 64, 1 });
        convolution.setIRs (a.getData(), a.getSize(), b.getData(), b.getSize(), format);
    }

    juce::WavAudioFormat format;
    juce::MemoryBlock a = makeWav ({ taps (8, { { 0, 0.5f } }) }, rate, 24);
    juce::MemoryBlock b = makeWav ({ taps (12, { { 5, 0.5f }, { 10, 0.5f } }) }, rate, 24);
    OndrixDoubleIRConvolution convolution;
};
} // namespace

TEST_P (DoubleBlend, WeighsTheTwoResponsesByMix)
{
    // Per the cases, A gets 1 − mix and B gets mix; e.g. 0.25 gives 0.75 and 0.25.
    const auto [mix, weightA, weightB] = GetParam();
    DoubleFixture fixture;

    fixture.convolution.mix = mix;
    fixture.convolution.setNewMixedImpulseResponseBuffer();

    const auto& blend = fixture.convolution.getImpulseResponse();
    // Eight samples, A's length: B's tap at 10 falls outside and is dropped.
    ASSERT_EQ (blend.getNumSamples(), 8);
    EXPECT_NEAR (blend.getSample (0, 0), 0.5f * weightA, 1.0e-6f);
    EXPECT_NEAR (blend.getSample (0, 5), 0.5f * weightB, 1.0e-6f);
    // Building the blend only queues it; nothing has taken it up yet.
    EXPECT_TRUE (fixture.convolution.hasPendingImpulseResponse());
}

INSTANTIATE_TEST_SUITE_P (MixPositions,
                          DoubleBlend,
                          testing::Values (DoubleCase { 0.0f, 1.0f, 0.0f },
                                           DoubleCase { 1.0f, 0.0f, 1.0f },
                                           DoubleCase { 0.5f, 0.5f, 0.5f },
                                           DoubleCase { 0.25f, 0.75f, 0.25f }));

struct TripleCase
{
    float mix;
    float a, b, c;
};

class TripleBlend : public testing::TestWithParam<TripleCase>
{
};

TEST_P (TripleBlend, CrossfadesAlongMixKeepingOnePercentOfEach)
{
    const auto [mix, a, b, c] = GetParam();

    // gainsFor needs no convolution, so the weights are checked on their own before the same mix
    // is blended.
    const auto gains = OndrixTripleIRConvolution::gainsFor (mix);
    EXPECT_NEAR (gains.a, a, 1.0e-6f);
    EXPECT_NEAR (gains.b, b, 1.0e-6f);
    EXPECT_NEAR (gains.c, c, 1.0e-6f);

    // The same weights in an actual blend, cut to the shortest response.
    juce::WavAudioFormat format;
    // Taps at 0, 3 and 6 keep the three weights apart in the blend.
    const auto wavA = makeWav ({ taps (10, { { 0, 0.5f } }) }, rate, 24);
    const auto wavB = makeWav ({ taps (9, { { 3, 0.5f } }) }, rate, 24);
    const auto wavC = makeWav ({ taps (8, { { 6, 0.5f } }) }, rate, 24);
    OndrixTripleIRConvolution convolution;
    convolution.prepare ({ rate, 64, 2 });
    convolution.setIRs (wavA.getData(), wavA.getSize(), wavB.getData(), wavB.getSize(), wavC.getData(), wavC.getSize(), format);
    convolution.mix = mix;
    convolution.setNewMixedImpulseResponseBuffer();

    const auto& blend = convolution.getImpulseResponse();
    ASSERT_EQ (blend.getNumSamples(), 10);
    EXPECT_NEAR (blend.getSample (0, 0), 0.5f * a, 1.0e-6f);
    EXPECT_NEAR (blend.getSample (0, 3), 0.5f * b, 1.0e-6f);
    EXPECT_NEAR (blend.getSample (0, 6), 0.5f * c, 1.0e-6f);
}

// Each weight keeps at least 0.01. Mix 0.25 stands halfway between A and B, 0.5 is mostly B, and
// the ends are all A or all C.
INSTANTIATE_TEST_SUITE_P (MixPositions,
                          TripleBlend,
                          testing::Values (TripleCase { 0.0f, 1.0f, 0.01f, 0.01f },
                                           TripleCase { 0.01f, 0.98f, 0.02f, 0.01f },
                                           TripleCase { 0.25f, 0.5f, 0.5f, 0.01f },
                                           TripleCase { 0.5f, 0.01f, 0.98f, 0.01f },
                                           TripleCase { 0.99f, 0.01f, 0.02f, 0.98f },
                                           TripleCase { 1.0f, 0.01f, 0.01f, 1.0f }));

TEST (OndrixConvolution, TwoMixChangesBeforeABlockLoadOnlyTheLast)
{
    DoubleFixture fixture;
    auto& convolution = fixture.convolution;

    convolution.mix = 0.3f;
    convolution.setNewMixedImpulseResponseBuffer();
    convolution.mix = 0.8f;
    convolution.setNewMixedImpulseResponseBuffer();

    juce::AudioBuffer<float> buffer (1, 64);
    buffer.clear();
    juce::dsp::AudioBlock<float> block (buffer);
    // This block takes up the queued blend, which clears the pending flag.
    convolution.processSafe (juce::dsp::ProcessContextReplacing<float> (block));
    EXPECT_FALSE (convolution.hasPendingImpulseResponse());

    // Run the engine's queued loads, then read its response with an impulse.
    convolution.installPendingBlend();
    ASSERT_EQ (convolution.getCurrentIRSize(), 8);

    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    convolution.processSafe (juce::dsp::ProcessContextReplacing<float> (block));

    const auto tapA = buffer.getSample (0, 0);
    const auto tapB = buffer.getSample (0, 5);
    ASSERT_GT (tapA, 0.0f);
    // Only the mix 0.8 blend makes B's tap four times A's (0.8 / 0.2); the 0.3 blend would give
    // 0.3 / 0.7, about 0.43. Comparing the ratio cancels any scale applied to both taps.
    EXPECT_NEAR (tapB / tapA, 0.8f / 0.2f, 1.0e-3f);
    // B's tap at 10 lies past A's eight samples, so nothing sounds there.
    EXPECT_NEAR (buffer.getSample (0, 10), 0.0f, 1.0e-6f);
}

TEST (OndrixConvolution, ScalesTheBlendAsItsRecordedOriginalAtEveryRate)
{
    // The cabinet pair at the rate it was recorded at, and resampled to three
    // others. At the recorded rate the engine must play what JUCE's own
    // convolution with its normalisation gives, within float rounding; elsewhere the response keeps the recorded
    // one's gain for a low note.
    juce::WavAudioFormat format;
    const auto pairAt = [&format] (double sampleRate)
    {
        auto convolution = std::make_unique<OndrixDoubleIRConvolution>();
        convolution->prepare ({ sampleRate, 256, 1 });
        convolution->setIRs (MordyxImpulses::cabinetIrA_wav, (size_t) MordyxImpulses::cabinetIrA_wavSize,
                             MordyxImpulses::cabinetIrB_wav, (size_t) MordyxImpulses::cabinetIrB_wavSize, format);
        convolution->mix = 0.3f;
        convolution->setNewMixedImpulseResponseBuffer();
        convolution->installPendingBlend();
        return convolution;
    };

    const auto responseOf = [] (OndrixConvolution& convolution, int length)
    {
        juce::AudioBuffer<float> impulse (1, length);
        impulse.clear();
        impulse.setSample (0, 0, 1.0f);

        for (auto start = 0; start < length; start += 256)
        {
            // Blocks of 256 walk the buffer in place. The last block is shorter when length is not
            // a multiple of 256, e.g. 125 samples at 96 kHz, where length is 26749.
            juce::dsp::AudioBlock<float> block (impulse.getArrayOfWritePointers(), 1, (size_t) start, (size_t) juce::jmin (256, length - start));
            convolution.processSafe (juce::dsp::ProcessContextReplacing<float> (block));
        }

        return impulse;
    };

    const auto recorded = pairAt (44100.0);
    const auto recordedResponse = responseOf (*recorded, 12288);

    juce::dsp::Convolution plain;
    // JUCE's convolution gets a copy of the same blended response, with normalisation on and no
    // trimming.
    plain.loadImpulseResponse (juce::AudioBuffer<float> (recorded->getImpulseResponse()), 44100.0,
                               juce::dsp::Convolution::Stereo::no, juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::yes);
    plain.prepare ({ 44100.0, 256, 1 });
    juce::AudioBuffer<float> plainResponse (1, 12288);
    plainResponse.clear();
    plainResponse.setSample (0, 0, 1.0f);
    // 12288 is 48 blocks of 256, so every block here is full.
    for (auto start = 0; start < 12288; start += 256)
    {
        juce::dsp::AudioBlock<float> block (plainResponse.getArrayOfWritePointers(), 1, (size_t) start, 256);
        plain.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    const auto tolerance = 1.0e-5f * plainResponse.getMagnitude (0, 0, 12288);
    for (auto i = 0; i < 12288; ++i)
        ASSERT_NEAR (recordedResponse.getSample (0, i), plainResponse.getSample (0, i), tolerance) << "tap " << i;

    const auto gainAt220Hz = [] (const juce::AudioBuffer<float>& response, double sampleRate)
    {
        std::complex<double> sum;
        for (auto i = 0; i < response.getNumSamples(); ++i)
            sum += (double) response.getSample (0, i) * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * 220.0 * i / sampleRate);
        return std::abs (sum);
    };

    const auto recordedGain = gainAt220Hz (recordedResponse, 44100.0);
    // Keeps the ratio below from dividing by a near-zero gain.
    ASSERT_GT (recordedGain, 0.01);

    for (const auto sampleRate : { 22050.0, 96000.0, 192000.0 })
    {
        const auto resampled = pairAt (sampleRate);
        // About 0.279 s at every rate, e.g. 6144 samples at 22.05 kHz.
        const auto length = (int) (12288 * sampleRate / 44100.0);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (gainAt220Hz (responseOf (*resampled, length), sampleRate) / recordedGain), 0.0, 0.2) << sampleRate;
    }
}
