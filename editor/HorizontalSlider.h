#pragma once

#include "editor/ThumbSlider.h"
#include "kit/FloatPrecisionHorizontalSlider.h"

// The cabinet-blend control: a thin track that stops at an open rectangular
// thumb, with a drop shadow that deepens while the thumb is held.
class HorizontalSlider : public ThumbSlider<FloatPrecisionHorizontalSlider>
{
public:
    HorizontalSlider() = default;

private:
    void updateGeometry() override;
    juce::Colour trackColour() const override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalSlider)
};
