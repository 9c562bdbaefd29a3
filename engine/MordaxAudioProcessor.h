#pragma once

#include "dsp/OndrixLegacyUpdatedProcessor.h"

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

    juce::AudioProcessorValueTreeState parameters;

    bool miseryShown = false;

private:
    std::atomic<float>* driveParam = nullptr;
    std::atomic<float>* irMixParam = nullptr;
    std::atomic<float>* outLevelParam = nullptr;
    std::atomic<float>* irOnParam = nullptr;

public:
    int uiHeight = 1000;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MordaxAudioProcessor)
};
