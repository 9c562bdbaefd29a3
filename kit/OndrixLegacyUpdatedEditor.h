#pragma once

#include "dsp/OndrixLegacyUpdatedProcessor.h"
#include "kit/OndrixAboutWindow.h"
#include "kit/OndrixBackgroundVeil.h"
#include "kit/OndrixMinimalButton.h"
#include "kit/OndrixStandaloneSettingsWindow.h"
#include "kit/RemovePresetPanel.h"
#include "kit/SavePresetPanel.h"

// The kit's base for a product's editor. It owns the kit's furniture (the
// veil, the about box, the preset panels, the standalone audio settings and
// the "ABOUT" and "SETTINGS" header buttons), keeps the editor's aspect ratio
// on screen, and centres every open popup over the editor.
//
// A derived editor sets isPortrait and heightToWidth, sizes itself, adds its
// own controls and calls setLegacyLambdas() last, so the furniture lies above
// its controls. It lays its controls out in placeComponents() and the header
// buttons in placeLegacyUpdateButtons(); resized() calls both.
class OndrixLegacyUpdatedEditor : public juce::AudioProcessorEditor
{
public:
    OndrixLegacyUpdatedEditor (OndrixLegacyUpdatedProcessor& processor, juce::AudioProcessorValueTreeState& state);
    ~OndrixLegacyUpdatedEditor() override;

    // Hooks for the product; empty here.
    virtual void setLambdas() { }
    virtual void placeLegacyUpdateButtons() { }
    virtual void savePresetToFile (juce::String presetName);
    virtual void removePresetFile() { }
    virtual void onVeilClickedAdditional() { }
    virtual void placeComponents() { }

    void resized() override;

    void placePopups();
    void setLegacyLambdas();
    void checkWrappersAndType();

    // One pass of the size rule: the requested size narrowed to fit a host
    // window of hostHeight (none when 0) and 95 % of a display's user area
    // (none when empty), with the height following the width by heightToWidth.
    static juce::Point<int> sizeKeepingRatio (juce::Point<int> requested, float heightToWidth,
                                              juce::Rectangle<int> userArea, int hostHeight);

    OndrixLegacyUpdatedProcessor& legacyProcessor;
    juce::AudioProcessorValueTreeState& valueTreeState;

    bool isStandalone = false;
    bool isVST3 = false;
    bool isAbletonLive = false;
    bool isPortrait = false;
    float heightToWidth = 0.5f;

    juce::SharedResourcePointer<OndrixColors> kitColors;
    juce::SharedResourcePointer<OndrixFonts> kitFonts;

    OndrixBackgroundVeil backgroundVeil;
    OndrixAboutWindow aboutWindow;
    SavePresetPanel savePresetPanel;
    RemovePresetPanel removePresetPanel;
    OndrixStandaloneSettingsWindow settingsWindow;
    OndrixMinimalButton aboutButton { "ABOUT" };
    OndrixMinimalButton settingsButton { "SETTINGS" };

private:
    void closeAllPopups();
    void showVeil();
    void hideVeil();
    void openSettings();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixLegacyUpdatedEditor)
};
