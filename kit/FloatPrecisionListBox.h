/*
 * A list box that can be placed with float bounds.
 */
#pragma once

#include "kit/FloatPrecision.h"

class FloatPrecisionListBox : public FloatPrecision<juce::ListBox>
{
public:
    using FloatPrecision::FloatPrecision;
};
