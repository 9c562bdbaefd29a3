#include "engine/MordaxAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// Real-time factor of the whole processor, stereo, default settings: seconds
// of audio processed per CPU second of the whole process (CPU time keeps
// other load on the machine out of the figure).
namespace
{
juce::AudioBuffer<float> dryGuitar (int numSamples, double sampleRate)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (42);

    for (auto channel = 0; channel < 2; ++channel)
        for (auto i = 0; i < numSamples; ++i)
        {
            const auto t = (double) i / sampleRate;
            buffer.setSample (channel, i, (float) (0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t) + 0.02 * (random.nextFloat() - 0.5f)));
        }

    return buffer;
}

// What comes in: a guitar playing, digital silence, or only the hiss of a
// quiet interface at -120 dBFS.
enum class Input
{
    playing,
    silence,
    faintNoise
};

juce::AudioBuffer<float> inputFor (Input input, int numSamples, double sampleRate)
{
    if (input == Input::playing)
        return dryGuitar (numSamples, sampleRate);

    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();

    if (input == Input::faintNoise)
    {
        juce::Random random (7);
        const auto level = juce::Decibels::decibelsToGain (-120.0f);

        for (auto channel = 0; channel < 2; ++channel)
            for (auto i = 0; i < numSamples; ++i)
                buffer.setSample (channel, i, level * (2.0f * random.nextFloat() - 1.0f));
    }

    return buffer;
}

void measure (benchmark::State& state, bool gateOn, Input input = Input::playing)
{
    const auto sampleRate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);
    const auto moveKnobs = state.range (2) != 0;

    MordaxAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.installPendingBlends();

    processor.parameters.getParameter ("gate-on")->setValueNotifyingHost (gateOn ? 1.0f : 0.0f);

    auto* drive = processor.parameters.getParameter ("drive");
    auto* irMix = processor.parameters.getParameter ("ir-mix");
    const auto source = inputFor (input, blockSize, sampleRate);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    auto step = 0;

    for (auto _ : state)
    {
        // Both knobs that make the audio thread blend new impulse responses,
        // turned a little every block, like a hand on them.
        if (moveKnobs)
        {
            drive->setValueNotifyingHost ((float) (step % 200) / 200.0f);
            irMix->setValueNotifyingHost ((float) (step % 150) / 150.0f);
            ++step;
        }

        buffer.makeCopyOf (source, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["x_real_time"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate, benchmark::Counter::kIsRate);
}

void processorRealTimeFactor (benchmark::State& state)
{
    measure (state, false);
}

// The same with the noise gate on, to set beside the figure above.
void gatedProcessorRealTimeFactor (benchmark::State& state)
{
    measure (state, true);
}

// Silence and near silence, which must cost no more than playing: numbers
// too small for the processor's normal range are flushed where they arise.
void silentProcessorRealTimeFactor (benchmark::State& state)
{
    measure (state, false, Input::silence);
}

void faintNoiseProcessorRealTimeFactor (benchmark::State& state)
{
    measure (state, false, Input::faintNoise);
}
} // namespace

BENCHMARK (processorRealTimeFactor)
    ->ArgNames ({ "rate", "block", "moving_knobs" })
    ->ArgsProduct ({ { 44100, 48000 }, { 64, 128, 512 }, { 0 } })
    ->Args ({ 48000, 128, 1 })
    ->MeasureProcessCPUTime()
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (gatedProcessorRealTimeFactor)
    ->ArgNames ({ "rate", "block", "moving_knobs" })
    ->Args ({ 48000, 128, 0 })
    ->MeasureProcessCPUTime()
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (silentProcessorRealTimeFactor)
    ->ArgNames ({ "rate", "block", "moving_knobs" })
    ->Args ({ 48000, 128, 0 })
    ->MeasureProcessCPUTime()
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (faintNoiseProcessorRealTimeFactor)
    ->ArgNames ({ "rate", "block", "moving_knobs" })
    ->Args ({ 48000, 128, 0 })
    ->MeasureProcessCPUTime()
    ->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // The parameter tree runs a timer, which needs a message manager.
    const juce::ScopedJuceInitialiser_GUI juceSystem;

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
