/*
 * A label placed with float bounds, whose text is left-justified unless changed later.
 */
#pragma once

#include "kit/FloatPrecision.h"

class FloatPrecisionLabel : public FloatPrecision<juce::Label>
{
public:
    explicit FloatPrecisionLabel (const juce::String& componentName = {}, const juce::String& labelText = {})
        : FloatPrecision (componentName, labelText)
    {
        setJustificationType (juce::Justification::left);
    }
};
