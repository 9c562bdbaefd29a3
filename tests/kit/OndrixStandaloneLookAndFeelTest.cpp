/*
 * Checks that the standalone look and feel paints button plates, tick boxes, popup menu items,
 * combo boxes and level meters in the kit's colours. Each test draws a table of cases into fresh
 * images, then samples single pixels and compares the columns inked by text with those of the
 * expected caption rendered alone in the same font. The fixture holds the shared colour and font
 * resources and one look and feel instance, which every test paints with.
 */
#include "KitImages.h"

#include "kit/OndrixStandaloneLookAndFeel.h"

#include <limits>

using namespace kitimages;

namespace
{
class StandaloneLookAndFeelPainting : public testing::Test
{
protected:
    // Text and toggle buttons are drawn on one plate; 240 x 40 keeps the
    // caption clear of the sampled plate point and the rounded corners.
    static constexpr int buttonWidth = 240;
    static constexpr int buttonHeight = 40;

    // The font the plate caption is expected in: the kit's spaced regular face at 0.55 of the
    // plate height, so 22 px for the 40 px plate.
    juce::Font buttonFont() const
    {
        auto font = kitFonts->regularSpaced10;
        font.setHeight (0.55f * (float) buttonHeight);
        return font;
    }

    // Three checks per plate. The point (12, 20), left of the caption, must carry the plate
    // colour. The corner (0, 0) must still show the backdrop, because the plate is rounded. The
    // columns inked in the text colour must match the caption drawn with buttonFont on the plate.
    // A wrong caption or wrong letter case therefore fails even when the colours are right.
    void expectPlateWithCaption (const juce::Image& image, juce::Colour plate, juce::Colour text, const juce::String& caption)
    {
        EXPECT_TRUE (pixelIs (image, 12, 20, plate));
        EXPECT_TRUE (pixelIs (image, 0, 0, backdrop)) << "rounded corner";
        EXPECT_TRUE (sameColumns (inkColumns (image, text),
                                  captionColumns (caption, buttonFont(), text, plate, buttonWidth, buttonHeight)))
            << caption;
    }

    // SharedResourcePointer hands every holder the same instance while any holder lives, so these
    // objects stay alive for the whole fixture.
    juce::SharedResourcePointer<OndrixColors> kitColors;
    juce::SharedResourcePointer<OndrixFonts> kitFonts;
    OndrixStandaloneLookAndFeel lookAndFeel;
};
} // namespace

TEST_F (StandaloneLookAndFeelPainting, ButtonPlateShowsStateAndMutedInput)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool enabled;
        bool highlighted;
        bool down;
        bool toggled;
        juce::Colour plate;
        juce::Colour textColour;
        const char* caption;
    };

    const auto& p = *kitColors;
    // An unmuted plate is the normal button colour with the control background laid over it at an
    // alpha. The cases use 0x1a at rest, 0x66 when hovered and 0xcc when pressed or toggled.
    const auto overlay = [&p] (int alpha)
    { return p.buttonNormal.overlaidWith (p.controlBackground.withAlpha ((juce::uint8) alpha)); };

    // Only a toggled button whose text is exactly "MUTE" gets the muted colours and the caption
    // "MUTED". Toggled "mute" in lower case is drawn like any toggled button and only upper-cased.
    // A disabled button takes the disabled plate and text colours but still shows the hover
    // overlay.
    const std::vector<Case> cases {
        { "mute off", "MUTE", true, false, false, false, overlay (0x1a), p.textPrimary, "MUTE" },
        { "mute on", "MUTE", true, false, false, true, p.mutedNormal, p.textPrimary, "MUTED" },
        { "mute on, hovered", "MUTE", true, true, false, true, p.mutedOver, p.textPrimary, "MUTED" },
        { "mute on, pressed", "MUTE", true, true, true, true, p.mutedDown, p.textPrimary, "MUTED" },
        { "lower-case mute on", "mute", true, false, false, true, overlay (0xcc), p.textPrimary, "MUTE" },
        { "hovered", "Test", true, true, false, false, overlay (0x66), p.textPrimary, "TEST" },
        { "pressed", "Test", true, true, true, false, overlay (0xcc), p.textPrimary, "TEST" },
        { "toggled on", "midi", true, false, false, true, overlay (0xcc), p.textPrimary, "MIDI" },
        { "disabled, hovered", "reset", false, true, false, false,
          p.buttonDisabled.overlaidWith (p.controlBackground.withAlpha ((juce::uint8) 0x66)), p.textDisabled, "RESET" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto image = blank (buttonWidth, buttonHeight);
        {
            // The Graphics lives in its own block so it is destroyed before the image is sampled.
            juce::Graphics g (image);
            lookAndFeel.drawButton (g, (float) buttonWidth, (float) buttonHeight, c.text, c.enabled, c.highlighted, c.down, c.toggled);
        }

        expectPlateWithCaption (image, c.plate, c.textColour, c.caption);
    }
}

// JUCE's buttons reach the plate through the look and feel: the caption is
// the component name, and a toggle gets no tick box.
TEST_F (StandaloneLookAndFeelPainting, ButtonsAreCaptionedByTheirNameWithoutTickBox)
{
    // The caption expected below is "APPLY", from the component name, not the button text "Use
    // these settings".
    juce::TextButton apply ("apply");
    apply.setButtonText ("Use these settings");
    apply.setLookAndFeel (&lookAndFeel);
    apply.setSize (buttonWidth, buttonHeight);

    expectPlateWithCaption (paint (apply),
                            kitColors->buttonNormal.overlaidWith (kitColors->controlBackground.withAlpha ((juce::uint8) 0x1a)),
                            kitColors->textPrimary,
                            "APPLY");

    juce::ToggleButton mute ("MUTE");
    mute.setLookAndFeel (&lookAndFeel);
    mute.setSize (buttonWidth, buttonHeight);
    // A toggled ToggleButton named MUTE must come out as the muted plate, so toggles go through
    // the same plate drawing as text buttons.
    mute.setToggleState (true, juce::dontSendNotification);

    expectPlateWithCaption (paint (mute), kitColors->mutedNormal, kitColors->textPrimary, "MUTED");

    // Detaching leaves no component pointing at the fixture's look and feel instance.
    apply.setLookAndFeel (nullptr);
    mute.setLookAndFeel (nullptr);
}

TEST_F (StandaloneLookAndFeelPainting, TickBoxFollowsTheMouseAndShowsItsTick)
{
    struct Case
    {
        const char* name;
        bool ticked;
        bool highlighted;
        bool down;
        juce::Colour fill;
    };

    const auto& p = *kitColors;
    const std::vector<Case> cases {
        { "at rest", false, false, false, p.buttonNormal },
        { "hovered", false, true, false, p.buttonOver },
        { "pressed", false, true, true, p.buttonDown },
        { "ticked", true, false, false, p.buttonNormal },
    };

    // drawTickBox takes a component reference; a bare component is enough for these checks.
    juce::Component owner;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto image = blank (120, 120);
        {
            juce::Graphics g (image);
            lookAndFeel.drawTickBox (g, owner, 10.0f, 10.0f, 100.0f, 100.0f, c.ticked, true, c.highlighted, c.down);
        }

        // (15, 15) lies inside the 100 px square passed in, yet stays backdrop, so the box is
        // drawn inset from the given bounds.
        EXPECT_TRUE (pixelIs (image, 15, 15, backdrop)) << "inset margin";
        EXPECT_TRUE (pixelIs (image, 30, 30, c.fill));
        // The "ticked" case keeps the at-rest fill, so ticking changes only the tick, which
        // crosses (46, 67).
        EXPECT_TRUE (pixelIs (image, 46, 67, c.ticked ? p.textPrimary : c.fill)) << "on the tick's first stroke";
    }
}

TEST_F (StandaloneLookAndFeelPainting, MenuItemShowsHighlightAndCategoryChevron)
{
    struct Case
    {
        const char* name;
        const char* itemText;
        bool highlighted;
        bool ticked;
        juce::Colour fill;
        juce::Colour textColour;
        const char* caption;
        bool chevron;
    };

    const auto& p = *kitColors;
    // Plain items draw their text at alpha 0xa6. Highlighted or ticked items switch to the control
    // background with full-strength text.
    const auto dimmed = p.textPrimary.withAlpha ((juce::uint8) 0xa6);
    // A trailing "category" draws a chevron: "Metal_category" shows the caption "Metal_", while
    // the bare word "category" keeps its whole text as the caption and still gets the chevron.
    const std::vector<Case> cases {
        { "plain", "Default Rig", false, false, p.panelBackground, dimmed, "Default Rig", false },
        { "highlighted", "Default Rig", true, false, p.controlBackground, p.textPrimary, "Default Rig", false },
        { "ticked", "Default Rig", false, true, p.controlBackground, p.textPrimary, "Default Rig", false },
        { "category", "Metal_category", false, false, p.panelBackground, dimmed, "Metal_", true },
        { "category without underscore", "category", true, false, p.controlBackground, p.textPrimary, "category", true },
    };

    constexpr int width = 200;
    constexpr int height = 30;
    const juce::Rectangle<int> captionArea { 0, 0, 185, height };
    // Captions are compared only in the first 185 columns; the chevron is looked for in the 10 x
    // 12 box at x 188 to 197, y 9 to 20.
    const juce::Rectangle<int> chevronArea { 188, 9, 10, 12 };

    auto font = kitFonts->regular;
    // Half the 30 px row height, so 15 px.
    font.setHeight (0.5f * (float) height);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto image = blank (width, height);
        {
            juce::Graphics g (image);
            lookAndFeel.drawPopupMenuItem (g, { 0, 0, width, height }, false, true, c.highlighted, c.ticked, false,
                                           c.itemText, {}, nullptr, nullptr);
        }

        EXPECT_TRUE (pixelIs (image, 0, 0, c.fill));
        EXPECT_TRUE (pixelIs (image, width - 1, height - 1, c.fill));
        // The ink searched for is the text colour laid over the fill, because plain items draw
        // dimmed, semi-transparent text.
        EXPECT_TRUE (sameColumns (inkColumns (image, c.fill.overlaidWith (c.textColour), captionArea),
                                  captionColumns (c.caption, font, c.textColour, c.fill, width, height)));

        // Counts the pixels of the 120-pixel chevron box that differ from the fill, with the
        // tolerance 40; more than 4 of them means a chevron was drawn.
        const auto chevronPixels = chevronArea.getWidth() * chevronArea.getHeight()
                                   - countPixels (image, chevronArea, c.fill, 40);
        EXPECT_EQ (chevronPixels > 4, c.chevron) << chevronPixels << " inked pixels where the chevron goes";
    }
}

TEST_F (StandaloneLookAndFeelPainting, ComboBoxIsChamferedAndUsesTheSpacedFontForPresets)
{
    juce::ComboBox box;
    box.setSize (203, 40);

    auto image = blank (box.getWidth(), box.getHeight());
    {
        juce::Graphics g (image);
        // The width and height passed are 1, yet the checks below span the whole 203 x 40 box, so
        // the plate follows the box's own size. Only the top-left and bottom-right corners are
        // cut; the other two keep the list background.
        lookAndFeel.drawComboBox (g, 1, 1, false, 0, 0, 1, 1, box);
    }

    EXPECT_TRUE (pixelIs (image, 1, 1, backdrop)) << "top-left cut";
    EXPECT_TRUE (pixelIs (image, 201, 38, backdrop)) << "bottom-right cut";
    EXPECT_TRUE (pixelIs (image, 201, 1, kitColors->listBackground));
    EXPECT_TRUE (pixelIs (image, 1, 38, kitColors->listBackground));
    EXPECT_TRUE (pixelIs (image, 100, 20, kitColors->listBackground));

    struct Case
    {
        const char* name;
        float extraKerning;
    };

    // Only the names "Presets" and "USER PRESETS" get the extra kerning of 0.05; any other name,
    // the empty one included, gets none.
    for (const auto& c : std::vector<Case> { { "Presets", 0.05f }, { "USER PRESETS", 0.05f }, { "Device type", 0.0f }, { "", 0.0f } })
    {
        SCOPED_TRACE (c.name);
        box.setName (c.name);
        juce::Label label;

        lookAndFeel.positionComboBoxText (box, label);

        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (40, 0, 121, 40));
        EXPECT_EQ (label.getFont().getTypefaceStyle(), "Regular");
        EXPECT_FLOAT_EQ (label.getFont().getExtraKerningFactor(), c.extraKerning);
        // Text placement does not depend on the name; the font is 0.65 of the 40 px box height.
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), 26.0f);
    }

    const auto menuFont = lookAndFeel.getPopupMenuFont();
    EXPECT_EQ (menuFont.getTypefaceStyle(), "Medium");
    EXPECT_FLOAT_EQ (menuFont.getHeight(), 15.0f);
}

TEST_F (StandaloneLookAndFeelPainting, LevelMeterBarGrowsFadesInAndTurnsRedAtFullScale)
{
    struct Probe
    {
        int x;
        juce::Colour colour;
    };

    struct Case
    {
        const char* name;
        float level;
        std::vector<Probe> probes;
    };

    const auto& p = *kitColors;
    const auto background = p.meterBackground;
    const auto firebrick = juce::Colours::firebrick;

    // The bar fades in: at 0.1 it shows the fill at 0.3 alpha. At 0.5 it ends between x 140 and
    // 160 of the 300 px meter. Any level from 1.0 up turns the whole bar firebrick, and NaN draws
    // like silence.
    const std::vector<Case> cases {
        { "silence", 0.0f, { { 15, background }, { 290, background } } },
        { "quiet", 0.1f, { { 15, background.overlaidWith (p.meterFill.withAlpha (0.3f)) }, { 45, background } } },
        { "half", 0.5f, { { 140, p.meterFill }, { 160, background } } },
        { "just below full scale", 0.999f, { { 290, p.meterFill } } },
        { "full scale", 1.0f, { { 15, firebrick }, { 290, firebrick } } },
        { "over full scale", 1.5f, { { 290, firebrick } } },
        { "not a number", std::numeric_limits<float>::quiet_NaN(), { { 15, background }, { 290, background } } },
    };

    constexpr int width = 300;
    constexpr int height = 50;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto image = blank (width, height);
        {
            juce::Graphics g (image);
            lookAndFeel.drawLevelMeter (g, width, height, c.level);
        }

        // The bar lies between y 5 and y 45; every probe samples row 27.
        EXPECT_TRUE (pixelIs (image, 150, 5, backdrop)) << "above the bar";
        EXPECT_TRUE (pixelIs (image, 150, 45, backdrop)) << "below the bar";

        for (const auto& probe : c.probes)
            EXPECT_TRUE (pixelIs (image, probe.x, 27, probe.colour)) << "at x " << probe.x;
    }
}
