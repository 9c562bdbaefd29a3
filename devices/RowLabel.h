#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Places a row's label and gives it the font at the row's label height, made
// smaller only where the text would not fit the label's width: a label shows
// its words in full at every size instead of ending in an ellipsis.
void placeRowLabel (juce::Label& label, juce::Font font, juce::Rectangle<int> bounds);
