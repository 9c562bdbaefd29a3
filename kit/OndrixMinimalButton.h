#pragma once

#include "kit/FloatPrecisionTextButton.h"
#include "kit/OndrixColors.h"
#include "kit/OndrixFonts.h"

// A caption-only button for headers and toolbars: no plate at rest, a faint
// one under the mouse and a stronger one while pressed.
class OndrixMinimalButton : public FloatPrecisionTextButton
{
public:
    explicit OndrixMinimalButton (const juce::String& name);

    void resized() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::SharedResourcePointer<OndrixColors> kitColors;
    juce::SharedResourcePointer<OndrixFonts> kitFonts;

    float cornerSize = 0.0f;
    juce::Font captionFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixMinimalButton)
};
