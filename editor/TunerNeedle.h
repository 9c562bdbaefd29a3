#pragma once

#include "kit/FloatPrecisionComponent.h"
#include "kit/OndrixColors.h"

#include <optional>

// The tuner's scale from -50 to +50 cents with the in-tune zone at its centre
// and a needle at the note's deviation; no needle while no note is heard.
class TunerNeedle : public FloatPrecisionComponent
{
public:
    TunerNeedle() = default;

    void setCents (std::optional<double> cents);

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Within this many cents either way a note counts as in tune.
    static constexpr double inTuneCents = 2.0;

private:
    void placeNeedle();

    juce::SharedResourcePointer<OndrixColors> kitColors;
    std::optional<double> shownCents;
    juce::Path ticks;
    juce::Rectangle<float> zone, needle;
    bool inTune = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerNeedle)
};
