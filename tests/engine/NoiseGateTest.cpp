#include "engine/ChainFixture.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 64;

int at (double seconds)
{
    return (int) std::lround (seconds * rate);
}

// A guitar between songs: hiss (at -60 dBFS unless told) all along, and
// notes plucked at -12 dBFS peak that ring for a while and are then damped by
// the hand.
struct Take
{
    struct Note
    {
        double frequency;
        double start;
        double ringing;
    };

    Take (double seconds, std::vector<Note> notesToPlay, double decaySeconds = 0.4, float hissDecibels = -60.0f)
        : samples ((size_t) at (seconds)), notes (std::move (notesToPlay))
    {
        juce::Random random (17);
        const auto hissLevel = juce::Decibels::decibelsToGain (hissDecibels) * std::sqrt (3.0f);

        for (auto& sample : samples)
            sample = hissLevel * (2.0f * random.nextFloat() - 1.0f);

        for (const auto& note : notes)
        {
            const auto first = at (note.start);
            const auto length = at (note.ringing);
            const auto damping = at (0.01);
            std::vector<float> string ((size_t) (length + damping));

            // Partials of falling strength that die away faster the higher
            // they are, as on a plucked string.
            for (auto k = 1; k <= 12; ++k)
            {
                const auto phase = random.nextDouble() * juce::MathConstants<double>::twoPi;

                for (size_t i = 0; i < string.size(); ++i)
                {
                    const auto t = (double) i / rate;
                    string[i] += (float) (std::exp (-t * (1.0 + 0.4 * k) / decaySeconds) / k * std::sin (juce::MathConstants<double>::twoPi * note.frequency * k * t + phase));
                }
            }

            const auto peak = juce::FloatVectorOperations::findMaximum (string.data(), (int) string.size());
            const auto scale = juce::Decibels::decibelsToGain (-12.0f) / peak;

            for (size_t i = 0; i < string.size(); ++i)
            {
                const auto hand = i < (size_t) length ? 1.0f : 1.0f - (float) (i - (size_t) length) / (float) damping;
                samples[(size_t) first + i] += scale * hand * string[i];
            }
        }
    }

    std::vector<float> samples;
    std::vector<Note> notes;
};

// The take through the amp, stereo, with what the gate's gain stood at after
// every block.
struct Played
{
    std::vector<float> output;
    std::vector<float> gateGains;
    std::size_t allocations = 0;
};

Played play (const Take& take, bool gateOn, float threshold = -50.0f)
{
    Chain chain (blockSize, rate);
    setParameter (chain.processor, "gate-on", gateOn ? 1.0f : 0.0f);
    setParameter (chain.processor, "gate-threshold", threshold);

    Played played;
    const auto total = (int) take.samples.size();
    played.output.resize ((size_t) total);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto start = 0; start + blockSize <= total; start += blockSize)
    {
        for (auto channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, take.samples.data() + start, blockSize);

        {
            const ScopedAllocationCount allocations;
            chain.processor.processBlock (buffer, midi);
            played.allocations += allocations.count();
        }

        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize, played.output.begin() + start);
        played.gateGains.push_back (chain.processor.getGateGain());
    }

    return played;
}

float rmsDecibels (const std::vector<float>& samples, int from, int to)
{
    auto sum = 0.0;

    for (auto i = from; i < to; ++i)
        sum += (double) samples[(size_t) i] * samples[(size_t) i];

    return juce::Decibels::gainToDecibels ((float) std::sqrt (sum / (to - from)), -200.0f);
}
} // namespace

TEST (NoiseGate, HissBetweenNotesGoesWhileEachPluckPassesWhole)
{
    // Low E, A and high E, each rung out for a second and then damped.
    const Take take (8.5, { { 82.41, 0.5, 1.0 }, { 110.0, 3.0, 1.0 }, { 329.63, 5.5, 1.0 } });
    const auto open = play (take, false);
    const auto gated = play (take, true);

    for (const auto& note : take.notes)
    {
        SCOPED_TRACE (note.frequency);
        const auto pluck = at (note.start);

        // The hiss after the note has been damped, once the gate has had
        // time to close, down by at least 40 dB.
        const auto quietFrom = at (note.start + note.ringing + 0.6);
        const auto quietTo = at (note.start + note.ringing + 1.4);
        EXPECT_LT (rmsDecibels (gated.output, quietFrom, quietTo), rmsDecibels (open.output, quietFrom, quietTo) - 40.0f);

        // The attack as without the gate: the first 5 ms carry the same
        // energy, and from 2 ms on the same samples within the hiss's
        // share of them.
        EXPECT_NEAR (rmsDecibels (gated.output, pluck, pluck + at (0.005)), rmsDecibels (open.output, pluck, pluck + at (0.005)), 0.5f);

        std::vector<float> difference (open.output.size());

        for (size_t i = 0; i < difference.size(); ++i)
            difference[i] = gated.output[i] - open.output[i];

        EXPECT_LT (rmsDecibels (difference, pluck + at (0.002), pluck + at (0.05)), rmsDecibels (open.output, pluck + at (0.002), pluck + at (0.05)) - 20.0f);

    }

    EXPECT_EQ (gated.allocations, 0u);
}

TEST (NoiseGate, ASlowlyDecayingNoteFadesOnceWithoutChatterOrClick)
{
    // Low notes left to ring out over several seconds, into hiss and into
    // near silence, where a cut would be heard most.
    const std::pair<double, float> notes[] { { 41.2, -60.0f }, { 82.41, -60.0f }, { 196.0, -60.0f }, { 41.2, -90.0f }, { 82.41, -90.0f } };

    for (const auto& [frequency, hiss] : notes)
    {
        SCOPED_TRACE (juce::String (frequency) + " Hz, hiss " + juce::String (hiss) + " dBFS");
        const Take take (8.0, { { frequency, 0.2, 7.7 } }, 1.2, hiss);
        const auto gated = play (take, true);

        // Once the gain has begun to fall after the pluck it never rises
        // again, and it does fall to silence.
        const auto pluck = gated.gateGains.begin() + at (0.2) / blockSize + 1;
        const auto firstFall = std::find_if (pluck, gated.gateGains.end(), [] (float gain) { return gain < 1.0f; });
        ASSERT_NE (firstFall, gated.gateGains.end());
        EXPECT_TRUE (std::is_sorted (firstFall, gated.gateGains.end(), std::greater<float>()));
        EXPECT_LT (gated.gateGains.back(), juce::Decibels::decibelsToGain (-60.0f));

        // A fade, not a cut: never more than 3 dB down from one 1.3 ms
        // block to the next while the note is still above the hiss.
        for (auto gain = firstFall; gain != gated.gateGains.end() && *(gain - 1) > 0.01f; ++gain)
            ASSERT_GE (*gain, juce::Decibels::decibelsToGain (-3.0f) * *(gain - 1)) << "block " << (gain - gated.gateGains.begin());
    }
}

TEST (NoiseGate, SwitchedOnWhilePlayingItCutsNothingAndSwitchedOffItLetsAllBackIn)
{
    // The same take through an amp whose gate stays off and one whose gate
    // is switched on while a note rings and off again while it is closed.
    const Take take (3.0, { { 110.0, 0.3, 0.5 } });
    const auto untouched = play (take, false);

    Chain chain (blockSize, rate);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> output;
    const auto switchOn = at (0.5) / blockSize * blockSize;
    const auto switchOff = at (1.6) / blockSize * blockSize;

    for (auto start = 0; start + blockSize <= (int) take.samples.size(); start += blockSize)
    {
        if (start == switchOn || start == switchOff)
            setParameter (chain.processor, "gate-on", start == switchOn ? 1.0f : 0.0f);

        for (auto channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, take.samples.data() + start, blockSize);

        chain.processor.processBlock (buffer, midi);
        output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }

    // The ringing note goes on as it was.
    EXPECT_NEAR (rmsDecibels (output, switchOn, switchOn + at (0.2)), rmsDecibels (untouched.output, switchOn, switchOn + at (0.2)), 0.1f);

    // Switched off while closed, it lets the hiss back in at its level.
    EXPECT_LT (rmsDecibels (output, switchOff - at (0.1), switchOff), rmsDecibels (untouched.output, switchOff - at (0.1), switchOff) - 30.0f);
    EXPECT_NEAR (rmsDecibels (output, at (2.0), at (3.0)), rmsDecibels (untouched.output, at (2.0), at (3.0)), 1.0f);
}
