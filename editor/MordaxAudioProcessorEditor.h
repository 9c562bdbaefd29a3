#pragma once

#include "editor/Colors.h"
#include "editor/Fonts.h"
#include "editor/GatePanel.h"
#include "editor/HorizontalSlider.h"
#include "editor/LayeredText.h"
#include "editor/LogoKnob.h"
#include "editor/MiseryPopup.h"
#include "editor/MordaxIrOnButton.h"
#include "editor/PresetBar.h"
#include "editor/SkullLogo.h"
#include "editor/ToneStackKnob.h"
#include "editor/TunerPanel.h"
#include "editor/VerticalSlider.h"
#include "engine/MordaxAudioProcessor.h"
#include "kit/OndrixLegacyUpdatedEditor.h"

#include <array>

// The product's control panel: a tall green panel with the drive knob behind
// the skull, the staggered tone knobs, the cabinet blend and output sliders,
// the cabinet switch and the one-time overlay, on the kit's editor base.
class MordaxAudioProcessorEditor : public OndrixLegacyUpdatedEditor, public juce::Timer
{
public:
    explicit MordaxAudioProcessorEditor (MordaxAudioProcessor& processor);
    ~MordaxAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void placeLegacyUpdateButtons() override;
    void placeComponents() override;
    void timerCallback() override;
    void savePresetToFile (juce::String presetName) override;
    void removePresetFile() override;
    void onVeilClickedAdditional() override;

    // Smallest and largest heights a user can give the panel; a saved height
    // outside them is brought inside on construction.
    static constexpr int minimumHeight = 500;
    static constexpr int maximumHeight = 2000;

    MordaxAudioProcessor& audioProcessor;

    juce::SharedResourcePointer<Colors> colors;
    juce::SharedResourcePointer<Fonts> fonts;

    ToneStackKnob lowKnob { "L O W" };
    ToneStackKnob midKnob { "M I D" };
    ToneStackKnob highKnob { "H I G H" };
    ToneStackKnob airKnob { "A I R" };
    LogoKnob driveKnob;
    SkullLogo skullLogo;
    HorizontalSlider irMixSlider;
    VerticalSlider outLevelSlider;
    MiseryPopup miseryPopup;
    MordaxIrOnButton irOnButton;

    // The header row: the kit's "ABOUT" and "SETTINGS" on the left, the
    // presets on the right; further tools go between them.
    PresetBar presetBar { audioProcessor };

    // Asks before a save replaces a user preset of the same name.
    RemovePresetPanel replacePresetPanel;

    // The player's tools, on a short row of their own under the presets at
    // the right, where the tone knobs leave room at every size. "GATE" is
    // lit while the gate is on.
    OndrixBaseButton tunerButton { "TUNE" };
    OndrixBaseButton gateButton { "GATE" };
    TunerPanel tunerPanel { audioProcessor };
    GatePanel gatePanel { audioProcessor };

    int miseryFrame = 0;

    // The lettering of the background, placed with the rest of the layout.
    std::array<LayeredText, 6> nameLetters;
    std::array<LayeredText, 2> mixLabels;
    LayeredText outLabel;
    std::array<LayeredText, 4> toneLabels;
    float dotSize = 1.0f;
    float dotPitch = 1.0f;

private:
    void showMiseryPopup();
    void openPopup (OndrixPopupWindow& popup);
    void savePreset (const juce::String& name);
    void placeReplacePanel();
    void placeToolPanels();

    juce::String nameToReplace;
    std::unique_ptr<juce::ParameterAttachment> gateLight;

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> driveAttachment, irMixAttachment, lowAttachment,
        midAttachment, highAttachment, airAttachment, outLevelAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> irOnAttachment;

    juce::Path panelPath;
    juce::Path streakPath;
    juce::Path outGuidePath;
    juce::Path dotPath;
    juce::PathStrokeType lineStroke { 1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };

    float lineThickness = 1.0f;
    float irMixCentreY = 1.0f;
    float outRightInset = 1.0f;
    float outBottomInset = 1.0f;
    float outHeight = 1.0f;
    float toneCentreX = 1.0f;
    float toneRow1Y = 1.0f;
    float toneRow2Y = 1.0f;
    float toneKnobSize = 1.0f;
    float toneKnobGap = 1.0f;
    float toneKnobStagger = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MordaxAudioProcessorEditor)
};
