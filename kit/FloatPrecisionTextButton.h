/*
 * A text button that can be placed with float bounds.
 */
#pragma once

#include "kit/FloatPrecision.h"

class FloatPrecisionTextButton : public FloatPrecision<juce::TextButton>
{
public:
    using FloatPrecision::FloatPrecision;
};
