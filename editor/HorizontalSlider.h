#pragma once

#include "editor/DragWidget.h"
#include "kit/FloatPrecisionHorizontalSlider.h"

// The cabinet-blend control: a thin track that stops at an open rectangular
// thumb, with a drop shadow that deepens while the thumb is held.
class HorizontalSlider : public DragWidget<FloatPrecisionHorizontalSlider>
{
public:
    HorizontalSlider();

    void paint (juce::Graphics& g) override;

private:
    void updateGeometry() override;

    juce::Path trackPath;
    juce::Path shadowPath;
    juce::Path thumbPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalSlider)
};
