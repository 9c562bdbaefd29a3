#pragma once

#include <juce_core/juce_core.h>

// What the tuner shows for a measured frequency: the nearest equal-tempered
// note, named with sharps, its octave in scientific pitch notation (C4 is
// middle C) and how far the frequency lies from it.
struct TunerNote
{
    juce::String name;
    int octave = 0;

    // From -50 to +50; a frequency exactly halfway between two notes may
    // land on either side.
    double cents = 0.0;

    // The measured frequency the note was found for, in Hz.
    double frequency = 0.0;

    // referenceA4 is the frequency of A4 (415 to 466 Hz on stage). frequency
    // must be positive.
    static TunerNote nearest (double frequency, double referenceA4);
};
