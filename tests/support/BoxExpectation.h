#pragma once

#include <juce_graphics/juce_graphics.h>

// A float rectangle equal to the expected one within a thousandth of a pixel
// on each of its four numbers.
void expectBox (juce::Rectangle<float> actual, juce::Rectangle<float> expected);
