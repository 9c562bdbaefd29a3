#include "dsp/PitchDetector.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

// The detector hears generated notes whose fundamentals are known exactly:
// sines, sums of harmonics with a weak fundamental under a strong second and
// third (the shape that fools a tuner into an octave or a fifth), and
// Karplus-Strong strings. Most carry white noise 40 dB below the note.
namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr double leadIn = 0.2;

struct Note
{
    const char* name;
    double frequency;
};

// The standard equal-tempered frequencies (A4 = 440 Hz).
const Note pluckedNotes[] = {
    { "B0", 30.87 }, { "E1", 41.20 }, { "B1", 61.74 }, { "E2", 82.41 }, { "A2", 110.00 }, { "D3", 146.83 }, { "G3", 196.00 }, { "B3", 246.94 }, { "E4", 329.63 }, { "E5", 659.26 }, { "E6", 1318.51 }
};

double cents (double frequency, double reference)
{
    return 1200.0 * std::log2 (frequency / reference);
}

struct Signal
{
    std::vector<float> samples;
    double frequency;
};

// A note starting after leadIn seconds of silence; level(t) shapes each
// harmonic's amplitude over the note's time t.
Signal harmonicNote (double frequency, double sampleRate, double seconds, const std::function<double (int, double)>& level)
{
    const auto onset = (int) (leadIn * sampleRate);
    std::vector<float> samples ((size_t) (onset + seconds * sampleRate));
    juce::Random random (juce::roundToInt (frequency * 100.0));

    for (auto harmonic = 1; harmonic <= 24 && harmonic * frequency < 0.4 * sampleRate; ++harmonic)
    {
        const auto phase = twoPi * random.nextDouble();
        for (auto i = onset; i < (int) samples.size(); ++i)
        {
            const auto t = (i - onset) / sampleRate;
            samples[(size_t) i] += (float) (level (harmonic, t) * std::sin (twoPi * harmonic * frequency * t + phase));
        }
    }

    return { samples, frequency };
}

double weakFundamentalShape (int harmonic)
{
    static const double shape[] = { 0.25, 1.0, 0.8, 0.5, 0.4, 0.3 };
    return harmonic <= 6 ? shape[harmonic - 1] : 1.5 / harmonic;
}

Signal sine (double frequency, double sampleRate, double seconds)
{
    return harmonicNote (frequency, sampleRate, seconds, [] (int harmonic, double)
                         { return harmonic == 1 ? 0.3 : 0.0; });
}

Signal steadyHarmonics (double frequency, double sampleRate, double seconds)
{
    return harmonicNote (frequency, sampleRate, seconds, [] (int harmonic, double)
                         { return 0.1 * weakFundamentalShape (harmonic); });
}

// Struck at once, the upper harmonics dying away faster, like a string.
Signal pluckedHarmonics (double frequency, double sampleRate, double seconds, double decay = 1.2)
{
    return harmonicNote (frequency, sampleRate, seconds, [decay] (int harmonic, double t)
                         { return 0.1 * weakFundamentalShape (harmonic) * std::exp (-t * std::pow (harmonic, 0.7) / decay); });
}

// A Karplus-Strong string: a delay line of whole samples whose loop smooths
// with symmetric taps (a delay of exactly one sample more at every
// frequency), so every partial is a whole multiple of
// sampleRate / (delay + 1), the nearest such to the note. The pick's noise
// burst is softened by a 3 kHz one-pole low-pass, as pickups and cable soften
// a real one.
Signal karplusStrong (double frequency, double sampleRate, double seconds)
{
    const auto onset = (int) (leadIn * sampleRate);
    const auto delay = (int) std::lround (sampleRate / frequency - 1.0);
    const auto smoothing = 1.0 - std::exp (-twoPi * 3000.0 / sampleRate);
    const auto side = 0.05, loss = 0.9998;
    std::vector<double> string ((size_t) (seconds * sampleRate));
    juce::Random random (delay);
    auto pick = 0.0;

    for (size_t i = 0; i < (size_t) delay + 2; ++i)
        string[i] = pick += smoothing * (random.nextDouble() * 2.0 - 1.0 - pick);

    // A pickup passes no DC, which the loop would otherwise keep forever.
    const auto mean = std::accumulate (string.begin(), string.begin() + delay + 2, 0.0) / (delay + 2);
    std::for_each (string.begin(), string.begin() + delay + 2, [mean] (double& value)
                   { value -= mean; });

    for (auto i = (size_t) delay + 2; i < string.size(); ++i)
        string[i] = loss * (side * string[i - (size_t) delay] + (1.0 - 2.0 * side) * string[i - (size_t) delay - 1] + side * string[i - (size_t) delay - 2]);

    std::vector<float> samples ((size_t) onset + string.size());
    for (size_t i = 0; i < string.size(); ++i)
        samples[(size_t) onset + i] = (float) (0.3 * string[i]);

    return { samples, sampleRate / (delay + 1) };
}

// Uniform white noise of the given RMS over the whole signal, lead-in included.
void addNoise (std::vector<float>& samples, double rms, int seed)
{
    juce::Random random (seed);
    const auto peak = rms * std::sqrt (3.0);

    for (auto& sample : samples)
        sample += (float) (peak * (random.nextDouble() * 2.0 - 1.0));
}

// Noise 40 dB under the note's RMS over its first half second.
void addNoiseBelowTheNote (Signal& signal, double sampleRate)
{
    const auto onset = (size_t) (leadIn * sampleRate);
    const auto length = (size_t) (0.5 * sampleRate);
    auto squares = 0.0;

    for (size_t i = onset; i < onset + length; ++i)
        squares += (double) signal.samples[i] * signal.samples[i];

    addNoise (signal.samples, 0.01 * std::sqrt (squares / (double) length), 7);
}

struct Reading
{
    double time; // seconds after the note's onset, at the end of the audio heard
    std::optional<double> frequency;
};

// Asks for the pitch every 10 ms of audio, as a reader thread would.
std::vector<Reading> listen (const std::vector<float>& samples, double sampleRate)
{
    PitchDetector detector (sampleRate);
    const auto hop = (int) (sampleRate / 100.0);
    std::vector<Reading> readings;

    for (auto start = 0; start < (int) samples.size(); start += hop)
    {
        const auto count = std::min (hop, (int) samples.size() - start);
        detector.push (samples.data() + start, count);
        readings.push_back ({ (start + count) / sampleRate - leadIn, detector.pitch() });
    }

    return readings;
}

class PitchDetectorAtRate : public testing::TestWithParam<double>
{
protected:
    double sampleRate() const { return GetParam(); }
};
} // namespace

TEST_P (PitchDetectorAtRate, SteadyNotesReadWithinOneCent)
{
    const double frequencies[] = { 30.0, 30.87, 41.2, 55.0, 82.41, 110.0, 196.0, 329.63, 440.0, 659.26, 987.77, 1318.51, 1400.0 };
    const std::pair<const char*, Signal (*) (double, double, double)> shapes[] = { { "sine", sine }, { "harmonics", steadyHarmonics } };

    for (const auto frequency : frequencies)
        for (const auto& [shapeName, make] : shapes)
        {
            SCOPED_TRACE (testing::Message() << shapeName << " at " << frequency << " Hz");
            auto signal = make (frequency, sampleRate(), 1.2);
            addNoiseBelowTheNote (signal, sampleRate());

            for (const auto& reading : listen (signal.samples, sampleRate()))
                if (reading.time >= 0.3)
                {
                    ASSERT_TRUE (reading.frequency.has_value()) << "at " << reading.time << " s";
                    ASSERT_NEAR (cents (*reading.frequency, frequency), 0.0, 1.0) << "at " << reading.time << " s";
                }
        }
}

// From the attack on, every reading names the note played (never an octave or
// a fifth away); within 150 ms (300 ms under 80 Hz) the readings settle within
// a cent and stay there while the note rings.
TEST_P (PitchDetectorAtRate, PluckedNotesSettleQuicklyOnTheRightNote)
{
    const std::pair<const char*, Signal (*) (double, double, double)> plucks[] = { { "harmonics", [] (double f, double rate, double seconds)
                                                                                     { return pluckedHarmonics (f, rate, seconds); } },
                                                                                   { "string", karplusStrong } };

    for (const auto& note : pluckedNotes)
        for (const auto& [pluckName, make] : plucks)
        {
            SCOPED_TRACE (testing::Message() << pluckName << " " << note.name);
            auto signal = make (note.frequency, sampleRate(), 1.0);
            addNoiseBelowTheNote (signal, sampleRate());

            const auto settleLimit = note.frequency >= 80.0 ? 0.15 : 0.3;
            const auto horizon = settleLimit + 0.3;
            auto settledAt = -1.0;

            for (const auto& reading : listen (signal.samples, sampleRate()))
            {
                if (reading.time > horizon)
                    break;

                if (reading.frequency.has_value())
                {
                    ASSERT_NEAR (cents (*reading.frequency, signal.frequency), 0.0, 50.0) << "at " << reading.time << " s";
                }

                const auto settled = reading.frequency.has_value() && std::abs (cents (*reading.frequency, signal.frequency)) <= 1.0;
                if (! settled)
                    settledAt = -1.0;
                else if (settledAt < 0.0)
                    settledAt = reading.time;
            }

            ASSERT_GE (settledAt, 0.0) << "never settled";
            EXPECT_LE (settledAt, settleLimit);
        }
}

TEST_P (PitchDetectorAtRate, NothingReadsForSilenceOrNoiseAlone)
{
    for (const auto decibels : { -200.0, -60.0, -40.0, -20.0, -6.0 })
    {
        SCOPED_TRACE (testing::Message() << "noise at " << decibels << " dBFS");
        std::vector<float> samples ((size_t) (2.0 * sampleRate()));
        if (decibels > -100.0)
            addNoise (samples, std::pow (10.0, decibels / 20.0), 11);

        for (const auto& reading : listen (samples, sampleRate()))
            ASSERT_FALSE (reading.frequency.has_value()) << "read " << *reading.frequency << " Hz at " << reading.time << " s";
    }
}

// A note stopped by the hand, into silence or into the input's hiss, and one
// left to ring out naturally past -100 dBFS.
TEST_P (PitchDetectorAtRate, NothingReadsOnceANoteHasDied)
{
    struct Ending
    {
        const char* name;
        bool damped;
        bool hiss;
    };

    for (const auto& ending : { Ending { "damped into silence", true, false }, Ending { "damped into hiss", true, true }, Ending { "rung out", false, false } })
    {
        SCOPED_TRACE (ending.name);
        auto signal = pluckedHarmonics (110.0, sampleRate(), 5.0, 0.3);
        const auto onset = (size_t) (leadIn * sampleRate());

        if (ending.damped)
            for (size_t i = onset + (size_t) (0.5 * sampleRate()); i < signal.samples.size(); ++i)
                signal.samples[i] *= (float) std::max (0.0, 1.0 - ((double) (i - onset) / sampleRate() - 0.5) / 0.02);

        auto lastAudible = signal.samples.size();
        while (lastAudible > 0 && std::abs (signal.samples[lastAudible - 1]) < 1.0e-5f)
            --lastAudible;

        if (ending.hiss)
            addNoiseBelowTheNote (signal, sampleRate());

        auto heardTheNote = false;
        for (const auto& reading : listen (signal.samples, sampleRate()))
        {
            heardTheNote = heardTheNote || reading.frequency.has_value();
            if (reading.time > ((double) lastAudible - (double) onset) / sampleRate() + 0.2)
            {
                ASSERT_FALSE (reading.frequency.has_value()) << "read " << *reading.frequency << " Hz at " << reading.time << " s";
            }
        }

        EXPECT_TRUE (heardTheNote);
    }
}

TEST_P (PitchDetectorAtRate, ResetForgetsTheNote)
{
    const auto signal = sine (110.0, sampleRate(), 0.5);
    PitchDetector detector (sampleRate());
    detector.push (signal.samples.data(), (int) signal.samples.size());
    ASSERT_TRUE (detector.pitch().has_value());

    detector.reset();
    EXPECT_FALSE (detector.pitch().has_value());
}

INSTANTIATE_TEST_SUITE_P (PitchDetectorRates, PitchDetectorAtRate, testing::Values (44100.0, 48000.0, 96000.0), [] (const auto& info)
                          { return std::to_string ((int) info.param) + "Hz"; });
