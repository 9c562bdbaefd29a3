#pragma once

#include "kit/OndrixLabel.h"

// A label placed by its centre whose text fills its height, for captions that
// scale with the layout.
class OndrixCentredLabel : public OndrixLabel
{
public:
    using OndrixLabel::OndrixLabel;

    // The label gets a copy of the font at the label's height; the caller's
    // font is left as it was.
    void setBoundsFloatCentredWithFont (float centreX, float centreY, float width, float height, const juce::Font& font);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixCentredLabel)
};
