/*
 * Starts a child process and reads everything it prints, while a watchdog thread kills it if it
 * has not finished within the time limit. Before the exit code is read, the main thread signals
 * the watchdog and joins it, so the kill flag is settled.
 */
#include "support/RunProgram.h"

#include <atomic>
#include <thread>

ProgramResult runProgram (const juce::StringArray& command, int streams, int timeoutMilliseconds)
{
    juce::ChildProcess process;
    if (! process.start (command, streams))
        return { -1, "could not start" };

    // A program that hangs is killed, which ends the read below.
    juce::WaitableEvent finished;
    std::atomic<bool> killed { false };
    std::thread watchdog ([&]
                          {
        if (! finished.wait (timeoutMilliseconds))
            killed = process.kill(); });

    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (timeoutMilliseconds);
    finished.signal();
    watchdog.join();

    if (killed)
        return { -1, output + "\n(killed: still running after " + juce::String (timeoutMilliseconds) + " ms)" };

    return { (int) process.getExitCode(), output };
}
