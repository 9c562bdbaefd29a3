#include "editor/SkullLogo.h"

#include "ImageData.h"

SkullLogo::SkullLogo()
{
    // Every skull shares one decoded picture through the image cache.
    const auto hash = juce::String ("Skull@mordax_assets").hashCode64();
    image = juce::ImageCache::getFromHashCode (hash);

    if (! image.isValid())
    {
        image = juce::ImageFileFormat::loadFrom (ImageData::skull_png, (size_t) ImageData::skull_pngSize);
        juce::ImageCache::addImageToCache (image, hash);
    }

    setInterceptsMouseClicks (false, false);
}

void SkullLogo::paint (juce::Graphics& g)
{
    if (image.isValid())
        g.drawImage (image, floatLocalBounds, juce::RectanglePlacement::stretchToFit);
}
