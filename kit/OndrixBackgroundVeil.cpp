/*
 * Passes each press to the owner's callback and paints the veil black at alpha 0xb2 over its whole
 * area.
 */
#include "kit/OndrixBackgroundVeil.h"

void OndrixBackgroundVeil::mouseDown (const juce::MouseEvent&)
{
    callbackOnMouseDown();
}

void OndrixBackgroundVeil::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xb2000000));
    g.fillRect (floatLocalBounds);
}
