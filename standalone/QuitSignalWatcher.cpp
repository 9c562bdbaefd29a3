#include "standalone/QuitSignalWatcher.h"

#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

QuitSignalWatcher::QuitSignalWatcher (std::function<void()> onQuitRequested)
    : onQuit (std::move (onQuitRequested))
{
    sigemptyset (&signals);

    for (const auto signal : watchedSignals)
        sigaddset (&signals, signal);

    // Blocked on this thread, every thread started from here on inherits the
    // block: a signal then never lands on the audio device's threads, where
    // it would break off a wait (JACK's client takes that as a failure), but
    // stays pending until the message loop reads it here.
    pthread_sigmask (SIG_BLOCK, &signals, nullptr);
    descriptor = signalfd (-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);

    if (descriptor >= 0)
        juce::LinuxEventLoop::registerFdCallback (
            descriptor, [this] (int)
            { readSignals(); },
            POLLIN);
}

QuitSignalWatcher::~QuitSignalWatcher()
{
    if (descriptor >= 0)
    {
        juce::LinuxEventLoop::unregisterFdCallback (descriptor);
        close (descriptor);
    }

    pthread_sigmask (SIG_UNBLOCK, &signals, nullptr);
}

void QuitSignalWatcher::readSignals()
{
    signalfd_siginfo received {};
    auto any = false;

    while (read (descriptor, &received, sizeof (received)) == (ssize_t) sizeof (received))
        any = true;

    if (! any)
        return;

    for (const auto signal : watchedSignals)
        std::signal (signal, SIG_DFL);

    pthread_sigmask (SIG_UNBLOCK, &signals, nullptr);
    onQuit();
}
