#include "editor/HorizontalSlider.h"

void HorizontalSlider::updateGeometry()
{
    const auto& r = floatLocalBounds;
    const auto w = r.getWidth();
    const auto h = r.getHeight();
    const auto down = isMouseButtonDown (false);
    const auto p = (float) valueToProportionOfLength (getValue());

    const auto trackY = r.getY() + h / 2.0f;
    const auto thumbHeight = 0.7f * h;
    const auto thumbWidth = 0.35f * thumbHeight;
    const auto margin = 1.2f * thumbWidth;
    const auto shadowOffset = 0.09f * h + (down ? 0.025f * h : 0.0f);
    const auto lift = down ? 0.0125f * h : 0.0f;

    const auto left = margin + p * (w - 2.0f * margin) - thumbWidth / 2.0f - lift;
    const auto top = trackY - thumbHeight / 2.0f - lift;

    traceTrack (margin, left, thumbWidth, w, [trackY] (float x)
                { return juce::Point<float> (x, trackY); });

    // Open over the lower fifth of its right side.
    const auto traceThumb = [thumbWidth, thumbHeight] (juce::Path& path, float u, float v)
    {
        path.clear();
        path.startNewSubPath (u + thumbWidth, v + thumbHeight);
        path.lineTo (u, v + thumbHeight);
        path.lineTo (u, v);
        path.lineTo (u + thumbWidth, v);
        path.lineTo (u + thumbWidth, v + 0.8f * thumbHeight);
    };

    traceThumb (shadowPath, left + lift + shadowOffset, top + lift + 0.75f * shadowOffset);
    traceThumb (thumbPath, left, top);

    stroke.setStrokeThickness (0.065f * h);
}

juce::Colour HorizontalSlider::trackColour() const
{
    return colors->trackGreen.withMultipliedBrightness (brightness());
}
