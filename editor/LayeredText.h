#pragma once

#include <juce_graphics/juce_graphics.h>

// The panel's lettering style: a black drop shadow, a slightly larger black
// rim, then the face. Callers draw a whole group layer by layer (all shadows,
// then all rims, then all faces), so one word's shadow never covers a
// neighbour's face.
class LayeredText
{
public:
    // The rim in the face's box. Boxes are truncated to whole pixels, which
    // keeps the letters on the same pixel grid at every editor size.
    void place (juce::Rectangle<float> box, float shadowOffset, float height, float rimFactor, const juce::Font& font);

    // Each layer exactly where given, the rim in a box of its own: for
    // lettering that grows its rim's box with the rim's font.
    void placeLayers (juce::Rectangle<float> shadow,
                      juce::Rectangle<float> rim,
                      juce::Rectangle<float> face,
                      const juce::Font& faceFontToUse,
                      const juce::Font& rimFontToUse);

    // Words are set apart by this many face heights on top of the font's own
    // space, for faces whose space is too narrow to read as one.
    void setExtraWordSpace (float heights) { extraWordSpace = heights; }

    void drawShadow (juce::Graphics& g, const juce::String& text) const;
    void drawRim (juce::Graphics& g, const juce::String& text) const;
    void drawFace (juce::Graphics& g, const juce::String& text) const;

    // All three layers of one text: shadow and rim in black, then the face.
    void drawLayers (juce::Graphics& g, const juce::String& text, const juce::FillType& face) const
    {
        const auto theText = [&text] (size_t) -> const juce::String&
        { return text; };
        drawGroup (g, this, 1, theText, face);
    }

    // A group of count texts, layer by layer; textAt (i) is what texts[i]
    // shows (an empty text draws nothing).
    template <typename TextAt>
    static void drawGroup (juce::Graphics& g, const LayeredText* texts, size_t count, TextAt textAt, const juce::FillType& face)
    {
        g.setColour (juce::Colours::black);

        for (size_t i = 0; i < count; ++i)
            texts[i].drawShadow (g, textAt (i));

        for (size_t i = 0; i < count; ++i)
            texts[i].drawRim (g, textAt (i));

        g.setFillType (face);

        for (size_t i = 0; i < count; ++i)
            texts[i].drawFace (g, textAt (i));
    }

    juce::Rectangle<float> getBox() const { return faceBox; }
    juce::Rectangle<float> getShadowBox() const { return shadowBox; }
    float getHeight() const { return faceFont.getHeight(); }

private:
    void draw (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> box) const;

    juce::Rectangle<float> faceBox;
    juce::Rectangle<float> rimBox;
    juce::Rectangle<float> shadowBox;
    juce::Font faceFont;
    juce::Font rimFont;
    float extraWordSpace = 0.0f;
};
