#include "MordyxSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>

namespace
{
// The LV2 plug-in in jalv, LV2's reference host, as a user runs it: with the
// plug-in's own editor on the display and its ports on the test's JACK
// server, the tone fed in and the amp's sound listened to, the header's
// buttons clicked.
class Jalv : public MordyxSession
{
protected:
    std::unique_ptr<ChildProcess> launchJalv()
    {
        auto jalvEnvironment = environment;
        jalvEnvironment["LV2_PATH"] = std::filesystem::path (MORDYX_LV2_BUNDLE).parent_path().string();

        return std::make_unique<ChildProcess> (std::vector<std::string> { "jalv.gtk3", "--no-menu", "--exact-jack-name", "--jack-name", client, MORDYX_LV2_URI },
                                               jalvEnvironment,
                                               log.string());
    }

    // JUCE's LV2 wrapper shuts JUCE down on the host's thread when the
    // plug-in is unloaded; the image cache's timer, which runs for a while
    // after the editor has drawn its images, then trips JUCE's own check on
    // timers deleted off the message thread. That one line is JUCE's; any
    // other failed check is ours.
    static std::string withoutShutdownTimerCheck (const std::string& text)
    {
        return std::regex_replace (text, std::regex ("JUCE Assertion failure in juce_Timer\\.cpp:\\d+\\n?"), "");
    }

    const std::string client = "MordyxLv2";
    std::filesystem::path log;
};
} // namespace

TEST_F (Jalv, ShowsTheEditorAndPlaysThroughThePlugIn)
{
    // An instrumented plug-in needs the sanitizer's runtime in the host
    // process, and jalv is not built with it.
    if (std::string (MORDYX_SANITIZERS).find ("address") != std::string::npos)
        GTEST_SKIP() << "jalv cannot load a plug-in built with AddressSanitizer";

    log = home / "jalv.log";
    auto jalv = launchJalv();

    ASSERT_TRUE (waitUntil ([this]
                            { return loopback->portExists (client + ":audio_in_1") && loopback->portExists (client + ":audio_out_2"); },
                            30000))
        << "jalv never opened the plug-in's ports\n"
        << readFile (log);
    ASSERT_TRUE (waitUntil ([this]
                            { return desktop.windowExists ("Mordyx"); },
                            30000))
        << "jalv never showed the plug-in's editor\n"
        << readFile (log);

    for (const auto* port : { ":audio_in_1", ":audio_in_2" })
        ASSERT_TRUE (waitUntil ([this, port]
                                { return loopback->connectFeedTo (client + port); },
                                5000));

    for (const auto* port : { ":audio_out_1", ":audio_out_2" })
        ASSERT_TRUE (waitUntil ([this, port]
                                { return loopback->connectReturnFrom (client + port); },
                                5000));

    EXPECT_TRUE (soundComesBack()) << "no signal came back through the plug-in, power " << loopback->returnedPower();

    // The editor fills jalv's window in its own proportions.
    const auto window = desktop.clientArea ("Mordyx");
    EXPECT_GT (window.width, 0);
    EXPECT_NEAR ((double) window.height / window.width, 1.85, 0.02) << window.width << " x " << window.height;

    // Once the one-time overlay has faded, the header holds "ABOUT" and no
    // "SETTINGS": where the application has that button, a click changes
    // nothing, while "ABOUT" opens its box over the panel and a click
    // beside the box closes it.
    pause (4500);
    const auto row = 0.03f * (float) window.height;
    const auto button = 0.85f * row;
    const auto margin = 0.5f * (row - button);
    const auto buttonY = (int) (margin + 0.5f * button);
    // Everything below the header row, where a popup and its veil would show.
    const auto screen = [this, &window, row]
    { return desktop.capture ("Mordyx", 0, (int) row + 1, window.width, window.height - (int) row - 1); };

    const auto panel = screen();
    ASSERT_FALSE (panel.empty());
    ASSERT_TRUE (desktop.click ("Mordyx", (int) (margin + 4.55f * button), buttonY));
    pause (500);
    EXPECT_TRUE (screen() == panel) << "a click where \"SETTINGS\" would be changed the panel";

    ASSERT_TRUE (desktop.click ("Mordyx", (int) (margin + 1.25f * button), buttonY));
    pause (500);
    EXPECT_FALSE (screen() == panel) << "\"ABOUT\" opened nothing";

    ASSERT_TRUE (desktop.click ("Mordyx", window.width / 2, (int) (0.9f * (float) window.height)));
    pause (500);
    EXPECT_TRUE (screen() == panel) << "the about box stayed open";

    const auto whilePlaying = readFile (log);
    EXPECT_EQ (whilePlaying.find ("JUCE Assertion failure"), std::string::npos) << whilePlaying;

    ASSERT_TRUE (jalv->sendSignal (SIGTERM));
    EXPECT_EQ (jalv->waitForExit (20000), 0);

    const auto afterwards = withoutShutdownTimerCheck (readFile (log));
    EXPECT_EQ (afterwards.find ("JUCE Assertion failure"), std::string::npos) << afterwards;
    EXPECT_EQ (afterwards.find ("Leaked objects detected"), std::string::npos) << afterwards;
}
