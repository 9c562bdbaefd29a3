#pragma once

#include "dsp/AlignedFftwPlan.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

// Zero-latency convolution of up to two channels with one mono response, the
// weighted sum of up to three sources. Partitioned overlap-save with a hop of
// the prepared block size rounded up to a power of two.
//
// The head of the response runs in short uniform partitions: every call
// transforms the window that ends with the samples it received, so any block
// size works without delay. Further along, the response runs in longer
// partitions, each size in a level of its own that starts two of its
// partitions in: a level transforms its input once per period of several
// hops, and that leaves it a whole period to compute what it plays in the
// next one. Its work (forward transforms, multiply-adds, inverse transforms)
// is spread evenly over the hops of the period, so that no block does more
// than the others. The levels are chosen for the least work per hop, from
// the hop and the response's length alone, so a render is the same bytes
// every time.
//
// The sources are transformed once, partition by partition; a new blend is a
// weighted sum of those spectra, built without allocating. The input history
// is kept as spectra that do not depend on the response, so a new response
// plays the same past input as the old one. A new response replaces the
// current one with a 50 ms linear crossfade (at once while no audio has
// passed yet); another arriving during a fade waits for its end, and only
// the newest waits.
class ZeroLatencyConvolver
{
public:
    static constexpr int maxSources = 3;
    static constexpr int maxChannels = 2;

    ZeroLatencyConvolver();
    ~ZeroLatencyConvolver();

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

    // The levels' periods begin this many hops later than they would: the
    // convolutions of one chain, each given another phase, put their longer
    // transforms in different hops. Forgets the input history, as reset.
    void setLevelPhase (int hops) noexcept;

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

    // Partitions of one size: the spectra of the sources and of the two
    // blends (playing and fading out), per channel the spectra of past input
    // windows, and the transforms.
    struct Partitions
    {
        void allocate (int fftSize, int numPartitions, int numFrames, int numSources);

        Spectrum source (int index, int partition) const noexcept;
        Spectrum response (int slot, int partition) const noexcept;
        Spectrum frame (int channel, int index) const noexcept;

        // The spectra of the sources' taps [first, first + size * numPartitions),
        // each source counted up to its own length and the stretch up to end.
        void transformSources (const std::array<const float*, maxSources>& sources,
                               const std::array<int, maxSources>& lengths,
                               int first,
                               int end) noexcept;

        void buildBlend (int slot, const std::array<float, maxSources>& gains, float gain) noexcept;

        // The count samples ending now, zeros after, into the newest frame
        // of channel.
        void transformWindow (const float* samples, int count, int channel) noexcept;

        int fftSize = 0;
        int size = 0;
        int numBins = 0;
        int binStride = 0;
        int numPartitions = 0;
        int numFrames = 0;
        int numSources = 0;
        int newestFrame = 0;
        std::unique_ptr<AlignedFftwPlan> forward, inverse;
        std::vector<float> sourceSpectra, responseSpectra, history;
    };

    // A stretch of the response in partitions of size hops * hop, starting
    // at tap 2 * size. Each period accumulates, per blend and channel, what
    // the next period plays.
    struct Level
    {
        Partitions partitions;
        int hops = 1;
        int phase = 0;
        int playing = 0;
        // The work units (two forward transforms, one multiply-add per
        // partition, two inverse transforms) done by the end of each hop of a
        // period.
        std::vector<int> unitsByHop;
        // Per blend and channel: the sum, then the period's two outputs.
        std::vector<float> sums, outputs;

        Spectrum sum (int slot, int channel) const noexcept;
        float* output (int slot, int channel, int which) const noexcept;
    };

    Spectrum tailSum (int channel, int slot) const noexcept;

    void buildBlend (int slot) noexcept;
    void beginFrame (int numChannels, int slot) noexcept;
    void beginFrames (int numChannels) noexcept;
    void catchUp (int slot) noexcept;
    void runUnits (Level& level, int slot, int from, int to, int frameShift, int buffer, int numChannels) noexcept;
    // The length samples of channel that end age samples ago.
    const float* window (int channel, int length, int age) const noexcept;
    void advanceLevels (int numChannels) noexcept;
    void convolveInto (int channel, int slot, const Spectrum& current, int start, float* output, int numSamples) noexcept;
    void processChunk (const juce::dsp::AudioBlock<float>& block, size_t offset, int numSamples) noexcept;

    double sampleRate = 44100.0;
    int hop = 0;
    int hopsPerPartition = 1;
    int responseLength = 0;
    int numSources = 0;

    Partitions head;
    std::vector<Level> levels;

    // Per channel the recent input, written twice over so that any window
    // within the last ringSize samples lies in one piece.
    int ringSize = 0;
    std::vector<float> ring;
    std::int64_t written = 0;

    // Per channel the head's two tail sums (playing and fading out).
    std::vector<float> tails, previousOutput;

    int currentSlot = 0;
    int previousSlot = -1;
    bool installed = false;
    bool hasPending = false;
    std::array<float, maxSources> pendingGains {};
    float pendingGain = 1.0f;

    int framePosition = 0;
    bool hasInput = false;
    int levelPhase = 0;

    juce::LinearSmoothedValue<float> fade;
    // The fade's length, and the sample at which the fade running now ends.
    int fadeLength = 0;
    std::int64_t fadeEnd = 0;
    std::vector<float> fadeGains;
};
