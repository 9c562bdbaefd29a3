/*
 * Tests the kit's labels and buttons. It covers centred placement and font height of a label, how
 * a label names itself from its text, and which of name and button text each button constructor
 * sets. It also covers how plate and caption colours follow the button's enablement, its parent's
 * enablement and the mouse state. KitButtonPainting puts a button into a parent in a given state
 * and paints it over the backdrop. Tests then probe a plate pixel, caption pixel counts and a
 * corner. Expected plates are a kit colour at some alpha laid over the backdrop, as a translucent
 * fill shows on screen.
 */
#include "KitImages.h"

#include "kit/OndrixBaseButton.h"
#include "kit/OndrixCentredLabel.h"
#include "kit/OndrixMinimalButton.h"
#include "kit/QuitButton.h"

#include <functional>
#include <memory>

using namespace kitimages;

namespace
{
struct CentredCase
{
    const char* name;
    juce::Point<float> centre;
    float width;
    float height;
    juce::Rectangle<int> bounds;
    juce::Rectangle<float> floatLocalBounds;
};

// For "fractional", 50.3 - 10.5 = 39.8 floors to 39 and the right end 60.8 rounds out to 61,
// giving width 22 and offset 0.8. The top 10.25 - 5.25 = 5 is whole and the bottom 15.5 rounds out
// to 16, giving height 11.
const std::vector<CentredCase> centredCases {
    { "integral", { 100.0f, 50.0f }, 80.0f, 20.0f, { 60, 40, 80, 20 }, { 0.0f, 0.0f, 80.0f, 20.0f } },
    { "fractional", { 50.3f, 10.25f }, 21.0f, 10.5f, { 39, 5, 22, 11 }, { 0.8f, 0.0f, 21.0f, 10.5f } },
    { "negative", { -5.0f, 0.0f }, 10.0f, 10.0f, { -10, -5, 10, 10 }, { 0.0f, 0.0f, 10.0f, 10.0f } },
};

using State = juce::Button::ButtonState;

// One expected appearance: the button's and parent's enablement, the forced mouse state, and the
// colours expected under the plate probe and in the caption.
struct Look
{
    const char* name;
    bool enabled;
    bool parentEnabled;
    State state;
    juce::Colour plate;
    juce::Colour text;
};

// Puts the button into the case's enablement and mouse state and paints it
// inside a parent, as it sits in a popup.
class KitButtonPainting : public testing::Test
{
protected:
    // In JUCE a button whose parent is disabled counts as disabled, which is how the "in a
    // disabled parent" look is made. setState forces hover or press without any mouse event.
    juce::Image paintInState (FloatPrecisionTextButton& button, const Look& look, int width = 200, int height = 40)
    {
        parent.setSize (width, height);
        parent.addAndMakeVisible (button);
        button.setBoundsFloat (0.0f, 0.0f, (float) width, (float) height);
        button.setEnabled (look.enabled);
        parent.setEnabled (look.parentEnabled);
        button.setState (look.state);
        return paint (button);
    }

    // Fully inked caption pixels in the expected text colour and none in the
    // other one.
    void expectCaptionIn (const juce::Image& image, juce::Colour text)
    {
        // The caption's other possible colour must be absent. A caption in the wrong colour then
        // fails even if a few pixels happen to match. More than 20 near-exact pixels means real
        // glyph ink.
        const auto otherText = text == colours.textPrimary ? colours.textDisabled : colours.textPrimary;
        EXPECT_GT (countPixels (image, image.getBounds(), text), 20);
        EXPECT_EQ (countPixels (image, image.getBounds(), otherText), 0);
    }

    // Each look on a fresh button from make, 200 x 40: the plate at the
    // caption row's left end, the caption's colour and, for a plate with
    // rounded corners, a clear corner pixel.
    void expectPlatesAndCaptions (const std::function<std::unique_ptr<FloatPrecisionTextButton>()>& make,
                                  const std::vector<Look>& looks,
                                  bool roundedCorners)
    {
        for (const auto& look : looks)
        {
            SCOPED_TRACE (look.name);
            // A new button per look, so no state from the previous look carries over.
            const auto button = make();
            const auto image = paintInState (*button, look);

            EXPECT_TRUE (pixelIs (image, 12, 20, look.plate));
            expectCaptionIn (image, look.text);

            if (roundedCorners)
            {
                EXPECT_TRUE (pixelIs (image, 0, 0, backdrop)) << "rounded corner";
            }
        }
    }

    // A translucent fill as seen over the backdrop. Alpha 0x66 is 102 / 255 = 0.4, so the result
    // is 40 % colour over 60 % backdrop.
    juce::Colour plate (juce::Colour colour, int alpha) const { return backdrop.overlaidWith (colour.withAlpha ((juce::uint8) alpha)); }

    juce::SharedResourcePointer<OndrixColors> kitColors;
    // Must be declared after kitColors, since members initialise in declaration order and this
    // reference is taken from it.
    const OndrixColors& colours = *kitColors;
    juce::Component parent;
};
} // namespace

TEST (KitLabel, CentredLabelIsPlacedByItsCentreWithAFontOfItsHeight)
{
    for (const auto& c : centredCases)
    {
        SCOPED_TRACE (c.name);
        OndrixCentredLabel label ("Caption");
        // Whatever font is passed, the label ends up with a font as tall as its box, as the last
        // check requires.
        const juce::Font font (13.0f);

        label.setBoundsFloatCentredWithFont (c.centre.x, c.centre.y, c.width, c.height, font);

        EXPECT_EQ (label.getBounds(), c.bounds);
        EXPECT_NEAR (label.floatLocalBounds.getX(), c.floatLocalBounds.getX(), 1.0e-4f);
        EXPECT_NEAR (label.floatLocalBounds.getY(), c.floatLocalBounds.getY(), 1.0e-4f);
        EXPECT_FLOAT_EQ (label.floatLocalBounds.getWidth(), c.width);
        EXPECT_FLOAT_EQ (label.floatLocalBounds.getHeight(), c.height);
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), c.height);
    }
}

TEST (KitLabel, NamesItselfAfterItsText)
{
    struct Case
    {
        const char* text;
        const char* componentName;
    };

    // The name is the text lower-cased with "_label" appended. Spaces and punctuation are kept,
    // and an empty text gives "_label" alone.
    for (const auto& c : std::vector<Case> { { "", "_label" }, { "Mute:", "mute:_label" }, { "ABOUT Box", "about box_label" } })
    {
        SCOPED_TRACE (c.text);
        OndrixLabel label (c.text);

        EXPECT_EQ (label.getName(), c.componentName);
        EXPECT_EQ (label.getText(), c.text);
        EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centred));
    }
}

// The buttons draw their component name, so that is where the caption goes.
TEST (KitControls, ConstructorsSetNamesNotButtonTexts)
{
    QuitButton quit;
    EXPECT_EQ (quit.getName(), "quit");
    // QuitButton sets both name and button text to "quit". The two text buttons below leave the
    // button text empty.
    EXPECT_EQ (quit.getButtonText(), "quit");

    OndrixBaseButton save ("SAVE");
    EXPECT_EQ (save.getName(), "SAVE");
    EXPECT_TRUE (save.getButtonText().isEmpty());

    OndrixMinimalButton about ("ABOUT");
    EXPECT_EQ (about.getName(), "ABOUT");
    EXPECT_TRUE (about.getButtonText().isEmpty());
}

TEST_F (KitButtonPainting, BaseButtonPlateFollowsEnablementAndMouse)
{
    const auto& c = colours;
    // Disabled by its own flag or by its parent, the plate becomes buttonDisabled and the caption
    // textDisabled whatever the mouse state. When enabled, the state's colour is used, all at
    // alpha 0x66.
    const std::vector<Look> looks {
        { "at rest", true, true, State::buttonNormal, plate (c.buttonNormal, 0x66), c.textPrimary },
        { "hovered", true, true, State::buttonOver, plate (c.buttonOver, 0x66), c.textPrimary },
        { "pressed", true, true, State::buttonDown, plate (c.buttonDown, 0x66), c.textPrimary },
        { "disabled, hovered", false, true, State::buttonOver, plate (c.buttonDisabled, 0x66), c.textDisabled },
        { "in a disabled parent, pressed", true, false, State::buttonDown, plate (c.buttonDisabled, 0x66), c.textDisabled },
    };

    expectPlatesAndCaptions ([]
                             { return std::make_unique<OndrixBaseButton> ("SAVE"); },
                             looks,
                             true);
}

TEST_F (KitButtonPainting, BaseButtonCustomColourIsDarkenedWhenDisabled)
{
    const juce::Colour signalBlue { 0xff1976d2 };
    const auto custom = [&] (float brightness)
    { return plate (signalBlue.withMultipliedBrightness (brightness), 0xb2); };

    const auto& c = colours;
    // The custom colour is drawn at alpha 0xb2, with brightness scaled by state: 0.8 at rest, 0.9
    // hovered, 1.2 pressed and 0.3 when disabled.
    const std::vector<Look> looks {
        { "at rest", true, true, State::buttonNormal, custom (0.8f), c.textPrimary },
        { "hovered", true, true, State::buttonOver, custom (0.9f), c.textPrimary },
        { "pressed", true, true, State::buttonDown, custom (1.2f), c.textPrimary },
        { "disabled, pressed", false, true, State::buttonDown, custom (0.3f), c.textDisabled },
    };

    // The factory runs once per look, so each look gets a new button with the custom colour
    // already set.
    const auto make = [&]
    {
        auto button = std::make_unique<OndrixBaseButton> ("SAVE");
        button->useCustomColour = true;
        button->customColour = signalBlue;
        return button;
    };

    expectPlatesAndCaptions (make, looks, true);
}

TEST_F (KitButtonPainting, MinimalButtonShowsAPlateOnlyUnderTheMouse)
{
    const auto& c = colours;
    // The backdrop stays visible at rest and whenever the button is disabled. Only an enabled
    // hover or press draws buttonDown, at 0x80 and 0xbf.
    const std::vector<Look> looks {
        { "at rest", true, true, State::buttonNormal, backdrop, c.textPrimary },
        { "hovered", true, true, State::buttonOver, plate (c.buttonDown, 0x80), c.textPrimary },
        { "pressed", true, true, State::buttonDown, plate (c.buttonDown, 0xbf), c.textPrimary },
        { "disabled, pressed", false, true, State::buttonDown, backdrop, c.textDisabled },
    };

    // No corner check, since at rest and when disabled there is no plate to be rounded.
    expectPlatesAndCaptions ([]
                             { return std::make_unique<OndrixMinimalButton> ("ABOUT"); },
                             looks,
                             false);
}

// The cross is drawn 1 pixel thick; where its strokes cross, the pixel is
// fully covered and shows the stroke colour.
TEST_F (KitButtonPainting, QuitButtonLightsItsCrossUnderTheMouseWhateverItsEnablement)
{
    const auto& c = colours;
    // Unlike the text buttons, hover ignores enablement here: a disabled quit button under the
    // mouse still shows the buttonOver plate and a textPrimary cross. At rest the cross is
    // textDisabled.
    const std::vector<Look> looks {
        { "at rest", true, true, State::buttonNormal, backdrop, c.textDisabled },
        { "hovered", true, true, State::buttonOver, plate (c.buttonOver, 0xcc), c.textPrimary },
        { "pressed", true, true, State::buttonDown, plate (c.buttonDown, 0xcc), c.textPrimary },
        { "disabled, hovered", false, true, State::buttonOver, plate (c.buttonOver, 0xcc), c.textPrimary },
    };

    for (const auto& look : looks)
    {
        SCOPED_TRACE (look.name);
        QuitButton button;

        // Painted at 100 x 100 so the probes line up: (50, 20) sits above the cross and (49, 49)
        // where its strokes meet.
        const auto image = paintInState (button, look, 100, 100);

        EXPECT_TRUE (pixelIs (image, 50, 20, look.plate)) << "plate, above the cross";
        EXPECT_TRUE (pixelIs (image, 0, 0, backdrop)) << "rounded corner";
        EXPECT_TRUE (pixelIs (image, 49, 49, look.text, 8)) << "where the strokes cross";
    }
}
