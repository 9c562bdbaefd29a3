/*
 * Runs the built executable once for each case below, with a fresh empty home folder and no
 * display, and checks the exit code, the start of each output stream and that the home folder
 * stays empty. Each case starts the program twice, first capturing only standard output and then
 * only standard error, so each stream is compared on its own. SetUp and TearDown give every case
 * its own folder.
 */
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct CommandLineCase
{
    std::vector<const char*> arguments;
    int exitCode;
    const char* outputStart;
    const char* errorStart;
};

// Lets gtest show a failing case as the command line it ran.
void PrintTo (const CommandLineCase& c, std::ostream* os)
{
    *os << "mordyx";
    for (const auto* argument : c.arguments)
        *os << ' ' << argument;
}

class StandaloneCommandLine : public testing::TestWithParam<CommandLineCase>
{
protected:
    void SetUp() override
    {
        home = juce::File::createTempFile ("mordyx-home");
        ASSERT_TRUE (home.createDirectory());
    }

    void TearDown() override { home.deleteRecursively(); }

    // The application as a terminal starts it, but with no display to open a
    // window on and a home folder of its own to show whether it kept anything.
    ProgramResult run (int streams) const
    {
        // With the XDG folder variables unset, the standard data and config locations fall back
        // under HOME, so anything the program saves lands in the temporary home.
        juce::StringArray command { "env", "-u", "DISPLAY", "-u", "XDG_DATA_HOME", "-u", "XDG_CONFIG_HOME",
                                    "HOME=" + home.getFullPathName(), MORDYX_EXECUTABLE };
        for (const auto* argument : GetParam().arguments)
            command.add (argument);
        return runProgram (command, streams, 20000);
    }

    juce::File home;
};

TEST_P (StandaloneCommandLine, AnswersInTheTerminalWithoutStartingTheApplication)
{
    const auto& expected = GetParam();

    const auto output = run (juce::ChildProcess::wantStdOut);
    const auto error = run (juce::ChildProcess::wantStdErr);

    EXPECT_EQ (output.exitCode, expected.exitCode);
    EXPECT_EQ (error.exitCode, expected.exitCode);
    EXPECT_TRUE (output.output.startsWith (expected.outputStart)) << output.output;
    EXPECT_TRUE (error.output.startsWith (expected.errorStart)) << error.output;
    // A recursive search: any file or folder found means the program kept something.
    const auto kept = home.findChildFiles (juce::File::findFilesAndDirectories, true);
    // The streamed message, and so getFirst, is evaluated only when the expectation fails.
    EXPECT_TRUE (kept.isEmpty()) << "written: " << kept.getFirst().getFullPathName();
}

// Kept in a named string so the c_str pointer stored in the case below stays valid.
const std::string versionLine = std::string ("mordyx ") + MORDYX_VERSION + "\n";

INSTANTIATE_TEST_SUITE_P (
    Options,
    StandaloneCommandLine,
    testing::Values (
        CommandLineCase { { "--version" }, 0, versionLine.c_str(), "" },
        CommandLineCase { { "--help" }, 0, "usage: mordyx [--help | --version]\n", "" },
        CommandLineCase { { "-h" }, 0, "usage: mordyx [--help | --version]\n", "" },
        CommandLineCase { { "--verison" }, 2, "", "mordyx: unknown argument '--verison'" },
        CommandLineCase { { "--help", "--version" }, 2, "", "mordyx: one option at a time" }));
} // namespace
