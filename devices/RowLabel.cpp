/*
 * Shrinks the font in proportion to the overflow. For example, room 100, text width 125 and height
 * 16 give height 12.8; a negative room clamps to 0, and the width > 0 test prevents dividing by
 * zero.
 */
#include "devices/RowLabel.h"

void placeRowLabel (juce::Label& label, juce::Font font, juce::Rectangle<int> bounds)
{
    const auto room = (float) (bounds.getWidth() - label.getBorderSize().getLeftAndRight());
    const auto width = font.getStringWidthFloat (label.getText());

    if (width > room && width > 0.0f)
        font.setHeight (font.getHeight() * juce::jmax (0.0f, room) / width);

    label.setFont (font);
    label.setBounds (bounds);
}
