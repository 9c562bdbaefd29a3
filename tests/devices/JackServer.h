#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

// A JACK server of the test's own, with the dummy driver so it needs no
// sound hardware, under a name no other process uses. The server is ended
// when this object goes, and by the kernel if the test process dies first,
// so no server outlives the test.
class JackServer
{
public:
    JackServer (const juce::String& serverName, int sampleRate, int bufferSize);
    ~JackServer();

    // Whether the server was started at all (false when jackd is missing).
    bool isRunning() const noexcept { return pid > 0; }

    // Returns once JACK lists the server's "system" ports, or false when it
    // has not come up after a few seconds.
    bool waitUntilReady();

private:
    const juce::String name;
    const juce::String previousServer;
    const bool hadPreviousServer;
    pid_t pid = -1;

    JUCE_DECLARE_NON_COPYABLE (JackServer)
};
