#include "editor/Fonts.h"

#include "TitleFontData.h"

// Loading from the embedded file rather than by family name keeps the panel's
// lettering the same on systems that lack the face.
Fonts::Fonts()
    : titleFont (juce::Typeface::createSystemTypefaceFor (TitleFontData::BebasNeueBold_otf,
                                                          (size_t) TitleFontData::BebasNeueBold_otfSize))
{
}
