#pragma once

#include "kit/FloatPrecisionComponent.h"

#include <functional>

// The translucent black cover laid over the whole editor while a popup is
// open: it dims the panel and takes every click meant for it, so a click
// beside the popup closes the popup instead of turning a knob.
class OndrixBackgroundVeil : public FloatPrecisionComponent
{
public:
    OndrixBackgroundVeil() = default;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    std::function<void()> callbackOnMouseDown = [] {};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixBackgroundVeil)
};
