#pragma once

#include "editor/DragWidget.h"
#include "editor/Fonts.h"
#include "editor/LayeredText.h"
#include "kit/FloatPrecisionMinimalSlider.h"

// A tone-stack control: an open octagonal ring with a short pointer that
// turns through 270 degrees. Pressing it lifts the ring, deepens its shadow
// and shows the value underneath.
class ToneStackKnob : public DragWidget<FloatPrecisionMinimalSlider>
{
public:
    explicit ToneStackKnob (juce::String name);

    void paint (juce::Graphics& g) override;

    // The pressed read-out: the value cut (not rounded) after one decimal, so
    // the text never shows a step the knob has not reached.
    static juce::String readoutText (double value);

private:
    void updateGeometry() override;

    juce::SharedResourcePointer<Fonts> fonts;
    juce::Path shadowPath;
    juce::Path bodyPath;
    juce::Path pointerPath;
    juce::String knobName;

    LayeredText readout;
    juce::String readoutValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToneStackKnob)
};
