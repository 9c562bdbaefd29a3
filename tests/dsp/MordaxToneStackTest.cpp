/*
 * Checks makeFilter's coefficient rules: no build below 1000 Hz, frequency clamped to half the
 * rate, a flat peak there, and each filter type's response. It then checks the tone stack on the
 * processor's real parameter tree: which banks each knob rebuilds, where the bass corner goes and
 * the line printed for it. Magnitudes come from each bank's coefficients at a given frequency, and
 * rebuilds are caught by comparing raw coefficient arrays exactly. Printed lines are captured from
 * standard output around initialise or a block.
 */
#include "dsp/MordaxToneStack.h"
#include "engine/MordaxAudioProcessor.h"
#include "support/ParameterAccess.h"

#include <gtest/gtest.h>

namespace
{
double magnitudeDb (const FilterBank& bank, double frequency, double sampleRate)
{
    // The -200 dB floor turns a zero magnitude into a finite number the comparisons can use.
    return juce::Decibels::gainToDecibels (bank.state->getMagnitudeForFrequency (frequency, sampleRate), -200.0);
}

std::vector<float> coefficientsOf (const FilterBank& bank)
{
    // A copy, so it can be compared with == after the bank changes.
    const auto* raw = bank.state->getRawCoefficients();
    return { raw, raw + bank.state->coefficients.size() };
}

// What reached standard output since CaptureStdout, once the printer has
// written every line posted so far.
std::string capturedLines()
{
    juce::SharedResourcePointer<BassLinePrinter> printer;
    // A failed wait fails the test, but the capture is still ended and returned, so the next
    // CaptureStdout starts from a closed capture.
    EXPECT_TRUE (printer->waitUntilWritten (5000));
    return testing::internal::GetCapturedStdout();
}

// The tone stack on a real parameter tree, prepared at 44.1 kHz.
class ToneStack : public testing::Test
{
protected:
    void SetUp() override
    {
        testing::internal::CaptureStdout();
        toneStack.initialise ({ rate, 64, 2 });
        // With the knobs at their defaults, initialise prints the bass corner once, at 300.
        EXPECT_EQ (capturedLines(), "new bass freq: 300\n");
    }

    // Processes one block and returns what it printed.
    std::string processBlock()
    {
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::dsp::AudioBlock<float> block (buffer);

        testing::internal::CaptureStdout();
        toneStack.process (juce::dsp::ProcessContextReplacing<float> (block));
        return capturedLines();
    }

    static constexpr double rate = 44100.0;
    // Declared before toneStack, so the parameter tree it passes exists when the tone stack is
    // built.
    MordaxAudioProcessor processor;
    MordaxToneStack toneStack { processor.parameters };
};
} // namespace

TEST (MakeFilter, RatesBelow1000LeaveTheBankUnchanged)
{
    FilterBank bank;
    makeFilter (bank, peak, 48000.0, 1000.0f, 6.0f, 1.0f);
    const auto before = coefficientsOf (bank);

    // 999 Hz and 0 Hz both fall below the limit, so neither call touches the peak built at 48 kHz.
    makeFilter (bank, peak, 999.0, 100.0f, -6.0f, 1.0f);
    makeFilter (bank, highPass, 0.0, 100.0f, 0.0f, 0.7f);

    EXPECT_EQ (coefficientsOf (bank), before);
    EXPECT_NEAR (magnitudeDb (bank, 1000.0, 48000.0), 6.0, 1.0e-3);
}

// A peak at or above half the rate is written flat whatever its frequency,
// so it cannot show the clamp; the other three types do.
TEST (MakeFilter, FrequencyIsClampedToHalfTheRate)
{
    for (const auto type : { lowShelf, highShelf, highPass })
    {
        FilterBank clamped, atNyquist;
        // At 8 kHz half the rate is 4 kHz, so asking for 7 kHz must give the same bank as asking
        // for 4 kHz.
        makeFilter (clamped, type, 8000.0, 7000.0f, 6.0f, 0.5f);
        makeFilter (atNyquist, type, 8000.0, 4000.0f, 6.0f, 0.5f);

        EXPECT_EQ (coefficientsOf (clamped), coefficientsOf (atNyquist)) << "type " << type;
    }
}

TEST (MakeFilter, PeakAtHalfTheRateIsFlatAndStable)
{
    struct Case
    {
        double sampleRate;
        float frequency;
        float gainDb;
        float q;
    };

    // The air boost at every rate that puts 7 kHz at or above half the rate,
    // and the mid peak at the lowest rate.
    const Case cases[] {
        { 8000.0, 7000.0f, 6.0f, 0.5f },
        { 11025.0, 7000.0f, 6.0f, 0.5f },
        { 11025.0, 7000.0f, 0.1f, 0.5f },
        { 12000.0, 7000.0f, 3.0f, 0.5f },
        { 14000.0, 7000.0f, 6.0f, 0.5f },
        { 1200.0, 700.0f, -12.0f, 1.2f },
    };

    for (const auto& c : cases)
    {
        FilterBank bank;
        makeFilter (bank, peak, c.sampleRate, c.frequency, c.gainDb, c.q);

        // Both poles strictly inside the unit circle.
        const auto a1 = bank.state->getRawCoefficients()[3];
        const auto a2 = bank.state->getRawCoefficients()[4];
        EXPECT_LT (std::abs (a2), 1.0f) << c.sampleRate << " Hz, " << c.gainDb << " dB";
        // Together with |a2| < 1, this is the usual stability triangle for a second-order
        // denominator.
        EXPECT_LT (std::abs (a1), 1.0f + a2) << c.sampleRate << " Hz, " << c.gainDb << " dB";

        // 5 %, 25 % and 45 % of the rate, e.g. 400, 2000 and 3600 Hz at 8 kHz.
        for (const auto fraction : { 0.05, 0.25, 0.45 })
            EXPECT_NEAR (magnitudeDb (bank, fraction * c.sampleRate, c.sampleRate), 0.0, 1.0e-3) << c.sampleRate << " Hz";
    }
}

TEST (MakeFilter, BuildsEachTypeWithTheGivenSettings)
{
    FilterBank bank;

    // The 12 dB gain passed to the high-pass does not show. With a Q of 0.7071 the corner sits at
    // -3.01 dB, and a decade below, at 30 Hz, the response is more than 35 dB down.
    makeFilter (bank, highPass, 44100.0, 300.0f, 12.0f, 0.7071f);
    EXPECT_NEAR (magnitudeDb (bank, 300.0, 44100.0), -3.01, 0.05);
    EXPECT_LT (magnitudeDb (bank, 30.0, 44100.0), -35.0);

    makeFilter (bank, lowShelf, 44100.0, 300.0f, 6.0f, 0.7f);
    // 10 Hz and 10 kHz lie far enough from the 300 Hz corner to read the shelf's full gain and its
    // flat side.
    EXPECT_NEAR (magnitudeDb (bank, 10.0, 44100.0), 6.0, 0.05);
    EXPECT_NEAR (magnitudeDb (bank, 10000.0, 44100.0), 0.0, 0.05);

    makeFilter (bank, highShelf, 44100.0, 1200.0f, -6.0f, 0.7f);
    EXPECT_NEAR (magnitudeDb (bank, 18000.0, 44100.0), -6.0, 0.1);
    EXPECT_NEAR (magnitudeDb (bank, 20.0, 44100.0), 0.0, 0.05);

    makeFilter (bank, peak, 44100.0, 700.0f, -9.0f, 1.2f);
    EXPECT_NEAR (magnitudeDb (bank, 700.0, 44100.0), -9.0, 0.01);
}

TEST_F (ToneStack, AllKnobsAtZeroLeaveEveryBankFlat)
{
    for (const auto* bank : { &toneStack.bassFilter, &toneStack.midFilter, &toneStack.highFilter, &toneStack.airCutFilter, &toneStack.airBoostFilter })
        for (const auto frequency : { 30.0, 300.0, 700.0, 1200.0, 7000.0, 15000.0 })
            EXPECT_NEAR (magnitudeDb (*bank, frequency, rate), 0.0, 1.0e-4) << frequency;
}

TEST_F (ToneStack, AirRebuildsOnlyTheTwoAirBanks)
{
    const auto bass = coefficientsOf (toneStack.bassFilter);
    const auto mid = coefficientsOf (toneStack.midFilter);
    const auto high = coefficientsOf (toneStack.highFilter);

    setParameter (processor, "ts-air", 6.0f);
    // No line is printed because the bass corner did not move.
    EXPECT_EQ (processBlock(), "");

    // One knob drives both air banks in opposite directions: a setting of 6 gives -6 dB at 300 Hz
    // and +6 dB at 7 kHz.
    EXPECT_NEAR (magnitudeDb (toneStack.airCutFilter, 300.0, rate), -6.0, 0.01);
    EXPECT_NEAR (magnitudeDb (toneStack.airBoostFilter, 7000.0, rate), 6.0, 0.01);
    EXPECT_EQ (coefficientsOf (toneStack.bassFilter), bass);
    EXPECT_EQ (coefficientsOf (toneStack.midFilter), mid);
    EXPECT_EQ (coefficientsOf (toneStack.highFilter), high);
}

TEST_F (ToneStack, BassKnobMovesTheShelfCornerAndReportsIt)
{
    struct Case
    {
        float low;
        const char* line;
        double corner;
    };

    // The three cases fit a corner of 300 − low × 100 / 12 Hz; e.g. 1 dB gives 291.667, printed to
    // six significant digits.
    const Case cases[] {
        { 12.0f, "new bass freq: 200\n", 200.0 },
        { 1.0f, "new bass freq: 291.667\n", 291.66666 },
        { -12.0f, "new bass freq: 400\n", 400.0 },
    };

    for (const auto& c : cases)
    {
        setParameter (processor, "ts-low", c.low);
        EXPECT_EQ (processBlock(), c.line);

        // A shelf is at half its gain at the corner and full gain far below.
        EXPECT_NEAR (magnitudeDb (toneStack.bassFilter, c.corner, rate), c.low / 2.0, 0.05) << c.low;
        EXPECT_NEAR (magnitudeDb (toneStack.bassFilter, 5.0, rate), c.low, 0.05) << c.low;
    }
}

TEST_F (ToneStack, MidAndHighFollowTheirKnobs)
{
    setParameter (processor, "ts-mid", -9.0f);
    setParameter (processor, "ts-high", 4.5f);
    processBlock();

    EXPECT_NEAR (magnitudeDb (toneStack.midFilter, 700.0, rate), -9.0, 0.01);
    // The high shelf reads half its 4.5 dB at its 1200 Hz corner and nearly all of it at 20 kHz,
    // with a looser tolerance there.
    EXPECT_NEAR (magnitudeDb (toneStack.highFilter, 1200.0, rate), 2.25, 0.05);
    EXPECT_NEAR (magnitudeDb (toneStack.highFilter, 20000.0, rate), 4.5, 0.2);
}

TEST_F (ToneStack, UnmovedKnobsRebuildNothing)
{
    // Coefficients planted from outside survive blocks in which no knob moves,
    // so a rebuild can only come from a change.
    makeFilter (toneStack.midFilter, peak, rate, 2000.0f, 9.0f, 1.0f);
    makeFilter (toneStack.bassFilter, lowShelf, rate, 100.0f, -9.0f, 1.0f);
    const auto mid = coefficientsOf (toneStack.midFilter);
    const auto bass = coefficientsOf (toneStack.bassFilter);

    EXPECT_EQ (processBlock(), "");
    // A second block shows that nothing is deferred to the next block either.
    EXPECT_EQ (processBlock(), "");

    EXPECT_EQ (coefficientsOf (toneStack.midFilter), mid);
    EXPECT_EQ (coefficientsOf (toneStack.bassFilter), bass);
}

TEST (MordaxToneStack, BelowAThousandHertzNothingIsBuiltButTheLineIsPrinted)
{
    MordaxAudioProcessor processor;
    MordaxToneStack toneStack { processor.parameters };
    // Taken before initialise from a bank nothing has built yet; the mid and air-boost banks below
    // are held to the same values.
    const auto untouched = coefficientsOf (toneStack.bassFilter);

    testing::internal::CaptureStdout();
    toneStack.initialise ({ 800.0, 64, 2 });
    EXPECT_EQ (capturedLines(), "new bass freq: 300\n");

    for (const auto* bank : { &toneStack.bassFilter, &toneStack.midFilter, &toneStack.airBoostFilter })
        EXPECT_EQ (coefficientsOf (*bank), untouched);
}

TEST (MordaxToneStack, EightKilohertzBuildsTheAirBoostAtHalfTheRate)
{
    MordaxAudioProcessor processor;
    MordaxToneStack toneStack { processor.parameters };
    // The air knob's normalised maximum. At 8 kHz it still cuts 6 dB at 300 Hz, as a setting of 6
    // does at 44.1 kHz.
    processor.parameters.getParameter ("ts-air")->setValueNotifyingHost (1.0f);

    testing::internal::CaptureStdout();
    toneStack.initialise ({ 8000.0, 64, 2 });
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::dsp::AudioBlock<float> block (buffer);
    toneStack.process (juce::dsp::ProcessContextReplacing<float> (block));
    // Only waits for the printer and ends the capture; the line itself is not checked here.
    capturedLines();

    // A peak at half the rate has no band left: the boost is exactly flat.
    EXPECT_EQ (coefficientsOf (toneStack.airBoostFilter), (std::vector<float> { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f }));
    EXPECT_NEAR (magnitudeDb (toneStack.airCutFilter, 300.0, 8000.0), -6.0, 0.01);
}
