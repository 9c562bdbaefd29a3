#pragma once

#include "editor/Colors.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The base of the panel's drag controls (the two sliders and the tone-stack
// knobs). Each draws stroked paths that follow its value and its mouse
// button, since holding a control lifts it and deepens its shadow, so the
// paths are rebuilt whenever either changes and paint only strokes them.
template <typename SliderType>
class DragWidget : public SliderType
{
public:
    void resized() override
    {
        SliderType::resized();
        updateGeometry();
    }

    void valueChanged() override { updateGeometry(); }

    void mouseDown (const juce::MouseEvent& e) override
    {
        SliderType::mouseDown (e);
        updateGeometry();
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        SliderType::mouseUp (e);
        updateGeometry();
    }

protected:
    // Rebuilds the paths from floatLocalBounds, the value and the button.
    virtual void updateGeometry() = 0;

    // Under the mouse or while dragged a control shows at full brightness.
    float brightness() const { return this->isMouseOverOrDragging (false) ? 1.0f : 0.8f; }

    // The shadow is half-transparent black under every control.
    void strokeShadow (juce::Graphics& g, const juce::Path& shadow) const
    {
        g.setColour (juce::Colour (0x80000000));
        g.strokePath (shadow, stroke);
    }

    juce::SharedResourcePointer<Colors> colors;
    juce::PathStrokeType stroke { 1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
};
