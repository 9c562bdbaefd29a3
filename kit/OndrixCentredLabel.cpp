/*
 * Places the label by its centre: centre 100 with width 80 puts its left edge at 60.
 */
#include "kit/OndrixCentredLabel.h"

void OndrixCentredLabel::setBoundsFloatCentredWithFont (float centreX, float centreY, float width, float height, const juce::Font& font)
{
    setBoundsFloat (centreX - 0.5f * width, centreY - 0.5f * height, width, height);

    auto labelFont = font;
    labelFont.setHeight (height);
    setFont (labelFont);
}
