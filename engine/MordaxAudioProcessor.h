#pragma once

#include "dsp/BiquadCascade.h"
#include "dsp/MordaxPreamp.h"
#include "dsp/MordaxToneStack.h"
#include "dsp/NoiseGate.h"
#include "dsp/OndrixDoubleIRConvolution.h"
#include "dsp/OndrixLegacyUpdatedProcessor.h"
#include "dsp/TunerInput.h"
#include "engine/Preset.h"

#include <atomic>

class MordaxAudioProcessor : public OndrixLegacyUpdatedProcessor
{
public:
    MordaxAudioProcessor();
    ~MordaxAudioProcessor() override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    juce::AudioProcessorEditor* createEditor() override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // A new blend reaches the convolutions at the next block and then
    // crossfades in. This plays every pending blend at once, without the
    // crossfade, so that an offline render (or a test) starts from the sound
    // it asked for. Call it after prepareToPlay, never while audio is being
    // processed.
    void installPendingBlends();

    juce::AudioProcessorValueTreeState parameters;

    // Sets every parameter from the preset as one change: audio blocks play
    // either the knobs as they were or the preset's, never a mix of both.
    // Also takes the preset's name. Message thread.
    void applyPreset (const Preset& preset);

    // How far the gate has closed, for the panel: 1 when open.
    float getGateGain() const noexcept { return gate.getCurrentGain(); }

    // The guitar as it comes in, before the input gain, for the tuner; it
    // costs nothing while the tuner does not listen.
    TunerInput tunerInput;

    // The rate the processor was last prepared for.
    double getPreparedSampleRate() const noexcept { return spec.sampleRate; }

    // Fades the output out (and back in) over a few milliseconds, so that a
    // player can tune silently. Any thread.
    void setOutputMuted (bool shouldBeMuted) noexcept { outputMuted.store (shouldBeMuted); }

    // The tuner's choices, kept with the state: the pitch of A4 in hertz and
    // whether the output is muted while the tuner is open. Any thread.
    static constexpr float lowestReference = 415.0f;
    static constexpr float highestReference = 466.0f;
    std::atomic<float> tunerReference { 440.0f };
    std::atomic<bool> tunerMutes { true };

private:
    // What the knobs stand at for one block.
    struct Knobs
    {
        float drive = 0.0f;
        float irMix = 0.0f;
        float outLevel = 0.0f;
        bool irOn = true;
        MordaxToneStack::Knobs toneStack;
        bool gateOn = false;
        float gateThreshold = 0.0f;
    };

    // The parameters as they stand, or, while a preset is being applied,
    // the knobs of the block before.
    const Knobs& readKnobs();

    void processChunk (juce::AudioBuffer<float>& buffer, int ins, int outs);

    juce::WavAudioFormat wavFormat;
    FilterBank inputHighPass1;
    FilterBank inputHighPass2;

    // Runs the two high-pass banks above, in order.
    BiquadCascade inputHighPasses { &inputHighPass1, &inputHighPass2 };
    MordaxPreamp preamp;
    MordaxToneStack toneStack { parameters };
    NoiseGate gate;
    OndrixDoubleIRConvolution cabinet;
    float lastDrive = 5.0f;
    float lastOutLevel = -80.0f;
    float lastIrMix = 0.5f;
    float previousOutLevel = -100.0f;
    Knobs knobs;
    std::atomic<bool> outputMuted { false };
    float muteGain = 1.0f;
    float muteStep = 0.0f;

    // Odd while applyPreset is setting the parameters.
    std::atomic<unsigned> presetChanges { 0 };

public:
    bool miseryShown = false;

private:
    std::atomic<float>* driveParam = nullptr;
    std::atomic<float>* irMixParam = nullptr;
    std::atomic<float>* outLevelParam = nullptr;
    std::atomic<float>* irOnParam = nullptr;
    std::atomic<float>* gateOnParam = nullptr;
    std::atomic<float>* gateThresholdParam = nullptr;

public:
    int uiHeight = 1000;

    // The preset the knobs were last set from, stored with the state so that
    // a project or the application reopens with its name; empty when none.
    juce::String getPresetName() const;
    void setPresetName (const juce::String& name);

private:
    // Hosts may save the state from any thread.
    juce::CriticalSection presetNameLock;
    juce::String presetName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MordaxAudioProcessor)
};
