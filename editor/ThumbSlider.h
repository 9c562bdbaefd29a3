#pragma once

#include "editor/DragWidget.h"

// The base of the two linear sliders: a track along the slider, broken where
// an open rectangular thumb sits, and the thumb's shadow. A slider builds the
// paths in updateGeometry and says what colour its track is.
template <typename SliderType>
class ThumbSlider : public DragWidget<SliderType>
{
public:
    ThumbSlider()
    {
        trackPath.preallocateSpace (12);
        shadowPath.preallocateSpace (15);
        thumbPath.preallocateSpace (15);
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (trackColour());
        g.strokePath (trackPath, this->stroke);
        this->strokeShadow (g, shadowPath);
        g.setColour (this->colors->thumbLime.withMultipliedBrightness (this->brightness()));
        g.strokePath (thumbPath, this->stroke);
    }

protected:
    virtual juce::Colour trackColour() const = 0;

    // A thumb's shape, in shares of the slider's thickness: its size across
    // the slider (and its size along the slider as a share of that), its
    // shadow's offset at rest and the extra offset while held, and how far it
    // lifts while held.
    struct Proportions
    {
        float across, along, shadowAtRest, shadowHeld, liftHeld;
    };

    // Where the thumb went: its start along the slider and across it, its
    // size both ways, and its shadow's offset and lift.
    struct Thumb
    {
        float alongStart, acrossStart, alongSize, acrossSize, shadowOffset, lift;
    };

    // Places the thumb at fraction of the travel along a slider length long
    // and thickness thick, whose track runs at trackCentre across it, and
    // builds the track (pointAt turns a distance along the slider into a
    // point on the track). The travel keeps 1.2 thumb sizes from each end.
    template <typename PointAt>
    Thumb placeThumb (const Proportions& shape, float length, float thickness, float trackCentre, float fraction, PointAt pointAt)
    {
        const auto down = this->isMouseButtonDown (false);
        const auto acrossSize = shape.across * thickness;
        const auto alongSize = shape.along * acrossSize;
        const auto margin = 1.2f * alongSize;
        const auto shadowOffset = shape.shadowAtRest * thickness + (down ? shape.shadowHeld * thickness : 0.0f);
        const auto lift = down ? shape.liftHeld * thickness : 0.0f;
        const auto alongStart = margin + fraction * (length - 2.0f * margin) - alongSize / 2.0f - lift;
        const auto acrossStart = trackCentre - acrossSize / 2.0f - lift;

        traceTrack (margin, alongStart, alongSize, length, pointAt);
        return { alongStart, acrossStart, alongSize, acrossSize, shadowOffset, lift };
    }

    // Traces the thumb with its top-left corner at topLeft and its shadow
    // below and to the right; outline draws the thumb's shape into a path.
    template <typename Outline>
    void traceThumb (const Thumb& thumb, juce::Point<float> topLeft, Outline outline)
    {
        outline (shadowPath, topLeft.x + thumb.lift + thumb.shadowOffset, topLeft.y + thumb.lift + 0.75f * thumb.shadowOffset);
        outline (thumbPath, topLeft.x, topLeft.y);
    }

    juce::Path trackPath;
    juce::Path shadowPath;
    juce::Path thumbPath;

private:
    // The track from margin to length - margin along the slider, without the
    // stretch from thumbStart that the thumb covers.
    template <typename PointAt>
    void traceTrack (float margin, float thumbStart, float thumbLength, float length, PointAt pointAt)
    {
        trackPath.clear();

        if (thumbStart > margin)
        {
            trackPath.startNewSubPath (pointAt (margin));
            trackPath.lineTo (pointAt (thumbStart));
        }

        if (length - margin > thumbStart + thumbLength)
        {
            trackPath.startNewSubPath (pointAt (thumbStart + thumbLength));
            trackPath.lineTo (pointAt (length - margin));
        }
    }
};
