#include "editor/VerticalSlider.h"

void VerticalSlider::updateGeometry()
{
    const auto& r = floatLocalBounds;
    const auto w = r.getWidth();
    const auto h = r.getHeight();
    const auto down = isMouseButtonDown (false);
    const auto q = 1.0f - (float) valueToProportionOfLength (getValue());

    const auto trackX = r.getX() + w / 2.0f;
    const auto thumbWidth = 0.625f * w;
    const auto thumbHeight = 0.69f * thumbWidth;
    const auto margin = 1.2f * thumbHeight;
    const auto shadowOffset = 0.11f * w + (down ? 0.03f * w : 0.0f);
    const auto lift = down ? 0.0175f * w : 0.0f;

    const auto top = margin + q * (h - 2.0f * margin) - thumbHeight / 2.0f - lift;
    const auto left = trackX - thumbWidth / 2.0f - lift;

    traceTrack (margin, top, thumbHeight, h, [trackX] (float y)
                { return juce::Point<float> (trackX, y); });

    // Open over the right 35 % of its bottom side.
    const auto traceThumb = [thumbWidth, thumbHeight] (juce::Path& path, float u, float v)
    {
        path.clear();
        path.startNewSubPath (u + 0.65f * thumbWidth, v + thumbHeight);
        path.lineTo (u, v + thumbHeight);
        path.lineTo (u, v);
        path.lineTo (u + thumbWidth, v);
        path.lineTo (u + thumbWidth, v + thumbHeight);
    };

    traceThumb (shadowPath, left + lift + shadowOffset, top + lift + 0.75f * shadowOffset);
    traceThumb (thumbPath, left, top);

    stroke.setStrokeThickness (strokeThickness);
}

// The track is one of the editor's guide lines and does not light up.
juce::Colour VerticalSlider::trackColour() const
{
    return colors->guideGreen;
}
