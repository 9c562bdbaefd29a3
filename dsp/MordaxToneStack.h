#pragma once

#include "dsp/BassLinePrinter.h"
#include "dsp/BiquadCascade.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The four-knob equaliser after the preamp. A filter is rebuilt only when its
// knob has moved, once per block, on the audio thread.
class MordaxToneStack : public juce::dsp::ProcessorBase
{
public:
    explicit MordaxToneStack (juce::AudioProcessorValueTreeState& state);
    ~MordaxToneStack() override;

    void prepare (const juce::dsp::ProcessSpec&) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    // The four knobs' values, in decibels.
    struct Knobs
    {
        float low = 0.0f;
        float mid = 0.0f;
        float high = 0.0f;
        float air = 0.0f;
    };

    // The knobs as the parameters hold them now; process plays these.
    Knobs readKnobs() const;

    // Plays the block with the filters for the given values, rebuilding only
    // the filters whose value has moved.
    void process (const Knobs& knobs, const juce::dsp::ProcessContextReplacing<float>& context);

    // The preparation the processor runs: the cascade's state cleared and the
    // coefficients rebuilt from the stored knob values for spec's rate.
    void initialise (const juce::dsp::ProcessSpec& spec);
    void resetBass();

    float lastLow = 0.0f;
    float lastMid = 0.0f;
    float lastHigh = 0.0f;
    float lastAir = 0.0f;
    double sampleRate = 0.0;

    FilterBank bassFilter;
    FilterBank midFilter;
    FilterBank highFilter;
    FilterBank airCutFilter;
    FilterBank airBoostFilter;

    // Runs the five banks above, in order.
    BiquadCascade filters { &bassFilter, &midFilter, &highFilter, &airCutFilter, &airBoostFilter };

private:
    void rebuildMid();
    void rebuildHigh();
    void rebuildAir();

    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::SharedResourcePointer<BassLinePrinter> bassLines;
    std::atomic<float>* lowParam = nullptr;
    std::atomic<float>* midParam = nullptr;
    std::atomic<float>* highParam = nullptr;
    std::atomic<float>* airParam = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MordaxToneStack)
};
