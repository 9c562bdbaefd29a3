/*
 * Tests that drive the preset bar and the editor through clicks, list choices and panels, then
 * check what the processor, the box text and the user preset folder end up holding. Each test runs
 * under PresetFolder, which points XDG_DATA_HOME at a temporary path for the test's lifetime and
 * puts the earlier value back afterwards. After an action whose effect arrives later,
 * runMessageLoopFor gives the message loop time before anything is checked.
 */
#include "DesktopMouse.h"

#include "editor/MordaxAudioProcessorEditor.h"
#include "support/MessageLoop.h"
#include "support/ParameterAccess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace
{
// Maps the child's own bounds into the editor's coordinates and takes their centre, so a click
// given in editor space lands in the middle of the child.
juce::Point<float> centreIn (const juce::Component& editor, const juce::Component& child)
{
    return editor.getLocalArea (&child, child.getLocalBounds()).getCentre().toFloat();
}

// The user's presets in a data home of the test's own.
struct PresetFolder : testing::Test
{
    // The old value is kept before it is overwritten so that the destructor can restore it; the
    // final 1 lets setenv replace an existing value.
    PresetFolder()
    {
        // getenv's pointer may be invalidated by a later setenv, so the text is copied into a
        // std::string at once.
        if (const auto* value = std::getenv ("XDG_DATA_HOME"))
            previous = value;

        setenv ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8(), 1);
    }

    ~PresetFolder() override
    {
        // A variable that was absent before is unset again rather than left set to some value.
        if (previous.has_value())
            setenv ("XDG_DATA_HOME", previous->c_str(), 1);
        else
            unsetenv ("XDG_DATA_HOME");

        dataHome.deleteRecursively();
    }

    juce::File userPreset (const juce::String& fileName) const { return PresetLibrary::defaultUserFolder().getChildFile (fileName); }

    // Member initialisers run before the constructor body, so dataHome already names its path when
    // setenv reads it.
    juce::File dataHome = juce::File::createTempFile ("data-home");
    // Empty when XDG_DATA_HOME was not set at the start.
    std::optional<std::string> previous;
};

// The text of every item the list shows, with a group's items after it.
juce::StringArray itemsOf (const juce::PopupMenu& menu)
{
    juce::StringArray texts;

    // Recursion indents every nested level by two more spaces: a group "Live_category" holding
    // "Verse" gives "Live_category" followed by "  Verse".
    for (juce::PopupMenu::MenuItemIterator item (menu); item.next();)
    {
        texts.add (item.getItem().text);

        if (auto* group = item.getItem().subMenu.get())
            for (const auto& text : itemsOf (*group))
                texts.add ("  " + text);
    }

    return texts;
}
} // namespace

// Starting from no preset, the next arrow goes to the first factory preset, the previous arrow
// wraps to the last, and step(-1) moves one back again.
TEST_F (PresetFolder, ArrowsStepThroughTheListAndTheMarkShowsAMovedKnob)
{
    MordaxAudioProcessor processor;
    PresetBar bar (processor);
    const auto& factory = PresetLibrary::factoryPresets();

    EXPECT_EQ (bar.presetBox.getText(), "");
    bar.nextButton.triggerClick();
    runMessageLoopFor (20);
    EXPECT_EQ (bar.presetBox.getText(), "Default");
    EXPECT_EQ (processor.getPresetName(), "Default");

    bar.previousButton.triggerClick();
    runMessageLoopFor (20);
    EXPECT_EQ (bar.presetBox.getText(), factory.back().name) << "round the start to the end";
    EXPECT_EQ (valueOf (processor, "ir-on"), factory.back().values.at ("ir-on"));
    EXPECT_FALSE (bar.removeButton.isVisible()) << "factory presets cannot be removed";

    // step is called directly, so currentName is read here instead of waiting for the box text.
    bar.step (-1);
    // With five factory presets this is index 3, the one before the last.
    const auto& lead = factory[factory.size() - 2];
    EXPECT_EQ (bar.currentName(), lead.name);
    EXPECT_FLOAT_EQ (valueOf (processor, "drive"), lead.values.at ("drive"));

    // A knob moved away from the preset marks it; moved back, the mark goes.
    setParameter (processor, "ts-mid", -5.0f);
    // The longer wait gives the modified mark time to appear before it is checked.
    runMessageLoopFor (400);
    EXPECT_EQ (bar.presetBox.getText(), lead.name + " *");
    EXPECT_TRUE (bar.isModified());

    // Setting the exact stored value clears the mark, so being modified depends on the current
    // values and not on a knob having been touched.
    setParameter (processor, "ts-mid", lead.values.at ("ts-mid"));
    runMessageLoopFor (400);
    EXPECT_EQ (bar.presetBox.getText(), lead.name);
}

TEST_F (PresetFolder, ListShowsFactorySoundsThenTheUsersGroupsAndFollowsTheFolder)
{
    userPreset ("Live").createDirectory();
    // Only drive is given; the check on ts-low below shows that a parameter missing from the file
    // ends at 0.
    userPreset ("mine.mordyxpreset").replaceWithText ("<MORDYX_PRESET version=\"1\" name=\"Mine\"><PARAM id=\"drive\" value=\"7\"/></MORDYX_PRESET>");
    userPreset ("Live/verse.mordyxpreset").replaceWithText ("<MORDYX_PRESET version=\"1\" name=\"Verse\"/>");
    // Text that is not a preset is still listed, under its file name followed by "(unreadable)".
    userPreset ("junk.mordyxpreset").replaceWithText ("not a preset");

    MordaxAudioProcessor processor;
    MordaxAudioProcessorEditor editor (processor);
    DesktopMouse mouse (editor);
    auto& box = editor.presetBar.presetBox;

    // The list is read only after the box has been clicked open, because the folder is scanned at
    // that point.
    mouse.click (centreIn (editor, box));
    runMessageLoopFor (50);
    auto items = itemsOf (*box.getRootMenu());
    // Closing the menu before going on keeps the next click from landing on a menu that is still
    // open.
    juce::PopupMenu::dismissAllActiveMenus();
    runMessageLoopFor (50);

    EXPECT_EQ (items[0], "Default");
    // The order checked here is factory presets, then the user's loose presets, then the user's
    // groups.
    EXPECT_LT (items.indexOf ("No Cabinet"), items.indexOf ("Mine"));
    EXPECT_LT (items.indexOf ("Mine"), items.indexOf ("Live_category"));
    EXPECT_EQ (items[items.indexOf ("Live_category") + 1], "  Verse");
    EXPECT_TRUE (items.contains ("junk (unreadable)"));

    // Picked from the list, a user preset sets the knobs.
    const auto mineId = [&box]
    {
        // Looks up the menu ID of "Mine" by its text and yields 0 when no item has that text.
        for (juce::PopupMenu::MenuItemIterator item (*box.getRootMenu()); item.next();)
            if (item.getItem().text == "Mine")
                return item.getItem().itemID;

        return 0;
    }();
    // Synchronous notification applies the preset before the checks below, with no message loop
    // run in between.
    box.setSelectedId (mineId, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (valueOf (processor, "drive"), 7.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "ts-low"), 0.0f);
    EXPECT_EQ (processor.getPresetName(), "Mine");

    // Removed and added outside: the next opening follows.
    userPreset ("Live/verse.mordyxpreset").deleteFile();
    userPreset ("new.mordyxpreset").replaceWithText ("<MORDYX_PRESET version=\"1\" name=\"Brand New\"/>");
    mouse.click (centreIn (editor, box));
    runMessageLoopFor (50);
    items = itemsOf (*box.getRootMenu());
    juce::PopupMenu::dismissAllActiveMenus();
    runMessageLoopFor (50);

    EXPECT_FALSE (items.contains ("  Verse"));
    EXPECT_TRUE (items.contains ("Brand New"));
}

TEST_F (PresetFolder, SaveReplaceAndRemoveGoThroughTheKitPanels)
{
    MordaxAudioProcessor processor;
    MordaxAudioProcessorEditor editor (processor);
    DesktopMouse mouse (editor);
    auto& bar = editor.presetBar;
    auto& save = editor.savePresetPanel;

    // Opens the save panel, types the name and presses Return, the same path a user takes.
    const auto saveAs = [&] (const juce::String& name)
    {
        mouse.click (centreIn (editor, bar.saveButton));
        EXPECT_TRUE (save.isVisible()) << name;
        save.textBox.setText (name);
        save.textBox.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        runMessageLoopFor (20);
    };

    // A blank name opens the panel again.
    saveAs ("   ");
    EXPECT_TRUE (save.isVisible());
    EXPECT_EQ (save.titleLabel.getText(), "Type a Name");
    save.cancelButton.triggerClick();
    runMessageLoopFor (20);

    setParameter (processor, "drive", 12.0f);
    // The colon and quotes are kept, and the preset is found again under exactly that name.
    saveAs ("Live: \"Solo\"");
    EXPECT_FALSE (save.isVisible());
    EXPECT_FALSE (editor.backgroundVeil.isVisible());
    EXPECT_EQ (bar.presetBox.getText(), "Live: \"Solo\"");
    EXPECT_TRUE (bar.removeButton.isVisible());
    // A fresh PresetLibrary reads from disk, so this confirms a file was actually written.
    const auto stored = PresetLibrary().findUserPreset ("Live: \"Solo\"");
    ASSERT_TRUE (stored.has_value());
    EXPECT_TRUE (stored->file.existsAsFile());

    // The same name again asks first; only "REPLACE" writes.
    setParameter (processor, "drive", 3.0f);
    // Only the letter case differs, yet this counts as the same name and opens the replace panel.
    saveAs ("live: \"solo\"");
    EXPECT_TRUE (editor.replacePresetPanel.isVisible());
    editor.replacePresetPanel.cancelButton.triggerClick();
    runMessageLoopFor (20);
    juce::String error;
    // Cancelling the replace leaves the file holding the first save's drive of 12.
    EXPECT_FLOAT_EQ (PresetLibrary::readFile (stored->file, error)->values.at ("drive"), 12.0f);

    saveAs ("live: \"solo\"");
    editor.replacePresetPanel.confirmButton.triggerClick();
    runMessageLoopFor (20);
    EXPECT_FALSE (editor.replacePresetPanel.isVisible());
    EXPECT_FLOAT_EQ (PresetLibrary::readFile (stored->file, error)->values.at ("drive"), 3.0f);
    // Replacing reuses the one file: factory presets plus one user entry.
    EXPECT_EQ (PresetLibrary().entries().size(), PresetLibrary::factoryPresets().size() + 1);

    // "REMOVE" asks, then the file goes and the bar lets go of the name.
    mouse.click (centreIn (editor, bar.removeButton));
    EXPECT_TRUE (editor.removePresetPanel.isVisible());
    editor.removePresetPanel.confirmButton.triggerClick();
    runMessageLoopFor (20);
    EXPECT_FALSE (stored->file.exists());
    EXPECT_EQ (bar.presetBox.getText(), "");
    EXPECT_EQ (processor.getPresetName(), "");
    EXPECT_FALSE (bar.removeButton.isVisible());
}

// The bar sits in its own scope, so only the processor's state carries the preset. From no preset,
// the first step reaches index 0 ("Default") and the second reaches index 1, which the reopened
// editor must show.
TEST_F (PresetFolder, TheEditorReopensWithThePresetOfTheStoredState)
{
    MordaxAudioProcessor processor;
    {
        PresetBar bar (processor);
        bar.step (1);
        bar.step (1);
    }

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    MordaxAudioProcessor reopened;
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    // The editor is built after the state has been restored, so it has to take its preset name
    // from the processor.
    MordaxAudioProcessorEditor editor (reopened);
    EXPECT_EQ (editor.presetBar.presetBox.getText(), PresetLibrary::factoryPresets()[1].name);
    EXPECT_FALSE (editor.presetBar.isModified());
}
