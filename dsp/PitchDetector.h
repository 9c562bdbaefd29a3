#pragma once

#include "dsp/AlignedFftwPlan.h"

#include <optional>
#include <vector>

// Finds the fundamental of a single note in the most recent audio, for the
// tuner: McLeod's normalised square difference over a window that holds a
// few periods of the lowest note, through FFT autocorrelation. The first
// clear peak gives the period (so the strong upper harmonics of a plucked
// string do not read an octave or a fifth up); its multiples, interpolated,
// refine it to well under a cent.
//
// Not for the audio thread (the analysis takes a fraction of a millisecond),
// but nothing allocates after construction.
class PitchDetector
{
public:
    explicit PitchDetector (double sampleRate);

    // Appends to the analysis history; only the latest window counts.
    void push (const float* samples, int count) noexcept;

    // The fundamental in Hz when the window holds a clear note; nothing for
    // silence, noise or a muddle.
    std::optional<double> pitch() noexcept;

    void reset() noexcept;

private:
    double normalisedDifferenceAt (int lag) const noexcept;
    double peakNear (int lag) const noexcept;

    const double sampleRate;
    const int maxLag, minLag, windowSize, fftSize;
    std::vector<float> history;
    int historyEnd = 0;
    std::vector<double> window;
    std::vector<float> nsdf;
    AlignedFftwPlan forward, inverse;
};
