#pragma once

#include "kit/OndrixColors.h"
#include "kit/OndrixFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The flat, dark look of the standalone application's settings popup and the
// device selector inside it. Buttons of every kind are drawn as captioned
// plates; whatever is not drawn here is JUCE's V4 look in the kit's colours.
class OndrixStandaloneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    OndrixStandaloneLookAndFeel();
    ~OndrixStandaloneLookAndFeel() override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                      bool ticked, bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    void drawLevelMeter (juce::Graphics& g, int width, int height, float level) override;

    // The plate shared by text and toggle buttons. The caption is the
    // button's component name in upper case; a toggled "MUTE" reads "MUTED"
    // on red so a muted input cannot be missed.
    void drawButton (juce::Graphics& g, float width, float height, juce::String text,
                     bool isEnabled, bool isHighlighted, bool isDown, bool isToggled);

private:
    juce::SharedResourcePointer<OndrixColors> kitColors;
    juce::SharedResourcePointer<OndrixFonts> kitFonts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixStandaloneLookAndFeel)
};
