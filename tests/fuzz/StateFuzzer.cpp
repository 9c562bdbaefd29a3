#include "fuzz/StateChecks.h"

#include <cstdio>
#include <cstdlib>

// libFuzzer's entry points: one processor for the whole run (building one per
// input would start three loader threads each time), fed every input.
namespace
{
MordaxAudioProcessor* processor = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    static juce::ScopedJuceInitialiser_GUI juce;
    static MordaxAudioProcessor instance;
    processor = &instance;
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
