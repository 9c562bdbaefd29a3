#pragma once

#include "kit/FloatPrecisionTextButton.h"
#include "kit/OndrixColors.h"
#include "kit/OndrixFonts.h"

// The kit's standard push button: a translucent rounded plate with its
// component name as caption. An owner that needs a signal colour (a confirm
// or a destructive action) sets useCustomColour and customColour and repaints.
class OndrixBaseButton : public FloatPrecisionTextButton
{
public:
    explicit OndrixBaseButton (const juce::String& name);

    void resized() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    bool useCustomColour = false;
    juce::Colour customColour;

private:
    juce::Colour plateColour (bool isOver, bool isDown) const;

    juce::SharedResourcePointer<OndrixColors> kitColors;
    juce::SharedResourcePointer<OndrixFonts> kitFonts;

    float cornerSize = 0.0f;
    juce::Font captionFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixBaseButton)
};
