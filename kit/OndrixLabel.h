#pragma once

#include "kit/FloatPrecisionLabel.h"

// A centred kit label whose component name is derived from its text, so
// labels can be found by name; colours and font stay with the look and feel
// until the owner sets them.
class OndrixLabel : public FloatPrecisionLabel
{
public:
    explicit OndrixLabel (const juce::String& text);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixLabel)
};
