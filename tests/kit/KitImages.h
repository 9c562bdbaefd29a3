#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

// Helpers for checking kit painters the way a user sees them: painted over an
// opaque backdrop, then probed at points.
namespace kitimages
{
// A colour no kit painter uses, so translucent fills show against it.
inline const juce::Colour backdrop { 0xff2a5d8f };

inline juce::Image blank (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (backdrop);
    return image;
}

inline juce::Image paint (juce::Component& component)
{
    auto image = blank (component.getWidth(), component.getHeight());
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

inline bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance
           && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance
           && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

inline testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 2)
{
    const auto actual = image.getPixelAt (x, y);

    if (near (actual, expected, tolerance))
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.toDisplayString (true)
                                       << ", expected " << expected.toDisplayString (true);
}

inline int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 2)
{
    int count = 0;

    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            if (near (image.getPixelAt (x, y), colour, tolerance))
                ++count;

    return count;
}

// The columns of an area where fully inked pixels of the given colour lie:
// the horizontal extent of text drawn in it.
inline juce::Range<int> inkColumns (const juce::Image& image, juce::Colour ink, juce::Rectangle<int> area)
{
    auto first = area.getRight();
    auto last = area.getX() - 1;

    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            if (near (image.getPixelAt (x, y), ink, 8))
            {
                first = juce::jmin (first, x);
                last = juce::jmax (last, x);
            }

    return last < first ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}

inline juce::Range<int> inkColumns (const juce::Image& image, juce::Colour ink)
{
    return inkColumns (image, ink, image.getBounds());
}

// The ink extent of a caption drawn centred on a plain plate, to tell which
// text a painter drew without comparing whole images.
inline juce::Range<int> captionColumns (const juce::String& text, const juce::Font& font, juce::Colour textColour,
                                        juce::Colour plate, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (plate);
    g.setColour (textColour);
    g.setFont (font);
    g.drawText (text, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), juce::Justification::centred, true);
    return inkColumns (image, plate.overlaidWith (textColour));
}

inline testing::AssertionResult sameColumns (juce::Range<int> actual, juce::Range<int> expected)
{
    if (! expected.isEmpty()
        && std::abs (actual.getStart() - expected.getStart()) <= 1
        && std::abs (actual.getEnd() - expected.getEnd()) <= 1)
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << "ink in columns " << actual.getStart() << ".." << actual.getEnd()
                                       << ", expected " << expected.getStart() << ".." << expected.getEnd();
}
} // namespace kitimages
