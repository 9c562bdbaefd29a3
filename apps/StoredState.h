#pragma once

#include <juce_core/juce_core.h>

// The processor's state blob, taken from a file that holds it: the
// application's settings file (its "filterState" value) or a blob as
// mordyx-render --save-state writes it.
class StoredState
{
public:
    // On failure returns false and sets error to one line.
    static bool load (const juce::File& file, juce::MemoryBlock& blob, juce::String& error);

    // The processor ignores a blob it cannot use without a word, so one is
    // checked before it is handed over: it must hold the parameters' XML.
    static bool isUsable (const juce::MemoryBlock& blob);

    static bool save (const juce::File& file, const juce::MemoryBlock& blob);
};
