#include "dsp/AlignedFftwPlan.h"

#include <cstring>
#include <fftw3.h>
#include <mutex>

namespace
{
std::mutex& plannerLock()
{
    static std::mutex lock;
    return lock;
}

std::size_t complexFloats (int numComplex)
{
    return 2 * (std::size_t) numComplex;
}
} // namespace

AlignedFftwPlan::AlignedFftwPlan (Kind kind, int size)
{
    const auto isComplex = kind == Kind::complexForward || kind == Kind::complexInverse;
    const auto realFloats = (std::size_t) size;
    const auto spectrumFloats = complexFloats (size / 2 + 1);

    inputFloats = isComplex ? complexFloats (size) : (kind == Kind::realForward ? realFloats : spectrumFloats);
    outputFloats = isComplex ? complexFloats (size) : (kind == Kind::realForward ? spectrumFloats : realFloats);
    inputData = fftwf_alloc_real (inputFloats);
    outputData = fftwf_alloc_real (outputFloats);

    auto* complexIn = reinterpret_cast<fftwf_complex*> (inputData);
    auto* complexOut = reinterpret_cast<fftwf_complex*> (outputData);

    // Estimated, not measured: the same plan every time, so a render is the
    // same bytes run after run, and planning stays cheap enough for every
    // response load.
    const std::lock_guard<std::mutex> guard (plannerLock());

    switch (kind)
    {
        case Kind::complexForward:
            plan = fftwf_plan_dft_1d (size, complexIn, complexOut, FFTW_FORWARD, FFTW_ESTIMATE);
            break;
        case Kind::complexInverse:
            plan = fftwf_plan_dft_1d (size, complexIn, complexOut, FFTW_BACKWARD, FFTW_ESTIMATE);
            break;
        case Kind::realForward:
            plan = fftwf_plan_dft_r2c_1d (size, inputData, complexOut, FFTW_ESTIMATE);
            break;
        case Kind::realInverse:
            plan = fftwf_plan_dft_c2r_1d (size, complexIn, outputData, FFTW_ESTIMATE);
            break;
    }
}

AlignedFftwPlan::~AlignedFftwPlan()
{
    {
        const std::lock_guard<std::mutex> guard (plannerLock());
        fftwf_destroy_plan (plan);
    }

    fftwf_free (inputData);
    fftwf_free (outputData);
}

void AlignedFftwPlan::execute (const void* input, void* output) noexcept
{
    std::memcpy (inputData, input, inputFloats * sizeof (float));
    fftwf_execute (plan);
    std::memcpy (output, outputData, outputFloats * sizeof (float));
}

// juce_dsp's FFTW engine calls FFTW by these names (the build renames its
// calls, so FFTW's own symbols stay untouched). Its plans come and go under
// its own lock, on the threads that create and destroy its FFT objects; the
// array arguments of the planning calls are scratch, and the flags are
// replaced by ours.
extern "C"
{
    void* mordyx_fftwf_plan_dft_1d (int size, void*, void*, int sign, int)
    {
        return new AlignedFftwPlan (sign == FFTW_FORWARD ? AlignedFftwPlan::Kind::complexForward
                                                         : AlignedFftwPlan::Kind::complexInverse,
                                    size);
    }

    void* mordyx_fftwf_plan_dft_r2c_1d (int size, void*, void*, int)
    {
        return new AlignedFftwPlan (AlignedFftwPlan::Kind::realForward, size);
    }

    void* mordyx_fftwf_plan_dft_c2r_1d (int size, void*, void*, int)
    {
        return new AlignedFftwPlan (AlignedFftwPlan::Kind::realInverse, size);
    }

    void mordyx_fftwf_destroy_plan (void* plan)
    {
        delete static_cast<AlignedFftwPlan*> (plan);
    }

    void mordyx_fftwf_execute_dft (void* plan, void* input, void* output)
    {
        static_cast<AlignedFftwPlan*> (plan)->execute (input, output);
    }

    void mordyx_fftwf_execute_dft_r2c (void* plan, void* input, void* output)
    {
        static_cast<AlignedFftwPlan*> (plan)->execute (input, output);
    }

    void mordyx_fftwf_execute_dft_c2r (void* plan, void* input, void* output)
    {
        static_cast<AlignedFftwPlan*> (plan)->execute (input, output);
    }
}
