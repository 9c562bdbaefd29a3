/*
 * Paints the kit's push button. resized() caches the corner radius and caption font from the
 * current height, and paintButton() fills the plate in the colour plateColour() picks for the
 * enabled, hover and pressed state, then draws the component name over it.
 */
#include "kit/OndrixBaseButton.h"

OndrixBaseButton::OndrixBaseButton (const juce::String& name)
{
    setName (name);
}

void OndrixBaseButton::resized()
{
    // A 40-pixel-high button gets 6-pixel corners and a 24-pixel caption.
    cornerSize = 0.15f * floatLocalBounds.getHeight();
    captionFont = kitFonts->regular;
    captionFont.setHeight (0.6f * floatLocalBounds.getHeight());
}

void OndrixBaseButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    g.setColour (plateColour (shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown));
    g.fillRoundedRectangle (floatLocalBounds, cornerSize);

    g.setColour (isEnabled() ? kitColors->textPrimary : kitColors->textDisabled);
    g.setFont (captionFont);
    g.drawText (getName(), floatLocalBounds, juce::Justification::centred, true);
}

juce::Colour OndrixBaseButton::plateColour (bool isOver, bool isDown) const
{
    if (! isEnabled())
    {
        if (useCustomColour)
            return customColour.withMultipliedBrightness (0.3f).withAlpha ((juce::uint8) 0xb2);

        return kitColors->buttonDisabled.withAlpha ((juce::uint8) 0x66);
    }

    if (useCustomColour)
    {
        // Pressed 1.2, hovered 0.9, resting 0.8: pressing is the only state that brightens the
        // custom colour; a disabled one is dimmed to 0.3 above.
        const auto brightness = isDown ? 1.2f : (isOver ? 0.9f : 0.8f);
        return customColour.withMultipliedBrightness (brightness).withAlpha ((juce::uint8) 0xb2);
    }

    const auto plate = isDown ? kitColors->buttonDown : (isOver ? kitColors->buttonOver : kitColors->buttonNormal);
    return plate.withAlpha ((juce::uint8) 0x66);
}
