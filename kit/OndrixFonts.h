#pragma once

#include <juce_graphics/juce_graphics.h>

// The kit's ready-made fonts, cut from the three embedded weights of its sans
// typeface and shared by every kit widget through a
// juce::SharedResourcePointer. Users copy a member and set the height on the
// copy, so the typefaces are parsed once per lifetime of the shared set and
// never while painting.
struct OndrixFonts
{
    OndrixFonts();

    juce::Font black;
    juce::Font medium;
    juce::Font regular;
    juce::Font blackSpaced5;
    juce::Font blackSpaced10;
    juce::Font blackSpaced20;
    juce::Font mediumSpaced5;
    juce::Font mediumSpaced10;
    juce::Font mediumSpaced20;
    juce::Font regularSpaced5;
    juce::Font regularSpaced10;
    juce::Font regularSpaced20;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixFonts)
};
