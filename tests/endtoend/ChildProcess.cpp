/*
 * Runs a command as a child process in a process group of its own, with its stdout and stderr
 * appended to a log file. The constructor forks, and the child sets itself up and then execs.
 * isRunning reaps the child without blocking and records its exit code once. waitForExit polls
 * isRunning until a deadline. terminate, also run by the destructor, sends SIGTERM to the whole
 * group and then SIGKILL.
 */
#include "ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ChildProcess::ChildProcess (const std::vector<std::string>& arguments,
                            const std::map<std::string, std::string>& extraEnvironment,
                            const std::string& logFile)
{
    const auto parent = getpid();
    pid = fork();

    // Both sides set the group, so that a terminate() straight after the
    // fork already reaches the child's whole group.
    if (pid != 0)
    {
        if (pid > 0)
            setpgid (pid, pid);

        return;
    }

    setpgid (0, 0);

    // A test that crashes or is killed never reaches terminate(); the
    // children must not outlive it all the same.
    prctl (PR_SET_PDEATHSIG, SIGTERM);
    // The parent may already have died before prctl took effect; in that case no signal would ever
    // come, so the child leaves at once.
    if (getppid() != parent)
        _exit (127);

    const auto log = open (logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0)
    {
        dup2 (log, STDOUT_FILENO);
        dup2 (log, STDERR_FILENO);
        close (log);
    }

    for (const auto& [name, value] : extraEnvironment)
        setenv (name.c_str(), value.c_str(), 1);

    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));
    argv.push_back (nullptr);

    execvp (argv[0], argv.data());
    // Reached only when execvp fails; 127 is the exit code shells use for a command that could not
    // be run.
    _exit (127);
}

ChildProcess::~ChildProcess()
{
    terminate();
}

bool ChildProcess::isRunning()
{
    if (pid <= 0 || exited)
        return false;

    int status = 0;
    if (waitpid (pid, &status, WNOHANG) == pid)
    {
        exited = true;
        // A child ended by a signal is recorded as -1.
        exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        return false;
    }

    return true;
}

int ChildProcess::waitForExit (int timeoutMilliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMilliseconds);

    while (isRunning())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return -1;

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    return exitCode;
}

void ChildProcess::terminate()
{
    if (! isRunning())
        return;

    // A negative pid sends the signal to every process in the child's group.
    kill (-pid, SIGTERM);

    if (waitForExit (3000) == -1 && isRunning())
    {
        kill (-pid, SIGKILL);
        waitForExit (3000);
    }
}

bool ChildProcess::sendSignal (int signal)
{
    // Unlike terminate, this reaches only the child itself, not its group.
    return isRunning() && kill (pid, signal) == 0;
}
