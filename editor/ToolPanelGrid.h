#pragma once

#include <juce_graphics/juce_graphics.h>

// The layout grid of a tool's popup: rows placed at fractions of the popup's
// height, sizes in units of the editor's smaller side.
struct ToolPanelGrid
{
    ToolPanelGrid (juce::Rectangle<float> bounds, float editorUnit)
        : left (bounds.getX()), top (bounds.getY()), height (bounds.getHeight()), centreX (bounds.getCentreX()), width (bounds.getWidth()), unit (editorUnit)
    {
    }

    // The y of the row at fraction of the popup's height.
    float row (float fraction) const { return top + fraction * height; }

    const float left, top, height, centreX, width, unit;
};
