#pragma once

#include "editor/Colors.h"
#include "kit/FloatPrecisionHorizontalSlider.h"

// The cabinet-blend control: a thin track that stops at an open rectangular
// thumb, with a drop shadow that deepens while the thumb is held.
class HorizontalSlider : public FloatPrecisionHorizontalSlider
{
public:
    HorizontalSlider();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void valueChanged() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    void updateGeometry();

    juce::SharedResourcePointer<Colors> colors;
    juce::Path trackPath;
    juce::Path shadowPath;
    juce::Path thumbPath;

    juce::PathStrokeType stroke { 1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalSlider)
};
