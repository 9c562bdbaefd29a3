#pragma once

#include "dsp/AlignedFftwPlan.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

// Zero-latency convolution of up to two channels with one mono response, the
// weighted sum of up to three sources. Uniformly partitioned overlap-save: a
// hop of the prepared block size rounded up to a power of two, partitions of
// three hops and transforms of four below 256 samples, one hop and two from
// 256 on. Every call transforms the window that ends with the samples it
// received, so any block size works without delay.
//
// The sources are transformed once, partition by partition; a new blend is a
// weighted sum of those spectra, built without allocating. The input history
// is kept as spectra that do not depend on the response, so a new response
// plays the same past input as the old one. A new response replaces the
// current one with a 50 ms linear crossfade; another arriving during a fade
// waits for its end, and only the newest waits.
class ZeroLatencyConvolver
{
public:
    static constexpr int maxSources = 3;
    static constexpr int maxChannels = 2;

    // Allocates the transforms and scratch for blocks of up to
    // maximumBlockSize. Forgets the sources. Preparation only.
    void prepare (double sampleRate, int maximumBlockSize);

    // Transforms the sources, which are responses at the processing rate, and
    // sizes the history for responseLength samples: each source counts up to
    // its own length, zeros after. Allocates: preparation only. No response
    // plays until the first blend is installed.
    void setSources (const std::array<const float*, maxSources>& sources,
                     const std::array<int, maxSources>& lengths,
                     int numSources,
                     int responseLength);

    // The response gain * sum of gains[i] * source i becomes pending, and
    // replaces any blend still waiting. No allocation.
    void setBlend (const std::array<float, maxSources>& gains, float gain) noexcept;

    // Plays the pending blend, if any, at once and without a crossfade.
    void installPendingBlend() noexcept;

    // Forgets the input history and any crossfade.
    void reset() noexcept;

    // Convolves every channel of block in place; a channel beyond the second
    // gets the first one's result.
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    // Length of the response playing now, 0 before the first.
    int getResponseLength() const noexcept { return installed ? responseLength : 0; }

    bool isCrossfading() const noexcept { return previousSlot >= 0; }

private:
    struct Spectrum
    {
        float* real;
        float* imag;
    };

    Spectrum sourcePartition (int source, int partition) const noexcept;
    Spectrum responsePartition (int slot, int partition) const noexcept;
    Spectrum historySpectrum (int channel, int frame) const noexcept;
    Spectrum tailSum (int channel, int slot) const noexcept;

    void buildBlend (int slot) noexcept;
    void beginFrame (int numChannels, int slot) noexcept;
    void convolveInto (int channel, int slot, const Spectrum& current, int start, float* output, int numSamples) noexcept;
    void processChunk (const juce::dsp::AudioBlock<float>& block, size_t offset, int numSamples) noexcept;

    double sampleRate = 44100.0;
    int hop = 0;
    int fftSize = 0;
    int partitionSize = 0;
    int hopsPerPartition = 1;
    int numBins = 0;
    int binStride = 0;
    int numPartitions = 0;
    int historyFrames = 0;
    int responseLength = 0;
    int numSources = 0;

    std::unique_ptr<AlignedFftwPlan> forward, inverse;

    // Source spectra, two response slots (playing and fading out), per channel the
    // spectra of past windows, two tail sums and the time-domain window.
    std::vector<float> sourceSpectra, responseSpectra, history, tails, windows, previousOutput;

    int currentSlot = 0;
    int previousSlot = -1;
    bool installed = false;
    bool hasPending = false;
    std::array<float, maxSources> pendingGains {};
    float pendingGain = 1.0f;

    int newestFrame = 0;
    int framePosition = 0;

    juce::LinearSmoothedValue<float> fade;
    std::vector<float> fadeGains;
};
