#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <vector>

// Quiets the amp between notes. It listens to the guitar before the preamp,
// where hiss is still far below the playing, and turns down the preamp's
// output, so the tone stack and the cabinets still ring out what passes.
//
// The gate opens as soon as the level rises past the threshold and closes
// only once it has fallen a few decibels below it and stayed there for a
// short hold; then the gain falls smoothly. A decaying note therefore fades
// once instead of chattering, and the pick attack passes because the level
// is followed sample by sample. Switched off with its gain at unity it
// touches nothing, so its output is then the chain's as if it were not there.
class NoiseGate
{
public:
    // Allocates the per-sample gains for blocks of up to maximumBlockSize.
    void prepare (double sampleRate, int maximumBlockSize);

    // Open, with the level forgotten.
    void reset() noexcept;

    void setEnabled (bool shouldBeEnabled) noexcept;

    // Where the gate opens, as the level of the signal it listens to.
    void setThreshold (float decibels) noexcept;

    // Follows the level of the signal the preamp is about to get and works
    // out the gain for each of its samples.
    void listen (const juce::dsp::AudioBlock<const float>& input) noexcept;

    // Applies the gains worked out by the last listen to the preamp's output
    // for the same samples.
    void apply (const juce::dsp::AudioBlock<float>& output) noexcept;

    // The gain at the end of the last block, 1 when open; for a panel to
    // show the gate closing. Any thread.
    float getCurrentGain() const noexcept { return currentGain.load (std::memory_order_relaxed); }

    // The level falls this far below the threshold before the gate closes.
    static constexpr float hysteresisDecibels = 6.0f;
    static constexpr double holdSeconds = 0.05;
    static constexpr double attackSeconds = 0.00025;

    // The gain falls by 60 dB over this time once the hold is over.
    static constexpr double releaseSeconds = 0.25;

    // The level follower's time constant.
    static constexpr double levelSeconds = 0.005;

private:
    bool isTransparent() const noexcept { return ! enabled && gain >= 1.0f; }

    std::vector<float> gains;
    int gainsReady = 0;
    double sampleRate = 48000.0;

    bool enabled = false;
    bool open = true;
    float openPower = 1.0e-5f;
    float closePower = 1.0e-5f;
    float power = 0.0f;
    float gain = 1.0f;
    int holdLeft = 0;

    int holdSamples = 0;
    float levelCoefficient = 0.0f;
    float attackStep = 0.0f;
    float releaseFactor = 0.0f;

    std::atomic<float> currentGain { 1.0f };
};
