#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// The test's X display as a user meets it: the pointer moved to a point of the
// screen and a click there, into whichever window (the host's or a plug-in's
// embedded one) lies there, and what the screen shows of an area.
class ScreenClicker
{
public:
    ScreenClicker();
    ~ScreenClicker();

    bool isOpen() const { return display != nullptr; }

    // Moves the pointer there without clicking.
    bool moveTo (int x, int y) const;

    bool click (int x, int y) const;

    // Presses the left button at the first point, moves to the second in
    // small steps, as a hand does, and lets go there.
    bool drag (juce::Point<int> from, juce::Point<int> to) const;

    // The area's pixels, row by row, as 0xRRGGBB; empty when it cannot be read.
    std::vector<std::uint32_t> capture (juce::Rectangle<int> area) const;

    ScreenClicker (const ScreenClicker&) = delete;
    ScreenClicker& operator= (const ScreenClicker&) = delete;

private:
    void* display = nullptr;
};
