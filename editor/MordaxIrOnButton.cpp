#include "editor/MordaxIrOnButton.h"

void MordaxIrOnButton::resized()
{
    const auto& r = floatLocalBounds;
    const auto w = r.getWidth();
    const auto h = r.getHeight();
    const juce::Rectangle<float> box (r.getX() + 0.1f * w, r.getY() + 0.1f * h, 0.8f * w, 0.8f * h);

    cornerSize = 0.15f * h;

    // The title face's own space is so narrow that "IR ON" reads as one word.
    for (auto* caption : { &restingCaption, &pressedCaption })
        caption->setExtraWordSpace (0.22f);

    restingCaption.place (box, 0.05f * h, 0.8f * h, 1.05f, fonts->titleFont);
    // Pressed, the caption moves up and left while its shadow falls further.
    pressedCaption.place (box.translated (-0.02f * h, -0.02f * h), 0.085f * h, 0.8f * h, 1.05f, fonts->titleFont);
}

void MordaxIrOnButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto plateAlpha = shouldDrawButtonAsDown ? 0xbf : (shouldDrawButtonAsHighlighted ? 0x80 : 0x33);
    g.setColour (colors->accentGreen.withAlpha ((juce::uint8) plateAlpha));
    g.fillRoundedRectangle (floatLocalBounds, cornerSize);

    const auto& caption = shouldDrawButtonAsDown ? pressedCaption : restingCaption;
    const juce::String text = getToggleState() ? "IR ON" : "IR OFF";

    caption.drawLayers (g, text, colors->labelLilac);
}
