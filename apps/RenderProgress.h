#pragma once

#include <juce_core/juce_core.h>

// One line on a terminal for the whole run, rewritten in place: the earliest
// file not yet rendered and how far it has come. Only the thread that prints
// the reports draws it, so it never lands inside another line.
class RenderProgress
{
public:
    explicit RenderProgress (int numFiles);

    void show (int index, const juce::String& name, juce::int64 done, juce::int64 total);

    // Makes room for a line of its own, before any other output.
    void clear();

private:
    int files;
    bool shown;
    int lastIndex = -1;
    int lastPercent = -1;
    bool visible = false;
};
