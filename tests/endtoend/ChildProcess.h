#pragma once

#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

// A process started with its own environment and process group, its output
// sent to a log file; whatever it started is killed when this goes away.
class ChildProcess
{
public:
    ChildProcess (const std::vector<std::string>& arguments,
                  const std::map<std::string, std::string>& extraEnvironment,
                  const std::string& logFile);
    ~ChildProcess();

    bool isRunning();

    // Waits for the process to end; returns its exit code, or -1 when it was
    // killed by a signal or did not end in time.
    int waitForExit (int timeoutMilliseconds);

    void terminate();

    // Sends a signal to the process alone, not to what it started.
    bool sendSignal (int signal);

    ChildProcess (const ChildProcess&) = delete;
    ChildProcess& operator= (const ChildProcess&) = delete;

private:
    pid_t pid = -1;
    bool exited = false;
    int exitCode = -1;
};
