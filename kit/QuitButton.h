#pragma once

#include "kit/FloatPrecisionTextButton.h"
#include "kit/OndrixColors.h"

// The close cross of the kit's popups: a quiet grey cross at rest that lights
// up on a plate under the mouse. Its look follows the mouse alone, not the
// enablement.
class QuitButton : public FloatPrecisionTextButton
{
public:
    QuitButton();

    void resized() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::SharedResourcePointer<OndrixColors> kitColors;

    float cornerSize = 0.0f;
    juce::Line<float> fallingStroke;
    juce::Line<float> risingStroke;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuitButton)
};
