#include "engine/MordaxAudioProcessor.h"

MordaxAudioProcessor::MordaxAudioProcessor()
    : parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    driveParam = parameters.getRawParameterValue ("drive");
    irMixParam = parameters.getRawParameterValue ("ir-mix");
    outLevelParam = parameters.getRawParameterValue ("out-level");
    irOnParam = parameters.getRawParameterValue ("ir-on");
}

MordaxAudioProcessor::~MordaxAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout MordaxAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    const auto addFloat = [&layout] (const juce::String& id, const juce::String& name, float start, float end, float interval, float defaultValue)
    {
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 },
                                                                 name,
                                                                 juce::NormalisableRange<float> (start, end, interval),
                                                                 defaultValue));
    };

    addFloat ("drive", "Drive", 0.0f, 20.0f, 0.1f, 2.0f);
    addFloat ("ir-mix", "NASTY - RUDE", 0.0f, 1.0f, 0.01f, 0.5f);
    addFloat ("ts-low", "Low", -12.0f, 12.0f, 0.1f, 0.0f);
    addFloat ("ts-mid", "Mid", -12.0f, 12.0f, 0.1f, 0.0f);
    addFloat ("ts-high", "High", -12.0f, 12.0f, 0.1f, 0.0f);
    addFloat ("ts-air", "Air", 0.0f, 6.0f, 0.1f, 0.0f);
    addFloat ("out-level", "Output Level", -48.0f, 6.0f, 0.1f, 0.0f);
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "ir-on", 1 }, "IR ON", true));

    return layout;
}

void MordaxAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    spec.sampleRate = sampleRate;
    spec.maximumBlockSize = (juce::uint32) juce::jmax (0, samplesPerBlock);
    spec.numChannels = (juce::uint32) juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
}

void MordaxAudioProcessor::releaseResources() {}

void MordaxAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

juce::AudioProcessorEditor* MordaxAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void MordaxAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();
    const auto xml = state.createXml();

    if (xml == nullptr)
        return;

    xml->setAttribute ("uiHeight", uiHeight);
    destData.reset();
    copyXmlToBinary (*xml, destData);
}

void MordaxAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    uiHeight = xml->hasAttribute ("uiHeight") ? xml->getStringAttribute ("uiHeight").getIntValue() : 750;
    parameters.replaceState (juce::ValueTree::fromXml (*xml));
}
