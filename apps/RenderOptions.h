#pragma once

#include "apps/SoundFile.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

// The renderer's command line: IN OUT, or IN... --out-dir DIR; the settings
// from a state file, then a preset, then parameter values by ID in their own units; the
// output's encoding, the block size, how many files to render at once, and whether to
// time the processing.
struct RenderOptions
{
    enum class Action
    {
        render,
        showHelp,
        showVersion,
        listPresets
    };

    Action action = Action::render;
    std::vector<juce::File> inputs;
    juce::File output;
    juce::File outputFolder;
    juce::File stateFile;
    juce::File saveStateFile;
    juce::String preset; // a preset's name or file, applied after the state
    std::vector<std::pair<juce::String, float>> parameters;
    SoundFile::Encoding encoding = SoundFile::Encoding::pcm24;
    int blockSize = 512;
    int jobs = defaultJobs();
    bool timing = false;
    juce::File blockTimesFile;

    bool isBatch() const { return outputFolder != juce::File(); }

    // One file per core: each render keeps a core busy and shares nothing.
    static int defaultJobs();

    // Parses argv; on failure returns nothing and sets error to one line.
    static std::optional<RenderOptions> parse (const juce::StringArray& arguments, juce::String& error);

    static juce::String help();

    // The option that sets a parameter, "--gate" for "gate-on".
    static juce::String optionFor (const juce::String& parameterId);
};
