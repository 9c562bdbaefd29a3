/*
 * Tests the save and remove preset panels as children of a 540 x 1000 editor that is put on the
 * desktop. It drives them by typed keys, button clicks and pasted text, and records every callback
 * in fixture fields. JUCE's triggerClick posts its click asynchronously, so checks that follow a
 * click run the message loop for 50 ms first.
 */
#include "KitImages.h"

#include "kit/RemovePresetPanel.h"
#include "kit/SavePresetPanel.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// The panels as the editor base shows them: children of a portrait editor
// that is on screen, opened the way the base opens a popup, with every
// callback recorded.
class PresetPanels : public testing::Test
{
protected:
    // Panels start hidden. The editor is put on screen so the name field can take keyboard focus,
    // and the loop run lets the window come up before any test starts.
    void SetUp() override
    {
        editor.setSize (540, 1000);
        editor.addChildComponent (save);
        editor.addChildComponent (remove);
        editor.addToDesktop (0);
        editor.setVisible (true);
        runMessageLoopFor (50);

        save.confirmSave = [this] (juce::String name)
        { saved.push_back (name); };
        save.onWindowClose = [this]
        { ++closed; };
        remove.confirmRemove = [this]
        { ++removed; };
        remove.onWindowClose = [this]
        { ++closed; };
    }

    // Centres the panel vertically at full width, e.g. height 400 gives top 300, then makes the
    // opening call after the bounds are set.
    template <typename Panel>
    void open (Panel& panel, float height)
    {
        panel.setVisible (true);
        panel.setBoundsFloat (0.0f, 0.5f * (1000.0f - height), 540.0f, height);
        panel.onWindowOpenAdditional();
    }

    // Sends each character as a KeyPress with key code 0 carrying that text character, straight to
    // the field.
    void type (const juce::String& text)
    {
        for (auto character : text)
            save.textBox.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), character));
    }

    juce::Component editor;
    SavePresetPanel save;
    RemovePresetPanel remove;
    std::vector<juce::String> saved;
    int removed = 0;
    int closed = 0;
};
} // namespace

TEST_F (PresetPanels, ReturnKeyDoesWhatSaveDoes)
{
    open (save, 400.0f);
    type ("Crushed Lead");
    // Return must call confirmSave with the typed name, hide the panel and report exactly one
    // close, the same as the Save button below.
    save.textBox.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoopFor (50);

    const std::vector<juce::String> typed { "Crushed Lead" };
    EXPECT_EQ (saved, typed);
    EXPECT_FALSE (save.isVisible());
    EXPECT_EQ (closed, 1);

    // The name typed again is saved once, not appended to the first, so reopening clears the
    // field.
    open (save, 400.0f);
    type ("Crushed Lead");
    save.confirmButton.triggerClick();
    runMessageLoopFor (50);

    EXPECT_EQ (saved, std::vector<juce::String> (2, "Crushed Lead"));
    EXPECT_FALSE (save.isVisible());
    EXPECT_EQ (closed, 2);
}

TEST_F (PresetPanels, AnEmptyNameStillConfirms)
{
    open (save, 400.0f);
    // No name is typed; the empty string still reaches confirmSave.
    save.confirmButton.triggerClick();
    runMessageLoopFor (50);

    EXPECT_EQ (saved, std::vector<juce::String> (1, juce::String()));
}

TEST_F (PresetPanels, CancelConfirmsNothing)
{
    open (save, 400.0f);
    type ("Never Stored");
    save.cancelButton.triggerClick();
    open (remove, 320.0f);
    remove.cancelButton.triggerClick();
    runMessageLoopFor (50);

    EXPECT_TRUE (saved.empty());
    EXPECT_EQ (removed, 0);
    EXPECT_FALSE (save.isVisible());
    EXPECT_FALSE (remove.isVisible());
    // Both cancels report a close without confirming anything; the later confirm adds the third
    // close.
    EXPECT_EQ (closed, 2);

    open (remove, 320.0f);
    remove.confirmButton.triggerClick();
    runMessageLoopFor (50);
    EXPECT_EQ (removed, 1);
    EXPECT_EQ (closed, 3);
}

TEST_F (PresetPanels, NamesStopAtThirtyFiveCharacters)
{
    const juce::String forty ("0123456789012345678901234567890123456789");

    open (save, 400.0f);
    type (forty);
    // Typed characters beyond the 35th are dropped.
    EXPECT_EQ (save.textBox.getText(), forty.substring (0, 35));

    // A pasted name keeps its beginning.
    open (save, 400.0f);
    save.textBox.insertTextAtCaret (forty);
    EXPECT_EQ (save.textBox.getText(), forty.substring (0, 35));
}

TEST_F (PresetPanels, EachOpeningStartsEmptyAndFocusedWithThePlaceholder)
{
    open (save, 400.0f);
    type ("Old Name");
    save.cancelButton.triggerClick();
    runMessageLoopFor (50);
    // Focus is moved to the editor, so the next opening must take focus back into the field
    // itself.
    editor.grabKeyboardFocus();

    open (save, 400.0f);
    EXPECT_TRUE (save.textBox.isEmpty());
    EXPECT_TRUE (save.textBox.hasKeyboardFocus (false));
    EXPECT_EQ (save.textBox.getTextToShowWhenEmpty(), "Preset Name");

    // The extent of grey ink inside the field's focus outline: the whole
    // placeholder, then no more than the edges of a typed letter.
    const auto placeholderWidth = [this]
    {
        const auto image = kitimages::paint (save);
        return kitimages::inkColumns (image, save.kitColors->textDisabled, save.textBox.getBounds().reduced (4)).getLength();
    };

    // The whole placeholder "Preset Name" spans more than 150 columns; after one typed letter,
    // under 30 columns of grey remain.
    EXPECT_GT (placeholderWidth(), 150);

    type ("A");
    EXPECT_LT (placeholderWidth(), 30);
}

struct RowCase
{
    const char* name;
    bool withTextBox;
    float titleAt;
    float buttonsAt;
};

class PresetPanelRows : public PresetPanels, public testing::WithParamInterface<RowCase>
{
};

TEST_P (PresetPanelRows, TitleAndButtonsSitWhereTheTextBoxLeavesRoom)
{
    const auto& param = GetParam();
    // Both panels are reached through their shared PresetPopupPanel base. The remove panel is 320
    // high, and neither open() nor onWindowOpenAdditional is called, so only the bounds drive the
    // layout.
    PresetPopupPanel& panel = param.withTextBox ? static_cast<PresetPopupPanel&> (save) : remove;
    const auto height = param.withTextBox ? 400.0f : 320.0f;
    const auto top = 0.5f * (1000.0f - height);
    panel.setVisible (true);
    panel.setBoundsFloat (0.0f, top, 540.0f, height);

    // The child's vertical centre in panel coordinates. For the 400 px save panel, 0.2 and 0.8
    // give a title at 80 and buttons at 320.
    const auto centreY = [&panel] (const auto& child)
    { return (float) child.getY() + child.floatLocalBounds.getCentreY() - panel.floatLocalBounds.getY(); };

    EXPECT_NEAR (centreY (panel.titleLabel), param.titleAt * height, 1.0e-3f);
    EXPECT_NEAR (centreY (panel.cancelButton), param.buttonsAt * height, 1.0e-3f);
    EXPECT_NEAR (centreY (panel.confirmButton), param.buttonsAt * height, 1.0e-3f);

    // Buttons 0.06 of the editor's smaller side high and four times as wide.
    EXPECT_FLOAT_EQ (panel.cancelButton.floatLocalBounds.getHeight(), 0.06f * 540.0f);
    // With 540 as the smaller side: buttons 32.4 high and 129.6 wide.
    EXPECT_FLOAT_EQ (panel.confirmButton.floatLocalBounds.getWidth(), 4.0f * 0.06f * 540.0f);
    EXPECT_EQ (panel.confirmButton.getName(), param.withTextBox ? "SAVE" : "REMOVE");
}

INSTANTIATE_TEST_SUITE_P (Kit, PresetPanelRows,
                          testing::Values (RowCase { "save", true, 0.2f, 0.8f }, RowCase { "remove", false, 0.3f, 0.7f }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
