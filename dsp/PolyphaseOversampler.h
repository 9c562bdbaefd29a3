#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// Eight times oversampling of up to two channels through three half-band
// stages, each a pair of polyphase allpass cascades: the filters JUCE's
// Oversampling designs for filterHalfBandPolyphaseIIR at maximum quality,
// computed in the same order. The two channels and the two polyphase paths
// run side by side as one four-lane vector, so a stage costs one cascade.
//
// The oversampled block holds both channels interleaved (left, right, left,
// ...) as one channel of 16 values per input sample; gains and a
// waveshaper apply to it sample by sample as to separate channels.
class PolyphaseOversampler
{
public:
    static constexpr int factor = 8;

    PolyphaseOversampler();

    // Allocates for blocks of up to maximumBlockSize and clears the filters.
    void initProcessing (size_t maximumBlockSize);
    void reset() noexcept;

    // The block's first two channels (a single one is taken for both) at
    // eight times the rate; valid until the next call.
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& block) noexcept;

    // The oversampled block, filtered and decimated into block's first two
    // channels.
    void processSamplesDown (const juce::dsp::AudioBlock<float>& block) noexcept;

    using Lanes = float __attribute__ ((vector_size (16)));
    using LaneMask = int __attribute__ ((vector_size (16)));

    // One 2x stage: per allpass section, the coefficients of the direct path
    // (lanes 0 and 1, one per channel) and of the delayed path (lanes 2, 3);
    // a path with fewer sections leaves its lanes untouched in the others.
    // The state holds each section's previous input and output.
    struct Cascade
    {
        std::vector<Lanes> coefficients;
        std::vector<LaneMask> active;
        std::vector<Lanes> state;
    };

private:
    std::array<Cascade, 3> up, down;
    std::array<std::array<float, 2>, 3> delays {};
    std::array<std::vector<float>, 3> buffers;
    size_t numSamplesUp = 0;

    // The returned block's one channel pointer.
    float* oversampled = nullptr;
};
