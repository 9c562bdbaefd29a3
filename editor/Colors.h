#pragma once

#include <juce_graphics/juce_graphics.h>

// The product panel's palette, shared by the editor and every one of its
// widgets through a juce::SharedResourcePointer. Separate from the kit's
// palette: the panel is green and violet where the kit is grey.
struct Colors
{
    Colors() = default;

    juce::Colour accentGreen { 0xff558e2c };
    juce::Colour leafGreen { 0xff689f38 };
    juce::Colour backgroundGreen { 0xff4b7c28 };
    juce::Colour panelGreen { 0xff427020 };
    juce::Colour guideGreen { 0xff1e380e };
    juce::Colour trackGreen { 0xff9ccc65 };
    juce::Colour forestGreen { 0xff003d00 };
    juce::Colour thumbLime { 0xffcfff95 };
    juce::Colour shadowGreen { 0xff1e380e };
    juce::Colour knobLime { 0xffcfff95 };
    juce::Colour mossGreen { 0xff427020 };
    juce::Colour nightGreen { 0xff1e380e };
    juce::Colour pointerLime { 0xffcfff95 };
    juce::Colour labelViolet { 0xff9575cd };
    juce::Colour labelLilac { 0xffc7a4ff };
    juce::Colour valueWhite { 0xfffff1ff };
    juce::Colour grapeViolet { 0xff6a1b9a };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Colors)
};
