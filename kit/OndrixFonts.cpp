/*
 * Builds the shared font set. Each of the twelve members is made from a typeface created out of
 * the embedded font data, and the nine spaced members then get extra letter spacing.
 */
#include "kit/OndrixFonts.h"

#include "KitFontData.h"

namespace
{
// Loading from the embedded file rather than by family name keeps the look
// independent of the fonts installed on the user's system.
juce::Font fromEmbeddedFile (const char* data, int size)
{
    return juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size));
}

// Each call hands the embedded data to createSystemTypefaceFor anew, so black and its three spaced
// cousins are built by four separate calls.
juce::Font blackWeight() { return fromEmbeddedFile (KitFontData::RobotoBlack_ttf, KitFontData::RobotoBlack_ttfSize); }
juce::Font mediumWeight() { return fromEmbeddedFile (KitFontData::RobotoMedium_ttf, KitFontData::RobotoMedium_ttfSize); }
juce::Font regularWeight() { return fromEmbeddedFile (KitFontData::RobotoRegular_ttf, KitFontData::RobotoRegular_ttfSize); }
} // namespace

OndrixFonts::OndrixFonts()
    : black (blackWeight())
    , medium (mediumWeight())
    , regular (regularWeight())
    , blackSpaced5 (blackWeight())
    , blackSpaced10 (blackWeight())
    , blackSpaced20 (blackWeight())
    , mediumSpaced5 (mediumWeight())
    , mediumSpaced10 (mediumWeight())
    , mediumSpaced20 (mediumWeight())
    , regularSpaced5 (regularWeight())
    , regularSpaced10 (regularWeight())
    , regularSpaced20 (regularWeight())
{
    // The factor adds spacing in proportion to the font height, and the number in each member's
    // name is that factor in hundredths: Spaced5 gets 0.05 and Spaced20 gets 0.2.
    blackSpaced5.setExtraKerningFactor (0.05f);
    blackSpaced10.setExtraKerningFactor (0.1f);
    blackSpaced20.setExtraKerningFactor (0.2f);
    mediumSpaced5.setExtraKerningFactor (0.05f);
    mediumSpaced10.setExtraKerningFactor (0.1f);
    mediumSpaced20.setExtraKerningFactor (0.2f);
    regularSpaced5.setExtraKerningFactor (0.05f);
    regularSpaced10.setExtraKerningFactor (0.1f);
    regularSpaced20.setExtraKerningFactor (0.2f);
}
