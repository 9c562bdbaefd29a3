#pragma once

#include "editor/Colors.h"
#include "editor/Fonts.h"
#include "editor/LayeredText.h"
#include "kit/FloatPrecisionMinimalSlider.h"

// A tone-stack control: an open octagonal ring with a short pointer that
// turns through 270 degrees. Pressing it lifts the ring, deepens its shadow
// and shows the value underneath.
class ToneStackKnob : public FloatPrecisionMinimalSlider
{
public:
    explicit ToneStackKnob (juce::String name);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void valueChanged() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // The pressed read-out: the value cut (not rounded) after one decimal, so
    // the text never shows a step the knob has not reached.
    static juce::String readoutText (double value);

private:
    void updateGeometry();

    juce::SharedResourcePointer<Colors> colors;
    juce::SharedResourcePointer<Fonts> fonts;
    juce::Path shadowPath;
    juce::Path bodyPath;
    juce::Path pointerPath;
    juce::String knobName;

    juce::PathStrokeType stroke { 1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    LayeredText readout;
    juce::String readoutValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToneStackKnob)
};
