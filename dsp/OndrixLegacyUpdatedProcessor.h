/*
 * Declares the kit's abstract processor: subclasses must supply preparation, block processing, the
 * editor and state saving, while the base answers every other host query once for all products.
 * The base constructor fixes the buses from a private static layout, and a virtual hook reports it
 * afterwards.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

// The kit's processor base: the fixed identity every Ondrix product shares,
// the stereo bus layout and the rule for which channel layouts a host may pick.
class OndrixLegacyUpdatedProcessor : public juce::AudioProcessor
{
public:
    OndrixLegacyUpdatedProcessor();

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override = 0;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override = 0;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override = 0;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override = 0;
    void setStateInformation (const void* data, int sizeInBytes) override = 0;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    virtual juce::AudioProcessor::BusesProperties createBusLayout();

protected:
    // Defaults of 44100 Hz, 128 samples and two channels hold until a subclass writes its own
    // values.
    juce::dsp::ProcessSpec spec { 44100.0, 128, 2 };
    // Starts with no channels and no samples, so a subclass must size it before use.
    juce::AudioBuffer<float> workBuffer;

private:
    static BusesProperties kitBusLayout();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixLegacyUpdatedProcessor)
};
