/*
 * Checks the title font's typeface name, and that two SharedResourcePointers share one Fonts
 * instance.
 */
#include "editor/Fonts.h"

#include <gtest/gtest.h>

TEST (ProductFonts, TitleFontIsTheEmbeddedDisplayFace)
{
    juce::SharedResourcePointer<Fonts> fonts;
    juce::SharedResourcePointer<Fonts> sameFonts;

    EXPECT_EQ (fonts->titleFont.getTypefaceName(), "Bebas Neue");
    EXPECT_EQ (&fonts->titleFont, &sameFonts->titleFont);
}
