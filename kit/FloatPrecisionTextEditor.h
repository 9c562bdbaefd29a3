/*
 * A text editor that can be placed with float bounds.
 */
#pragma once

#include "kit/FloatPrecision.h"

class FloatPrecisionTextEditor : public FloatPrecision<juce::TextEditor>
{
public:
    using FloatPrecision::FloatPrecision;
};
