/*
 * Builds the centred label; the text "Gain" gives the component name "gain_label".
 */
#include "kit/OndrixLabel.h"

OndrixLabel::OndrixLabel (const juce::String& text)
    : FloatPrecisionLabel (text.toLowerCase() + "_label", text)
{
    setJustificationType (juce::Justification::centred);
}
