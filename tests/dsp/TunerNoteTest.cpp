#include "dsp/TunerNote.h"

#include <gtest/gtest.h>

namespace
{
struct Case
{
    double frequency;
    double referenceA4;
    const char* name;
    int octave;
    double cents;
};

// Frequencies from the standard equal-tempered table (A4 = 440 Hz, two
// decimals, so their own cents lie within a few tenths of zero), and a few
// off-pitch ones whose cents are 1200 log2 of their ratio to the table's note.
const Case cases[] = {
    { 440.0, 440.0, "A", 4, 0.0 },
    { 261.63, 440.0, "C", 4, 0.0 },
    { 246.94, 440.0, "B", 3, 0.0 },
    { 30.87, 440.0, "B", 0, 0.0 },
    { 27.5, 440.0, "A", 0, 0.0 },
    { 16.35, 440.0, "C", 0, 0.0 },
    { 82.41, 440.0, "E", 2, 0.0 },
    { 1318.51, 440.0, "E", 6, 0.0 },
    { 4186.01, 440.0, "C", 8, 0.0 },
    { 466.16, 440.0, "A#", 4, 0.0 },
    { 415.0, 415.0, "A", 4, 0.0 },
    { 440.0, 466.16, "G#", 4, 0.0 },
    { 445.0, 440.0, "A", 4, 19.56 },
    // Either side of the midpoint between A4 and A#4 (452.89 Hz).
    { 452.8, 440.0, "A", 4, 49.65 },
    { 452.9, 440.0, "A#", 4, -49.97 },
    { 453.0, 440.0, "A#", 4, -49.59 },
    // Either side of the midpoint between B3 and C4, where the octave turns.
    { 254.0, 440.0, "B", 3, 48.79 },
    { 254.3, 440.0, "C", 4, -49.17 },
};
} // namespace

TEST (TunerNote, NamesTheNearestNoteWithOctaveAndCents)
{
    for (const auto& expected : cases)
    {
        SCOPED_TRACE (testing::Message() << expected.frequency << " Hz against A4 = " << expected.referenceA4);
        const auto note = TunerNote::nearest (expected.frequency, expected.referenceA4);

        EXPECT_EQ (note.name, expected.name);
        EXPECT_EQ (note.octave, expected.octave);
        EXPECT_NEAR (note.cents, expected.cents, 0.3);
        EXPECT_EQ (note.frequency, expected.frequency);
    }
}

// A sweep over the tuner's whole range never leaves the -50 to +50 window and
// walks up through the names in order.
TEST (TunerNote, CentsStayWithinHalfASemitoneAcrossTheRange)
{
    const juce::StringArray order { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    auto previous = TunerNote::nearest (25.0, 440.0);

    for (auto frequency = 25.0; frequency < 2000.0; frequency *= 1.0007)
    {
        const auto note = TunerNote::nearest (frequency, 440.0);
        ASSERT_GE (note.cents, -50.0) << frequency << " Hz";
        ASSERT_LE (note.cents, 50.0) << frequency << " Hz";

        if (note.name != previous.name)
        {
            const auto step = 12 * (note.octave - previous.octave) + order.indexOf (note.name) - order.indexOf (previous.name);
            ASSERT_EQ (step, 1) << frequency << " Hz: " << previous.name << previous.octave << " to " << note.name << note.octave;
        }

        previous = note;
    }
}
