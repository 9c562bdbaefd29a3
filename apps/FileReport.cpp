/*
 * Buffers text as runs of consecutive additions to the same stream, and print replays the runs in
 * order, flushing after each.
 */
#include "apps/FileReport.h"

#include <iostream>

void FileReport::addToOutput (const juce::String& lines)
{
    add (false, lines);
}

void FileReport::addToErrors (const juce::String& lines)
{
    add (true, lines);
}

void FileReport::add (bool toErrors, const juce::String& lines)
{
    // A new piece starts only when the stream changes.
    if (pieces.empty() || pieces.back().toErrors != toErrors)
        pieces.push_back ({ toErrors, {} });

    pieces.back().text += lines.toStdString();
}

void FileReport::print() const
{
    for (const auto& piece : pieces)
        (piece.toErrors ? std::cerr : std::cout) << piece.text << std::flush;
}
