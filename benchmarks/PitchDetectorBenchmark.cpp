#include "dsp/PitchDetector.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

// The tuner asks for a pitch 20 to 30 times a second on the message thread:
// one call, with the 10 ms of audio heard since the last, is what it costs.
namespace
{
void pitchDetectorCall (benchmark::State& state)
{
    const auto sampleRate = (double) state.range (0);
    const auto hop = (int) (sampleRate / 100.0);
    std::vector<float> note ((size_t) sampleRate);

    for (size_t i = 0; i < note.size(); ++i)
        note[i] = (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * 82.41 * (double) i / sampleRate));

    PitchDetector detector (sampleRate);
    size_t start = 0;

    for (auto _ : state)
    {
        detector.push (note.data() + start, hop);
        benchmark::DoNotOptimize (detector.pitch());
        start = (start + (size_t) hop) % (note.size() - (size_t) hop);
    }
}
} // namespace

BENCHMARK (pitchDetectorCall)->Arg (48000)->Arg (96000)->Unit (benchmark::kMicrosecond);
