#include "editor/VerticalSlider.h"

void VerticalSlider::updateGeometry()
{
    const auto& r = floatLocalBounds;
    const auto w = r.getWidth();
    const auto trackX = r.getX() + w / 2.0f;
    const auto onTrack = [trackX] (float y)
    { return juce::Point<float> (trackX, y); };

    // The value rises upwards, so its travel is measured from the top.
    const auto thumb = placeThumb ({ 0.625f, 0.69f, 0.11f, 0.03f, 0.0175f }, r.getHeight(), w, trackX, 1.0f - (float) valueToProportionOfLength (getValue()), onTrack);
    const auto thumbWidth = thumb.acrossSize;
    const auto thumbHeight = thumb.alongSize;

    // Open over the right 35 % of its bottom side.
    const auto outline = [thumbWidth, thumbHeight] (juce::Path& path, float u, float v)
    {
        path.clear();
        path.startNewSubPath (u + 0.65f * thumbWidth, v + thumbHeight);
        path.lineTo (u, v + thumbHeight);
        path.lineTo (u, v);
        path.lineTo (u + thumbWidth, v);
        path.lineTo (u + thumbWidth, v + thumbHeight);
    };

    traceThumb (thumb, { thumb.acrossStart, thumb.alongStart }, outline);

    stroke.setStrokeThickness (strokeThickness);
}

// The track is one of the editor's guide lines and does not light up.
juce::Colour VerticalSlider::trackColour() const
{
    return colors->guideGreen;
}
