/*
 * Builds the About box: labels for the product, version and maker, plus two logos decoded from
 * embedded PNG data. placeComponents lays everything out from floatLocalBounds, in units of one
 * size taken from the parent. It stacks the logo, title and version down from the top and the
 * maker line up from the bottom logo. It also fills the logo areas that paintOverChildren draws
 * into. Images are cached under a hash of their key, so a second request for the same name decodes
 * nothing again.
 */
#include "kit/OndrixAboutWindow.h"

#include "MordyxImages.h"

namespace
{
const juce::String productName { "Mordyx" };
const juce::String productVersion { MORDYX_VERSION };
} // namespace

juce::Image getAboutImageFromAssets (const char* name)
{
    // The product name in the key keeps this slot apart from images cached under the same name
    // with another product.
    const auto key = juce::String (name) + "@" + productName + "_assets";
    const auto hash = key.hashCode64();

    if (auto cached = juce::ImageCache::getFromHashCode (hash); cached.isValid())
        return cached;

    const auto resourceName = juce::String (name);
    // Any name other than the two checked below falls back to the plugin logo.
    const void* data = MordyxImages::plugin_logo_png;
    auto size = (size_t) MordyxImages::plugin_logo_pngSize;

    if (resourceName == "ondrix_logo_bright")
    {
        data = MordyxImages::ondrix_logo_bright_png;
        size = (size_t) MordyxImages::ondrix_logo_bright_pngSize;
    }
    else if (resourceName == "ondrix_logo_dark")
    {
        data = MordyxImages::ondrix_logo_dark_png;
        size = (size_t) MordyxImages::ondrix_logo_dark_pngSize;
    }

    // The stream reads the embedded bytes in place, without copying them.
    juce::MemoryInputStream stream (data, size, false);
    auto image = juce::ImageFileFormat::loadFrom (stream);
    juce::ImageCache::addImageToCache (image, hash);
    return image;
}

OndrixAboutWindow::OndrixAboutWindow()
    : titleLabel (productName)
    , versionLabel (productVersion)
    , makerLabel (juce::String())
    , trademarkLabel ("VST is a trademark of Steinberg Media Technologies GmbH,\nregistered in Europe and other countries")
{
    versionLabel.setText ("v " + productVersion, juce::dontSendNotification);
    // The year is the last four characters of the compile date.
    makerLabel.setText ("Ondrix DSP " + juce::String (__DATE__).getLastCharacters (4), juce::dontSendNotification);

    addAndMakeVisible (titleLabel);
    addAndMakeVisible (versionLabel);
    addAndMakeVisible (makerLabel);

    pluginLogo = getAboutImageFromAssets ("plugin_logo");
    makerLogo = getAboutImageFromAssets ("ondrix_logo_bright");
}

void OndrixAboutWindow::placeComponents()
{
    const auto& bounds = floatLocalBounds;
    const auto centreX = bounds.getX() + 0.5f * bounds.getWidth();

    // Everything scales with the editor rather than with the box, so the
    // text keeps its size when the box grows by the trademark line.
    const auto unit = sizeFromParent (0.9f, 0.65f, bounds.getHeight());

    const auto gap = 0.025f * unit;

    // With a unit of 1000, the plugin logo is 200 square and centred 155 below the top. The
    // title's centre then lies 155 + 100 + 25 + 45 = 325 below the top.
    pluginLogoSize = 0.2f * unit;
    makerLogoHeight = 0.05f * unit;
    pluginLogoCentreY = bounds.getY() + 0.055f * unit + 0.5f * pluginLogoSize;
    makerLogoCentreY = bounds.getBottom() - 0.03f * unit - 0.5f * makerLogoHeight;

    const auto titleHeight = 0.09f * unit;
    const auto titleCentreY = pluginLogoCentreY + 0.5f * pluginLogoSize + gap + 0.5f * titleHeight;
    titleLabel.setBoundsFloatCentredWithFont (centreX, titleCentreY, bounds.getWidth(), titleHeight, kitFonts->mediumSpaced5);

    const auto versionHeight = 0.065f * unit;
    const auto versionCentreY = titleCentreY + 0.5f * titleHeight + gap + 0.5f * versionHeight;
    versionLabel.setBoundsFloatCentredWithFont (centreX, versionCentreY, bounds.getWidth(), versionHeight, kitFonts->regularSpaced5);

    const auto makerHeight = 0.045f * unit;
    // The maker line stacks upward from the maker logo, one gap above it.
    const auto makerCentreY = makerLogoCentreY - 0.5f * makerLogoHeight - gap - 0.5f * makerHeight;
    makerLabel.setBoundsFloatCentredWithFont (centreX, makerCentreY, bounds.getWidth(), makerHeight, kitFonts->regularSpaced5);

    if (showTrademark)
    {
        auto trademarkFont = kitFonts->regular;
        trademarkFont.setHeight (0.04f * unit);
        trademarkLabel.setFont (trademarkFont);

        // The trademark starts two gaps below the version and is 2.4 font heights tall, room for
        // its two lines.
        const auto top = versionCentreY + 0.5f * versionHeight + 2.0f * gap;
        trademarkLabel.setBoundsFloat (bounds.getX(), top, bounds.getWidth(), 2.4f * 0.04f * unit);
    }

    pluginLogoArea = juce::Rectangle<float> (pluginLogoSize, pluginLogoSize).withCentre ({ centreX, pluginLogoCentreY });
    makerLogoArea = juce::Rectangle<float> (0.8f * bounds.getWidth(), makerLogoHeight).withCentre ({ centreX, makerLogoCentreY });
}

void OndrixAboutWindow::paintOverChildren (juce::Graphics& g)
{
    // Logos are centred and only ever shrunk, never enlarged, and they are drawn over the labels.
    const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;

    if (pluginLogo.isValid())
        g.drawImage (pluginLogo, pluginLogoArea, placement);

    if (makerLogo.isValid())
        g.drawImage (makerLogo, makerLogoArea, placement);
}
