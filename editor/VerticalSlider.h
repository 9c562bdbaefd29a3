#pragma once

#include "editor/Colors.h"
#include "kit/FloatPrecisionVerticalSlider.h"

// The output-level control, drawn like the cabinet-blend slider turned
// upright; its line weight follows the editor's guide lines.
class VerticalSlider : public FloatPrecisionVerticalSlider
{
public:
    VerticalSlider();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void valueChanged() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // Set by the editor before it places the slider.
    float strokeThickness = 1.0f;

private:
    void updateGeometry();

    juce::SharedResourcePointer<Colors> colors;
    juce::Path trackPath;
    juce::Path shadowPath;
    juce::Path thumbPath;

    juce::PathStrokeType stroke { 1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalSlider)
};
