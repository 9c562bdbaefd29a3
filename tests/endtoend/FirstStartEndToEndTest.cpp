#include "EditorLayout.h"
#include "MordyxSession.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A first start of the application, as a guitarist makes it: a window
// manager on the display, Mordyx set to use the test's JACK server and
// nothing else stored.
class FirstStart : public MordyxSession
{
protected:
    void SetUp() override
    {
        MordyxSession::SetUp();
        writeSettings (false);
        startWindowManager();
    }

    X11Desktop::Area window() const { return desktop.clientArea ("Mordyx"); }

    bool click (std::pair<int, int> point, int stripHeight) const
    {
        return desktop.click ("Mordyx", point.first, point.second + stripHeight);
    }
};
} // namespace

TEST_F (FirstStart, MuteToggleDrivesTheInputAndTheStripAndIsStored)
{
    launchAndWait();

    ASSERT_TRUE (connectLoopback());

    // A first start mutes the input and says so in the strip above the editor.
    pause (500);
    const EditorLayout layout (window().width);
    const auto muted = (int) layout.height + layout.stripHeight();
    const auto live = (int) layout.height;
    ASSERT_EQ (window().height, muted) << "window " << window().width << " x " << window().height;
    const auto silence = returnedPowerNow();

    ASSERT_TRUE (click (layout.settingsButton(), layout.stripHeight()));
    ASSERT_TRUE (click (layout.muteToggle(), layout.stripHeight()));

    EXPECT_TRUE (waitUntil ([this, live]
                            { return window().height == live; },
                            5000))
        << "the strip stayed, window height " << window().height;
    const auto sound = returnedPowerNow();
    EXPECT_GT (sound, 1.0e-4) << "no sound came through the unmuted input";
    EXPECT_GT (sound, 1000.0 * silence);

    ASSERT_TRUE (click (layout.muteToggle(), 0));
    EXPECT_TRUE (waitUntil ([this, muted]
                            { return window().height == muted; },
                            5000))
        << "the strip did not come back, window height " << window().height;
    EXPECT_LT (returnedPowerNow(), 1.0e-3 * sound) << "the muted input still reached the output";

    // Live again, then the veil closes the popup: a click where the toggle
    // was changes nothing any more.
    ASSERT_TRUE (click (layout.muteToggle(), layout.stripHeight()));
    ASSERT_TRUE (waitUntil ([this, live]
                            { return window().height == live; },
                            5000));
    ASSERT_TRUE (click (layout.veil(), 0));
    ASSERT_TRUE (click (layout.muteToggle(), 0));
    pause (500);
    EXPECT_EQ (window().height, live) << "the popup was still open after the click on the veil";

    EXPECT_EQ (closeAndWaitForExit(), 0);

    const auto stored = readFile (settingsFile);
    EXPECT_NE (stored.find ("<VALUE name=\"shouldMuteInput\" val=\"0\"/>"), std::string::npos) << stored;
}

TEST_F (FirstStart, PanelLooksAsDesignedAndAToneKnobChangesTheSound)
{
    launchAndWait();

    ASSERT_TRUE (connectLoopback());

    pause (500);
    const EditorLayout layout (window().width);
    const auto strip = layout.stripHeight();
    ASSERT_EQ (window().height, (int) layout.height + strip);

    const auto pixel = [this, strip] (std::pair<int, int> point)
    {
        const auto pixels = desktop.capture ("Mordyx", point.first, point.second + strip, 1, 1);
        return pixels.empty() ? 0u : pixels.front();
    };
    // How many pixels of an area show exactly a colour: the faces of the
    // labels are drawn flat.
    const auto countOf = [this, strip] (std::uint32_t colour, X11Desktop::Area area)
    {
        const auto pixels = desktop.capture ("Mordyx", area.x, area.y + strip, area.width, area.height);
        return std::count (pixels.begin(), pixels.end(), colour);
    };

    EXPECT_EQ (pixel (layout.background()), 0x4b7c28u) << "background green";
    EXPECT_EQ (pixel (layout.lowerPanel()), 0x427020u) << "lower panel";
    EXPECT_EQ (pixel (layout.dot()), 0x558e2cu) << "a dot of the field";
    EXPECT_GT (countOf (0x9575cdu, layout.nastyLabel()), 50) << "the violet of \"N A S T Y\"";
    EXPECT_GT (countOf (0xc7a4ffu, layout.lowLabelBand()), 30) << "the lilac of \"L O W\"";

    // Unmute through the settings popup and close it on the veil, so the
    // amp's sound comes back.
    ASSERT_TRUE (click (layout.settingsButton(), strip));
    ASSERT_TRUE (click (layout.muteToggle(), strip));
    ASSERT_TRUE (waitUntil ([this, &layout]
                            { return window().height == (int) layout.height; },
                            5000));
    ASSERT_TRUE (click (layout.veil(), 0));

    const auto before = returnedPowerNow();
    ASSERT_GT (before, 1.0e-4) << "no sound came through the unmuted input";

    // Dragging "L O W" down turns the bass shelf under the 220 Hz tone all
    // the way down.
    const auto lowKnob = layout.lowKnob();
    ASSERT_TRUE (desktop.drag ("Mordyx", lowKnob.first, lowKnob.second, lowKnob.first, lowKnob.second + 300));
    const auto after = returnedPowerNow();
    EXPECT_LT (after, 0.7 * before) << "power " << before << " before the turn, " << after << " after";

    EXPECT_EQ (closeAndWaitForExit(), 0);
}
