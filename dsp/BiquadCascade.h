#pragma once

#include "dsp/FilterBank.h"

#include <array>
#include <initializer_list>

// Runs a chain of second-order filter banks over a block in one pass, both
// channels side by side. Each bank keeps its shared coefficients (rebuilt in
// place by makeFilter and read at every block); the cascade keeps the filter
// state, so the banks' own filters are never prepared or run. The arithmetic is the
// banks' own, transposed direct form II, in the same order, so the result is
// theirs; only a filter's latency chain no longer waits for the whole block
// to pass the one before.
class BiquadCascade
{
public:
    static constexpr size_t maxFilters = 8;

    explicit BiquadCascade (std::initializer_list<FilterBank*> banks);

    void reset() noexcept;

    // The block's first two channels, in place (a single one is taken alone).
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    using Pair = float __attribute__ ((vector_size (8)));

private:
    std::array<FilterBank*, maxFilters> filters {};
    size_t numFilters = 0;
    std::array<std::array<Pair, 2>, maxFilters> states {};
};
