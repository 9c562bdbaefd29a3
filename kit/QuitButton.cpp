/*
 * Works out the close cross's two lines in resized, so paintButton only has to choose colours and
 * draw.
 */
#include "kit/QuitButton.h"

QuitButton::QuitButton()
    : FloatPrecisionTextButton ("quit")
{
}

void QuitButton::resized()
{
    const auto& r = floatLocalBounds;
    // The cross spans 0.31 to 0.69 of each side, so on a 20 px button it runs from 6.2 to 13.8.
    const auto x0 = r.getX() + 0.31f * r.getWidth();
    const auto x1 = r.getX() + 0.69f * r.getWidth();
    const auto y0 = r.getY() + 0.31f * r.getHeight();
    const auto y1 = r.getY() + 0.69f * r.getHeight();

    cornerSize = 0.2f * r.getHeight();
    fallingStroke = { x0, y0, x1, y1 };
    risingStroke = { x0, y1, x1, y0 };
}

void QuitButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // A pressed or hovered button gets a plate at 0xcc alpha and a bright cross. At rest only the
    // grey cross is drawn.
    if (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted)
    {
        const auto plate = shouldDrawButtonAsDown ? kitColors->buttonDown : kitColors->buttonOver;
        g.setColour (plate.withAlpha ((juce::uint8) 0xcc));
        g.fillRoundedRectangle (floatLocalBounds, cornerSize);
        g.setColour (kitColors->textPrimary);
    }
    else
    {
        g.setColour (kitColors->textDisabled);
    }

    g.drawLine (fallingStroke, 1.0f);
    g.drawLine (risingStroke, 1.0f);
}
