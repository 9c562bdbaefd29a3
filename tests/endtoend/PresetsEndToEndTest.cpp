#include "EditorLayout.h"
#include "MordyxSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

namespace fs = std::filesystem;

namespace
{
// A later start with the input live and a window manager, the user's data
// in the test's own home.
class Presets : public MordyxSession
{
protected:
    void SetUp() override
    {
        MordyxSession::SetUp();
        environment["XDG_DATA_HOME"] = (home / ".local" / "share").string();
        writeSettings (true);
        startWindowManager();
    }

    bool click (std::pair<int, int> point) const { return desktop.click ("Mordyx", point.first, point.second); }

    EditorLayout layout() const { return EditorLayout (desktop.clientArea ("Mordyx").width); }

    // The preset name in the state the application stored at its last
    // quit, which mordyx-render takes out of the settings file.
    std::string storedPresetName() const
    {
        const auto blob = home / "stored.state";
        ChildProcess renderer ({ MORDYX_RENDER_PATH, "--state", settingsFile.string(), "--save-state", blob.string() }, {}, (home / "render.log").string());

        if (renderer.waitForExit (20000) != 0)
            return "(no state: " + readFile (home / "render.log") + ")";

        std::smatch match;
        const auto text = readFile (blob);
        return std::regex_search (text, match, std::regex ("preset=\"([^\"]*)\"")) ? match[1].str() : std::string();
    }

    fs::path presetFile() const { return home / ".local" / "share" / "Mordyx" / "Presets" / "e2e tone.mordyxpreset"; }
};

bool near (double a, double b) { return std::abs (10.0 * std::log10 (a / b)) < 0.5; }
} // namespace

TEST_F (Presets, SavedFromThePanelComesBackFromTheListAndAfterARestart)
{
    launchAndWait();
    ASSERT_TRUE (connectLoopback());
    pause (500);
    const auto where = layout();
    const auto plain = returnedPowerNow();
    ASSERT_GT (plain, 1.0e-4) << "no sound came through";

    // "L O W" all the way down, then saved as a preset typed into the panel.
    const auto lowKnob = where.lowKnob();
    ASSERT_TRUE (desktop.drag ("Mordyx", lowKnob.first, lowKnob.second, lowKnob.first, lowKnob.second + 300));
    const auto tone = returnedPowerNow();
    ASSERT_LT (tone, 0.7 * plain);

    ASSERT_TRUE (click (where.presetControl ("save")));
    ASSERT_TRUE (desktop.pressKeys ({ "e", "2", "e", "space", "t", "o", "n", "e", "Return" }));
    ASSERT_TRUE (waitUntil ([this]
                            { return fs::exists (presetFile()); },
                            5000))
        << "no preset file in " << presetFile().parent_path();
    EXPECT_NE (readFile (presetFile()).find ("name=\"e2e tone\""), std::string::npos) << readFile (presetFile());

    // The knob moves on; picked from the list (its last entry), the preset
    // brings the sound back.
    ASSERT_TRUE (desktop.drag ("Mordyx", lowKnob.first, lowKnob.second, lowKnob.first, lowKnob.second - 150));
    const auto moved = returnedPowerNow();
    EXPECT_GT (moved, 1.4 * tone);

    ASSERT_TRUE (click (where.presetControl ("list")));
    pause (300);
    ASSERT_TRUE (desktop.pressKeys ({ "Up", "Return" }));
    const auto picked = returnedPowerNow();
    EXPECT_TRUE (near (picked, tone)) << "power " << tone << " saved, " << moved << " moved, " << picked << " picked";

    // Quit and restart: the sound and the name are still there.
    EXPECT_EQ (closeAndWaitForExit(), 0);
    EXPECT_EQ (storedPresetName(), "e2e tone");
    app = nullptr;

    launchAndWait();
    ASSERT_TRUE (connectLoopback());
    const auto restarted = returnedPowerNow();
    EXPECT_TRUE (near (restarted, tone)) << "power " << tone << " saved, " << restarted << " after the restart";

    // "REMOVE", confirmed: the file goes, and the panel lets go of the name.
    ASSERT_TRUE (click (where.presetControl ("remove")));
    pause (300);
    ASSERT_TRUE (click (where.confirmButton()));
    EXPECT_TRUE (waitUntil ([this]
                            { return ! fs::exists (presetFile()); },
                            5000));
    EXPECT_EQ (closeAndWaitForExit(), 0);
    EXPECT_EQ (storedPresetName(), "");
}
