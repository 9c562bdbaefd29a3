/*
 * Follows the louder channel's power with a one-pole smoother and drives an open or closed state
 * with hysteresis and a hold. The gain ramps up linearly and falls exponentially, one value per
 * sample. prepare must run first, and listen must see each block before apply multiplies every
 * output channel by the gains it stored.
 */
#include "dsp/NoiseGate.h"

#include <cmath>

void NoiseGate::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    // At least one slot even for a zero block size; listen and apply touch only the first
    // gains.size() samples of a longer block.
    gains.assign ((size_t) juce::jmax (1, maximumBlockSize), 1.0f);

    // At 48 kHz the hold is 2400 samples, and the attack step is 1/12, so a closed gate opens
    // fully in 12 samples. releaseFactor is 10^(-3/12000), so the gain falls 60 dB over 12000
    // samples.
    holdSamples = (int) std::lround (holdSeconds * sampleRate);
    levelCoefficient = (float) (1.0 - std::exp (-1.0 / (levelSeconds * sampleRate)));
    attackStep = (float) (1.0 / (attackSeconds * sampleRate));
    releaseFactor = (float) std::pow (10.0, -3.0 / (releaseSeconds * sampleRate));

    reset();
}

void NoiseGate::reset() noexcept
{
    open = true;
    power = 0.0f;
    gain = 1.0f;
    holdLeft = holdSamples;
    gainsReady = 0;
    currentGain.store (1.0f, std::memory_order_relaxed);
}

void NoiseGate::setEnabled (bool shouldBeEnabled) noexcept
{
    if (shouldBeEnabled && ! enabled)
    {
        // Switched on while playing: open, so nothing is cut at once.
        open = true;
        holdLeft = holdSamples;
    }

    enabled = shouldBeEnabled;
}

void NoiseGate::setThreshold (float decibels) noexcept
{
    // Power is amplitude squared, so the decibels are doubled: a -60 dB threshold opens above a
    // power of 1e-6 and closes below about 2.5e-7 (-72 dB).
    openPower = juce::Decibels::decibelsToGain (2.0f * decibels, -400.0f);
    closePower = juce::Decibels::decibelsToGain (2.0f * (decibels - hysteresisDecibels), -400.0f);
}

void NoiseGate::listen (const juce::dsp::AudioBlock<const float>& input) noexcept
{
    const auto numSamples = juce::jmin ((int) input.getNumSamples(), (int) gains.size());
    // Cleared first so that after a transparent block, which returns early, apply multiplies
    // nothing.
    gainsReady = 0;

    if (isTransparent())
        return;

    const auto numChannels = juce::jmin ((int) input.getNumChannels(), 2);
    const auto* left = input.getChannelPointer (0);
    // With a single channel, right is the same pointer as left.
    const auto* right = input.getChannelPointer ((size_t) (numChannels - 1));

    for (auto i = 0; i < numSamples; ++i)
    {
        const auto squared = juce::jmax (left[i] * left[i], right[i] * right[i]);
        power += levelCoefficient * (squared - power);

        // Switched off, the gate only comes back to unity.
        if (! enabled || power > openPower)
        {
            open = true;
            holdLeft = holdSamples;
        }
        else if (open && power < closePower)
        {
            if (holdLeft > 0)
                --holdLeft;
            else
                open = false;
        }
        else if (open)
        {
            holdLeft = holdSamples;
        }

        // Far below hearing the gain goes to nothing, not on through
        // ever smaller numbers.
        gain = open ? juce::jmin (1.0f, gain + attackStep) : (gain > 1.0e-6f ? gain * releaseFactor : 0.0f);
        gains[(size_t) i] = gain;
    }

    gainsReady = numSamples;
    currentGain.store (gain, std::memory_order_relaxed);
}

void NoiseGate::apply (const juce::dsp::AudioBlock<float>& output) noexcept
{
    const auto numSamples = juce::jmin ((int) output.getNumSamples(), gainsReady);

    for (size_t channel = 0; channel < output.getNumChannels(); ++channel)
        juce::FloatVectorOperations::multiply (output.getChannelPointer (channel), gains.data(), numSamples);
}
