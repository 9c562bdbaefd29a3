/*
 * A toggle button that can be placed with float bounds.
 */
#pragma once

#include "kit/FloatPrecision.h"

class FloatPrecisionToggleButton : public FloatPrecision<juce::ToggleButton>
{
public:
    using FloatPrecision::FloatPrecision;
};
