/*
 * Tests the standalone filter window that sits around the plug-in holder. They cover where the
 * window places itself from the stored windowX and windowY values, what its destructor writes
 * back, the "input muted" strip above the editor (its layout, scaling and paint), resetting to the
 * default state, menu results that do nothing, the editor's settings popup, and closing the window
 * while dialogs are open. Each test builds its window through makeWindow on the fixture's
 * temporary settings. makeWindow closes the audio device and pumps the message loop, so mute-flag
 * listeners and layout updates have run before the test makes its checks.
 */
#include "standalone/OndrixStandaloneFilterWindow.h"

#include "devices/JackServer.h"
#include "engine/MordaxAudioProcessor.h"
#include "kit/OndrixLegacyUpdatedEditor.h"
#include "support/MessageLoop.h"
#include "support/TemporarySettings.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using Window = juce::OndrixStandaloneFilterWindow;
using Content = juce::OndrixStandaloneFilterWindow::MainContentComponent;

class MainWindow : public testing::Test
{
protected:
    std::unique_ptr<Window> makeWindow()
    {
        // The settings come from the fixture's temporary file, so whatever a test stores before
        // this call is what the window reads at construction.
        auto window = std::make_unique<Window> ("Mordyx", juce::Colours::black, &settings.open(), false, juce::String(),
                                                nullptr, juce::Array<Window::PluginInOuts>(), false);
        // The holder opens a device at construction. Closing it keeps these tests off real audio
        // hardware, and a test that needs a device opens one itself.
        window->getPluginHolder()->deviceManager.closeAudioDevice();
        runMessageLoopFor (20);
        return window;
    }

    static Content& contentOf (Window& window)
    {
        // The result of the cast is dereferenced directly, so the tests rely on the content always
        // being a MainContentComponent.
        return *dynamic_cast<Content*> (window.getContentComponent());
    }

    static OndrixLegacyUpdatedEditor& editorOf (Window& window)
    {
        return *dynamic_cast<OndrixLegacyUpdatedEditor*> (contentOf (window).getEditor());
    }

    static MordaxAudioProcessor& processorOf (Window& window)
    {
        return dynamic_cast<MordaxAudioProcessor&> (*window.getPluginHolder()->processor);
    }

    static juce::Rectangle<int> userArea (const Window& window)
    {
        // The user area of the display holding the window is the region used for the centring
        // check.
        return juce::Desktop::getInstance().getDisplays().getDisplayForRect (window.getScreenBounds())->userArea;
    }

    TemporarySettings settings;
};

// A void var stands for a coordinate that is not stored at all; restored is the outcome the test
// expects.
struct PositionCase
{
    const char* name;
    juce::var storedX;
    juce::var storedY;
    bool restored;
};

// GoogleTest calls this to print a parameter, so failure messages show the case name instead of
// raw bytes.
void PrintTo (const PositionCase& positionCase, std::ostream* os)
{
    *os << positionCase.name;
}

class WindowPosition : public MainWindow, public testing::WithParamInterface<PositionCase>
{
};
} // namespace

TEST_P (WindowPosition, IsRestoredOnlyWhenBothCoordinatesAreSet)
{
    const auto& param = GetParam();

    // Void values are skipped, so the key is missing from the file rather than present with an
    // empty value.
    if (! param.storedX.isVoid())
        settings.open().setValue ("windowX", param.storedX);
    if (! param.storedY.isVoid())
        settings.open().setValue ("windowY", param.storedY);

    auto window = makeWindow();

    if (param.restored)
    {
        EXPECT_EQ (window->getX(), (int) param.storedX);
        EXPECT_EQ (window->getY(), (int) param.storedY);
    }
    else
    {
        // Centred within a few pixels: the native frame may nudge it.
        const auto centre = userArea (*window).getCentre();
        EXPECT_NEAR (window->getBounds().getCentreX(), centre.getX(), 8);
        EXPECT_NEAR (window->getBounds().getCentreY(), centre.getY(), 8);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Positions,
    WindowPosition,
    testing::Values (PositionCase { "NothingStored", juce::var(), juce::var(), false },
                     PositionCase { "OnlyX", juce::var (120), juce::var(), false },
                     PositionCase { "YAtTheUnsetMarker", juce::var (120), juce::var (-100), false },
                     PositionCase { "BothStored", juce::var (120), juce::var (80), true }),
    [] (const testing::TestParamInfo<PositionCase>& info)
    { return std::string (info.param.name); });

TEST_F (MainWindow, DestructionStoresPositionDeviceSetupAndMuteFlag)
{
    {
        auto window = makeWindow();
        window->setTopLeftPosition (140, 90);
        window->getPluginHolder()->shouldMuteInput = false;
    }

    auto& stored = settings.reopen();
    EXPECT_EQ (stored.getIntValue ("windowX"), 140);
    EXPECT_EQ (stored.getIntValue ("windowY"), 90);
    EXPECT_TRUE (stored.containsKey ("audioSetup"));
    EXPECT_TRUE (stored.containsKey ("shouldMuteInput"));
    // Giving true as the default makes the check fail both when the key is missing and when it
    // holds true.
    EXPECT_FALSE (stored.getBoolValue ("shouldMuteInput", true));
}

TEST_F (MainWindow, MutedInputShowsTheStripAboveTheEditor)
{
    auto window = makeWindow();
    auto& content = contentOf (*window);
    auto* editor = content.getEditor();
    ASSERT_NE (editor, nullptr);

    const auto editorHeight = editor->getHeight();
    // The strip is 4% of the editor height, truncated: an editor 601 high gives (int) 24.04 = 24.
    const auto stripHeight = (int) ((float) editorHeight * 0.04f);

    // A fresh window starts with input muted, so the strip is showing from the start.
    EXPECT_TRUE (content.isShowingNotification());
    EXPECT_TRUE (content.getNotification().isVisible());
    EXPECT_EQ (content.getNotification().getBounds(), juce::Rectangle<int> (0, 0, content.getWidth(), stripHeight));
    EXPECT_EQ (content.getNotificationLabel().getText(), "Input muted to avoid feedback");
    EXPECT_EQ (editor->getY(), stripHeight);
    EXPECT_EQ (content.getHeight(), editorHeight + stripHeight);

    const auto mutedWindowHeight = window->getHeight();
    // The change reaches the content through a listener, which is why the message loop is pumped
    // before checking.
    window->getPluginHolder()->shouldMuteInput = false;
    runMessageLoopFor (20);

    EXPECT_FALSE (content.isShowingNotification());
    EXPECT_FALSE (content.getNotification().isVisible());
    EXPECT_EQ (content.getNotificationLabel().getText(), "");
    EXPECT_EQ (editor->getY(), 0);
    EXPECT_EQ (content.getHeight(), editorHeight);
    // The window shrinks by exactly the strip height, so it follows its content's height both
    // ways.
    EXPECT_EQ (window->getHeight(), mutedWindowHeight - stripHeight);

    window->getPluginHolder()->shouldMuteInput = true;
    runMessageLoopFor (20);

    EXPECT_TRUE (content.getNotification().isVisible());
    EXPECT_EQ (window->getHeight(), mutedWindowHeight);
}

TEST_F (MainWindow, StripScalesWithTheEditorHeight)
{
    auto window = makeWindow();
    auto& content = contentOf (*window);
    auto* editor = content.getEditor();
    ASSERT_NE (editor, nullptr);

    // The editor keeps its shape: 325 wide is 601 high.
    editor->setSize (325, 601);
    // Expected sizes: the strip is (int) (601 × 0.04) = 24 high, and the content is 601 + 24 = 625
    // high.
    runMessageLoopFor (20);

    ASSERT_EQ (editor->getHeight(), 601);
    EXPECT_EQ (content.getNotification().getHeight(), 24);
    EXPECT_EQ (content.getNotificationLabel().getHeight(), 20);
    EXPECT_FLOAT_EQ (content.getNotificationLabel().getFont().getHeight(), 14.0f);
    EXPECT_EQ (content.getHeight(), 625);
}

TEST_F (MainWindow, NotificationStripPaintsMaroonOnlyWhileMuted)
{
    auto window = makeWindow();
    auto& strip = contentOf (*window).getNotification();

    const auto maroonAt = [&strip]
    {
        // jmax(1, …) avoids a zero-sized image if the strip has no size; the image starts cleared,
        // so a pixel the strip leaves unpainted has alpha 0.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, strip.getWidth()), juce::jmax (1, strip.getHeight()), true);
        juce::Graphics g (image);
        const_cast<juce::Component&> (strip).paintEntireComponent (g, true);
        return image.getPixelAt (2, 0);
    };

    EXPECT_EQ (maroonAt(), juce::Colour (0xff800000));

    window->getPluginHolder()->shouldMuteInput = false;
    runMessageLoopFor (20);

    // Once unmuted, the strip paints nothing at that pixel, so it stays transparent.
    EXPECT_EQ (maroonAt().getAlpha(), 0);
}

TEST_F (MainWindow, ResetToDefaultStateForgetsTheStoredState)
{
    auto window = makeWindow();
    auto& processor = processorOf (*window);
    // Setting drive to its top normalised value makes the saved state differ from the default raw
    // value of 2.0.
    processor.parameters.getParameter ("drive")->setValueNotifyingHost (1.0f);
    window->getPluginHolder()->savePluginState();
    ASSERT_TRUE (settings.open().containsKey ("filterState"));

    // Resetting should delete the stored filterState and replace the processor, which is why
    // processorOf is called again below.
    window->resetToDefaultState();

    auto& fresh = processorOf (*window);
    EXPECT_FALSE (settings.open().containsKey ("filterState"));
    EXPECT_FLOAT_EQ (fresh.parameters.getRawParameterValue ("drive")->load(), 2.0f);
    // The player must now drive the new processor, not the one the reset replaced.
    EXPECT_EQ (window->getPluginHolder()->player.getCurrentProcessor(), &fresh);
    EXPECT_NE (contentOf (*window).getEditor(), nullptr);

    // The mute flag now reaches only the new content; the old one is gone.
    window->getPluginHolder()->shouldMuteInput = false;
    runMessageLoopFor (20);
    EXPECT_FALSE (contentOf (*window).isShowingNotification());

    // Saving again writes the new processor's state, so the stored drive is back at its default.
    window->getPluginHolder()->savePluginState();
    juce::MemoryBlock stored;
    ASSERT_TRUE (stored.fromBase64Encoding (settings.open().getValue ("filterState")));
    // A separate processor decodes the saved blob, so the check does not depend on the window's
    // own processor.
    MordaxAudioProcessor check;
    check.setStateInformation (stored.getData(), (int) stored.getSize());
    EXPECT_FLOAT_EQ (check.parameters.getRawParameterValue ("drive")->load(), 2.0f);
}

TEST_F (MainWindow, MenuItemsWithoutAnActionChangeNothing)
{
    auto window = makeWindow();
    auto* processorBefore = window->getPluginHolder()->processor.get();
    auto* contentBefore = window->getContentComponent();

    // Result 0 is what a dismissed popup menu returns; results 2 and 3 are expected to have no
    // action here either.
    for (const auto result : { 0, 2, 3 })
        Window::menuCallback (result, window.get());
    // Passing a null window checks that a result arriving with no window present changes nothing.
    Window::menuCallback (4, nullptr);

    EXPECT_EQ (window->getPluginHolder()->processor.get(), processorBefore);
    EXPECT_EQ (window->getContentComponent(), contentBefore);
}

TEST_F (MainWindow, SettingsPopupWorksOnTheApplicationsDeviceAndMute)
{
    // Including the process id in the server name keeps test runs that happen at the same time
    // from sharing a JACK server.
    JackServer server ("mordyx-popup-" + juce::String (getpid()), 48000, 256);

    if (! server.isRunning())
        GTEST_SKIP() << "jackd is not installed";

    ASSERT_TRUE (server.waitUntilReady()) << "the JACK server did not come up";

    auto window = makeWindow();
    auto& holder = *window->getPluginHolder();
    auto& editor = editorOf (*window);
    ASSERT_TRUE (editor.isStandalone);
    ASSERT_TRUE (editor.settingsButton.isVisible());
    // Starting on ALSA makes choosing JACK in the popup a real change of device type.
    holder.deviceManager.setCurrentAudioDeviceType ("ALSA", true);

    editor.settingsButton.triggerClick();
    runMessageLoopFor (50);

    auto& popup = editor.settingsWindow;
    ASSERT_TRUE (popup.isVisible());
    EXPECT_TRUE (editor.backgroundVeil.isVisible());
    ASSERT_NE (popup.selector, nullptr);
    EXPECT_EQ (popup.selector->getParentComponent(), &popup);

    // The device type chosen in the popup is the application's.
    juce::ComboBox* typeBox = nullptr;
    // The first ComboBox among the selector's direct children is taken as the device-type box, so
    // the test depends on child order.
    for (auto* child : popup.selector->getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*> (child); box != nullptr && typeBox == nullptr)
            typeBox = box;

    ASSERT_NE (typeBox, nullptr);
    for (auto i = 0; i < typeBox->getNumItems(); ++i)
        if (typeBox->getItemText (i) == "JACK")
            typeBox->setSelectedItemIndex (i, juce::sendNotificationSync);

    ASSERT_NE (holder.deviceManager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (holder.deviceManager.getCurrentAudioDevice()->getTypeName(), "JACK");

    // "MUTE" is the application's mute flag, strip included.
    EXPECT_TRUE (popup.muteButton.getToggleState());
    popup.muteButton.triggerClick();
    runMessageLoopFor (50);
    EXPECT_FALSE (holder.muteInput.load());
    EXPECT_FALSE (contentOf (*window).isShowingNotification());

    popup.muteButton.triggerClick();
    runMessageLoopFor (50);
    EXPECT_TRUE (holder.muteInput.load());
    EXPECT_TRUE (contentOf (*window).isShowingNotification());

    // Every opening builds a fresh selector; the veil closes the popup.
    const juce::Component::SafePointer<OndrixDeviceSelector> first (popup.selector.get());
    // onClick is called directly and runs synchronously, so no message-loop pump is needed before
    // checking.
    editor.settingsButton.onClick();
    EXPECT_EQ (first, nullptr);
    EXPECT_NE (popup.selector, nullptr);

    editor.backgroundVeil.callbackOnMouseDown();
    EXPECT_FALSE (popup.isVisible());
    EXPECT_FALSE (editor.backgroundVeil.isVisible());
}

TEST_F (MainWindow, QuittingUnderOpenSettingsLeavesNoDialogOnTheDevices)
{
    // Counts top-level DialogWindows on the desktop; the popup itself is not counted unless it is
    // a DialogWindow.
    const auto openDialogs = []
    {
        auto count = 0;
        for (auto i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (dynamic_cast<juce::DialogWindow*> (juce::Desktop::getInstance().getComponent (i)) != nullptr)
                ++count;
        return count;
    };

    {
        auto window = makeWindow();
        editorOf (*window).settingsButton.onClick();
        // Opens the holder's own audio settings dialog while the editor's popup is also open, the
        // case being tested.
        window->getPluginHolder()->showAudioSettingsDialog();
        runMessageLoopFor (50);
        ASSERT_EQ (openDialogs(), 1);
        ASSERT_TRUE (editorOf (*window).settingsWindow.isVisible());
    }

    // Destroying the window must remove the dialog as well, leaving none on the desktop.
    EXPECT_EQ (openDialogs(), 0);
}
