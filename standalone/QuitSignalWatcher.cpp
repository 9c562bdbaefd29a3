#include "standalone/QuitSignalWatcher.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{
// The handler may only do async-signal-safe work: it writes one byte into a
// pipe whose other end the message loop watches.
volatile std::sig_atomic_t signalPipe = -1;

void wakeMessageThread (int)
{
    const auto savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write (signalPipe, &byte, 1);
    errno = savedErrno;
}
} // namespace

QuitSignalWatcher::QuitSignalWatcher (std::function<void()> onQuitRequested)
    : onQuit (std::move (onQuitRequested))
{
    int ends[2];

    if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    readEnd = ends[0];
    writeEnd = ends[1];
    signalPipe = writeEnd;

    juce::LinuxEventLoop::registerFdCallback (
        readEnd, [this] (int)
        { drainPipe(); },
        POLLIN);

    struct sigaction action
    {
    };
    action.sa_handler = wakeMessageThread;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;

    for (size_t i = 0; i < std::size (watchedSignals); ++i)
        sigaction (watchedSignals[i], &action, &previousActions[i]);
}

QuitSignalWatcher::~QuitSignalWatcher()
{
    if (readEnd < 0)
        return;

    for (size_t i = 0; i < std::size (watchedSignals); ++i)
        sigaction (watchedSignals[i], &previousActions[i], nullptr);

    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    signalPipe = -1;
    ::close (readEnd);
    ::close (writeEnd);
}

void QuitSignalWatcher::drainPipe()
{
    char bytes[16];

    while (::read (readEnd, bytes, sizeof (bytes)) > 0)
    {
    }

    onQuit();
}
