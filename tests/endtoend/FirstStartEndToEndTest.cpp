#include "MordyxSession.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Where the user finds things in the portrait editor, which keeps a height
// of 1.85 times its width; all in the editor's own pixels.
struct EditorLayout
{
    explicit EditorLayout (int editorWidth)
        : width ((float) editorWidth)
        , height ((float) (int) (1.85f * (float) editorWidth))
    {
    }

    int stripHeight() const { return (int) (height * 0.04f); }

    // Right of "ABOUT" in the header row.
    std::pair<int, int> settingsButton() const
    {
        const auto row = 0.03f * height;
        const auto button = 0.85f * row;
        const auto margin = 0.5f * (row - button);
        return { (int) (margin + 4.55f * button), (int) (margin + 0.5f * button) };
    }

    // The toggle at the top of the settings popup, which is 0.9 of the
    // editor's width and 0.45 of its height, centred.
    std::pair<int, int> muteToggle() const
    {
        const auto unit = 1.35f * width;
        const auto popupWidth = 0.9f * width;
        const auto popupTop = 0.5f * height - 0.225f * height;
        return { (int) (0.05f * width + 0.35f * popupWidth), (int) (popupTop + 0.02f * unit + 0.0225f * unit) };
    }

    // A spot of the veil well below the popup.
    std::pair<int, int> veil() const { return { (int) (0.5f * width), (int) (0.9f * height) }; }

    // Spots of the product panel: plain background between the dot field
    // and the tone knobs, the slanted lower panel, and the centre of a dot
    // in the field's first column.
    std::pair<int, int> background() const { return { (int) (0.45f * width), (int) (0.05f * height) }; }
    std::pair<int, int> lowerPanel() const { return { (int) (0.3f * width), (int) (0.96f * height) }; }
    std::pair<int, int> dot() const { return { (int) (0.005f * width), (int) (0.405f * width) }; }

    // The box of the "N A S T Y" label under the mix slider, and a band
    // across the tone block that holds the "L O W" label and no other.
    X11Desktop::Area nastyLabel() const
    {
        return { (int) (0.02f * width), (int) (0.835f * height + 1.275f * 0.025f * height), (int) (0.35f * width), (int) (0.025f * height) };
    }

    X11Desktop::Area lowLabelBand() const { return { (int) (0.39f * width), (int) (0.26f * height), (int) (0.47f * width), (int) (0.04f * height) }; }

    // The "L O W" knob: the left column, the lower row, raised by the stagger.
    std::pair<int, int> lowKnob() const
    {
        const auto knob = 0.12f * height;
        const auto stagger = 0.04f * width;
        return { (int) (0.74f * width - (0.01f * width + knob) / 2.0f), (int) (0.175f * height + (stagger + knob) / 2.0f - 1.5f * stagger) };
    }

    float width, height;
};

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
