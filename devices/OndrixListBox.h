#pragma once

#include "kit/FloatPrecisionListBox.h"
#include "kit/OndrixColors.h"

// The kit's list: a dark panel with two chamfered corners behind the rows
// instead of JUCE's plain background and outline. The outline thickness still
// insets the rows, so owners keep using it for spacing.
class OndrixListBox : public FloatPrecisionListBox
{
public:
    OndrixListBox (const juce::String& componentName, juce::ListBoxModel* model);

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    float chamfer = 1.0f;

private:
    juce::SharedResourcePointer<OndrixColors> kitColors;
    bool hasDoneInitialUpdate = false;
    juce::Path backgroundShape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixListBox)
};
