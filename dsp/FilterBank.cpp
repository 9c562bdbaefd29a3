#include "dsp/FilterBank.h"

void makeFilter (FilterBank& bank, FilterType type, double sampleRate, float frequency, float gainDb, float q)
{
    if (sampleRate < 1000.0)
        return;

    const auto gain = juce::Decibels::decibelsToGain (gainDb);

    if (type < highPass || type > highShelf)
        return;

    const auto limited = (float)juce::jmin ((double)frequency, sampleRate / 2.0);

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
