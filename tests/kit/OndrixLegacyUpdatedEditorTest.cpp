/*
 * Tests OndrixLegacyUpdatedEditor through PortraitEditor, a subclass that fills in the hooks and
 * counts their calls. It checks where each popup lands in a 540 x 1000 editor and which header
 * buttons and trademark each plugin wrapper gets. It checks the size rule sizeKeepingRatio both
 * alone and as it settles through setSize, and that narrowing to the host happens only in Live. It
 * also checks that the veil, quit button and preset panels end in the hooks. processorFor sets the
 * wrapper a new processor reports, and ScopedUserArea edits the display list for one block.
 */
#include "engine/MordaxAudioProcessor.h"
#include "kit/OndrixLegacyUpdatedEditor.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Wrapper = juce::AudioProcessor::WrapperType;

// The wrapper type applies to the next processor built, so it is reset to Undefined at once,
// before any later processor can inherit it.
std::unique_ptr<MordaxAudioProcessor> processorFor (Wrapper wrapper)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<MordaxAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

// A product editor in the shape the contract asks for: portrait, sized,
// furniture added last, hooks counted. Its ratio lands exactly on 540 x 1000.
class PortraitEditor : public OndrixLegacyUpdatedEditor
{
public:
    explicit PortraitEditor (MordaxAudioProcessor& processor, int width = 540, int height = 1000)
        : OndrixLegacyUpdatedEditor (processor, processor.parameters)
    {
        isPortrait = true;
        // 1.8519 x 540 = 1000.03, which truncates to 1000, so the requested 540 x 1000 passes
        // through the ratio unchanged.
        heightToWidth = 1.8519f;
        setSize (width, height);
        setLegacyLambdas();
    }

    void placeLegacyUpdateButtons() override
    {
        aboutButton.setBoundsFloat (10.0f, 10.0f, 60.0f, 20.0f);
        settingsButton.setBoundsFloat (80.0f, 10.0f, 70.0f, 20.0f);
    }

    // These overrides only record calls, so tests can check what the buttons and the veil reached.
    void savePresetToFile (juce::String name) override { savedNames.push_back (name); }
    void removePresetFile() override { ++removals; }
    void onVeilClickedAdditional() override { ++veilClicks; }

    std::vector<juce::String> savedNames;
    int removals = 0;
    int veilClicks = 0;
};

// Opens a popup the way the header buttons do.
void open (OndrixPopupWindow& popup)
{
    popup.setVisible (true);
    popup.onWindowOpen();
    popup.onWindowOpenAdditional();
}

// Sets the primary display's user area for the lifetime of this object; an
// empty area removes the displays altogether.
class ScopedUserArea
{
public:
    // An empty area clears the whole display list rather than setting an empty user area; this is
    // how the no-display case is made.
    explicit ScopedUserArea (juce::Rectangle<int> area)
    {
        auto& list = displays().displays;

        if (area.isEmpty())
            list.clear();
        else
            for (auto& display : list)
                if (display.isMain)
                    display.userArea = area;
    }

    // refresh rebuilds the list from the real displays, undoing either change.
    ~ScopedUserArea() { displays().refresh(); }

private:
    static juce::Displays& displays()
    {
        // getDisplays returns a const reference, so the cast is what lets the test edit the list.
        return const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
    }
};

struct PlacementCase
{
    const char* name;
    OndrixPopupWindow& (*popup) (OndrixLegacyUpdatedEditor&);
    juce::Rectangle<float> bounds;
};

// Lets gtest print a case by its name in failure messages instead of as raw bytes.
void PrintTo (const PlacementCase& placementCase, std::ostream* os) { *os << placementCase.name; }

class PopupPlacement : public testing::TestWithParam<PlacementCase>
{
};

struct SizeCase
{
    const char* name;
    juce::Point<int> requested;
    float heightToWidth;
    juce::Rectangle<int> userArea;
    // Cases with no host height limit pass 0.
    int hostHeight;
    juce::Point<int> expected;
};

void PrintTo (const SizeCase& sizeCase, std::ostream* os) { *os << sizeCase.name; }

class SizeRule : public testing::TestWithParam<SizeCase>
{
};
} // namespace

TEST_P (PopupPlacement, PopupsAreCentredAndKeptInsideAPortraitEditor)
{
    auto processor = processorFor (juce::AudioProcessor::wrapperType_Standalone);
    PortraitEditor editor (*processor);
    ASSERT_EQ (editor.getBounds(), juce::Rectangle<int> (540, 1000));

    auto& popup = GetParam().popup (editor);
    open (popup);

    // floatLocalBounds is in the popup's own coordinates, so the popup's integer position is added
    // to place it in the editor.
    const auto placed = popup.floatLocalBounds + popup.getPosition().toFloat();
    const auto& expected = GetParam().bounds;
    EXPECT_NEAR (placed.getX(), expected.getX(), 1.0e-3f);
    EXPECT_NEAR (placed.getY(), expected.getY(), 1.0e-3f);
    EXPECT_NEAR (placed.getWidth(), expected.getWidth(), 1.0e-3f);
    EXPECT_NEAR (placed.getHeight(), expected.getHeight(), 1.0e-3f);
    EXPECT_TRUE (editor.backgroundVeil.isVisible());
    EXPECT_EQ (editor.backgroundVeil.getBounds(), editor.getLocalBounds());
    // The popup's quit button must lie wholly inside the editor.
    EXPECT_TRUE (editor.getLocalBounds().contains (popup.quitButton.getBounds() + popup.getPosition()));
}

// Each box is centred. For about, (540 - 420) / 2 = 60 and (1000 - 350) / 2 = 325.
INSTANTIATE_TEST_SUITE_P (
    Editor, PopupPlacement,
    testing::Values (
        PlacementCase { "about", [] (OndrixLegacyUpdatedEditor& e) -> OndrixPopupWindow&
                        { return e.aboutWindow; },
                        { 60, 325, 420, 350 } },
        PlacementCase { "settings", [] (OndrixLegacyUpdatedEditor& e) -> OndrixPopupWindow&
                        { return e.settingsWindow; },
                        { 27, 275, 486, 450 } },
        // 0.64 x 1000 would be 640 wide, wider than the editor: capped.
        PlacementCase { "save", [] (OndrixLegacyUpdatedEditor& e) -> OndrixPopupWindow&
                        { return e.savePresetPanel; },
                        { 0, 300, 540, 400 } },
        PlacementCase { "remove", [] (OndrixLegacyUpdatedEditor& e) -> OndrixPopupWindow&
                        { return e.removePresetPanel; },
                        { 0, 340, 540, 320 } }),
    [] (const auto& info)
    { return std::string (info.param.name); });

TEST (Editor, HeaderButtonsAndTrademarkFollowTheWrapper)
{
    struct Case
    {
        Wrapper wrapper;
        bool settings;
        bool trademark;
    };

    // Only standalone gets the settings button and window; only VST3 shows the trademark.
    for (const auto& wrapperCase : { Case { juce::AudioProcessor::wrapperType_Standalone, true, false },
                                     Case { juce::AudioProcessor::wrapperType_VST3, false, true },
                                     Case { juce::AudioProcessor::wrapperType_LV2, false, false },
                                     Case { juce::AudioProcessor::wrapperType_AudioUnit, false, false } })
    {
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (wrapperCase.wrapper));
        auto processor = processorFor (wrapperCase.wrapper);
        PortraitEditor editor (*processor);

        EXPECT_EQ (editor.aboutButton.getParentComponent(), &editor);
        EXPECT_TRUE (editor.aboutButton.isVisible());
        EXPECT_EQ (editor.settingsButton.getParentComponent() == &editor, wrapperCase.settings);
        EXPECT_EQ (editor.settingsWindow.getParentComponent() == &editor, wrapperCase.settings);
        EXPECT_EQ (editor.isStandalone, wrapperCase.settings);

        // onClick is called directly, so no mouse or message loop is needed.
        editor.aboutButton.onClick();
        EXPECT_TRUE (editor.aboutWindow.isVisible());
        // In the height check, 0.085 x 540 = 45.9 rounds to 46, and 350 + 46 = 396.
        EXPECT_EQ (editor.aboutWindow.trademarkLabel.isVisible(), wrapperCase.trademark);
        // The trademark adds one line, 0.085 of the width, to the box.
        EXPECT_EQ (editor.aboutWindow.getHeight(), wrapperCase.trademark ? 396 : 350);

        // Furniture above the product's children: buttons, then veil, then popups.
        const auto& children = editor.getChildren();
        EXPECT_LT (children.indexOf (&editor.aboutButton), children.indexOf (&editor.backgroundVeil));
        EXPECT_LT (children.indexOf (&editor.backgroundVeil), children.indexOf (&editor.aboutWindow));
    }
}

TEST_P (SizeRule, OnePass)
{
    const auto& param = GetParam();
    // Static and given the user area and host height directly, so each pass of the rule is checked
    // without a window.
    EXPECT_EQ (OndrixLegacyUpdatedEditor::sizeKeepingRatio (param.requested, param.heightToWidth, param.userArea, param.hostHeight),
               param.expected);
}

// tooWideIsClamped: 95 % of 1440 is 1368, and 0.5 x 1368 = 684. fitsAndKeepsRatio truncates 1.85 x
// 540 = 999. shortHostNarrows takes height 500 and width 500 / 1.85 = 270.3, truncated to 270.
INSTANTIATE_TEST_SUITE_P (
    Editor, SizeRule,
    testing::Values (
        // 95 % of 900 is 855, so the width becomes 855 / 1.85 = 462.16.
        SizeCase { "tooTallFirstPass", { 540, 1000 }, 1.85f, { 1440, 900 }, 0, { 462, 855 } },
        // The setBounds of that pass runs resized again: 1.85 x 462 = 854.7.
        SizeCase { "tooTallSecondPass", { 462, 855 }, 1.85f, { 1440, 900 }, 0, { 462, 854 } },
        SizeCase { "tooTallSettled", { 462, 854 }, 1.85f, { 1440, 900 }, 0, { 462, 854 } },
        SizeCase { "tooWideIsClamped", { 2000, 1000 }, 0.5f, { 1440, 900 }, 0, { 1368, 684 } },
        SizeCase { "fitsAndKeepsRatio", { 540, 1000 }, 1.85f, { 1920, 1200 }, 0, { 540, 999 } },
        SizeCase { "shortHostNarrows", { 540, 1000 }, 1.85f, { 1920, 1200 }, 500, { 270, 500 } },
        SizeCase { "tallHostChangesNothing", { 540, 1000 }, 1.85f, { 1920, 1200 }, 1200, { 540, 999 } },
        SizeCase { "noDisplayNoLimit", { 3000, 6000 }, 1.85f, {}, 0, { 3000, 5550 } }),
    [] (const auto& info)
    { return std::string (info.param.name); });

// Through setSize the rule repeats until it settles: 540 x 1000 becomes 462 x 855, then 462 x 854,
// which the next pass leaves unchanged.
TEST (Editor, ResizeSettlesInsideTheDisplaysUserArea)
{
    auto processor = processorFor (juce::AudioProcessor::wrapperType_Standalone);

    {
        const ScopedUserArea laptop ({ 0, 0, 1440, 900 });
        PortraitEditor editor (*processor);
        editor.heightToWidth = 1.85f;
        editor.setSize (540, 1000);
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (462, 854));
    }

    {
        // Without any display the ratio still holds and nothing else limits it.
        const ScopedUserArea none ({});
        PortraitEditor editor (*processor);
        editor.heightToWidth = 1.85f;
        // With no display only the ratio applies: the width stays 2000 and the height becomes 1.85
        // x 2000 = 3700.
        editor.setSize (2000, 3000);
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (2000, 3700));
    }
}

TEST (Editor, OnlyAbletonLiveNarrowsToTheHostWindow)
{
    auto processor = processorFor (juce::AudioProcessor::wrapperType_VST3);
    juce::Component host;
    host.setSize (800, 500);

    // The host is 800 x 500. In Live its height of 500 becomes the limit, so the width is 500 /
    // 1.85 = 270; elsewhere 540 stays.
    for (const auto inLive : { false, true })
    {
        PortraitEditor editor (*processor);
        editor.heightToWidth = 1.85f;
        editor.isAbletonLive = inLive;
        host.addAndMakeVisible (editor);
        // 1001 differs from the constructor's 1000, so the bounds really change and resizing runs
        // now that the editor sits in the host.
        editor.setSize (540, 1001);

        EXPECT_EQ (editor.getWidth(), inLive ? 270 : 540) << (inLive ? "in Live" : "elsewhere");
        EXPECT_EQ (editor.getHeight(), (int) (1.85f * (float) editor.getWidth()));
        // Removed so each pass starts with an empty host.
        host.removeChildComponent (&editor);
    }
}

TEST (Editor, VeilClosesEveryOpenPopupAndAlwaysCallsTheExtraHook)
{
    auto processor = processorFor (juce::AudioProcessor::wrapperType_Standalone);
    PortraitEditor editor (*processor);

    // A veil click with nothing open still reaches onVeilClickedAdditional.
    editor.backgroundVeil.callbackOnMouseDown();
    EXPECT_EQ (editor.veilClicks, 1);

    int aboutClosed = 0;
    open (editor.aboutWindow);
    open (editor.removePresetPanel);
    // Keeps the original close callback, which hides the veil, and counts calls, so the veil must
    // close the about window through that callback exactly once.
    const auto hideVeil = editor.aboutWindow.onWindowClose;
    editor.aboutWindow.onWindowClose = [&aboutClosed, hideVeil]
    {
        ++aboutClosed;
        hideVeil();
    };

    editor.backgroundVeil.callbackOnMouseDown();

    EXPECT_FALSE (editor.aboutWindow.isVisible());
    EXPECT_FALSE (editor.removePresetPanel.isVisible());
    EXPECT_FALSE (editor.backgroundVeil.isVisible());
    EXPECT_EQ (aboutClosed, 1);
    EXPECT_EQ (editor.veilClicks, 2);
    // Closing the remove panel from the veil must not count as confirming it.
    EXPECT_EQ (editor.removals, 0);
}

TEST (Editor, CloseButtonAndPresetPanelsEndInTheHooks)
{
    auto processor = processorFor (juce::AudioProcessor::wrapperType_Standalone);
    PortraitEditor editor (*processor);

    open (editor.aboutWindow);
    // triggerClick is delivered asynchronously in JUCE, so the message loop runs before anything
    // is checked.
    editor.aboutWindow.quitButton.triggerClick();
    runMessageLoopFor (50);
    EXPECT_FALSE (editor.aboutWindow.isVisible());
    EXPECT_FALSE (editor.backgroundVeil.isVisible());

    editor.savePresetPanel.setVisible (true);
    editor.savePresetPanel.onWindowOpen();
    // The typed text is the name savePresetToFile must receive.
    editor.savePresetPanel.textBox.setText ("Slab");
    editor.savePresetPanel.confirmButton.triggerClick();
    open (editor.removePresetPanel);
    editor.removePresetPanel.confirmButton.triggerClick();
    runMessageLoopFor (50);

    EXPECT_EQ (editor.savedNames, std::vector<juce::String> (1, "Slab"));
    EXPECT_EQ (editor.removals, 1);
    EXPECT_FALSE (editor.backgroundVeil.isVisible());
}

TEST (Editor, SettingsWithoutTheApplicationWindowDoNothing)
{
    // Neither case has the application window, so the settings button must open nothing, leave the
    // veil hidden and create no selector.
    for (const auto wrapper : { juce::AudioProcessor::wrapperType_Standalone, juce::AudioProcessor::wrapperType_VST3 })
    {
        auto processor = processorFor (wrapper);
        PortraitEditor editor (*processor);

        editor.settingsButton.onClick();

        EXPECT_FALSE (editor.settingsWindow.isVisible());
        EXPECT_FALSE (editor.backgroundVeil.isVisible());
        EXPECT_EQ (editor.settingsWindow.selector, nullptr);
    }
}
