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

    // The track from margin to length - margin along the slider, without the
    // stretch from thumbStart that the thumb covers; pointAt turns a distance
    // along the slider into a point on the track.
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

    juce::Path trackPath;
    juce::Path shadowPath;
    juce::Path thumbPath;
};
