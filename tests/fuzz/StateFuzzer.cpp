#include "fuzz/StateChecks.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

// libFuzzer's entry points: one processor for the whole run (building one per
// input would cost far more than reading the input), fed every input. Both it
// and JUCE go at exit, before JUCE's leak detector takes its count.
namespace
{
std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceSystem;
std::unique_ptr<MordaxAudioProcessor> processor;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juceSystem = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    processor = std::make_unique<MordaxAudioProcessor>();
    std::atexit ([]
                 {
        processor = nullptr;
        juceSystem = nullptr; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    if (const auto failure = checkStateAfterRestoring (*processor, data, (int) size); ! failure.empty())
    {
        std::fprintf (stderr, "%s\n", failure.c_str());
        std::abort();
    }

    return 0;
}
