#pragma once

#include <juce_core/juce_core.h>

// What a command-line program printed and how it ended.
struct ProgramResult
{
    int exitCode;
    juce::String output;
};

// A program still running after the time limit is killed and reported with
// exit code -1.
ProgramResult runProgram (const juce::StringArray& command,
                          int streams = juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr,
                          int timeoutMilliseconds = 60000);
