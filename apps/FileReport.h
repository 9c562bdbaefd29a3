#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// What rendering one file has to say, held back until it is that file's turn:
// text for standard output and for standard error, in the order it was said.
class FileReport
{
public:
    // Whole lines, each ending in a newline.
    void addToOutput (const juce::String& lines);
    void addToErrors (const juce::String& lines);

    // Each stretch for one stream goes out in a single write, so that lines
    // from other threads (the tone stack's) fall between whole lines.
    void print() const;

private:
    void add (bool toErrors, const juce::String& lines);

    struct Piece
    {
        bool toErrors;
        std::string text;
    };

    std::vector<Piece> pieces;
};
