#include "editor/LayeredText.h"

namespace
{
juce::Rectangle<float> truncated (juce::Rectangle<float> box)
{
    return { (float) (int) box.getX(), (float) (int) box.getY(), (float) (int) box.getWidth(), (float) (int) box.getHeight() };
}
} // namespace

void LayeredText::place (juce::Rectangle<float> box, float shadowOffset, float height, float rimFactor, const juce::Font& font)
{
    faceBox = truncated (box);
    shadowBox = truncated (box.translated (shadowOffset, shadowOffset));
    faceFont = font;
    faceFont.setHeight (height);
    rimFont = font;
    rimFont.setHeight (rimFactor * height);
}

void LayeredText::drawShadow (juce::Graphics& g, const juce::String& text) const
{
    g.setFont (faceFont);
    g.drawText (text, shadowBox, juce::Justification::centred, true);
}

void LayeredText::drawRim (juce::Graphics& g, const juce::String& text) const
{
    g.setFont (rimFont);
    g.drawText (text, faceBox, juce::Justification::centred, true);
}

void LayeredText::drawFace (juce::Graphics& g, const juce::String& text) const
{
    g.setFont (faceFont);
    g.drawText (text, faceBox, juce::Justification::centred, true);
}
