/*
 * Builds and paints a tone-stack knob. updateGeometry turns the slider's value and the held state
 * into three paths (a shadow ring, a body ring and a short pointer), a read-out box and its text.
 * paint only strokes what the last updateGeometry built, so the paths are only as current as that
 * call. Holding the button changes the geometry, adding lift and a deeper shadow, and also makes
 * paint draw the read-out.
 */
#include "editor/ToneStackKnob.h"

#include <string>

ToneStackKnob::ToneStackKnob (juce::String name)
    : knobName (std::move (name))
{
    shadowPath.preallocateSpace (30);
    bodyPath.preallocateSpace (15);
    pointerPath.preallocateSpace (12);
}

juce::String ToneStackKnob::readoutText (double value)
{
    const auto text = std::to_string (value);
    const auto point = text.find ('.');
    // Keeps up to one digit past the point. 3.456 becomes "3.456000", the point is at 1, so "3.4".
    // -2.78 gives "-2.7", so negatives are also cut towards zero. With no point found, only the
    // first character is kept.
    return text.substr (0, point == std::string::npos ? 1 : point + 2);
}

void ToneStackKnob::updateGeometry()
{
    const auto& r = floatLocalBounds;
    const auto h = r.getHeight();
    const auto cx = r.getCentreX();
    const auto cy = r.getCentreY();
    const auto down = isMouseButtonDown (false);
    const auto p = (float) valueToProportionOfLength (getValue());
    // p runs from 0 to 1, so turn spans 0 to 1.5 pi radians (270 degrees).
    const auto turn = p * 1.5f * juce::MathConstants<float>::pi;
    const auto quarterPi = juce::MathConstants<float>::pi / 4.0f;

    // For h = 100: margin is 7 + 2.5 = 9.5, radius is (100 - 19) / 2 = 40.5 and thickness is 5.
    const auto margin = 0.07f * h + 0.05f * h / 2.0f;
    const auto radius = (h - 2.0f * margin) / 2.0f;
    const auto thickness = 0.05f * h;
    const auto shadowOffset = 0.85f * margin + (down ? 0.015f * h : 0.0f);
    const auto lift = down ? 0.007f * h : 0.0f;

    const auto pointAt = [cx, cy] (float angle, float distance)
    {
        // Angles run clockwise from straight up, since screen y grows downwards. Angle 0 gives
        // (cx, cy - distance).
        return juce::Point<float> (cx + distance * std::sin (angle), cy - distance * std::cos (angle));
    };

    juce::Point<float> vertices[8];

    // Eight corners 45 degrees apart, starting at turn, so the whole octagon rotates with the
    // value.
    for (int k = 0; k < 8; ++k)
        vertices[k] = pointAt (turn + (float) k * quarterPi, radius);

    // The ring stays open over the last 30 % of its closing edge, which shows
    // where the turn starts.
    const auto gapStart = vertices[7] + (vertices[0] - vertices[7]) * 0.7f;

    // Draws corners 0 to 7, then stops at gapStart instead of closing back to corner 0.
    const auto traceRing = [&] (juce::Path& path, juce::Point<float> offset)
    {
        path.clear();
        path.startNewSubPath (vertices[0] + offset);

        for (int k = 1; k < 8; ++k)
            path.lineTo (vertices[k] + offset);

        path.lineTo (gapStart + offset);
    };

    // The shadow falls right and down, its vertical offset three quarters of the horizontal one.
    traceRing (shadowPath, { shadowOffset, 0.75f * shadowOffset });
    // While held, the body moves up and left by lift; at rest lift is 0 and it sits on the
    // vertices.
    traceRing (bodyPath, { -lift, -lift });

    // The pointer aims 225 degrees past corner 0, toward corner 5. With h = 100 it runs from 30.5
    // to 20.5 from the centre, inside the ring.
    const auto pointerAngle = turn + 5.0f * quarterPi;
    pointerPath.clear();
    pointerPath.startNewSubPath (pointAt (pointerAngle, radius - 2.0f * thickness));
    pointerPath.lineTo (pointAt (pointerAngle, radius - 4.0f * thickness));

    stroke.setStrokeThickness (thickness);

    const auto readoutBox = juce::Rectangle<float> (0.74f * h, 0.25f * h).withCentre ({ cx, cy }).translated (-0.005f * h, -0.005f * h);
    readout.place (readoutBox, 0.035f * h, 0.25f * h, 1.05f, fonts->titleFont);
    // The text is fixed here, so paint shows the value from the last geometry update.
    readoutValue = readoutText (getValue());
}

void ToneStackKnob::paint (juce::Graphics& g)
{
    // Drawn before the rings so they paint over it.
    if (isMouseButtonDown (false))
        readout.drawLayers (g, readoutValue, colors->valueWhite);

    strokeShadow (g, shadowPath);
    g.setColour (colors->knobLime.withMultipliedBrightness (brightness()));
    g.strokePath (bodyPath, stroke);
    g.setColour (colors->pointerLime.withMultipliedBrightness (brightness()));
    g.strokePath (pointerPath, stroke);
}
