#pragma once

#include "kit/OndrixTextEditor.h"
#include "kit/PresetPopupPanel.h"

#include <functional>

// Asks for a preset name. "SAVE" and the Return key hand the name, exactly as
// typed, to confirmSave; every opening starts with an empty, focused field
// that shows what it wants.
class SavePresetPanel : public PresetPopupPanel
{
public:
    SavePresetPanel();

    void onWindowOpenAdditional() override;
    void placeTextBox() override;
    void paintOverChildren (juce::Graphics& g) override;

    std::function<void (juce::String)> confirmSave = [] (juce::String) {};
    OndrixTextEditor textBox;

    static constexpr int maximumNameLength = 35;

private:
    void submit();

    // JUCE's text editor hides its placeholder while it has the caret, and
    // the field takes the caret on every opening; the panel shows the
    // placeholder over it until something is typed.
    juce::Rectangle<float> placeholderArea;
    juce::Font placeholderFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetPanel)
};
