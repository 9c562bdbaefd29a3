#pragma once

#include "kit/FloatPrecisionComponent.h"
#include "kit/OndrixColors.h"
#include "kit/OndrixFonts.h"

// The common base of the kit's containers: a float-precision component with
// the shared palette and fonts at hand.
class OndrixLibraryComponent : public FloatPrecisionComponent
{
public:
    OndrixLibraryComponent() = default;

    juce::SharedResourcePointer<OndrixFonts> kitFonts;
    juce::SharedResourcePointer<OndrixColors> kitColors;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixLibraryComponent)
};
