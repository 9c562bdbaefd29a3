#pragma once

#include <cstddef>

struct fftwf_plan_s;

// One FFTW transform that never touches the heap once planned. juce_dsp's
// FFTW engine plans unaligned, in-place transforms, which FFTW runs through
// buffered solvers that allocate scratch memory on every call, and without
// SIMD. This plan owns aligned, separate input and output arrays instead:
// executing copies the caller's data in, transforms, and copies the result
// out, so FFTW picks its SIMD, unbuffered solvers.
//
// Construction and destruction use FFTW's planner, which is not thread-safe:
// they are serialised here, and belong on the threads that prepare or load,
// never on the audio thread. execute is safe on any thread, one call per plan
// at a time.
class AlignedFftwPlan
{
public:
    enum class Kind
    {
        complexForward,
        complexInverse,
        realForward,
        realInverse
    };

    AlignedFftwPlan (Kind kind, int size);
    ~AlignedFftwPlan();

    // The layouts are FFTW's: size complex values in and out for the complex
    // kinds; size reals to size / 2 + 1 complex values for realForward, and
    // back for realInverse. Unnormalised both ways. input and output may be
    // the same array (juce_dsp transforms real data in place).
    void execute (const void* input, void* output) noexcept;

    AlignedFftwPlan (const AlignedFftwPlan&) = delete;
    AlignedFftwPlan& operator= (const AlignedFftwPlan&) = delete;

private:
    std::size_t inputFloats;
    std::size_t outputFloats;
    float* inputData;
    float* outputData;
    fftwf_plan_s* plan;
};
