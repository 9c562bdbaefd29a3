#pragma once

#include <juce_graphics/juce_graphics.h>

// The product's title typeface, parsed once from the embedded file while any
// holder of a juce::SharedResourcePointer<Fonts> exists. Users copy
// titleFont and set their own height on the copy.
struct Fonts
{
    Fonts();

    juce::Font titleFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Fonts)
};
