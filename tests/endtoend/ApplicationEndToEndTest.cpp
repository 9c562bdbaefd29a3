#include "ChildProcess.h"
#include "JackLoopbackClient.h"
#include "X11WindowCloser.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>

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

        std::ofstream (settingsFile)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<PROPERTIES>\n"
               "  <VALUE name=\"shouldMuteInput\" val=\"0\"/>\n"
               "  <VALUE name=\"audioSetup\">\n"
               "    <DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" audioInputDeviceName=\"system\""
               " audioDeviceRate=\"48000\" audioDeviceBufferSize=\"256\"/>\n"
               "  </VALUE>\n"
               "</PROPERTIES>\n";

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

    std::unique_ptr<ChildProcess> launch() const
    {
        return std::make_unique<ChildProcess> (std::vector<std::string> { MORDYX_EXECUTABLE }, environment, (home / "mordyx.log").string());
    }

    ScopedVirtualDisplay display;
    fs::path home, settingsFile;
    std::string serverName;
    std::map<std::string, std::string> environment;
    std::unique_ptr<ChildProcess> jack, app, secondInstance;
    std::unique_ptr<JackLoopbackClient> loopback;
};
} // namespace

TEST_F (Application, PlaysThroughJackAndStoresEverythingWhenTheWindowIsClosed)
{
    app = launch();
    X11WindowCloser windows;

    ASSERT_TRUE (waitUntil ([this]
                            { return loopback->portExists ("Mordyx:in_1") && loopback->portExists ("Mordyx:out_2"); },
                            30000))
        << "the application never opened its JACK ports";
    ASSERT_TRUE (waitUntil ([&windows]
                            { return windows.windowExists ("Mordyx"); },
                            30000))
        << "the application never showed its window";

    // A second launch hands over to the running instance and ends.
    secondInstance = launch();
    EXPECT_EQ (secondInstance->waitForExit (20000), 0);
    EXPECT_TRUE (app->isRunning());

    ASSERT_TRUE (loopback->connectFeedTo ("Mordyx:in_1"));
    ASSERT_TRUE (loopback->connectFeedTo ("Mordyx:in_2"));
    ASSERT_TRUE (loopback->connectReturnFrom ("Mordyx:out_1"));
    ASSERT_TRUE (loopback->connectReturnFrom ("Mordyx:out_2"));

    loopback->resetMeasurement();
    EXPECT_TRUE (waitUntil ([this]
                            { return loopback->returnedPower() > 1.0e-4; },
                            10000))
        << "no signal came back from the application, power " << loopback->returnedPower();

    ASSERT_TRUE (windows.requestClose ("Mordyx"));
    EXPECT_EQ (app->waitForExit (20000), 0);

    const auto stored = readFile (settingsFile);
    for (const auto* key : { "filterState", "audioSetup", "shouldMuteInput", "windowX", "windowY" })
        EXPECT_NE (stored.find (std::string ("name=\"") + key + "\""), std::string::npos) << key << " missing from\n"
                                                                                          << stored;

    EXPECT_NE (stored.find ("deviceType=\"JACK\""), std::string::npos) << stored;
}
