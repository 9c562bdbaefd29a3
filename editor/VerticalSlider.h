#pragma once

#include "editor/ThumbSlider.h"
#include "kit/FloatPrecisionVerticalSlider.h"

// The output-level control, drawn like the cabinet-blend slider turned
// upright; its line weight follows the editor's guide lines.
class VerticalSlider : public ThumbSlider<FloatPrecisionVerticalSlider>
{
public:
    VerticalSlider() = default;

    // Set by the editor before it places the slider.
    float strokeThickness = 1.0f;

private:
    void updateGeometry() override;
    juce::Colour trackColour() const override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalSlider)
};
