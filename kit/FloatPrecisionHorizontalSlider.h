#pragma once

#include "kit/FloatPrecision.h"

// Kit and product sliders draw themselves entirely, so none carries a text box.
class FloatPrecisionHorizontalSlider : public FloatPrecision<juce::Slider>
{
public:
    FloatPrecisionHorizontalSlider()
        : FloatPrecision (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)
    {
    }
};
