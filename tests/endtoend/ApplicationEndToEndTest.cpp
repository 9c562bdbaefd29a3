#include "MordyxSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <regex>
#include <thread>

namespace fs = std::filesystem;

namespace
{
// A later start: Mordyx set up for the test's JACK server with the input live.
class Application : public MordyxSession
{
protected:
    void SetUp() override
    {
        MordyxSession::SetUp();
        writeSettings (true);
    }

    void TearDown() override
    {
        secondInstance = nullptr;
        MordyxSession::TearDown();
    }

    void expectEverythingStored (const std::string& context) const
    {
        for (const auto* key : { "filterState", "audioSetup", "shouldMuteInput", "windowX", "windowY" })
            EXPECT_TRUE (storedValue (key).has_value()) << context << ": " << key << " missing from\n"
                                                        << readFile (settingsFile);
    }

    std::unique_ptr<ChildProcess> secondInstance;
};
} // namespace

TEST_F (Application, PlaysThroughJackAndStoresEverythingWhenTheWindowIsClosed)
{
    launchAndWait();

    // A second launch hands over to the running instance and ends.
    secondInstance = launch();
    EXPECT_EQ (secondInstance->waitForExit (20000), 0);
    EXPECT_TRUE (app->isRunning());

    ASSERT_TRUE (connectLoopback());
    EXPECT_TRUE (soundComesBack()) << "no signal came back from the application, power " << loopback->returnedPower();

    EXPECT_EQ (closeAndWaitForExit(), 0);

    expectEverythingStored ("closed");
    EXPECT_NE (readFile (settingsFile).find ("deviceType=\"JACK\""), std::string::npos) << readFile (settingsFile);
}

TEST_F (Application, QuitSignalsStoreEverything)
{
    // Ctrl-C in a terminal, a desktop logout, a closed terminal: each is an
    // orderly quit, and the knob settings must survive it.
    for (const auto& [name, signal] : { std::pair { "SIGINT", SIGINT }, std::pair { "SIGTERM", SIGTERM }, std::pair { "SIGHUP", SIGHUP } })
    {
        writeSettings (true);
        launchAndWait();
        ASSERT_TRUE (app->sendSignal (signal)) << name;
        EXPECT_EQ (app->waitForExit (20000), 0) << name;
        expectEverythingStored (name);
        app = nullptr;
    }
}

TEST_F (Application, KeepsPlayingThroughJackBlockSizeChanges)
{
    launchAndWait();
    ASSERT_TRUE (connectLoopback());
    ASSERT_TRUE (soundComesBack());

    // The server switches block size under the running application, up and
    // down; the amp must keep sounding, not crash.
    for (const auto frames : { 512, 128, 1024, 64, 256 })
    {
        ASSERT_TRUE (loopback->setServerBufferSize (frames)) << frames;
        ASSERT_TRUE (waitUntil ([this, frames]
                                { return loopback->serverBufferSize() == frames; },
                                5000))
            << frames;
        std::this_thread::sleep_for (std::chrono::milliseconds (200));

        EXPECT_TRUE (soundComesBack()) << "silent after the change to " << frames << " frames";
        ASSERT_TRUE (app->isRunning()) << "the application ended after the change to " << frames << " frames";
    }

    EXPECT_EQ (closeAndWaitForExit(), 0);
}

TEST_F (Application, KeepsRunningWhenTheJackServerDies)
{
    launchAndWait();
    ASSERT_TRUE (connectLoopback());
    ASSERT_TRUE (soundComesBack());

    loopback = nullptr;
    jack = nullptr;
    std::this_thread::sleep_for (std::chrono::seconds (2));

    ASSERT_TRUE (app->isRunning());
    EXPECT_TRUE (desktop.windowExists ("Mordyx"));

    EXPECT_EQ (closeAndWaitForExit(), 0);
    expectEverythingStored ("after the server died");

    // JUCE's JACK device asserts that the server went away for no reason
    // (a shutdown code of 0) whenever a server dies; that line of JUCE's own
    // is expected here, anything else in the log still fails the test.
    const auto logFile = home / "mordyx.log";
    auto log = readFile (logFile);
    // Matched by its file, not its line, so that a JUCE update that moves
    // the check does not turn this expected line into a failure.
    const std::regex jackShutdownAssertion ("JUCE Assertion failure in juce_linux_JackAudio\\.cpp:[0-9]+");
    log = std::regex_replace (log, jackShutdownAssertion, "(expected: JUCE's JACK shutdown check)");

    std::ofstream (logFile, std::ios::trunc) << log;
}

TEST_F (Application, StartsWithoutADeviceOrWithABrokenSettingsFile)
{
    // The text of a state blob the fuzzer found, without its binary header:
    // some keep an XML reader busy for minutes, one is not UTF-8.
    const auto corpusText = [] (const char* name)
    {
        return readFile (fs::path (MORDYX_STATE_CORPUS) / name).substr (8);
    };

    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        std::map<std::string, std::string> environmentChanges;
        bool canStore;
        bool keptAside;
    };

    const Case cases[] {
        { "no audio device", [this]
          { writeSettings (true); },
          { { "JACK_DEFAULT_SERVER", "mordyx-no-such-server" } },
          true,
          false },
        { "random bytes", [this]
          { std::ofstream (settingsFile, std::ios::binary) << std::string ("\x89\x00\xff<PROPERTIES\x01\x02", 14); },
          {},
          true,
          true },
        { "XML cut short", [this]
          { std::ofstream (settingsFile) << "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"windowX\" val=\"1"; },
          {},
          true,
          true },
        { "values of the wrong kind", [this]
          { writeSettings (true, "<VALUE name=\"filterState\" val=\"%%%\"/><VALUE name=\"windowX\" val=\"left\"/>"
                                 "<VALUE name=\"windowY\" val=\"-99999999999\"/><VALUE name=\"shouldMuteInput\" val=\"maybe\"/>"); },
          {},
          true,
          false },
        { "deeply nested unclosed tags", [&]
          { std::ofstream (settingsFile, std::ios::binary) << "<PROPERTIES>" << corpusText ("timeout-deeply-nested-unclosed-tags"); },
          {},
          true,
          true },
        { "instruction inside a tag", [&]
          { std::ofstream (settingsFile, std::ios::binary) << corpusText ("timeout-instruction-inside-a-tag"); },
          {},
          true,
          true },
        { "not UTF-8", [&]
          { std::ofstream (settingsFile, std::ios::binary) << corpusText ("crash-invalid-utf8-in-the-header"); },
          {},
          true,
          true },
        { "a folder where the file belongs", [this]
          { fs::remove (settingsFile);
            fs::create_directories (settingsFile / "inside"); },
          {},
          false,
          false },
    };

    const auto keptFile = fs::path (settingsFile).concat (".unreadable");

    for (const auto& c : cases)
    {
        fs::remove_all (settingsFile);
        fs::remove_all (keptFile);
        c.prepare();
        const auto broken = fs::is_regular_file (settingsFile) ? readFile (settingsFile) : std::string();

        launchAndWait (false, c.environmentChanges);
        std::this_thread::sleep_for (std::chrono::milliseconds (500));
        ASSERT_TRUE (app->isRunning()) << c.name;

        EXPECT_EQ (closeAndWaitForExit(), 0) << c.name;

        if (c.canStore)
            expectEverythingStored (c.name);

        // The file that could not be read is still there for the user, as
        // it was.
        EXPECT_EQ (fs::exists (keptFile), c.keptAside) << c.name;

        if (c.keptAside)
        {
            EXPECT_EQ (readFile (keptFile), broken) << c.name;
        }

        app = nullptr;
    }

    fs::remove_all (settingsFile);
    fs::remove_all (keptFile);
}

TEST_F (Application, WindowOpensWhereTheUserLeftIt)
{
    // A real window manager adds its title bar around the window; launch
    // after launch the window must not creep down by its height.
    startWindowManager();

    writeSettings (true, "<VALUE name=\"windowX\" val=\"300\"/><VALUE name=\"windowY\" val=\"200\"/>");
    std::optional<std::pair<int, int>> firstPosition;

    for (auto launchCount = 1; launchCount <= 3; ++launchCount)
    {
        // The window manager frames the window and the window then fits its
        // inside to the editor; on a busy machine that takes a moment, so the
        // window is measured once it has stood still for half a second.
        launchAndWait (false);
        auto stillFor = 0;
        auto last = desktop.clientArea ("Mordyx");
        waitUntil ([this, &stillFor, &last]
                   {
                       std::this_thread::sleep_for (std::chrono::milliseconds (100));
                       const auto now = desktop.clientArea ("Mordyx");
                       const auto same = now.x == last.x && now.y == last.y && now.width == last.width && now.height == last.height;
                       stillFor = same ? stillFor + 1 : 0;
                       last = now;
                       return stillFor >= 5 && now.width == 540 && now.height == 999;
                   },
                   5000);

        const auto area = desktop.clientArea ("Mordyx");
        ASSERT_GT (area.width, 0);
        const auto position = std::pair { area.x, area.y };

        if (! firstPosition.has_value())
            firstPosition = position;

        EXPECT_EQ (position, *firstPosition) << "launch " << launchCount;

        // The window's inside is the editor alone, at its first size on a
        // display this tall: 540 by 999.
        EXPECT_EQ (area.width, 540) << "launch " << launchCount;
        EXPECT_EQ (area.height, 999) << "launch " << launchCount;

        EXPECT_EQ (closeAndWaitForExit(), 0);
        EXPECT_EQ (storedValue ("windowX"), "300") << "launch " << launchCount;
        EXPECT_EQ (storedValue ("windowY"), "200") << "launch " << launchCount;
        app = nullptr;
    }
}
