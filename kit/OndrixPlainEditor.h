#pragma once

#include "kit/OndrixLegacyUpdatedEditor.h"

// An editor of the kit's furniture alone: the header buttons, the popups and
// the product logo on a plain panel, for a product whose own control panel
// is not built yet. It takes the portrait shape and the header layout the
// product panel will have.
class OndrixPlainEditor : public OndrixLegacyUpdatedEditor
{
public:
    OndrixPlainEditor (OndrixLegacyUpdatedProcessor& processor, juce::AudioProcessorValueTreeState& state, int preferredHeight);

    void paint (juce::Graphics& g) override;
    void placeComponents() override;
    void placeLegacyUpdateButtons() override;

private:
    juce::Image logo;
    juce::Rectangle<float> logoArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixPlainEditor)
};
