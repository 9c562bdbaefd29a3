/*
 * Draws the progress line on standard error, and only when that is a terminal. show redraws only
 * when the file index or the whole-number percent changes, and clear erases the line so the next
 * output starts on a clean line.
 */
#include "apps/RenderProgress.h"

#include <unistd.h>

#include <iostream>

RenderProgress::RenderProgress (int numFiles)
    : files (numFiles)
    , shown (isatty (STDERR_FILENO) != 0)
{
}

void RenderProgress::show (int index, const juce::String& name, juce::int64 done, juce::int64 total)
{
    if (! shown || total <= 0)
        return;

    // Whole percent, rounded down: 512 frames done of 48000 gives 1.
    const auto percent = (int) (100 * done / total);

    if (visible && index == lastIndex && percent == lastPercent)
        return;

    lastIndex = index;
    lastPercent = percent;
    const auto counter = files > 1 ? "[" + juce::String (index + 1) + "/" + juce::String (files) + "] " : juce::String();
    // "\r\033[K" moves back to the start of the line and erases it before the new text.
    std::cerr << ("\r\033[K" + counter + "rendering " + name + " " + juce::String (percent) + " %").toStdString() << std::flush;
    visible = true;
}

void RenderProgress::clear()
{
    if (visible)
        std::cerr << "\r\033[K" << std::flush;

    visible = false;
}
