/*
 * Turns the four tone knobs into five cascaded filters. readKnobs samples the parameters, and
 * process compares each value with the last one played, rebuilds only the banks that value drives,
 * then runs the cascade in place. initialise must run first, since makeFilter leaves a bank
 * unchanged while the rate is below 1000 Hz.
 */
#include "dsp/MordaxToneStack.h"

MordaxToneStack::MordaxToneStack (juce::AudioProcessorValueTreeState& state)
    : valueTreeState (state)
{
    lowParam = valueTreeState.getRawParameterValue ("ts-low");
    midParam = valueTreeState.getRawParameterValue ("ts-mid");
    highParam = valueTreeState.getRawParameterValue ("ts-high");
    airParam = valueTreeState.getRawParameterValue ("ts-air");
}

MordaxToneStack::~MordaxToneStack() = default;

void MordaxToneStack::prepare (const juce::dsp::ProcessSpec&) { }

void MordaxToneStack::initialise (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    filters.reset();

    // Built from the stored values: a knob that moved since is caught up by
    // the next block like any other change.
    resetBass();
    rebuildMid();
    rebuildHigh();
    rebuildAir();
}

void MordaxToneStack::resetBass()
{
    // The shelf's corner moves with its gain: 0 dB puts it at 300 Hz, -12 dB at 400 Hz and +12 dB
    // at 200 Hz.
    const auto frequency = (lastLow / -12.0f) * 100.0f + 300.0f;
    bassLines->post (frequency);
    makeFilter (bassFilter, lowShelf, sampleRate, frequency, lastLow, 0.7f);
}

void MordaxToneStack::rebuildMid()
{
    makeFilter (midFilter, peak, sampleRate, 700.0f, lastMid, 1.2f);
}

void MordaxToneStack::rebuildHigh()
{
    makeFilter (highFilter, highShelf, sampleRate, 1200.0f, lastHigh, 0.7f);
}

void MordaxToneStack::rebuildAir()
{
    // The cut at 300 Hz mirrors the boost at 7 kHz, and both are rebuilt together so they stay
    // matched.
    makeFilter (airCutFilter, peak, sampleRate, 300.0f, -lastAir, 1.5f);
    makeFilter (airBoostFilter, peak, sampleRate, 7000.0f, lastAir, 0.5f);
}

void MordaxToneStack::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    process (readKnobs(), context);
}

MordaxToneStack::Knobs MordaxToneStack::readKnobs() const
{
    return { lowParam->load(), midParam->load(), highParam->load(), airParam->load() };
}

void MordaxToneStack::process (const Knobs& knobs, const juce::dsp::ProcessContextReplacing<float>& context)
{
    // The comparison is exact, so any change in a value, however small, rebuilds that filter, and
    // an unchanged value costs nothing.
    if (knobs.low != lastLow)
    {
        lastLow = knobs.low;
        resetBass();
    }

    if (knobs.mid != lastMid)
    {
        lastMid = knobs.mid;
        rebuildMid();
    }

    if (knobs.high != lastHigh)
    {
        lastHigh = knobs.high;
        rebuildHigh();
    }

    if (knobs.air != lastAir)
    {
        lastAir = knobs.air;
        rebuildAir();
    }

    filters.process (context.getOutputBlock());
}

void MordaxToneStack::reset()
{
    filters.reset();
}
