#pragma once

#include "editor/Colors.h"
#include "editor/Fonts.h"
#include "editor/LayeredText.h"
#include "kit/FloatPrecisionToggleButton.h"

// The cabinet on/off switch: a translucent plate that reads "IR ON" or
// "IR OFF" and brightens under the mouse and while pressed.
class MordaxIrOnButton : public FloatPrecisionToggleButton
{
public:
    MordaxIrOnButton() = default;

    void resized() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::SharedResourcePointer<Colors> colors;
    juce::SharedResourcePointer<Fonts> fonts;

    float cornerSize = 0.0f;
    LayeredText restingCaption;
    LayeredText pressedCaption;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MordaxIrOnButton)
};
