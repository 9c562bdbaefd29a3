#include "dsp/PitchDetector.h"

#include <algorithm>
#include <cmath>

namespace
{
// A five-string bass's low B (30.9 Hz) tuned down a whole tone still fits;
// above the top of a guitar's fretboard nothing reads.
constexpr double lowestFrequency = 25.0;
constexpr double highestFrequency = 2000.0;

// The first peak at least this close to the highest is the period: a peak
// at twice the period may edge out the true one through noise, and one at
// half the period (a strong second harmonic) falls well short.
constexpr double firstPeakShare = 0.9;

// Below this a peak is not a note: white noise stays far below it, a note
// with noise 40 dB down reaches 0.99.
constexpr double clarityThreshold = 0.9;

// Quieter than -90 dBFS RMS is silence: the tail of a decayed note is still
// a clean period long after anyone hears it.
constexpr double silenceMeanSquare = 1.0e-9;

int nextPowerOfTwo (int value)
{
    auto power = 1;
    while (power < value)
        power *= 2;

    return power;
}

// The vertex of the parabola through three equally spaced values, as an
// offset from the middle one.
double vertexOffset (double before, double middle, double after)
{
    const auto curvature = before - 2.0 * middle + after;
    return curvature < 0.0 ? 0.5 * (before - after) / curvature : 0.0;
}
} // namespace

PitchDetector::PitchDetector (double rate)
    : sampleRate (rate)
    , maxLag ((int) std::ceil (rate / lowestFrequency))
    , minLag ((int) std::floor (rate / highestFrequency))
    // Every lag up to the longest period compares at least half the window.
    , windowSize (2 * maxLag)
    // Zero padding keeps the circular correlation's wrap away from the lags
    // in use.
    , fftSize (nextPowerOfTwo (windowSize + maxLag + 2))
    , history ((size_t) windowSize)
    , window ((size_t) windowSize)
    , nsdf ((size_t) maxLag + 1)
    , forward (AlignedFftwPlan::Kind::realForward, fftSize)
    , inverse (AlignedFftwPlan::Kind::realInverse, fftSize)
{
}

void PitchDetector::push (const float* samples, int count) noexcept
{
    if (count > windowSize)
    {
        samples += count - windowSize;
        count = windowSize;
    }

    const auto first = std::min (count, windowSize - historyEnd);
    std::copy (samples, samples + first, history.begin() + historyEnd);
    std::copy (samples + first, samples + count, history.begin());
    historyEnd = (historyEnd + count) % windowSize;
}

void PitchDetector::reset() noexcept
{
    std::fill (history.begin(), history.end(), 0.0f);
    historyEnd = 0;
}

std::optional<double> PitchDetector::pitch() noexcept
{
    auto energy = 0.0;

    for (auto i = 0; i < windowSize; ++i)
    {
        const auto sample = (double) history[(size_t) ((historyEnd + i) % windowSize)];
        window[(size_t) i] = sample;
        forward.input()[i] = (float) sample;
        energy += sample * sample;
    }

    if (energy < silenceMeanSquare * windowSize)
        return {};

    std::fill (forward.input() + windowSize, forward.input() + fftSize, 0.0f);
    forward.execute();

    // The power spectrum, back through the inverse transform, is the
    // autocorrelation at every lag at once.
    const auto* spectrum = forward.output();
    for (auto bin = 0; bin <= fftSize / 2; ++bin)
    {
        inverse.input()[2 * bin] = spectrum[2 * bin] * spectrum[2 * bin] + spectrum[2 * bin + 1] * spectrum[2 * bin + 1];
        inverse.input()[2 * bin + 1] = 0.0f;
    }

    inverse.execute();

    // The normaliser loses the two samples that leave the overlap at each lag.
    auto squares = 2.0 * energy;
    for (auto lag = 0; lag <= maxLag; ++lag)
    {
        nsdf[(size_t) lag] = squares > 0.0 ? (float) (2.0 * inverse.output()[lag] / fftSize / squares) : 0.0f;
        squares -= window[(size_t) (windowSize - 1 - lag)] * window[(size_t) (windowSize - 1 - lag)] + window[(size_t) lag] * window[(size_t) lag];
    }

    // The highest point of each positive lobe after the first dip below zero
    // is a candidate period; the first one close enough to the highest of
    // them all is the period.
    auto lag = 1;
    while (lag <= maxLag && nsdf[(size_t) lag] > 0.0f)
        ++lag;

    const auto highest = *std::max_element (nsdf.begin() + lag, nsdf.begin() + maxLag + 1);
    auto peak = 0;

    while (lag <= maxLag && peak == 0)
    {
        while (lag <= maxLag && nsdf[(size_t) lag] <= 0.0f)
            ++lag;

        auto lobePeak = lag;
        for (; lag <= maxLag && nsdf[(size_t) lag] > 0.0f; ++lag)
            if (nsdf[(size_t) lag] > nsdf[(size_t) lobePeak])
                lobePeak = lag;

        if (lobePeak < maxLag && nsdf[(size_t) lobePeak] >= firstPeakShare * highest)
            peak = lobePeak;
    }

    if (peak == 0 || nsdf[(size_t) peak] < clarityThreshold || peak < minLag)
        return {};

    // Each multiple of the period that still fits halves the interpolation's
    // error on the period.
    auto period = peakNear (peak);
    for (auto multiple = 2; multiple * period <= maxLag; multiple *= 2)
        period = peakNear ((int) std::lround (multiple * period)) / multiple;

    return sampleRate / period;
}

double PitchDetector::normalisedDifferenceAt (int lag) const noexcept
{
    auto correlation = 0.0, squares = 0.0;

    for (auto i = 0; i + lag < windowSize; ++i)
    {
        correlation += window[(size_t) i] * window[(size_t) (i + lag)];
        squares += window[(size_t) i] * window[(size_t) i] + window[(size_t) (i + lag)] * window[(size_t) (i + lag)];
    }

    return squares > 0.0 ? 2.0 * correlation / squares : 0.0;
}

// The local maximum nearest the lag, in double precision (the single
// precision transform cannot tell neighbouring lags of a low note apart),
// interpolated between samples.
double PitchDetector::peakNear (int lag) const noexcept
{
    auto before = normalisedDifferenceAt (lag - 1), middle = normalisedDifferenceAt (lag), after = normalisedDifferenceAt (lag + 1);

    for (auto step = 0; step < 8 && (before > middle || after > middle); ++step)
    {
        if (after > before)
        {
            ++lag;
            before = middle;
            middle = after;
            after = normalisedDifferenceAt (lag + 1);
        }
        else
        {
            --lag;
            after = middle;
            middle = before;
            before = normalisedDifferenceAt (lag - 1);
        }
    }

    return lag + vertexOffset (before, middle, after);
}
