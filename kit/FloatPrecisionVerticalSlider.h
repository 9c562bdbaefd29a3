#pragma once

#include "kit/FloatPrecision.h"

// Kit and product sliders draw themselves entirely, so none carries a text box.
class FloatPrecisionVerticalSlider : public FloatPrecision<juce::Slider>
{
public:
    FloatPrecisionVerticalSlider()
        : FloatPrecision (juce::Slider::LinearVertical, juce::Slider::NoTextBox)
    {
    }
};
