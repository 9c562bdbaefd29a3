/*
 * Rebuilds three octagon paths whenever the size or value changes, and paint strokes each one
 * twice, thick in background green and then thin in white, so every line reads as white edged with
 * green. A double-click calls showMiseryPopup without passing the event on to the base slider.
 */
#include "editor/LogoKnob.h"

LogoKnob::LogoKnob()
{
    // Each octagon has eight vertices, so the room reserved up front spares reallocations on every
    // rebuild.
    for (auto* path : octagonPaths)
        path->preallocateSpace (32);
}

void LogoKnob::mouseDoubleClick (const juce::MouseEvent&) { showMiseryPopup(); }

void LogoKnob::resized()
{
    FloatPrecisionMinimalSlider::resized();
    updateGeometry();
}

void LogoKnob::valueChanged() { updateGeometry(); }

void LogoKnob::updateGeometry()
{
    const auto& r = floatLocalBounds;
    const auto w = r.getWidth();
    const auto h = r.getHeight();
    const auto centre = r.getCentre();
    const auto pi = juce::MathConstants<float>::pi;
    const auto p = (float) valueToProportionOfLength (getValue());
    // The octagons grow from 90 % of their radius at zero drive to full size at full drive; p =
    // 0.5 gives 0.95.
    const auto scale = 0.1f * p + 0.9f;
    // The line width runs from 0.011 to 0.014 of the height: at h = 200 and p = 0 the thin line is
    // 2.2 px and the thick one 9.9 px.
    const auto thin = (0.003f * p + 0.011f) * h;

    thinStroke.setStrokeThickness (thin);
    thickStroke.setStrokeThickness (4.5f * thin);

    struct Octagon
    {
        float turn;
        float radius;
    };

    // Each octagon turns at its own rate, so the three drift apart as the
    // drive rises.
    const Octagon octagons[] {
        { p * pi / 4.0f, (0.45f * w - 2.0f * 0.025f * h) * scale },
        { 0.9f * p * pi / 2.0f + pi / 40.0f, 0.45f * w * scale },
        { 1.65f * p * pi / 2.0f + pi / 20.0f, (0.45f * w - 0.025f * h) * scale },
    };

    // Entries pair by index with octagonPaths: the smallest radius goes to innerOctagon, 0.45 w to
    // outerOctagon and the one between to middleOctagon.
    for (int i = 0; i < octagonPaths.size(); ++i)
    {
        auto& path = *octagonPaths[i];
        const auto& octagon = octagons[i];
        path.clear();

        for (int j = 0; j < 8; ++j)
        {
            const auto angle = octagon.turn + (float) j * pi / 4.0f;
            // x uses sin and y uses minus cos, so a turn of zero puts the first vertex straight
            // above the centre and angles run clockwise on screen.
            const juce::Point<float> vertex (centre.x + octagon.radius * std::sin (angle), centre.y - octagon.radius * std::cos (angle));

            if (j == 0)
                path.startNewSubPath (vertex);
            else
                path.lineTo (vertex);
        }

        path.closeSubPath();
    }
}

void LogoKnob::paint (juce::Graphics& g)
{
    for (auto* path : octagonPaths)
    {
        // Both strokes are applied per octagon, so a later octagon's green edge covers an earlier
        // one's white line where they cross.
        g.setColour (colors->backgroundGreen);
        g.strokePath (*path, thickStroke);
        g.setColour (juce::Colours::white);
        g.strokePath (*path, thinStroke);
    }
}
