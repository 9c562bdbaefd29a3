/*
 * Declares the palette every kit widget reads its colours from while painting. Each current role
 * colour sits beside its Dark and Light counterparts. In the widgets here, the popups fill with
 * panelBackground, the buttons with the button and text roles, and the plain editor with
 * windowBackground.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

// The kit's colour palette, shared by every kit widget through a
// juce::SharedResourcePointer. Each role keeps its dark and light variants
// beside the current colour so a theme is one assignment per role away; the
// kit runs on the dark theme.
struct OndrixColors
{
    OndrixColors();

    // Surfaces
    juce::Colour windowBackground;
    juce::Colour controlBackground;
    // Fill of every popup window unless the popup sets useCustomBackground.
    juce::Colour panelBackground;
    juce::Colour windowBackgroundDark;
    juce::Colour controlBackgroundDark;
    juce::Colour panelBackgroundDark;
    juce::Colour windowBackgroundLight;
    juce::Colour controlBackgroundLight;
    juce::Colour panelBackgroundLight;

    // Text
    juce::Colour textPrimary;
    juce::Colour textSecondary;
    juce::Colour textTertiary;
    juce::Colour textQuaternary;
    // Caption colour of both kit buttons while disabled, in place of textPrimary.
    juce::Colour textDisabled;
    juce::Colour textPrimaryDark;
    juce::Colour textSecondaryDark;
    juce::Colour textTertiaryDark;
    juce::Colour textQuaternaryDark;
    juce::Colour textDisabledDark;
    juce::Colour textPrimaryLight;
    juce::Colour textSecondaryLight;
    juce::Colour textTertiaryLight;
    juce::Colour textQuaternaryLight;
    juce::Colour textDisabledLight;

    // Buttons
    juce::Colour buttonDown;
    // With buttonDown above and buttonNormal below, these are the base button's plate for hover,
    // press and rest, each drawn at alpha 0x66. The minimal button uses only buttonDown, at 0x80
    // when hovered and 0xbf when pressed.
    juce::Colour buttonOver;
    juce::Colour buttonNormal;
    // The base button's plate while disabled, at alpha 0x66, unless the button carries a custom
    // colour.
    juce::Colour buttonDisabled;
    juce::Colour buttonDownDark;
    juce::Colour buttonOverDark;
    juce::Colour buttonNormalDark;
    juce::Colour buttonDisabledDark;
    juce::Colour buttonDownLight;
    juce::Colour buttonOverLight;
    juce::Colour buttonNormalLight;
    juce::Colour buttonDisabledLight;

    // Accents
    juce::Colour accentRed;
    juce::Colour accentBlue;
    juce::Colour accentRedDark;
    juce::Colour accentBlueDark;
    juce::Colour accentRedLight;
    juce::Colour accentBlueLight;

    // Muted input
    juce::Colour mutedNormal;
    juce::Colour mutedOver;
    juce::Colour mutedDown;
    juce::Colour mutedNormalDark;
    juce::Colour mutedOverDark;
    juce::Colour mutedDownDark;
    juce::Colour mutedNormalLight;
    juce::Colour mutedOverLight;
    juce::Colour mutedDownLight;

    // Lists
    juce::Colour listBackground;
    juce::Colour listBackgroundDark;
    juce::Colour listBackgroundLight;

    // Text boxes
    juce::Colour textBoxBackground;
    juce::Colour textBoxHighlight;
    juce::Colour textBoxBackgroundDark;
    juce::Colour textBoxHighlightDark;
    juce::Colour textBoxBackgroundLight;
    juce::Colour textBoxHighlightLight;

    // Scroll bars
    juce::Colour scrollBarThumb;
    juce::Colour scrollBarThumbDark;
    juce::Colour scrollBarThumbLight;

    // Meters
    juce::Colour meterSpare;
    juce::Colour meterFill;
    juce::Colour meterBackground;
    juce::Colour meterSpareDark;
    juce::Colour meterFillDark;
    juce::Colour meterBackgroundDark;
    juce::Colour meterSpareLight;
    juce::Colour meterFillLight;
    juce::Colour meterBackgroundLight;

    // Auxiliary
    juce::Colour aux1;
    juce::Colour aux2;
    juce::Colour aux3;
    juce::Colour aux1Dark;
    juce::Colour aux2Dark;
    juce::Colour aux3Dark;
    juce::Colour aux1Light;
    juce::Colour aux2Light;
    juce::Colour aux3Light;

    // Signal colours, the same in every theme
    juce::Colour signalGreen;
    juce::Colour signalLime;
    juce::Colour signalYellow;
    juce::Colour signalAmber;
    juce::Colour signalOrange;
    juce::Colour signalRed;

    // Copying is disabled, so widgets reach the instance through their shared resource pointers,
    // and all of them see the same colours while any pointer lives.
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixColors)
};
