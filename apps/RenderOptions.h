#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

// The renderer's command line: IN.wav OUT.wav, parameter values by ID in
// their own units, and the block size.
struct RenderOptions
{
    juce::File input;
    juce::File output;
    std::vector<std::pair<juce::String, float>> parameters;
    int blockSize = 512;

    // Parses argv; on failure returns nothing and sets error to one line.
    static std::optional<RenderOptions> parse (const juce::StringArray& arguments, juce::String& error);

    static juce::String usage();
};
