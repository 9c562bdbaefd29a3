#pragma once

#include "kit/FloatPrecisionComponent.h"

// The skull artwork over the drive knob. It lets every click through, so the
// knob beneath it still turns and takes double-clicks.
class SkullLogo : public FloatPrecisionComponent
{
public:
    SkullLogo();

    void paint (juce::Graphics& g) override;

private:
    juce::Image image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkullLogo)
};
