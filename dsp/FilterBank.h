#pragma once

#include <juce_dsp/juce_dsp.h>

// One coefficients object meant to be shared by one filter per channel. The
// banks here are never prepared or run: a BiquadCascade reads their
// coefficients and keeps the filter state itself.
using FilterBank = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

enum FilterType
{
    highPass = 0,
    lowShelf = 1,
    peak = 2,
    highShelf = 3
};

// Writes new second-order coefficients into the bank's shared object in place,
// so the filters keep their state and nothing is allocated. Rates below
// 1000 Hz (an unprepared stage) leave the bank as it was.
void makeFilter (FilterBank& bank, FilterType type, double sampleRate, float frequency, float gainDb, float q);
