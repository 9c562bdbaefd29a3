/*
 * Runs the listed second-order filters in series over up to two channels at once, one per lane of
 * a Pair. The filters' current coefficients are read at each block, and each filter's state is
 * kept here between blocks.
 */
#include "dsp/BiquadCascade.h"

BiquadCascade::BiquadCascade (std::initializer_list<FilterBank*> banks)
{
    jassert (banks.size() <= maxFilters);

    for (auto* bank : banks)
        filters[numFilters++] = bank;
}

void BiquadCascade::reset() noexcept
{
    states = {};
}

void BiquadCascade::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // The coefficients are copied once per block into both lanes, so the sample loop does not read
    // through the filter objects.
    std::array<std::array<Pair, 5>, maxFilters> coefficients;

    for (size_t f = 0; f < numFilters; ++f)
    {
        const auto* raw = filters[f]->state->getRawCoefficients();
        jassert (filters[f]->state->getFilterOrder() == 2);

        for (size_t k = 0; k < 5; ++k)
            coefficients[f][k] = Pair { raw[k], raw[k] };
    }

    auto* left = block.getChannelPointer (0);
    // With one channel both lanes read the same samples; left is stored last.
    auto* right = block.getNumChannels() > 1 ? block.getChannelPointer (1) : left;
    const auto numSamples = block.getNumSamples();

    for (size_t i = 0; i < numSamples; ++i)
    {
        Pair x { left[i], right[i] };

        for (size_t f = 0; f < numFilters; ++f)
        {
            const auto& c = coefficients[f];
            auto& s = states[f];
            // One transposed direct-form II step: the output is b0·x plus the first state, and
            // both states are then updated from x and y with b1, b2, a1 and a2.
            const Pair y = (x * c[0]) + s[0];
            s[0] = (x * c[1]) - (y * c[3]) + s[1];
            s[1] = (x * c[2]) - (y * c[4]);
            x = y;
        }

        right[i] = x[1];
        left[i] = x[0];
    }

    // After each block, state values too small to matter are snapped to zero, so denormals do not
    // persist into the next block.
    for (auto& filterState : states)
        for (auto& pair : filterState)
            for (auto lane = 0; lane < 2; ++lane)
            {
                auto value = pair[lane];
                juce::dsp::util::snapToZero (value);
                pair[lane] = value;
            }
}
