/*
 * Starts jackd with the dummy driver under a private name, and points this process's JACK clients
 * at it through JACK_DEFAULT_SERVER. The destructor puts the variable back the way it was. The
 * constructor forks and execs the server; waitUntilReady polls JACK until its "system" ports
 * appear; the destructor terminates and reaps the child. pid is the shared state: -1 when no child
 * was started or it has been seen to exit, positive while one may be running.
 */
#include "JackServer.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
// Only absolute PATH entries are tried, and the first existing file wins. The result is empty when
// no entry holds the program.
juce::String findOnPath (const juce::String& program)
{
    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
    {
        const auto candidate = juce::File::isAbsolutePath (folder) ? juce::File (folder).getChildFile (program) : juce::File();

        if (candidate.existsAsFile())
            return candidate.getFullPathName();
    }

    return {};
}
} // namespace

JackServer::JackServer (const juce::String& serverName, int sampleRate, int bufferSize)
    : name (serverName)
    , previousServer (juce::SystemStats::getEnvironmentVariable ("JACK_DEFAULT_SERVER", {}))
    , hadPreviousServer (std::getenv ("JACK_DEFAULT_SERVER") != nullptr)
{
    // Every JACK client this process opens from now on talks to this server.
    setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);

    const auto jackd = findOnPath ("jackd");

    // The variable is already set even when jackd is missing, and the destructor restores it in
    // that case too.
    if (jackd.isEmpty())
        return;

    // Everything the child needs is prepared before fork: between fork and
    // exec a multi-threaded process may only make plain system calls.
    juce::StringArray arguments { jackd, "--no-realtime", "-n", name, "-d", "dummy",
                                  "-r", juce::String (sampleRate), "-p", juce::String (bufferSize) };
    // The pointers point into arguments, which stays alive in this scope until execve replaces the
    // child's image.
    std::vector<char*> argv;

    for (auto& a : arguments)
        argv.push_back (const_cast<char*> (a.toRawUTF8()));

    // execve needs a null pointer to end both argv and envp.
    argv.push_back (nullptr);

    juce::StringArray environment;

    // The environment is copied because execve receives an explicit environment rather than
    // inheriting this one.
    for (auto** e = environ; *e != nullptr; ++e)
        environment.add (*e);

    // Without this, jackd first asks the session bus for the sound card.
    environment.add ("JACK_NO_AUDIO_RESERVATION=1");
    std::vector<char*> envp;

    for (auto& e : environment)
        envp.push_back (const_cast<char*> (e.toRawUTF8()));

    envp.push_back (nullptr);

    // The parent's pid is taken before fork so the child can detect that its parent has already
    // gone.
    const auto parent = getpid();
    pid = fork();

    if (pid == 0)
    {
        // Asks the kernel to send the server SIGTERM when its parent dies.
        prctl (PR_SET_PDEATHSIG, SIGTERM);

        // If the parent died before prctl ran, the signal will never come, so the child exits
        // instead.
        if (getppid() != parent)
            _exit (1);

        // jackd's input and output go to /dev/null, keeping its messages out of the test output.
        const auto devNull = open ("/dev/null", O_RDWR);
        dup2 (devNull, STDIN_FILENO);
        dup2 (devNull, STDOUT_FILENO);
        dup2 (devNull, STDERR_FILENO);

        execve (argv[0], argv.data(), envp.data());
        // execve returns only on failure; _exit leaves without running the copied process's exit
        // handlers.
        _exit (127);
    }
}

JackServer::~JackServer()
{
    if (pid > 0)
    {
        // The blocking wait makes sure the server is gone before the variable is restored and
        // another test starts.
        kill (pid, SIGTERM);
        waitpid (pid, nullptr, 0);
    }

    if (hadPreviousServer)
        setenv ("JACK_DEFAULT_SERVER", previousServer.toRawUTF8(), 1);
    else
        unsetenv ("JACK_DEFAULT_SERVER");
}

bool JackServer::waitUntilReady()
{
    if (pid <= 0)
        return false;

    // 100 attempts with 100 ms sleeps wait about ten seconds plus scan time.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // Each attempt builds and scans a new JACK type, so its device list reflects the server's
        // current state.
        std::unique_ptr<juce::AudioIODeviceType> jack (juce::AudioIODeviceType::createAudioIODeviceType_JACK());
        jack->scanForDevices();

        if (jack->getDeviceNames (false).contains ("system"))
            return true;

        // WNOHANG gives 0 while the child runs. Any other result means it exited or cannot be
        // waited on, and pid becomes -1 so the destructor sends no signal.
        if (waitpid (pid, nullptr, WNOHANG) != 0)
        {
            pid = -1;
            return false;
        }

        juce::Thread::sleep (100);
    }

    return false;
}
