/*
 * Checks the palette and fonts through member pointers, one table row per role or font. Each
 * current colour must equal its Dark variant, and that variant must hold the listed ARGB. Each
 * font must come from the embedded Roboto file in its listed style and extra kerning, at JUCE's
 * default height, and must measure a real width.
 */
#include "kit/OndrixColors.h"
#include "kit/OndrixFonts.h"

#include <gtest/gtest.h>

namespace
{
// Pointers to a role's current and Dark members plus the ARGB the Dark member must hold, so one
// loop reads both from the shared palette.
struct Role
{
    const char* name;
    juce::Colour OndrixColors::*current;
    juce::Colour OndrixColors::*dark;
    juce::uint32 darkArgb;
};

// #role gives the printable name and role##Dark the paired member, so windowBackground is paired
// with windowBackgroundDark.
#define KIT_ROLE(role, argb) \
    Role { #role, &OndrixColors::role, &OndrixColors::role##Dark, argb }

const std::vector<Role> roles {
    KIT_ROLE (windowBackground, 0xff0f0f0f),
    KIT_ROLE (controlBackground, 0xff373737),
    KIT_ROLE (panelBackground, 0xff1e1e1e),
    KIT_ROLE (textPrimary, 0xffffffff),
    KIT_ROLE (textSecondary, 0xffdcdcdc),
    KIT_ROLE (textTertiary, 0xffc8c8c8),
    KIT_ROLE (textQuaternary, 0xffb4b4b4),
    KIT_ROLE (textDisabled, 0xff969696),
    KIT_ROLE (buttonDown, 0xff464646),
    KIT_ROLE (buttonOver, 0xff323232),
    KIT_ROLE (buttonNormal, 0xff282828),
    KIT_ROLE (buttonDisabled, 0xff0a0a0a),
    KIT_ROLE (accentRed, 0xffd32f2f),
    KIT_ROLE (accentBlue, 0xff1976d2),
    KIT_ROLE (mutedNormal, 0xff500000),
    KIT_ROLE (mutedOver, 0xff8c0000),
    KIT_ROLE (mutedDown, 0xffc80000),
    KIT_ROLE (listBackground, 0xff191919),
    KIT_ROLE (textBoxBackground, 0xff555555),
    KIT_ROLE (textBoxHighlight, 0xff646464),
    KIT_ROLE (scrollBarThumb, 0xffc8c8c8),
    KIT_ROLE (meterSpare, 0xffdcdcdc),
    KIT_ROLE (meterFill, 0xffdcdcdc),
    KIT_ROLE (meterBackground, 0xff282828),
    KIT_ROLE (aux1, 0xffdcdcdc),
    KIT_ROLE (aux2, 0xff464646),
    KIT_ROLE (aux3, 0xffb4b4b4),
};

#undef KIT_ROLE

// style is the typeface style the member must report; extraKerning is its kerning factor, e.g.
// 0.05 for the Spaced5 members.
struct FontMember
{
    const char* name;
    juce::Font OndrixFonts::*font;
    const char* style;
    float extraKerning;
};

const std::vector<FontMember> fontMembers {
    { "black", &OndrixFonts::black, "Black", 0.0f },
    { "medium", &OndrixFonts::medium, "Medium", 0.0f },
    { "regular", &OndrixFonts::regular, "Regular", 0.0f },
    { "blackSpaced5", &OndrixFonts::blackSpaced5, "Black", 0.05f },
    { "blackSpaced10", &OndrixFonts::blackSpaced10, "Black", 0.1f },
    { "blackSpaced20", &OndrixFonts::blackSpaced20, "Black", 0.2f },
    { "mediumSpaced5", &OndrixFonts::mediumSpaced5, "Medium", 0.05f },
    { "mediumSpaced10", &OndrixFonts::mediumSpaced10, "Medium", 0.1f },
    { "mediumSpaced20", &OndrixFonts::mediumSpaced20, "Medium", 0.2f },
    { "regularSpaced5", &OndrixFonts::regularSpaced5, "Regular", 0.05f },
    { "regularSpaced10", &OndrixFonts::regularSpaced10, "Regular", 0.1f },
    { "regularSpaced20", &OndrixFonts::regularSpaced20, "Regular", 0.2f },
};
} // namespace

TEST (KitPalette, EveryCurrentColourIsItsDarkVariant)
{
    // SharedResourcePointer creates the palette if nothing holds it yet and shares the existing
    // one otherwise.
    juce::SharedResourcePointer<OndrixColors> kitColors;

    for (const auto& role : roles)
    {
        SCOPED_TRACE (role.name);
        // The Dark member is checked against the literal first, so a pair cannot pass by both
        // holding the same wrong colour.
        EXPECT_EQ ((*kitColors).*(role.dark), juce::Colour (role.darkArgb));
        EXPECT_EQ ((*kitColors).*(role.current), (*kitColors).*(role.dark));
    }
}

// Family and style are read from the embedded files, which the test machines
// do not have installed as system fonts.
TEST (KitFonts, AreCutFromTheEmbeddedWeights)
{
    juce::SharedResourcePointer<OndrixFonts> kitFonts;

    for (const auto& member : fontMembers)
    {
        SCOPED_TRACE (member.name);
        const auto& font = (*kitFonts).*(member.font);

        EXPECT_EQ (font.getTypefaceName(), "Roboto");
        EXPECT_EQ (font.getTypefaceStyle(), member.style);
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), member.extraKerning);
        // Only typeface, style and kerning set the members apart; height stays at JUCE's default.
        EXPECT_FLOAT_EQ (font.getHeight(), juce::Font().getHeight());
        EXPECT_GT (font.getStringWidthFloat ("Mordyx"), 0.0f);
    }

    // Black must measure wider than Regular for the same word, showing the two weights are
    // different faces.
    EXPECT_GT (kitFonts->black.getStringWidthFloat ("MUTED"), kitFonts->regular.getStringWidthFloat ("MUTED"));
}
