#pragma once

#include "ChildProcess.h"
#include "JackLoopbackClient.h"
#include "X11Desktop.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

bool waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds);
void pause (int milliseconds);
std::string readFile (const std::filesystem::path& path);

// Mordyx runs one instance per machine: a second launch hands over to the
// first and ends, whoever started it. Test runs that overlap (from two
// checkouts, or CTest's parallel mode) take turns through this lock.
class OneApplicationAtATime
{
public:
    OneApplicationAtATime();
    ~OneApplicationAtATime();

    OneApplicationAtATime (const OneApplicationAtATime&) = delete;
    OneApplicationAtATime& operator= (const OneApplicationAtATime&) = delete;

private:
    int descriptor = -1;
};

// The real application as a user runs it: a home of its own with Mordyx set
// up for a private JACK server with the dummy driver, that server, and an
// interface on its graph that plays a tone into Mordyx and listens to what
// comes back. The application's output goes to the test log, where an
// assertion or a leak report fails the test.
class MordyxSession : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Mordyx set up for the test's JACK server, the input muted or live as
    // on a first start or a later one, with any further values.
    void writeSettings (bool inputLive, const std::string& extraValues = {}) const;

    void startWindowManager();

    std::unique_ptr<ChildProcess> launch (const std::map<std::string, std::string>& environmentChanges = {}) const;

    // Starts the application and waits for its window (and, when asked, its
    // JACK ports).
    void launchAndWait (bool withJack = true, const std::map<std::string, std::string>& environmentChanges = {});

    // JACK refuses connections to the ports of a client that has registered
    // them but is not active yet, so each connection is retried for a while.
    bool connectLoopback() const;

    // Closes the window as the window manager's close button does and waits
    // for the application to end; returns its exit code (-1 when it did not
    // end). Under load a close request sent just after the window appeared
    // is now and then not acted on, so, like a user, this clicks again.
    int closeAndWaitForExit();

    // Whether sound comes back within a few seconds.
    bool soundComesBack() const;

    // Mean square of what comes back over half a second, once the sound of
    // the last change has settled.
    double returnedPowerNow() const;

    // The value stored under a key, or nothing when the key is missing.
    std::optional<std::string> storedValue (const std::string& key) const;

    ScopedVirtualDisplay display;
    X11Desktop desktop;
    OneApplicationAtATime onlyThisTest;
    std::filesystem::path home, settingsFile;
    std::string serverName;
    std::map<std::string, std::string> environment;
    std::unique_ptr<ChildProcess> windowManager, jack, app;
    std::unique_ptr<JackLoopbackClient> loopback;
};
