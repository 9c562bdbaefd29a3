/*
 * Decides, before the application starts, whether the command line is answered by printing help,
 * by printing the version or by reporting an error, and returns the exit status for those cases.
 * Otherwise it leaves the arguments to the application.
 */
#include "standalone/StandaloneCommandLine.h"

std::optional<int> StandaloneCommandLine::answer (const std::vector<std::string>& arguments,
                                                  std::ostream& out,
                                                  std::ostream& err)
{
    if (arguments.empty())
        return std::nullopt;

    const auto isHelp = [] (const std::string& argument)
    { return argument == "--help" || argument == "-h"; };

    // A mistyped option must not open the window as if nothing had been asked.
    for (const auto& argument : arguments)
    {
        // Every argument is checked first, so {"--help", "-x"} exits with 2 and names -x rather
        // than printing help.
        if (! isHelp (argument) && argument != "--version")
        {
            err << "mordyx: unknown argument '" << argument << "'; see mordyx --help\n";
            return 2;
        }
    }

    // Two known options, such as --help with --version, are refused with status 2 as well.
    if (arguments.size() > 1)
    {
        err << "mordyx: one option at a time; see mordyx --help\n";
        return 2;
    }

    // With a single valid option left, anything that is not help is --version.
    if (isHelp (arguments.front()))
        out << help();
    else
        out << "mordyx " << MORDYX_VERSION << "\n";

    return 0;
}

std::string StandaloneCommandLine::help()
{
    return "usage: mordyx [--help | --version]\n"
           "\n"
           "Mordyx, a high-gain guitar-amplifier simulator. Without arguments it opens\n"
           "its window and plays through the audio device chosen in its settings.\n"
           "\n"
           "  -h, --help   show this text and exit\n"
           "  --version    show the version and exit\n"
           "\n"
           "Settings: ~/.Mordyx/Mordyx.settings\n"
           "Presets:  ~/.local/share/Mordyx/Presets ($XDG_DATA_HOME/Mordyx/Presets)\n"
           "Re-amping recorded tracks offline: mordyx-render --help\n";
}
