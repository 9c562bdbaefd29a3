#pragma once

#include <juce_events/juce_events.h>

#include <csignal>
#include <functional>

// Turns the signals that ask a process to end (Ctrl-C in a terminal, a
// desktop logout, a closed terminal) into an ordinary quit on the message
// thread, so that everything is stored as when the window is closed. A second
// signal ends the process the usual way, in case the quit itself hangs.
//
// Create it on the message thread before any other thread starts.
class QuitSignalWatcher
{
public:
    explicit QuitSignalWatcher (std::function<void()> onQuitRequested);
    ~QuitSignalWatcher();

    static constexpr int watchedSignals[] { SIGINT, SIGTERM, SIGHUP };

private:
    void readSignals();

    std::function<void()> onQuit;
    sigset_t signals {};
    int descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (QuitSignalWatcher)
};
