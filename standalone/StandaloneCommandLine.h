#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The application's own command line. Desktops start it without arguments;
// from a terminal it answers --help and --version like any other program,
// before JUCE starts: no window, no audio device, no single-instance lock.
class StandaloneCommandLine
{
public:
    // The exit status when the arguments are answered here (help, version or
    // a mistake), nothing when the application should start.
    static std::optional<int> answer (const std::vector<std::string>& arguments,
                                      std::ostream& out,
                                      std::ostream& err);

private:
    static std::string help();
};
