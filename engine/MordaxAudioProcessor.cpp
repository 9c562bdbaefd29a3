#include "engine/MordaxAudioProcessor.h"

#include "editor/MordaxAudioProcessorEditor.h"
#include "engine/GuardedXml.h"

#include <MordyxImpulses.h>

#include <algorithm>
#include <cmath>

namespace
{
// The gate's threshold is the guitar's level at the input, before this gain;
// the gate listens after it.
constexpr float inputGainDecibels = 12.0f;
const auto inputGain = juce::Decibels::decibelsToGain (inputGainDecibels);
const auto cabinetMakeUp = juce::Decibels::decibelsToGain (15.0f);
const auto outputTrim = juce::Decibels::decibelsToGain (-3.0f);

// Parameters added after the first eight are stored only once they leave
// their defaults, so a state saved with them there reads exactly as before
// they existed, and a state from before opens with them at their defaults.
constexpr const char* storedOnlyWhenSet[] { "gate-on", "gate-threshold" };

bool isStoredOnlyWhenSet (const juce::String& id)
{
    return std::any_of (std::begin (storedOnlyWhenSet), std::end (storedOnlyWhenSet), [&id] (const char* other) { return id == other; });
}
} // namespace

MordaxAudioProcessor::MordaxAudioProcessor()
    : parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    driveParam = parameters.getRawParameterValue ("drive");
    irMixParam = parameters.getRawParameterValue ("ir-mix");
    outLevelParam = parameters.getRawParameterValue ("out-level");
    irOnParam = parameters.getRawParameterValue ("ir-on");
    gateOnParam = parameters.getRawParameterValue ("gate-on");
    gateThresholdParam = parameters.getRawParameterValue ("gate-threshold");

    // The cabinet's longer transforms fall in other hops than the preamp's.
    cabinet.setLevelPhase (5);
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

    // From a quiet single-coil's hiss to a noisy high-output pickup's.
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "gate-on", 1 }, "Gate", false));
    addFloat ("gate-threshold", "Gate Threshold", -90.0f, -20.0f, 0.5f, -50.0f);

    return layout;
}

void MordaxAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    spec.sampleRate = sampleRate;
    spec.maximumBlockSize = (juce::uint32) juce::jmax (1, samplesPerBlock);
    spec.numChannels = (juce::uint32) juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());

    // Sized for the largest block now, so that the audio thread never has to.
    workBuffer.setSize (juce::jmax (1, getTotalNumInputChannels()), (int) spec.maximumBlockSize, false, true, true);

    // Two second-order stages in series: a fourth-order high-pass at 300 Hz.
    for (auto* stage : { &inputHighPass1, &inputHighPass2 })
        makeFilter (*stage, highPass, sampleRate, 300.0f, 0.0f, 0.6f);

    inputHighPasses.reset();

    gate.prepare (sampleRate, (int) spec.maximumBlockSize);
    muteStep = (float) (1.0 / (0.01 * sampleRate));

    knobs = { driveParam->load(), irMixParam->load(), outLevelParam->load(), irOnParam->load() > 0.5f, toneStack.readKnobs(), gateOnParam->load() > 0.5f, gateThresholdParam->load() };

    preamp.initialise (spec);
    lastDrive = driveParam->load();
    preamp.setGain (lastDrive);

    toneStack.initialise (spec);

    cabinet.prepare (spec);
    cabinet.setIRs (MordyxImpulses::cabinetIrA_wav, (size_t) MordyxImpulses::cabinetIrA_wavSize,
                    MordyxImpulses::cabinetIrB_wav, (size_t) MordyxImpulses::cabinetIrB_wavSize,
                    wavFormat);
    lastIrMix = irMixParam->load();
    cabinet.mix = lastIrMix;
    cabinet.setNewMixedImpulseResponseBuffer();
}

void MordaxAudioProcessor::installPendingBlends()
{
    preamp.installPendingBlends();
    cabinet.installPendingBlend();
}

void MordaxAudioProcessor::releaseResources() { }

void MordaxAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto ins = getTotalNumInputChannels();
    const auto outs = getTotalNumOutputChannels();

    // An empty block has nothing to process, and JUCE's DSP blocks refuse
    // zero-length audio.
    if (ins <= 0 || outs <= 0 || numSamples == 0)
        return;

    // Some devices (JACK among them) change their block size without preparing
    // again. Every stage was prepared for at most spec.maximumBlockSize, so a
    // longer block runs as several, exactly as if it had come in pieces.
    const auto chunkSize = (int) spec.maximumBlockSize;

    for (auto start = 0; start < numSamples; start += chunkSize)
    {
        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(),
                                        buffer.getNumChannels(),
                                        start,
                                        juce::jmin (chunkSize, numSamples - start));
        processChunk (chunk, ins, outs);
    }
}

void MordaxAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer, int ins, int outs)
{
    const auto numSamples = buffer.getNumSamples();

    for (auto channel = ins; channel < outs; ++channel)
        buffer.clear (channel, 0, numSamples);

    if (workBuffer.getNumChannels() != ins || workBuffer.getNumSamples() != numSamples)
        workBuffer.setSize (ins, numSamples, false, true, true);

    workBuffer.clear();
    workBuffer.copyFrom (0, 0, buffer, 0, 0, numSamples);

    if (workBuffer.getNumChannels() >= 2 && buffer.getNumChannels() >= 2)
        workBuffer.copyFrom (1, 0, buffer, 1, 0, numSamples);

    // A NaN or an infinity would stay in every filter's memory and silence the
    // amp for good; such a sample is played as silence instead.
    if (! workBuffer.hasBeenCleared())
        for (auto channel = 0; channel < workBuffer.getNumChannels(); ++channel)
        {
            auto* samples = workBuffer.getWritePointer (channel);

            for (auto i = 0; i < numSamples; ++i)
                if (! std::isfinite (samples[i]))
                    samples[i] = 0.0f;
        }

    juce::dsp::AudioBlock<float> block (workBuffer);
    const juce::dsp::ProcessContextReplacing<float> context (block);

    tunerInput.push (workBuffer.getReadPointer (0), numSamples);
    workBuffer.applyGain (inputGain);

    const auto& now = readKnobs();

    if (now.drive != lastDrive)
    {
        lastDrive = now.drive;
        preamp.setGain (lastDrive);
    }

    // The gate hears the whole guitar, low notes included, as it comes in.
    gate.setEnabled (now.gateOn);
    gate.setThreshold (now.gateThreshold + inputGainDecibels);
    gate.listen (block);

    inputHighPasses.process (block);
    preamp.process (context);
    gate.apply (block);
    toneStack.process (now.toneStack, context);

    // Kept up to date while the cabinet is off, so switching it back on
    // plays the current blend.
    if (now.irMix != lastIrMix)
    {
        lastIrMix = now.irMix;
        cabinet.mix = lastIrMix;
        cabinet.setNewMixedImpulseResponseBuffer();
    }

    if (now.irOn)
    {
        cabinet.processSafe (context);
        workBuffer.applyGain (cabinetMakeUp);
    }

    workBuffer.applyGain (outputTrim);

    lastOutLevel = now.outLevel;
    workBuffer.applyGainRamp (0,
                              numSamples,
                              juce::Decibels::decibelsToGain (previousOutLevel),
                              juce::Decibels::decibelsToGain (lastOutLevel));
    previousOutLevel = lastOutLevel;

    if (const auto target = outputMuted.load() ? 0.0f : 1.0f; target != muteGain)
        for (auto i = 0; i < numSamples; ++i)
        {
            muteGain = target > muteGain ? juce::jmin (target, muteGain + muteStep) : juce::jmax (target, muteGain - muteStep);

            for (auto channel = 0; channel < workBuffer.getNumChannels(); ++channel)
                workBuffer.getWritePointer (channel)[i] *= muteGain;
        }
    else if (muteGain == 0.0f)
        workBuffer.clear();

    // A host's buffer holds as many channels as the wider side, so a single
    // output is told by the output count, not by the buffer: it gets the sum
    // of both processed sides.
    const auto outputSamples = buffer.getNumSamples();
    const auto outputChannels = juce::jmin (outs, buffer.getNumChannels());
    buffer.copyFrom (0, 0, workBuffer, 0, 0, outputSamples);

    if (outputChannels >= 2)
        buffer.copyFrom (1, 0, workBuffer, workBuffer.getNumChannels() >= 2 ? 1 : 0, 0, outputSamples);
    else if (workBuffer.getNumChannels() >= 2)
        buffer.addFrom (0, 0, workBuffer, 1, 0, outputSamples);
}

const MordaxAudioProcessor::Knobs& MordaxAudioProcessor::readKnobs()
{
    // A sequence lock: the values are taken only when no preset was being
    // applied before or while they were read.
    const auto before = presetChanges.load();

    if ((before & 1u) != 0)
        return knobs;

    const Knobs read { driveParam->load(),
                       irMixParam->load(),
                       outLevelParam->load(),
                       irOnParam->load() > 0.5f,
                       toneStack.readKnobs(),
                       gateOnParam->load() > 0.5f,
                       gateThresholdParam->load() };

    if (presetChanges.load() == before)
        knobs = read;

    return knobs;
}

void MordaxAudioProcessor::applyPreset (const Preset& preset)
{
    presetChanges.fetch_add (1);
    preset.applyTo (parameters);
    presetChanges.fetch_add (1);
    setPresetName (preset.name);
}

juce::AudioProcessorEditor* MordaxAudioProcessor::createEditor()
{
    return new MordaxAudioProcessorEditor (*this);
}

void MordaxAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();

    for (auto i = state.getNumChildren(); --i >= 0;)
    {
        const auto child = state.getChild (i);
        const auto id = child.getProperty ("id").toString();
        const auto* parameter = parameters.getParameter (id);

        if (parameter != nullptr && isStoredOnlyWhenSet (id)
            && (float) child.getProperty ("value") == parameter->convertFrom0to1 (parameter->getDefaultValue()))
            state.removeChild (i, nullptr);
    }

    const auto xml = state.createXml();

    if (xml == nullptr)
        return;

    xml->setAttribute ("uiHeight", uiHeight);

    if (const auto name = getPresetName(); name.isNotEmpty())
        xml->setAttribute ("preset", name);

    // Written only when changed, like the preset's name.
    if (const auto reference = tunerReference.load(); reference != 440.0f)
        xml->setAttribute ("tunerReference", reference);

    if (! tunerMutes.load())
        xml->setAttribute ("tunerMutes", 0);

    destData.reset();
    copyXmlToBinary (*xml, destData);
}

void MordaxAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = GuardedXml::fromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    // The state is rebuilt from what this processor understands: one PARAM
    // per parameter, in the stored order, with the first "value" of the first
    // PARAM for it (the value tree would read the first but save the last).
    // Stored values reach the audio thread as they are, and a NaN there would
    // silence the amp for good: a value that is not a number is left out, so
    // its parameter takes its default, and one outside its range is brought to
    // the nearest end. Everything else (other elements, text, attributes) is
    // dropped. A state this processor saved comes back exactly as it was.
    juce::ValueTree state (parameters.state.getType());

    for (const auto* param : xml->getChildIterator())
    {
        const auto id = param->getStringAttribute ("id");
        const auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters.getParameter (id));

        if (param->getTagName() != "PARAM" || parameter == nullptr || state.getChildWithProperty ("id", id).isValid())
            continue;

        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);

        for (auto i = 0; i < param->getNumAttributes(); ++i)
        {
            if (param->getAttributeName (i) != "value")
                continue;

            const auto text = param->getAttributeValue (i);
            const auto value = text.getFloatValue();
            const auto& range = parameter->getNormalisableRange();
            const auto limited = juce::jlimit (range.start, range.end, value);

            if (! std::isnan (value))
                child.setProperty ("value", limited == value ? juce::var (text) : juce::var (limited), nullptr);

            break;
        }

        state.appendChild (child, nullptr);
    }

    // The value tree gives a parameter the state leaves out its default but
    // keeps no value for it, so the next save would not know it is at its
    // default; the default is written in.
    for (const auto* id : storedOnlyWhenSet)
    {
        if (state.getChildWithProperty ("id", id).isValid())
            continue;

        const auto* parameter = parameters.getParameter (id);
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
        state.appendChild (child, nullptr);
    }

    uiHeight = xml->hasAttribute ("uiHeight") ? xml->getStringAttribute ("uiHeight").getIntValue() : 750;
    setPresetName (xml->getStringAttribute ("preset"));
    const auto reference = (float) xml->getDoubleAttribute ("tunerReference", 440.0);
    tunerReference.store (std::isfinite (reference) ? juce::jlimit (lowestReference, highestReference, reference) : 440.0f);
    tunerMutes.store (xml->getIntAttribute ("tunerMutes", 1) != 0);
    parameters.replaceState (state);
}

juce::String MordaxAudioProcessor::getPresetName() const
{
    const juce::ScopedLock lock (presetNameLock);
    return presetName;
}

void MordaxAudioProcessor::setPresetName (const juce::String& name)
{
    const juce::ScopedLock lock (presetNameLock);
    presetName = name;
}
