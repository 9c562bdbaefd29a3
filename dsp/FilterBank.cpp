#include "dsp/FilterBank.h"

void makeFilter (FilterBank& bank, FilterType type, double sampleRate, float frequency, float gainDb, float q)
{
    if (sampleRate < 1000.0)
        return;

    const auto gain = juce::Decibels::decibelsToGain (gainDb);

    if (type < highPass || type > highShelf)
        return;

    const auto nyquist = sampleRate / 2.0;
    const auto limited = (float) juce::jmin ((double) frequency, nyquist);

    // A peak at half the rate (the air boost below 14 kHz) has no bandwidth
    // left and is exactly flat, but in single precision JUCE's maker puts its
    // poles on the unit circle there, and within minutes the top of the band
    // builds up into a roar. So it is written flat.
    if (type == peak && (double) frequency >= nyquist)
    {
        *bank.state = std::array<float, 6> { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
        return;
    }

    using Maker = juce::dsp::IIR::ArrayCoefficients<float>;

    switch (type)
    {
        case highPass:
            *bank.state = Maker::makeHighPass (sampleRate, limited, q);
            break;
        case lowShelf:
            *bank.state = Maker::makeLowShelf (sampleRate, limited, q, gain);
            break;
        case peak:
            *bank.state = Maker::makePeakFilter (sampleRate, limited, q, gain);
            break;
        case highShelf:
            *bank.state = Maker::makeHighShelf (sampleRate, limited, q, gain);
            break;
    }
}
