#pragma once

#include "editor/DragWidget.h"
#include "kit/FloatPrecisionVerticalSlider.h"

// The output-level control, drawn like the cabinet-blend slider turned
// upright; its line weight follows the editor's guide lines.
class VerticalSlider : public DragWidget<FloatPrecisionVerticalSlider>
{
public:
    VerticalSlider();

    void paint (juce::Graphics& g) override;

    // Set by the editor before it places the slider.
    float strokeThickness = 1.0f;

private:
    void updateGeometry() override;

    juce::Path trackPath;
    juce::Path shadowPath;
    juce::Path thumbPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalSlider)
};
