/*
 * Builds the cabinet-blend slider's open thumb on the track's horizontal centre line each time its
 * geometry is rebuilt, and brightens the track colour while hovered or dragged.
 */
#include "editor/HorizontalSlider.h"

void HorizontalSlider::updateGeometry()
{
    const auto& r = floatLocalBounds;
    const auto h = r.getHeight();
    const auto trackY = r.getY() + h / 2.0f;
    const auto onTrack = [trackY] (float x)
    { return juce::Point<float> (x, trackY); };

    // The thumb is placed from the value's proportion of the slider's length; onTrack turns a
    // position along the slider into a point on the centre line.
    const auto thumb = placeThumb ({ 0.7f, 0.35f, 0.09f, 0.025f, 0.0125f }, r.getWidth(), h, trackY, (float) valueToProportionOfLength (getValue()), onTrack);
    const auto thumbWidth = thumb.alongSize;
    const auto thumbHeight = thumb.acrossSize;

    // Open over the lower fifth of its right side.
    const auto outline = [thumbWidth, thumbHeight] (juce::Path& path, float u, float v)
    {
        path.clear();
        // The outline starts at the bottom right and runs round to the top right, then down only
        // to 0.8 of the height, which leaves the gap.
        path.startNewSubPath (u + thumbWidth, v + thumbHeight);
        path.lineTo (u, v + thumbHeight);
        path.lineTo (u, v);
        path.lineTo (u + thumbWidth, v);
        path.lineTo (u + thumbWidth, v + 0.8f * thumbHeight);
    };

    traceThumb (thumb, { thumb.alongStart, thumb.acrossStart }, outline);

    // The line width follows the height: a 40 px slider strokes at 2.6 px.
    stroke.setStrokeThickness (0.065f * h);
}

juce::Colour HorizontalSlider::trackColour() const
{
    return colors->trackGreen.withMultipliedBrightness (brightness());
}
