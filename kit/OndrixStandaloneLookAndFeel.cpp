/*
 * Draws the settings popup's buttons, tick boxes, menu items, combo boxes and level meters from
 * the shared kit colours and fonts. Every shape and font is sized from the component's own height,
 * so the drawing scales with the layout. Text and toggle buttons both go through drawButton, which
 * paints a base plate and then a translucent overlay whose alpha shows rest, hover and press.
 * Combo boxes draw only their chamfered shape and leave the text to the label that
 * positionComboBoxText places and sets a font on. The level meter uses chamferedBar for both its
 * track and its fill.
 */
#include "kit/OndrixStandaloneLookAndFeel.h"

namespace
{
// A bar 0.4 of the height thick, centred vertically, with its top-right and
// bottom-left corners cut at 45 degrees.
juce::Path chamferedBar (float length, float height)
{
    // For height 10 and length 100 the outline runs (0,3) → (98,3) → (100,5) → (100,7) → (2,7) →
    // (0,5), so the bar spans y 3 to 7 and each cut corner is 2 wide.
    juce::Path bar;
    bar.startNewSubPath (0.0f, 0.3f * height);
    bar.lineTo (length - 0.2f * height, 0.3f * height);
    bar.lineTo (length, 0.5f * height);
    bar.lineTo (length, 0.7f * height);
    bar.lineTo (0.2f * height, 0.7f * height);
    bar.lineTo (0.0f, 0.5f * height);
    bar.closeSubPath();
    return bar;
}
} // namespace

OndrixStandaloneLookAndFeel::OndrixStandaloneLookAndFeel()
{
    // These colours cover the JUCE widgets that this look does not draw itself, so labels, lists,
    // scroll bars and the menu background match the kit.
    setColour (juce::ResizableWindow::backgroundColourId, kitColors->windowBackground);
    setColour (juce::Label::textColourId, kitColors->textPrimary);
    setColour (juce::ListBox::textColourId, kitColors->textPrimary);
    setColour (juce::ListBox::backgroundColourId, kitColors->listBackground);
    // The outline takes the list's own background, so no border shows.
    setColour (juce::ListBox::outlineColourId, kitColors->listBackground);
    setColour (juce::ScrollBar::thumbColourId, kitColors->scrollBarThumb);
    setColour (juce::ComboBox::textColourId, kitColors->textPrimary);
    setColour (juce::PopupMenu::backgroundColourId, kitColors->panelBackground);
}

OndrixStandaloneLookAndFeel::~OndrixStandaloneLookAndFeel() = default;

// The kit's plate replaces JUCE's button colour, and the caption is the
// component name rather than the button text.
void OndrixStandaloneLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The colour JUCE passes is ignored. The toggle state is passed as false, so a text button
    // that toggles draws the same plate in either state.
    drawButton (g, (float) button.getWidth(), (float) button.getHeight(), button.getName(), button.isEnabled(),
                shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, false);
}

// Left empty because drawButtonBackground already draws the caption. Drawing it here as well would
// print the text twice.
void OndrixStandaloneLookAndFeel::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
}

void OndrixStandaloneLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                    bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Toggle buttons get the same plate as text buttons, and their toggle state lights the
    // overlay. No tick box is drawn for them.
    drawButton (g, (float) button.getWidth(), (float) button.getHeight(), button.getName(), button.isEnabled(),
                shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, button.getToggleState());
}

void OndrixStandaloneLookAndFeel::drawButton (juce::Graphics& g, float width, float height, juce::String text,
                                              bool isEnabled, bool isHighlighted, bool isDown, bool isToggled)
{
    // Both layers fill the same plate, with a corner radius of a fifth of the height (6 px on a 30
    // px button).
    const juce::Rectangle<float> plate { 0.0f, 0.0f, width, height };
    const auto cornerSize = 0.2f * height;

    // The base layer shows whether the button is enabled. The layer drawn over it shows
    // interaction.
    g.setColour (isEnabled ? kitColors->buttonNormal : kitColors->buttonDisabled);
    g.fillRoundedRectangle (plate, cornerSize);

    // The comparison is exact and case-sensitive. Only a button named exactly "MUTE" gets the
    // muted colours; every other name takes the alpha overlay below.
    if (text == "MUTE" && isToggled)
    {
        text = "MUTED";
        g.setColour (isDown ? kitColors->mutedDown : (isHighlighted ? kitColors->mutedOver : kitColors->mutedNormal));
    }
    else
    {
        // Overlay strength shows state: 0xcc (about 80%) when pressed or toggled, 0x66 (40%) when
        // hovered, 0x1a (10%) at rest. Pressed wins over hovered.
        const auto alpha = (isDown || isToggled) ? 0xcc : (isHighlighted ? 0x66 : 0x1a);
        g.setColour (kitColors->controlBackground.withAlpha ((juce::uint8) alpha));
    }

    g.fillRoundedRectangle (plate, cornerSize);

    // Font height is 0.55 of the button height, for example 16.5 px on a 30 px button. A caption
    // that does not fit is shortened with an ellipsis.
    auto font = kitFonts->regularSpaced10;
    font.setHeight (0.55f * height);
    g.setFont (font);
    g.setColour (isEnabled ? kitColors->textPrimary : kitColors->textDisabled);
    g.drawText (text.toUpperCase(), plate, juce::Justification::centred, true);
}

void OndrixStandaloneLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                               bool ticked, bool, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The box is inset by a tenth of the height on every side. The height is used for both axes,
    // so a non-square area gets equal margins.
    const auto inset = 0.1f * h;
    // Pressed wins over hovered, which wins over rest. Whether the box is enabled does not change
    // its colour.
    g.setColour (shouldDrawButtonAsDown          ? kitColors->buttonDown
                 : shouldDrawButtonAsHighlighted ? kitColors->buttonOver
                                                 : kitColors->buttonNormal);
    g.fillRoundedRectangle (x + inset, y + inset, w - 2.0f * inset, h - 2.0f * inset, 0.12f * h);

    if (! ticked)
        return;

    // The tick runs from the left middle down to 0.45 of the width and then up to the top right,
    // with its ends pulled in by t. On a 20 px square it runs (5.6, 10) → (9, 13) → (14.4, 7) and
    // is stroked 1.4 px wide.
    const auto t = 0.28f * h;
    juce::Path tick;
    tick.startNewSubPath (x + t, y + 0.5f * h);
    tick.lineTo (x + 0.45f * w, y + 0.93f * h - t);
    tick.lineTo (x + w - t, y + 0.07f * h + t);

    g.setColour (kitColors->textPrimary);
    g.strokePath (tick, juce::PathStrokeType (0.07f * h, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Only the highlight, the tick and the text matter in the kit's flat menus. An
// item marked as a category shows its name up to the first underscore and a
// chevron.
void OndrixStandaloneLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                     bool, bool, bool isHighlighted, bool isTicked, bool,
                                                     const juce::String& text, const juce::String&,
                                                     const juce::Drawable*, const juce::Colour*)
{
    const auto w = (float) area.getWidth();
    const auto h = (float) area.getHeight();
    // A ticked item is drawn like a highlighted one.
    const auto emphasised = isHighlighted || isTicked;

    g.setColour (emphasised ? kitColors->controlBackground : kitColors->panelBackground);
    g.fillRect (area);

    // Items that are not emphasised use the text colour at 0xa6 alpha, about 65%.
    g.setColour (emphasised ? kitColors->textPrimary : kitColors->textPrimary.withAlpha ((juce::uint8) 0xa6));

    auto shownText = text;

    // This is a case-sensitive substring search anywhere in the item text.
    if (text.contains ("category"))
    {
        // The underscore itself is kept, so "Drive_category" shows as "Drive_". Text without an
        // underscore is shown whole.
        shownText = text.upToFirstOccurrenceOf ("_", true, false);

        // The chevron is s tall and sits near the right edge. On a 20 px row, s is 6 and t is 3.6,
        // so it points right from x = w − 6.48 to w − 2.88, between y 7 and 13.
        const auto s = 0.3f * h;
        const auto t = 0.6f * s;
        juce::Path chevron;
        chevron.startNewSubPath (w - 1.8f * t, 0.5f * (h - s));
        chevron.lineTo (w - 0.8f * t, 0.5f * h);
        chevron.lineTo (w - 1.8f * t, 0.5f * (h + s));
        g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // Text height is half the row height, whatever font getPopupMenuFont returns.
    auto font = kitFonts->regular;
    font.setHeight (0.5f * h);
    g.setFont (font);
    g.drawText (shownText, area.reduced (2), juce::Justification::centred, true);
}

juce::Font OndrixStandaloneLookAndFeel::getPopupMenuFont()
{
    auto font = kitFonts->medium;
    font.setHeight (15.0f);
    return font;
}

// No arrow and no text: the selected item is the box's own label, placed by
// positionComboBoxText.
void OndrixStandaloneLookAndFeel::drawComboBox (juce::Graphics& g, int, int, bool, int, int, int, int, juce::ComboBox& box)
{
    // The top-left and bottom-right corners are cut by half the height. For a 100 by 20 box the
    // outline is (10,0) → (100,0) → (100,10) → (90,20) → (0,20) → (0,10).
    const auto w = (float) box.getWidth();
    const auto h = (float) box.getHeight();
    const auto cut = 0.5f * h;

    juce::Path shape;
    shape.startNewSubPath (cut, 0.0f);
    shape.lineTo (w, 0.0f);
    shape.lineTo (w, cut);
    shape.lineTo (w - cut, h);
    shape.lineTo (0.0f, h);
    shape.lineTo (0.0f, cut);
    shape.closeSubPath();

    // The fill brightens while the box's menu is open.
    g.setColour (box.isPopupActive() ? kitColors->controlBackground : kitColors->listBackground);
    g.fillPath (shape);
}

juce::Font OndrixStandaloneLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // A name containing "presets", in any case, gets the spaced font. Font height is 0.65 of the
    // box height, so 13 px on a 20 px box.
    auto font = box.getName().toLowerCase().contains ("presets") ? kitFonts->regularSpaced5 : kitFonts->regular;
    font.setHeight (0.65f * (float) box.getHeight());
    return font;
}

void OndrixStandaloneLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto w = (float) box.getWidth();
    // The label keeps a fifth of the width clear on each side: on a 200 px box it starts at x 40
    // and is 120 wide. Its font is set here so it matches getComboBoxFont.
    const auto inset = 0.2f * w;
    label.setBounds ((int) inset, 0, (int) (w - 2.0f * inset), box.getHeight());
    label.setFont (getComboBoxFont (box));
}

// A quiet input shows a faint bar that turns opaque from a third of the width
// on; a full-scale input turns it red.
void OndrixStandaloneLookAndFeel::drawLevelMeter (juce::Graphics& g, int width, int height, float level)
{
    const auto w = (float) width;
    const auto h = (float) height;
    const auto isClipping = level >= 1.0f; // 0 dBFS and above

    // The track is drawn at full width whatever the level.
    g.setColour (kitColors->meterBackground);
    g.fillPath (chamferedBar (w, h));

    // Silence draws no bar. So do a level that is not a number, which jmin
    // below would pass as full scale, and a zero width, which would make the
    // alpha 0/0.
    if (! (level > 0.0f) || width <= 0)
        return;

    // Levels above 1 are clamped to the full width.
    const auto length = juce::jmin (w, level * w);

    // Alpha rises linearly up to a third of the width. A level of 0.1 on a 90 px meter gives
    // length 9 and alpha 0.3, and any length of 30 or more is opaque. A clipping level ignores
    // alpha.
    g.setColour (isClipping ? juce::Colours::firebrick
                            : kitColors->meterFill.withAlpha (juce::jmin (1.0f, 3.0f * length / w)));
    g.fillPath (chamferedBar (length, h));
}
