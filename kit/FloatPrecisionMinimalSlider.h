#pragma once

#include "kit/FloatPrecision.h"

// Kit and product sliders draw themselves entirely, so none carries a text box.
class FloatPrecisionMinimalSlider : public FloatPrecision<juce::Slider>
{
public:
    FloatPrecisionMinimalSlider()
        : FloatPrecision (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox)
    {
    }
};
