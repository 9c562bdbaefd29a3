/*
 * Checks the FFTW-backed plan against a direct double-precision DFT for real forward and inverse
 * transforms at each parameterised size. It also checks that executing a prepared plan allocates
 * nothing. Tests write through input(), call execute and read through output().
 */
#include "dsp/AlignedFftwPlan.h"
#include "support/AllocationCounter.h"

#include <complex>
#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

// The convolutions rely on the transforms' layouts and scaling, and the audio
// thread on them never allocating.
namespace
{
// Sums every input sample against a table of the size roots of unity, where (j*k) % size picks the
// root for sample j in bin k. A sign of -1 gives the forward transform and +1 the inverse, both
// unscaled.
std::vector<std::complex<double>> directDft (const std::vector<std::complex<double>>& input, int sign)
{
    const auto size = input.size();
    std::vector<std::complex<double>> twiddles (size), output (size);

    for (size_t m = 0; m < size; ++m)
        twiddles[m] = std::polar (1.0, sign * 2.0 * juce::MathConstants<double>::pi * (double) m / (double) size);

    for (size_t k = 0; k < size; ++k)
        for (size_t j = 0; j < size; ++j)
            output[k] += input[j] * twiddles[(j * k) % size];

    return output;
}

std::vector<std::complex<double>> noise (int size, bool isComplex)
{
    // Seeded with the size, so every run and both transforms see the same signal.
    juce::Random random (size);
    std::vector<std::complex<double>> values ((size_t) size);

    for (auto& value : values)
        value = { random.nextDouble() * 2.0 - 1.0, isComplex ? random.nextDouble() * 2.0 - 1.0 : 0.0 };

    return values;
}

// Float rounding grows with the transform's length; a wrong bin, layout or
// scale is off by far more.
double tolerance (int size)
{
    // For 16 points: 1e-5 × 4 × log2 17 ≈ 1.6e-4.
    return 1.0e-5 * std::sqrt ((double) size) * std::log2 ((double) size + 1.0);
}

class RealFft : public testing::TestWithParam<int>
{
protected:
    int order() const { return GetParam(); }
    int size() const { return 1 << GetParam(); }
};
} // namespace

TEST_P (RealFft, MatchesADirectDftBothWays)
{
    const auto signal = noise (size(), false);
    const auto expected = directDft (signal, -1);

    AlignedFftwPlan forward (AlignedFftwPlan::Kind::realForward, size());
    AlignedFftwPlan inverse (AlignedFftwPlan::Kind::realInverse, size());

    for (auto i = 0; i < size(); ++i)
        forward.input()[i] = (float) signal[(size_t) i].real();

    forward.execute();

    for (auto k = 0; k <= size() / 2; ++k)
    {
        // The forward output holds bins 0 to size/2 as interleaved real and imaginary pairs, size
        // + 2 floats in all.
        ASSERT_NEAR (forward.output()[2 * k], expected[(size_t) k].real(), tolerance (size())) << "bin " << k;
        ASSERT_NEAR (forward.output()[2 * k + 1], expected[(size_t) k].imag(), tolerance (size())) << "bin " << k;
    }

    // Unnormalised: back to size times the signal.
    std::copy (forward.output(), forward.output() + size() + 2, inverse.input());
    inverse.execute();

    for (auto i = 0; i < size(); ++i)
        ASSERT_NEAR (inverse.output()[i] / size(), signal[(size_t) i].real(), tolerance (size()) / size()) << "sample " << i;
}

TEST_P (RealFft, ExecutesWithoutAllocating)
{
    AlignedFftwPlan forward (AlignedFftwPlan::Kind::realForward, size());
    AlignedFftwPlan inverse (AlignedFftwPlan::Kind::realInverse, size());
    std::fill (forward.input(), forward.input() + size(), 0.25f);
    std::fill (inverse.input(), inverse.input() + size() + 2, 0.5f);

    // Counting starts only after both plans exist and their inputs are filled, so building a plan
    // may allocate; only execute is held to zero.
    const ScopedAllocationCount allocations;
    for (auto repeat = 0; repeat < 3; ++repeat)
    {
        forward.execute();
        inverse.execute();
    }

    EXPECT_EQ (allocations.count(), 0u);
}

// Up to the sizes the convolutions use at large host blocks.
INSTANTIATE_TEST_SUITE_P (Orders, RealFft, testing::Values (1, 4, 7, 8, 9, 10, 13), [] (const auto& info)
                          { return std::to_string (1 << info.param) + "Points"; });
