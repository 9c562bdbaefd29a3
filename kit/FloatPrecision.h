#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// Layouts are proportional, so positions and sizes arrive as floats. JUCE
// bounds are integers; this keeps the requested float rectangle as well, in
// the component's own coordinates, so painting and child layout can follow
// the exact sub-pixel geometry instead of the rounded one.
template <typename ComponentType>
class FloatPrecision : public ComponentType
{
public:
    using ComponentType::ComponentType;

    // Takes the smallest integer rectangle containing the float one and keeps
    // the float rectangle's offset inside it and its exact size.
    void setBoundsFloat (float x, float y, float width, float height)
    {
        const auto left = juce::roundToInt (std::floor (x));
        const auto top = juce::roundToInt (std::floor (y));
        const auto right = juce::roundToInt (std::ceil (x + width));
        const auto bottom = juce::roundToInt (std::ceil (y + height));

        floatLocalBounds = { juce::jlimit (-1.0f, 1.0f, x - (float) left),
                             juce::jlimit (-1.0f, 1.0f, y - (float) top),
                             width,
                             height };

        this->setBounds (left, top, right - left, bottom - top);

        // A float change that keeps the integer bounds does not make JUCE call
        // resized(), yet children placed from floatLocalBounds must follow it.
        this->resized();
    }

    juce::Rectangle<float> floatLocalBounds;
};
