/*
 * Checks juce_dsp's FFT against a direct double-precision DFT for the real-only transforms and for
 * both directions of the complex transform, at every parameterised size. It also checks that
 * repeated transforms allocate nothing.
 */
#include "support/AllocationCounter.h"

#include <complex>
#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

// juce_dsp's FFT as this build makes it, whichever engine runs underneath:
// the convolutions rely on its layouts and scaling, and the audio thread on
// it never allocating.
namespace
{
using Complex = juce::dsp::Complex<float>;

// Sums every input sample against a table of the size roots of unity, with (j*k) % size picking
// the root for sample j in bin k. A sign of -1 gives the forward transform and +1 the unscaled
// inverse.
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
    // Seeded with the size, so every run sees the same signal.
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
    // For 128 points: 1e-5 × 11.3 × log2 129 ≈ 7.9e-4.
    return 1.0e-5 * std::sqrt ((double) size) * std::log2 ((double) size + 1.0);
}

class Fft : public testing::TestWithParam<int>
{
protected:
    int order() const { return GetParam(); }
    int size() const { return 1 << GetParam(); }
};
} // namespace

TEST_P (Fft, RealTransformsMatchADirectDft)
{
    const auto signal = noise (size(), false);
    const auto expected = directDft (signal, -1);

    // The real-only transform works in place on 2 × size floats: the signal goes into the first
    // half and the spectrum comes back interleaved.
    std::vector<float> data ((size_t) (2 * size()));
    for (auto i = 0; i < size(); ++i)
        data[(size_t) i] = (float) signal[(size_t) i].real();

    juce::dsp::FFT fft (order());
    fft.performRealOnlyForwardTransform (data.data());

    // All size bins are checked, both below and past size/2.
    for (auto k = 0; k < size(); ++k)
    {
        ASSERT_NEAR (data[(size_t) (2 * k)], expected[(size_t) k].real(), tolerance (size())) << "bin " << k;
        ASSERT_NEAR (data[(size_t) (2 * k + 1)], expected[(size_t) k].imag(), tolerance (size())) << "bin " << k;
    }

    fft.performRealOnlyInverseTransform (data.data());

    // Compared with the signal itself and with no division, so the inverse must come back already
    // scaled by 1 / size.
    for (auto i = 0; i < size(); ++i)
        ASSERT_NEAR (data[(size_t) i], signal[(size_t) i].real(), tolerance (size()) / size()) << "sample " << i;
}

TEST_P (Fft, ComplexTransformsMatchADirectDft)
{
    const auto signal = noise (size(), true);

    for (const auto inverse : { false, true })
    {
        // The inverse is scaled by 1 / size, and so is its rounding.
        const auto scale = inverse ? 1.0 / size() : 1.0;
        auto expected = directDft (signal, inverse ? 1 : -1);
        for (auto& value : expected)
            value *= scale;

        std::vector<Complex> input ((size_t) size()), output ((size_t) size());
        for (size_t i = 0; i < input.size(); ++i)
            input[i] = { (float) signal[i].real(), (float) signal[i].imag() };

        juce::dsp::FFT fft (order());
        fft.perform (input.data(), output.data(), inverse);

        for (size_t k = 0; k < output.size(); ++k)
        {
            ASSERT_NEAR (output[k].real(), expected[k].real(), tolerance (size()) * scale) << "bin " << k << (inverse ? ", inverse" : "");
            ASSERT_NEAR (output[k].imag(), expected[k].imag(), tolerance (size()) * scale) << "bin " << k << (inverse ? ", inverse" : "");
        }
    }
}

TEST_P (Fft, TransformsAllocateNothing)
{
    juce::dsp::FFT fft (order());
    // Buffers are made before counting begins. Each round then runs the real pair in place and the
    // complex pair out to output and back to input.
    std::vector<float> real ((size_t) (2 * size()), 0.25f);
    std::vector<Complex> input ((size_t) size(), Complex { 0.5f, -0.25f }), output ((size_t) size());

    const ScopedAllocationCount allocations;
    for (auto repeat = 0; repeat < 3; ++repeat)
    {
        fft.performRealOnlyForwardTransform (real.data());
        fft.performRealOnlyInverseTransform (real.data());
        fft.perform (input.data(), output.data(), false);
        fft.perform (output.data(), input.data(), true);
    }

    EXPECT_EQ (allocations.count(), 0u);
}

// Up to the sizes the convolutions use at large host blocks; from 256 points
// on, FFTW's in-place real transforms would allocate.
INSTANTIATE_TEST_SUITE_P (Orders, Fft, testing::Values (1, 4, 7, 8, 9, 10, 13), [] (const auto& info)
                          { return std::to_string (1 << info.param) + "Points"; });
