#pragma once

#include <cstddef>

struct fftwf_plan_s;

// One FFTW transform that never touches the heap once planned. The plan owns
// aligned, separate input and output arrays, so FFTW picks its SIMD,
// unbuffered solvers: the caller fills input(), executes, and reads output().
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
        realForward,
        realInverse
    };

    AlignedFftwPlan (Kind kind, int size);
    ~AlignedFftwPlan();

    // The layouts are FFTW's: size reals to size / 2 + 1 interleaved complex
    // values for realForward, and back for realInverse. Unnormalised both ways. The input may be
    // overwritten by an inverse real transform.
    float* input() noexcept { return inputData; }
    const float* output() const noexcept { return outputData; }
    void execute() noexcept;

    AlignedFftwPlan (const AlignedFftwPlan&) = delete;
    AlignedFftwPlan& operator= (const AlignedFftwPlan&) = delete;

private:
    float* inputData;
    float* outputData;
    fftwf_plan_s* plan;
};
