#include "dsp/AlignedFftwPlan.h"

#include <MordyxFftw.h>

#include <fftw3.h>
#include <mutex>
#include <string>

namespace
{
std::mutex& plannerLock()
{
    static std::mutex lock;
    return lock;
}

// The plans measured once on the development machine (see
// assets/fftw/generate_wisdom.sh), taken by the planner wherever they fit:
// planned fast, and the same plans every run. Called under the planner lock.
void loadWisdomOnce()
{
    static auto loaded = false;

    if (! loaded)
    {
        loaded = true;
        const std::string wisdom (MordyxFftw::fftwf_wisdom, (size_t) MordyxFftw::fftwf_wisdomSize);
        fftwf_import_wisdom_from_string (wisdom.c_str());
    }
}
} // namespace

AlignedFftwPlan::AlignedFftwPlan (Kind kind, int size)
{
    const auto realFloats = (std::size_t) size;
    const auto spectrumFloats = 2 * (std::size_t) (size / 2 + 1);
    const auto isForward = kind == Kind::realForward;

    inputData = fftwf_alloc_real (isForward ? realFloats : spectrumFloats);
    outputData = fftwf_alloc_real (isForward ? spectrumFloats : realFloats);

    // Never measured here: the stored plans or else FFTW's estimate give the
    // same plan every time, so a render is the same bytes run after run, and
    // planning stays cheap.
    const std::lock_guard<std::mutex> guard (plannerLock());
    loadWisdomOnce();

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
