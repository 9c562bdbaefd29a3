/*
 * Positions and draws the three layers of one text. place derives all three from one box, with
 * whole-pixel boxes and a rim font rimFactor times the face height, while placeLayers takes each
 * box and font as given. Every layer goes through draw, which either centres the whole string in
 * its box or, when extra word space is set, lays the words out one by one using the face font's
 * widths.
 */
#include "editor/LayeredText.h"

namespace
{
juce::Rectangle<float> truncated (juce::Rectangle<float> box)
{
    // The int casts truncate toward zero: 12.7 becomes 12 and -0.5 becomes 0.
    return { (float) (int) box.getX(), (float) (int) box.getY(), (float) (int) box.getWidth(), (float) (int) box.getHeight() };
}
} // namespace

void LayeredText::place (juce::Rectangle<float> box, float shadowOffset, float height, float rimFactor, const juce::Font& font)
{
    faceBox = truncated (box);
    rimBox = faceBox;
    // The shadow is offset before truncating, so it lands on whole pixels by itself.
    shadowBox = truncated (box.translated (shadowOffset, shadowOffset));
    faceFont = font;
    faceFont.setHeight (height);
    rimFont = font;
    // With height 50 and rimFactor 1.2 the rim is drawn 60 high in the same box as the face.
    rimFont.setHeight (rimFactor * height);
}

void LayeredText::placeLayers (juce::Rectangle<float> shadow,
                               juce::Rectangle<float> rim,
                               juce::Rectangle<float> face,
                               const juce::Font& faceFontToUse,
                               const juce::Font& rimFontToUse)
{
    shadowBox = shadow;
    rimBox = rim;
    faceBox = face;
    faceFont = faceFontToUse;
    rimFont = rimFontToUse;
}

void LayeredText::drawShadow (juce::Graphics& g, const juce::String& text) const
{
    draw (g, text, faceFont, shadowBox);
}

void LayeredText::drawRim (juce::Graphics& g, const juce::String& text) const
{
    draw (g, text, rimFont, rimBox);
}

void LayeredText::drawFace (juce::Graphics& g, const juce::String& text) const
{
    draw (g, text, faceFont, faceBox);
}

void LayeredText::draw (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> box) const
{
    g.setFont (font);

    if (extraWordSpace <= 0.0f || ! text.containsChar (' '))
    {
        // A single word, or text with no extra spacing, is one centred drawText that may shorten
        // the text with an ellipsis if it does not fit.
        g.drawText (text, box, juce::Justification::centred, true);
        return;
    }

    // Each word is centred where it sits in the face's own line, so the
    // shadow and the rim of a word stay on the word whatever their font.
    const auto words = juce::StringArray::fromTokens (text, " ", {});
    // The gap comes from the face font whatever font this layer uses: a 10 px space,
    // extraWordSpace 0.2 and a 50 px face give a 20 px gap.
    const auto gap = faceFont.getStringWidthFloat (" ") + extraWordSpace * faceFont.getHeight();
    // There is one gap fewer than words; the line's width is then the sum of all word widths plus
    // those gaps.
    auto lineWidth = gap * (float) (words.size() - 1);

    for (const auto& word : words)
        lineWidth += faceFont.getStringWidthFloat (word);

    auto left = box.getCentreX() - 0.5f * lineWidth;

    for (const auto& word : words)
    {
        const auto width = faceFont.getStringWidthFloat (word);
        // Each word gets a box the size of the whole box centred on the word's own centre, with
        // ellipsis off so a word is never shortened.
        g.drawText (word, box.withCentre ({ left + 0.5f * width, box.getCentreY() }), juce::Justification::centred, false);
        left += width + gap;
    }
}
