#pragma once

#include "engine/MordaxAudioProcessor.h"
#include "engine/PresetLibrary.h"
#include "kit/FloatPrecisionComponent.h"
#include "kit/OndrixMinimalButton.h"
#include "kit/OndrixStandaloneLookAndFeel.h"

#include <functional>
#include <optional>
#include <vector>

// The header's preset controls: the current preset's name in a list box
// (a star after it once the knobs have left the preset), arrows to step
// through the presets, "SAVE", and "REMOVE" for the user's own presets. The
// list is read afresh every time it opens, so files added or removed outside
// show at once.
class PresetBar : public FloatPrecisionComponent, private juce::Timer
{
public:
    explicit PresetBar (MordaxAudioProcessor& processor, juce::File userFolder = PresetLibrary::defaultUserFolder());
    ~PresetBar() override;

    void resized() override;

    // Sets the knobs from a preset and makes it the current one.
    void select (const PresetLibrary::Entry& entry);

    // The previous (-1) or next (+1) readable preset, round the ends.
    void step (int direction);

    // Stores the knobs under the name and makes that preset the current one.
    bool save (const juce::String& name, juce::String& error);

    // Deletes the current user preset's file.
    bool removeCurrent (juce::String& error);

    juce::String currentName() const;
    bool isModified() const;

    // What "SAVE" and "REMOVE" open; the editor owns the panels.
    std::function<void()> onSaveClicked = [] {};
    std::function<void()> onRemoveClicked = [] {};

    class PresetBox : public juce::ComboBox
    {
    public:
        explicit PresetBox (PresetBar& bar);
        void showPopup() override;

    private:
        PresetBar& owner;
    };

    const PresetLibrary library;
    OndrixMinimalButton previousButton { "<" };
    PresetBox presetBox { *this };
    OndrixMinimalButton nextButton { ">" };
    OndrixMinimalButton saveButton { "SAVE" };
    OndrixMinimalButton removeButton { "REMOVE" };

private:
    void timerCallback() override;
    void refreshList();
    void showCurrent();

    MordaxAudioProcessor& processor;
    OndrixStandaloneLookAndFeel lookAndFeel;
    std::vector<PresetLibrary::Entry> entries;
    std::optional<PresetLibrary::Entry> current;
    std::optional<Preset> currentPreset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
