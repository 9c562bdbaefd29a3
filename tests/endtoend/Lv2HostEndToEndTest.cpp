#include "MordyxSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>

namespace
{
// The LV2 plug-in in jalv, LV2's reference host, as a user runs it: with the
// plug-in's own editor on the display and its ports on the test's JACK
// server, the tone fed in and the amp's sound listened to.
class Lv2Host : public MordyxSession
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

TEST_F (Lv2Host, JalvShowsTheEditorAndPlaysThroughThePlugIn)
{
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

    const auto whilePlaying = readFile (log);
    EXPECT_EQ (whilePlaying.find ("JUCE Assertion failure"), std::string::npos) << whilePlaying;

    ASSERT_TRUE (jalv->sendSignal (SIGTERM));
    EXPECT_EQ (jalv->waitForExit (20000), 0);

    const auto afterwards = withoutShutdownTimerCheck (readFile (log));
    EXPECT_EQ (afterwards.find ("JUCE Assertion failure"), std::string::npos) << afterwards;
    EXPECT_EQ (afterwards.find ("Leaked objects detected"), std::string::npos) << afterwards;
}
