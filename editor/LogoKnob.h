#pragma once

#include "editor/Colors.h"
#include "kit/FloatPrecisionMinimalSlider.h"

#include <functional>

// The drive control behind the skull: three concentric octagons that turn at
// different speeds and grow a little as the drive rises. A double-click asks
// the editor for its one-time overlay instead of resetting the value.
class LogoKnob : public FloatPrecisionMinimalSlider
{
public:
    LogoKnob();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void valueChanged() override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    std::function<void()> showMiseryPopup = [] {};

private:
    void updateGeometry();

    juce::SharedResourcePointer<Colors> colors;
    juce::Path innerOctagon;
    juce::Path outerOctagon;
    juce::Path middleOctagon;
    juce::Array<juce::Path*> octagonPaths { &innerOctagon, &outerOctagon, &middleOctagon };

    juce::PathStrokeType thinStroke { 1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    juce::PathStrokeType thickStroke { 1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogoKnob)
};
