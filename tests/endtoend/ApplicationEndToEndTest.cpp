#include "ChildProcess.h"
#include "JackLoopbackClient.h"
#include "X11WindowCloser.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <iostream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
bool waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMilliseconds);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    return true;
}

std::string readFile (const fs::path& path)
{
    std::ifstream in (path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Mordyx runs one instance per machine: a second launch hands over to the
// first and ends, whoever started it. Test runs that overlap (from two
// checkouts, or CTest's parallel mode) take turns through this lock.
class OneApplicationAtATime
{
public:
    OneApplicationAtATime()
        : descriptor (open ((fs::temp_directory_path() / "mordyx-end-to-end.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        if (descriptor >= 0)
            flock (descriptor, LOCK_EX);
    }

    ~OneApplicationAtATime()
    {
        if (descriptor >= 0)
            close (descriptor);
    }

    OneApplicationAtATime (const OneApplicationAtATime&) = delete;
    OneApplicationAtATime& operator= (const OneApplicationAtATime&) = delete;

private:
    int descriptor;
};

// A user's home with Mordyx set up for the test's JACK server and the input
// live, a private JACK server with the dummy driver, and a loopback client.
class Application : public testing::Test
{
protected:
    void SetUp() override
    {
        home = fs::temp_directory_path() / ("mordyx-e2e-" + std::to_string (getpid()));
        fs::remove_all (home);
        fs::create_directories (home / ".Mordyx");
        settingsFile = home / ".Mordyx" / "Mordyx.settings";

        writeSettings();

        serverName = "mordyx-e2e-" + std::to_string (getpid());
        environment = { { "HOME", home.string() },
                        { "JACK_DEFAULT_SERVER", serverName },
                        { "JACK_NO_START_SERVER", "1" },
                        { "JACK_NO_AUDIO_RESERVATION", "1" } };

        jack = std::make_unique<ChildProcess> (std::vector<std::string> { "jackd", "--no-realtime", "-n", serverName,
                                                                          "-d", "dummy", "-r", "48000", "-p", "256" },
                                               environment,
                                               (home / "jackd.log").string());

        ASSERT_TRUE (waitUntil ([this]
                                {
                                    loopback = std::make_unique<JackLoopbackClient> (serverName);
                                    return loopback->isOpen(); },
                                15000))
            << readFile (home / "jackd.log");
    }

    void TearDown() override
    {
        for (auto* process : { secondInstance.get(), app.get() })
            if (process != nullptr)
                process->terminate();

        secondInstance = nullptr;
        app = nullptr;
        loopback = nullptr;
        jack = nullptr;

        // The application's own output goes to the test log, where an
        // assertion or a leak report fails the test.
        std::cout << readFile (home / "mordyx.log") << std::endl;
        fs::remove_all (home);
    }

    // Mordyx set up for the test's JACK server with the input live, and any
    // further values.
    void writeSettings (const std::string& extraValues = {}) const
    {
        std::ofstream (settingsFile)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<PROPERTIES>\n"
               "  <VALUE name=\"shouldMuteInput\" val=\"0\"/>\n"
               "  <VALUE name=\"audioSetup\">\n"
               "    <DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" audioInputDeviceName=\"system\""
               " audioDeviceRate=\"48000\" audioDeviceBufferSize=\"256\"/>\n"
               "  </VALUE>\n"
            << extraValues
            << "</PROPERTIES>\n";
    }

    std::unique_ptr<ChildProcess> launch (const std::map<std::string, std::string>& environmentChanges = {}) const
    {
        auto launchEnvironment = environment;
        for (const auto& [name, value] : environmentChanges)
            launchEnvironment[name] = value;

        return std::make_unique<ChildProcess> (std::vector<std::string> { MORDYX_EXECUTABLE }, launchEnvironment, (home / "mordyx.log").string());
    }

    // Starts the application and waits for its window (and, when asked, its
    // JACK ports).
    void launchAndWait (bool withJack = true, const std::map<std::string, std::string>& environmentChanges = {})
    {
        app = launch (environmentChanges);

        if (withJack)
        {
            ASSERT_TRUE (waitUntil ([this]
                                    { return loopback->portExists ("Mordyx:in_1") && loopback->portExists ("Mordyx:out_2"); },
                                    30000))
                << "the application never opened its JACK ports";
        }

        ASSERT_TRUE (waitUntil ([this]
                                { return windows.windowExists ("Mordyx"); },
                                30000))
            << "the application never showed its window";
    }

    void connectLoopback() const
    {
        ASSERT_TRUE (loopback->connectFeedTo ("Mordyx:in_1"));
        ASSERT_TRUE (loopback->connectFeedTo ("Mordyx:in_2"));
        ASSERT_TRUE (loopback->connectReturnFrom ("Mordyx:out_1"));
        ASSERT_TRUE (loopback->connectReturnFrom ("Mordyx:out_2"));
    }

    bool soundComesBack() const
    {
        loopback->resetMeasurement();
        return waitUntil ([this]
                          { return loopback->returnedPower() > 1.0e-4; },
                          10000);
    }

    // The value stored under a key, or nothing when the key is missing.
    std::optional<std::string> storedValue (const std::string& key) const
    {
        const auto stored = readFile (settingsFile);
        const auto start = stored.find ("name=\"" + key + "\"");

        if (start == std::string::npos)
            return std::nullopt;

        const auto valueStart = stored.find ("val=\"", start);

        if (valueStart == std::string::npos || valueStart > stored.find ('>', start))
            return "(element)";

        return stored.substr (valueStart + 5, stored.find ('"', valueStart + 5) - valueStart - 5);
    }

    void expectEverythingStored (const std::string& context) const
    {
        for (const auto* key : { "filterState", "audioSetup", "shouldMuteInput", "windowX", "windowY" })
            EXPECT_TRUE (storedValue (key).has_value()) << context << ": " << key << " missing from\n"
                                                        << readFile (settingsFile);
    }

    ScopedVirtualDisplay display;
    X11WindowCloser windows;
    OneApplicationAtATime onlyThisTest;
    fs::path home, settingsFile;
    std::string serverName;
    std::map<std::string, std::string> environment;
    std::unique_ptr<ChildProcess> jack, app, secondInstance;
    std::unique_ptr<JackLoopbackClient> loopback;
};
} // namespace

TEST_F (Application, PlaysThroughJackAndStoresEverythingWhenTheWindowIsClosed)
{
    launchAndWait();

    // A second launch hands over to the running instance and ends.
    secondInstance = launch();
    EXPECT_EQ (secondInstance->waitForExit (20000), 0);
    EXPECT_TRUE (app->isRunning());

    connectLoopback();
    EXPECT_TRUE (soundComesBack()) << "no signal came back from the application, power " << loopback->returnedPower();

    ASSERT_TRUE (windows.requestClose ("Mordyx"));
    EXPECT_EQ (app->waitForExit (20000), 0);

    expectEverythingStored ("closed");
    EXPECT_NE (readFile (settingsFile).find ("deviceType=\"JACK\""), std::string::npos) << readFile (settingsFile);
}

TEST_F (Application, QuitSignalsStoreEverything)
{
    // Ctrl-C in a terminal, a desktop logout, a closed terminal: each is an
    // orderly quit, and the knob settings must survive it.
    for (const auto& [name, signal] : { std::pair { "SIGINT", SIGINT }, std::pair { "SIGTERM", SIGTERM }, std::pair { "SIGHUP", SIGHUP } })
    {
        writeSettings();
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
    connectLoopback();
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

    ASSERT_TRUE (windows.requestClose ("Mordyx"));
    EXPECT_EQ (app->waitForExit (20000), 0);
}

TEST_F (Application, KeepsRunningWhenTheJackServerDies)
{
    launchAndWait();
    connectLoopback();
    ASSERT_TRUE (soundComesBack());

    loopback = nullptr;
    jack = nullptr;
    std::this_thread::sleep_for (std::chrono::seconds (2));

    ASSERT_TRUE (app->isRunning());
    EXPECT_TRUE (windows.windowExists ("Mordyx"));

    ASSERT_TRUE (windows.requestClose ("Mordyx"));
    EXPECT_EQ (app->waitForExit (20000), 0);
    expectEverythingStored ("after the server died");

    // JUCE's JACK device asserts that the server went away for no reason
    // (a shutdown code of 0) whenever a server dies; that line of JUCE's own
    // is expected here, anything else in the log still fails the test.
    const auto logFile = home / "mordyx.log";
    auto log = readFile (logFile);
    const std::string jackShutdownAssertion = "JUCE Assertion failure in juce_linux_JackAudio.cpp:549";

    for (auto at = log.find (jackShutdownAssertion); at != std::string::npos; at = log.find (jackShutdownAssertion))
        log.replace (at, jackShutdownAssertion.size(), "(expected: JUCE's JACK shutdown check)");

    std::ofstream (logFile, std::ios::trunc) << log;
}

TEST_F (Application, StartsWithoutADeviceOrWithABrokenSettingsFile)
{
    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        std::map<std::string, std::string> environmentChanges;
        bool canStore;
    };

    const Case cases[] {
        { "no audio device", [this]
          { writeSettings(); },
          { { "JACK_DEFAULT_SERVER", "mordyx-no-such-server" } },
          true },
        { "random bytes", [this]
          { std::ofstream (settingsFile, std::ios::binary) << std::string ("\x89\x00\xff<PROPERTIES\x01\x02", 14); },
          {},
          true },
        { "XML cut short", [this]
          { std::ofstream (settingsFile) << "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"windowX\" val=\"1"; },
          {},
          true },
        { "values of the wrong kind", [this]
          { writeSettings ("<VALUE name=\"filterState\" val=\"%%%\"/><VALUE name=\"windowX\" val=\"left\"/>"
                           "<VALUE name=\"windowY\" val=\"-99999999999\"/><VALUE name=\"shouldMuteInput\" val=\"maybe\"/>"); },
          {},
          true },
        { "a folder where the file belongs", [this]
          { fs::remove (settingsFile);
            fs::create_directories (settingsFile / "inside"); },
          {},
          false },
    };

    for (const auto& c : cases)
    {
        fs::remove_all (settingsFile);
        c.prepare();

        launchAndWait (false, c.environmentChanges);
        std::this_thread::sleep_for (std::chrono::milliseconds (500));
        ASSERT_TRUE (app->isRunning()) << c.name;

        ASSERT_TRUE (windows.requestClose ("Mordyx")) << c.name;
        EXPECT_EQ (app->waitForExit (20000), 0) << c.name;

        if (c.canStore)
            expectEverythingStored (c.name);

        app = nullptr;
    }

    fs::remove_all (settingsFile);
}

TEST_F (Application, WindowOpensWhereTheUserLeftIt)
{
    // A real window manager adds its title bar around the window; launch
    // after launch the window must not creep down by its height.
    ChildProcess windowManager ({ "openbox", "--sm-disable" }, environment, (home / "openbox.log").string());
    ASSERT_TRUE (waitUntil ([this]
                            { return windows.windowManagerRunning(); },
                            15000))
        << readFile (home / "openbox.log");

    writeSettings ("<VALUE name=\"windowX\" val=\"300\"/><VALUE name=\"windowY\" val=\"200\"/>");
    std::optional<std::pair<int, int>> firstPosition;

    for (auto launchCount = 1; launchCount <= 3; ++launchCount)
    {
        launchAndWait (false);
        std::this_thread::sleep_for (std::chrono::milliseconds (500));

        const auto position = windows.screenPosition ("Mordyx");
        ASSERT_TRUE (position.has_value());

        if (! firstPosition.has_value())
            firstPosition = position;

        EXPECT_EQ (*position, *firstPosition) << "launch " << launchCount;

        ASSERT_TRUE (windows.requestClose ("Mordyx"));
        EXPECT_EQ (app->waitForExit (20000), 0);
        EXPECT_EQ (storedValue ("windowX"), "300") << "launch " << launchCount;
        EXPECT_EQ (storedValue ("windowY"), "200") << "launch " << launchCount;
        app = nullptr;
    }
}
