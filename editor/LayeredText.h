#pragma once

#include <juce_graphics/juce_graphics.h>

// The panel's lettering style: a black drop shadow, a slightly larger black
// rim, then the face. Callers draw a whole group layer by layer (all shadows,
// then all rims, then all faces), so one word's shadow never covers a
// neighbour's face. Boxes are truncated to whole pixels, which keeps the
// letters on the same pixel grid at every editor size.
class LayeredText
{
public:
    void place (juce::Rectangle<float> box, float shadowOffset, float height, float rimFactor, const juce::Font& font);

    // Words are set apart by this many face heights on top of the font's own
    // space, for faces whose space is too narrow to read as one.
    void setExtraWordSpace (float heights) { extraWordSpace = heights; }

    void drawShadow (juce::Graphics& g, const juce::String& text) const;
    void drawRim (juce::Graphics& g, const juce::String& text) const;
    void drawFace (juce::Graphics& g, const juce::String& text) const;

    // All three layers of one text: shadow and rim in black, then the face.
    void drawLayers (juce::Graphics& g, const juce::String& text, juce::Colour face) const;

    // A group of texts[i] showing strings[i], layer by layer.
    static void drawGroup (juce::Graphics& g, const LayeredText* texts, const juce::String* strings, size_t count, juce::Colour face);

    juce::Rectangle<float> getBox() const { return faceBox; }
    juce::Rectangle<float> getShadowBox() const { return shadowBox; }
    float getHeight() const { return faceFont.getHeight(); }

private:
    void draw (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> box) const;

    juce::Rectangle<float> faceBox;
    juce::Rectangle<float> shadowBox;
    juce::Font faceFont;
    juce::Font rimFont;
    float extraWordSpace = 0.0f;
};
