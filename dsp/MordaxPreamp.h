#pragma once

#include "dsp/OndrixDistortion.h"

// The product's preamp: the kit distortion with Mordyx's gain staging and its
// six embedded colourings.
class MordaxPreamp : public OndrixDistortion
{
public:
    MordaxPreamp();
    ~MordaxPreamp() override;

    void reloadPreampCharacteristics() override;

private:
    juce::WavAudioFormat wavFormat;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MordaxPreamp)
};
