#include "dsp/AlignedFftwPlan.h"

#include <fftw3.h>
#include <mutex>

namespace
{
std::mutex& plannerLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

AlignedFftwPlan::AlignedFftwPlan (Kind kind, int size)
{
    const auto realFloats = (std::size_t) size;
    const auto spectrumFloats = 2 * (std::size_t) (size / 2 + 1);
    const auto isForward = kind == Kind::realForward;

    inputData = fftwf_alloc_real (isForward ? realFloats : spectrumFloats);
    outputData = fftwf_alloc_real (isForward ? spectrumFloats : realFloats);

    // Estimated, not measured: the same plan every time, so a render is the
    // same bytes run after run, and planning stays cheap.
    const std::lock_guard<std::mutex> guard (plannerLock());

    plan = isForward ? fftwf_plan_dft_r2c_1d (size, inputData, reinterpret_cast<fftwf_complex*> (outputData), FFTW_ESTIMATE)
                     : fftwf_plan_dft_c2r_1d (size, reinterpret_cast<fftwf_complex*> (inputData), outputData, FFTW_ESTIMATE);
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

void AlignedFftwPlan::execute() noexcept
{
    fftwf_execute (plan);
}
