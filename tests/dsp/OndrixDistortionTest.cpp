#include "dsp/MordaxPreamp.h"

#include <gtest/gtest.h>

TEST (OndrixDistortion, ShapingCurveAtItsKneesAndLimits)
{
    struct Case
    {
        float input;
        float output;
    };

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

    for (const auto& c : cases)
        EXPECT_NEAR (OndrixDistortion::shape (c.input), c.output, 1.0e-6f) << "x = " << c.input;

    // The knees join the straight part and the limits without a step, and the
    // curve never turns back.
    for (const auto knee : { -1.7f, -0.3f, 0.9f, 1.1f })
        EXPECT_NEAR (OndrixDistortion::shape (knee - 1.0e-4f), OndrixDistortion::shape (knee + 1.0e-4f), 3.0e-4f) << "knee " << knee;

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
    // t * t / d with d = 2 * (0.9f - 1.1f) in float, which is not -0.4.
    const auto t = 1.05f - 0.9f;
    const auto expected = t * t / (2.0f * (0.9f - 1.1f)) + t + 0.9f;
    EXPECT_EQ (OndrixDistortion::shape (1.05f), expected);
}

TEST (MordaxPreamp, DriveSetsTheBlendPositionOfBothColourings)
{
    struct Case
    {
        float drive;
        float mix;
    };

    const Case cases[] { { 0.0f, 0.01f }, { 0.05f, 0.01f }, { 2.0f, 0.2f }, { 5.0f, 0.5f }, { 9.9f, 0.99f }, { 12.0f, 0.99f }, { 20.0f, 0.99f } };

    for (const auto& c : cases)
    {
        MordaxPreamp preamp;
        preamp.setGain (c.drive);

        EXPECT_FLOAT_EQ (preamp.gain, c.drive);
        EXPECT_NEAR (preamp.convolutionMix, c.mix, 1.0e-6f) << "drive " << c.drive;
        EXPECT_EQ (preamp.preConvolution.mix, preamp.convolutionMix);
        EXPECT_EQ (preamp.postConvolution.mix, preamp.convolutionMix);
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
        preamp.finishLoading();

        const auto expected = (int) (2205.0 / (44100.0 / sampleRate));
        EXPECT_EQ (preamp.preConvolution.getCurrentIRSize(), expected) << sampleRate;
        EXPECT_EQ (preamp.postConvolution.getCurrentIRSize(), expected) << sampleRate;

        // A loud input comes out bounded and without NaNs.
        juce::AudioBuffer<float> buffer (2, 128);
        for (auto i = 0; i < 128; ++i)
            for (auto channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, i, std::sin (0.05f * (float) i));

        juce::dsp::AudioBlock<float> block (buffer);
        preamp.process (juce::dsp::ProcessContextReplacing<float> (block));

        for (auto channel = 0; channel < 2; ++channel)
            for (auto i = 0; i < 128; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));
        EXPECT_GT (buffer.getMagnitude (0, 128), 0.01f);
    }
}
