/*
 * Paints the header button. resized() caches a height-scaled corner radius and a letter-spaced
 * caption font, and paintButton() adds a buttonDown plate only when the button is enabled and
 * hovered or pressed, then draws the name.
 */
#include "kit/OndrixMinimalButton.h"

OndrixMinimalButton::OndrixMinimalButton (const juce::String& name)
{
    setName (name);
}

void OndrixMinimalButton::resized()
{
    cornerSize = 0.15f * floatLocalBounds.getHeight();
    captionFont = kitFonts->regularSpaced10;
    captionFont.setHeight (0.6f * floatLocalBounds.getHeight());
}

void OndrixMinimalButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto enabled = isEnabled();

    // A disabled button gets no plate, even under the mouse.
    if (enabled && (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted))
    {
        g.setColour (kitColors->buttonDown.withAlpha ((juce::uint8) (shouldDrawButtonAsDown ? 0xbf : 0x80)));
        g.fillRoundedRectangle (floatLocalBounds, cornerSize);
    }

    g.setColour (enabled ? kitColors->textPrimary : kitColors->textDisabled);
    g.setFont (captionFont);
    g.drawText (getName(), floatLocalBounds, juce::Justification::centred, true);
}
