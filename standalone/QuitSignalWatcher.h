#pragma once

#include <juce_events/juce_events.h>

#include <csignal>
#include <functional>
#include <iterator>

// Turns the signals that ask a process to end (Ctrl-C in a terminal, a
// desktop logout, a closed terminal) into an ordinary quit on the message
// thread, so that everything is stored as when the window is closed. A second
// signal of the same kind ends the process the usual way, in case the quit
// itself hangs.
class QuitSignalWatcher
{
public:
    explicit QuitSignalWatcher (std::function<void()> onQuitRequested);
    ~QuitSignalWatcher();

    static constexpr int watchedSignals[] { SIGINT, SIGTERM, SIGHUP };

private:
    void drainPipe();

    std::function<void()> onQuit;
    int readEnd = -1;
    int writeEnd = -1;
    struct sigaction previousActions[std::size (watchedSignals)] {};

    JUCE_DECLARE_NON_COPYABLE (QuitSignalWatcher)
};
