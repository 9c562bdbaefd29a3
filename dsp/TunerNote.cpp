#include "dsp/TunerNote.h"

#include <cmath>

TunerNote TunerNote::nearest (double frequency, double referenceA4)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    // Semitones counted up from C-1, so that A4 is 69 (as MIDI numbers them).
    const auto semitones = 69.0 + 12.0 * std::log2 (frequency / referenceA4);
    const auto nearestNote = (int) std::lround (semitones);
    const auto octaves = nearestNote >= 0 ? nearestNote / 12 : (nearestNote - 11) / 12;

    return { names[nearestNote - 12 * octaves], octaves - 1, 100.0 * (semitones - nearestNote), frequency };
}
