/*
 * A plain component that can be placed with float bounds.
 */
#pragma once

#include "kit/FloatPrecision.h"

class FloatPrecisionComponent : public FloatPrecision<juce::Component>
{
public:
    using FloatPrecision::FloatPrecision;
};
