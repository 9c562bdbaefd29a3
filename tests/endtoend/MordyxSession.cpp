/*
 * Free helpers and the fixture that the end-to-end tests share. SetUp gives each test process a
 * fresh HOME under the temp directory, starts jackd with the dummy driver at 48000 Hz and
 * 256-frame periods, and retries opening the loopback client until that server answers. Tests then
 * write settings, may start openbox, launch the application with the same environment, wait for
 * its ports and window, connect the loopback, measure power and close the window. TearDown stops
 * every child, prints the application's log and removes HOME. OneApplicationAtATime holds an
 * exclusive flock on one shared temp file for its lifetime, so only one instance across all
 * processes gets past its constructor at a time.
 */
#include "MordyxSession.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Polls every 50 ms. A condition that is already true returns true even with a zero timeout, and
// the last check can come up to 50 ms after the deadline.
bool waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMilliseconds);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        pause (50);
    }

    return true;
}

void pause (int milliseconds)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
}

// A file that cannot be opened gives an empty string.
std::string readFile (const fs::path& path)
{
    std::ifstream in (path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// O_CLOEXEC keeps exec'd children from inheriting the descriptor, whose lock would otherwise stay
// held while they run; flock blocks until the holder closes. If open fails, no lock is taken and
// the constructor returns at once.
OneApplicationAtATime::OneApplicationAtATime()
    : descriptor (open ((fs::temp_directory_path() / "mordyx-end-to-end.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
{
    if (descriptor >= 0)
        flock (descriptor, LOCK_EX);
}

OneApplicationAtATime::~OneApplicationAtATime()
{
    if (descriptor >= 0)
        close (descriptor);
}

void MordyxSession::SetUp()
{
    // The pid keeps concurrent test processes apart; remove_all clears whatever an earlier run
    // with the same pid left behind.
    home = fs::temp_directory_path() / ("mordyx-e2e-" + std::to_string (getpid()));
    fs::remove_all (home);
    fs::create_directories (home / ".Mordyx");
    settingsFile = home / ".Mordyx" / "Mordyx.settings";

    serverName = "mordyx-e2e-" + std::to_string (getpid());
    // Every child launched with this map finds the private server by name, and
    // JACK_NO_START_SERVER stops JACK clients from spawning a server of their own.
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
                                // Each attempt replaces, and so destroys, the client from the
                                // failed attempt before.
                                loopback = std::make_unique<JackLoopbackClient> (serverName);
                                return loopback->isOpen(); },
                            15000))
        << readFile (home / "jackd.log");
}

void MordyxSession::TearDown()
{
    // The application and the loopback client are released before jackd, so their JACK clients
    // close while the server still runs; each release runs ChildProcess's destructor, which kills
    // what that child started.
    app = nullptr;
    loopback = nullptr;
    jack = nullptr;
    windowManager = nullptr;

    std::cout << readFile (home / "mordyx.log") << std::endl;
    fs::remove_all (home);
}

void MordyxSession::writeSettings (bool inputLive, const std::string& extraValues) const
{
    // Without inputLive no shouldMuteInput entry is written, leaving the application to its
    // first-start default. The audio setup matches jackd's rate and buffer size from SetUp, and
    // extraValues is inserted verbatim, so it must hold complete VALUE elements.
    std::ofstream (settingsFile)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<PROPERTIES>\n"
        << (inputLive ? "  <VALUE name=\"shouldMuteInput\" val=\"0\"/>\n" : "")
        << "  <VALUE name=\"audioSetup\">\n"
           "    <DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" audioInputDeviceName=\"system\""
           " audioDeviceRate=\"48000\" audioDeviceBufferSize=\"256\"/>\n"
           "  </VALUE>\n"
        << extraValues
        << "</PROPERTIES>\n";
}

void MordyxSession::startWindowManager()
{
    // openbox gets only HOME, none of the JACK variables.
    windowManager = std::make_unique<ChildProcess> (std::vector<std::string> { "openbox", "--sm-disable" },
                                                    std::map<std::string, std::string> { { "HOME", home.string() } },
                                                    (home / "openbox.log").string());
    ASSERT_TRUE (waitUntil ([this]
                            { return desktop.hasWindowManager() && desktop.framesNewWindows(); },
                            15000))
        << "openbox did not come up\n"
        << readFile (home / "openbox.log");
}

std::unique_ptr<ChildProcess> MordyxSession::launch (const std::map<std::string, std::string>& environmentChanges) const
{
    auto launchEnvironment = environment;
    // Entries in environmentChanges replace or add to the session's variables.
    for (const auto& [name, value] : environmentChanges)
        launchEnvironment[name] = value;

    return std::make_unique<ChildProcess> (std::vector<std::string> { MORDYX_EXECUTABLE }, launchEnvironment, (home / "mordyx.log").string());
}

void MordyxSession::launchAndWait (bool withJack, const std::map<std::string, std::string>& environmentChanges)
{
    app = launch (environmentChanges);

    // With withJack false only the window is awaited.
    if (withJack)
    {
        ASSERT_TRUE (waitUntil ([this]
                                { return loopback->portExists ("Mordyx:in_1") && loopback->portExists ("Mordyx:out_2"); },
                                30000))
            << "the application never opened its JACK ports";
    }

    ASSERT_TRUE (waitUntil ([this]
                            { return desktop.windowExists ("Mordyx"); },
                            30000))
        << "the application never showed its window";
}

bool MordyxSession::connectLoopback() const
{
    // Each connection is retried for up to 5 s; the first that never succeeds returns false and
    // leaves earlier connections in place.
    for (const auto* port : { "Mordyx:in_1", "Mordyx:in_2" })
        if (! waitUntil ([this, port]
                         { return loopback->connectFeedTo (port); },
                         5000))
            return false;

    for (const auto* port : { "Mordyx:out_1", "Mordyx:out_2" })
        if (! waitUntil ([this, port]
                         { return loopback->connectReturnFrom (port); },
                         5000))
            return false;

    return true;
}

int MordyxSession::closeAndWaitForExit()
{
    // Up to four close requests 5 s apart; a failed request ends the asking. A -1 from a process
    // no longer running means it died by a signal, and that -1 is returned.
    for (auto attempt = 0; attempt < 4; ++attempt)
    {
        if (! desktop.requestClose ("Mordyx"))
            break;

        if (const auto exitCode = app->waitForExit (5000); exitCode != -1 || ! app->isRunning())
            return exitCode;
    }

    return app->waitForExit (20000);
}

bool MordyxSession::soundComesBack() const
{
    // Resetting first counts only what comes back from now on; 1e-4 is a fiftieth of the 5e-3 of
    // an unchanged loop.
    loopback->resetMeasurement();
    return waitUntil ([this]
                      { return loopback->returnedPower() > 1.0e-4; },
                      10000);
}

double MordyxSession::returnedPowerNow() const
{
    // 1.5 s lets the sound settle after a change, then 0.5 s is measured, about 24000 samples at
    // 48000 Hz.
    pause (1500);
    loopback->resetMeasurement();
    pause (500);
    return loopback->returnedPower();
}

std::optional<std::string> MordyxSession::storedValue (const std::string& key) const
{
    const auto stored = readFile (settingsFile);
    // Only the first element named key is read.
    const auto start = stored.find ("name=\"" + key + "\"");

    if (start == std::string::npos)
        return std::nullopt;

    const auto valueStart = stored.find ("val=\"", start);

    // A val attribute past the next '>' belongs to another element, as with audioSetup, whose
    // value is a nested element.
    if (valueStart == std::string::npos || valueStart > stored.find ('>', start))
        return "(element)";

    // 5 is the length of val=", so val="0" yields "0".
    return stored.substr (valueStart + 5, stored.find ('"', valueStart + 5) - valueStart - 5);
}
