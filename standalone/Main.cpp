#include "standalone/OndrixStandaloneFilterApp.h"
#include "standalone/StandaloneCommandLine.h"

#include <iostream>

JUCE_CREATE_APPLICATION_DEFINE (juce::OndrixStandaloneFilterApp)

// JUCE's own entry point takes the single-instance lock and sets up the
// message loop before the application sees its arguments; --help and
// --version are answered first, so they work without a display and while
// another Mordyx is playing.
int main (int argc, char* argv[])
{
    if (const auto status = StandaloneCommandLine::answer ({ argv + 1, argv + argc }, std::cout, std::cerr))
        return *status;

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
