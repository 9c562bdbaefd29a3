/*
 * Draws the tuner scale. resized builds the ticks and the in-tune zone from the current bounds.
 * setCents stores the latest deviation, and placeNeedle turns it into the needle's rectangle and
 * colour. Both resized and setCents call placeNeedle, so the needle follows either change.
 */
#include "editor/TunerNeedle.h"

#include <cmath>

void TunerNeedle::setCents (std::optional<double> cents)
{
    shownCents = cents;
    placeNeedle();
    repaint();
}

void TunerNeedle::resized()
{
    const auto& bounds = floatLocalBounds;
    const auto tickWidth = juce::jmax (1.0f, 0.004f * bounds.getWidth());
    ticks.clear();

    // A tick every ten cents, the middle one the longest.
    for (auto step = -5; step <= 5; ++step)
    {
        const auto x = bounds.getCentreX() + 0.1f * (float) step * 0.5f * bounds.getWidth() * 0.98f;
        // The middle tick is half the height and the rest a quarter, all standing on the bottom
        // edge.
        const auto length = (step == 0 ? 0.5f : 0.25f) * bounds.getHeight();
        ticks.addRectangle (x - 0.5f * tickWidth, bounds.getBottom() - length, tickWidth, length);
    }

    // Uses the needle's scale: with width 200, 2 cents gives 2 / 50 × 100 × 0.98 = 3.92 on each
    // side.
    const auto zoneWidth = (float) (inTuneCents / 50.0) * 0.5f * bounds.getWidth() * 0.98f;
    zone = { bounds.getCentreX() - zoneWidth, bounds.getY(), 2.0f * zoneWidth, bounds.getHeight() };
    placeNeedle();
}

void TunerNeedle::placeNeedle()
{
    const auto& bounds = floatLocalBounds;

    if (! shownCents.has_value())
    {
        // An empty rectangle tells paint to draw no needle.
        needle = {};
        return;
    }

    // Clamped so a far-off note pins the needle at an end of the scale.
    const auto cents = juce::jlimit (-50.0, 50.0, *shownCents);
    // Never thinner than 2 units, however narrow the scale.
    const auto width = juce::jmax (2.0f, 0.01f * bounds.getWidth());
    const auto x = bounds.getCentreX() + (float) (cents / 50.0) * 0.5f * bounds.getWidth() * 0.98f;
    needle = { x - 0.5f * width, bounds.getY(), width, bounds.getHeight() };
    // Judged on the clamped cents; anything within ±2 shows blue.
    inTune = std::abs (cents) <= inTuneCents;
}

void TunerNeedle::paint (juce::Graphics& g)
{
    g.setColour (kitColors->buttonNormal);
    g.fillRect (zone);
    g.setColour (kitColors->textSecondary);
    g.fillPath (ticks);

    if (! needle.isEmpty())
    {
        g.setColour (inTune ? kitColors->accentBlue : kitColors->accentRed);
        g.fillRect (needle);
    }
}
