/*
 * Tests two pieces of preamp code: the static OndrixDistortion::shape curve, and MordaxPreamp,
 * whose drive sets both the gain ahead of the shaper and the mix of its pre and post convolutions.
 * The curve is checked at fixed points, across its four knees for continuity, and over a sweep for
 * a steady rise. Preamp tests call initialise, then setGain, then installPendingBlends before
 * process, because setGain leaves its impulse responses pending until they are installed. The gain
 * test swaps the shaper for a straight line, which makes the path linear so that ratios of outputs
 * can be measured.
 */
#include "dsp/MordaxPreamp.h"

#include <gtest/gtest.h>

#include <array>

TEST (OndrixDistortion, ShapingCurveAtItsKneesAndLimits)
{
    struct Case
    {
        float input;
        float output;
    };

    // The curve is flat at -1 below -1.7 and at 1 above 1.1, is the identity between -0.3 and 0.9,
    // and bends at the knees. At 1.0 the positive knee gives t = 0.1 and 0.01 / -0.4 = -0.025, so
    // 0.1 + 0.9 - 0.025 = 0.975; at 1.1, t = 0.2 lands exactly on 1.0.
    const Case cases[] {
        { -5.0f, -1.0f },
        { -1.7f, -1.0f },
        { -1.0f, -0.825f },
        { -0.3f, -0.3f },
        { 0.0f, 0.0f },
        { 0.5f, 0.5f },
        { 0.9f, 0.9f },
        { 1.0f, 0.975f },
        { 1.1f, 1.0f },
        { 7.0f, 1.0f },
    };

    // In the knee loop that follows, points 1e-4 either side of a knee differ by at most 2e-4 when
    // the slope is at most one, which is inside the 3e-4 allowed, so only a step fails.
    for (const auto& c : cases)
        EXPECT_NEAR (OndrixDistortion::shape (c.input), c.output, 1.0e-6f) << "x = " << c.input;

    // The knees join the straight part and the limits without a step, and the
    // curve never turns back.
    for (const auto knee : { -1.7f, -0.3f, 0.9f, 1.1f })
        EXPECT_NEAR (OndrixDistortion::shape (knee - 1.0e-4f), OndrixDistortion::shape (knee + 1.0e-4f), 3.0e-4f) << "knee " << knee;

    // Stepping by 0.001 from -3 to 3 crosses all four knees and both flat limits; ASSERT_GE lets
    // the flat parts repeat a value but stops at the first fall.
    auto previous = OndrixDistortion::shape (-3.0f);
    for (auto x = -3.0f; x < 3.0f; x += 0.001f)
    {
        const auto y = OndrixDistortion::shape (x);
        ASSERT_GE (y, previous) << "x = " << x;
        previous = y;
    }
}

TEST (OndrixDistortion, PositiveKneeUsesTheSinglePrecisionDivisor)
{
    // t * t / d with d = 2 * (0.9f - 1.1f) in float, -0.4000001, not -0.4.
    // The two divisors round to different results only at some inputs; these
    // are such inputs.
    volatile auto lower = 0.9f, upper = 1.1f;
    // volatile stops the compiler from folding 2 * (0.9f - 1.1f) into a constant, so the divisor
    // comes from a float subtraction carried out at run time.
    const auto singlePrecision = 2.0f * (lower - upper);

    for (const auto x : { 0.902764261f, 0.903609633f, 0.904207408f })
    {
        const auto t = x - 0.9f;
        const auto expected = t * t / singlePrecision + t + 0.9f;
        // This guards against a pass that proves nothing: if an input rounds alike under both
        // divisors, it cannot show which divisor shape uses.
        ASSERT_NE (expected, t * t / -0.4f + t + 0.9f) << "x = " << x << " cannot tell the divisors apart";
        // The check uses exact equality and no tolerance, because the two candidate results may
        // differ only in their last bits.
        EXPECT_EQ (OndrixDistortion::shape (x), expected) << "x = " << x;
    }
}

TEST (OndrixDistortion, GainAheadOfTheShaperFollowsTheDrive)
{
    // With a straight line in place of the curve the preamp is linear, so the
    // gain ahead of the shaper is the ratio of its output to that of the same
    // preamp with a gain of one there: (drive + 1) x 750.
    struct Case
    {
        float drive;
        float gain;
    };

    // Drive 0 gives 1 x 750, drive 2 gives 3 x 750 = 2250, and drive 20 gives 21 x 750 = 15750.
    const Case cases[] { { 0.0f, 750.0f }, { 2.0f, 2250.0f }, { 20.0f, 15750.0f } };
    const auto straight = [] (float x)
    { return x; };

    for (const auto& c : cases)
    {
        std::array<juce::AudioBuffer<float>, 2> outputs;

        // There are two runs per drive: index 0 keeps the preGain that the drive set, and index 1
        // replaces it with 1 / (drive + 1). Everything else, including the impulses fed in, is the
        // same.
        for (auto unity : { false, true })
        {
            MordaxPreamp preamp;
            preamp.initialise ({ 48000.0, 256, 2 });
            preamp.setGain (c.drive);
            preamp.installPendingBlends();
            // The straight line keeps the path linear, so the output scales exactly with the gain
            // ahead of the shaper.
            preamp.shaper = straight;

            if (unity)
                preamp.preGain = 1.0f / (c.drive + 1.0f);

            auto& buffer = outputs[unity ? 1 : 0];
            buffer.setSize (2, 256);
            buffer.clear();
            // The two channels get impulses of different size at different times, which checks
            // that each channel receives the same gain.
            buffer.setSample (0, 3, 1.0e-3f);
            buffer.setSample (1, 40, -2.0e-3f);
            juce::dsp::AudioBlock<float> block (buffer);
            preamp.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        const auto& staged = outputs[0];
        const auto& unity = outputs[1];
        // A silent unity run would let every later comparison pass trivially.
        ASSERT_GT (unity.getMagnitude (0, 256), 1.0e-6f);

        // The tolerance is 0.1% of the staged output's channel 0 peak, so it grows with the drive.
        for (auto channel = 0; channel < 2; ++channel)
            for (auto i = 0; i < 256; ++i)
                ASSERT_NEAR (staged.getSample (channel, i), c.gain * unity.getSample (channel, i), 1.0e-3f * staged.getMagnitude (0, 256))
                    << "drive " << c.drive << ", channel " << channel << ", sample " << i;
    }
}

TEST (MordaxPreamp, DriveSetsTheBlendPositionOfBothColourings)
{
    struct Case
    {
        float drive;
        float mix;
    };

    // The mix is drive / 10 held between 0.01 and 0.99: drive 0.05 gives 0.005, which is raised to
    // 0.01, and drive 9.9 and above gives 0.99.
    const Case cases[] { { 0.0f, 0.01f }, { 0.05f, 0.01f }, { 2.0f, 0.2f }, { 5.0f, 0.5f }, { 9.9f, 0.99f }, { 12.0f, 0.99f }, { 20.0f, 0.99f } };

    for (const auto& c : cases)
    {
        MordaxPreamp preamp;
        preamp.setGain (c.drive);

        EXPECT_FLOAT_EQ (preamp.gain, c.drive);
        EXPECT_NEAR (preamp.convolutionMix, c.mix, 1.0e-6f) << "drive " << c.drive;
        EXPECT_EQ (preamp.preConvolution.mix, preamp.convolutionMix);
        EXPECT_EQ (preamp.postConvolution.mix, preamp.convolutionMix);
        // The preamp was never initialised, yet setGain alone leaves new impulse responses pending
        // in both convolutions.
        EXPECT_TRUE (preamp.preConvolution.hasPendingImpulseResponse());
        EXPECT_TRUE (preamp.postConvolution.hasPendingImpulseResponse());
    }
}

TEST (MordaxPreamp, PreparationLoadsTheEmbeddedColouringsAtTheProcessingRate)
{
    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        MordaxPreamp preamp;
        preamp.initialise ({ sampleRate, 128, 2 });
        preamp.setGain (2.0f);
        preamp.installPendingBlends();

        // This is 2205 samples at 44.1 kHz scaled to the rate: 2205 at 44100, 2400 at 48000 and
        // 4800 at 96000.
        const auto expected = (int) (2205.0 / (44100.0 / sampleRate));
        EXPECT_EQ (preamp.preConvolution.getCurrentIRSize(), expected) << sampleRate;
        EXPECT_EQ (preamp.postConvolution.getCurrentIRSize(), expected) << sampleRate;

        // A loud input comes out bounded and without NaNs.
        juce::AudioBuffer<float> buffer (2, 128);
        // A full-scale sine goes to both channels; the checks below require every output sample to
        // be finite and the channel 0 peak to be above 0.01.
        for (auto i = 0; i < 128; ++i)
            for (auto channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, i, std::sin (0.05f * (float) i));

        juce::dsp::AudioBlock<float> block (buffer);
        preamp.process (juce::dsp::ProcessContextReplacing<float> (block));

        for (auto channel = 0; channel < 2; ++channel)
            for (auto i = 0; i < 128; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));
        // This rules out a preamp that passes the finiteness check by putting out silence.
        EXPECT_GT (buffer.getMagnitude (0, 128), 0.01f);
    }
}
