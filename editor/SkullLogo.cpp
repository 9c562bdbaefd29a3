/*
 * Decodes the embedded skull picture once and keeps it in the image cache under a fixed hash key,
 * so every later instance reuses it. Paint stretches it over the bounds.
 */
#include "editor/SkullLogo.h"

#include "MordyxImages.h"

SkullLogo::SkullLogo()
{
    // Every skull shares one decoded picture through the image cache.
    const auto hash = juce::String ("Skull@mordax_assets").hashCode64();
    image = juce::ImageCache::getFromHashCode (hash);

    if (! image.isValid())
    {
        image = juce::ImageFileFormat::loadFrom (MordyxImages::skull_png, (size_t) MordyxImages::skull_pngSize);
        juce::ImageCache::addImageToCache (image, hash);
    }

    setInterceptsMouseClicks (false, false);
}

void SkullLogo::paint (juce::Graphics& g)
{
    // If decoding failed, nothing is drawn.
    if (image.isValid())
        g.drawImage (image, floatLocalBounds, juce::RectanglePlacement::stretchToFit);
}
