/*
 * Opens a connection to the X display at construction and closes it at destruction, then uses the
 * XTest extension to fake pointer motion and left-button presses, and reads screen pixels back
 * from the root window. The connection is held as an untyped pointer, and each method casts it
 * back to a Display. Every input method calls XSync before it returns, so the X server has handled
 * the events before the caller acts on them, for example before a capture.
 */
#include "plugins/ScreenClicker.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

// XOpenDisplay with no name uses the DISPLAY environment variable; it yields null when no server
// answers, which every method checks and isOpen reports.
ScreenClicker::ScreenClicker()
    : display (XOpenDisplay (nullptr))
{
}

ScreenClicker::~ScreenClicker()
{
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}

bool ScreenClicker::moveTo (int x, int y) const
{
    auto* connection = static_cast<Display*> (display);

    if (connection == nullptr)
        return false;

    // Screen -1 means the screen the pointer is on, and the coordinates are absolute on that
    // screen.
    XTestFakeMotionEvent (connection, -1, x, y, CurrentTime);
    XSync (connection, False);
    return true;
}

bool ScreenClicker::click (int x, int y) const
{
    auto* connection = static_cast<Display*> (display);

    // moveTo does the null check, so the connection is known to be open past this line.
    if (! moveTo (x, y))
        return false;

    // Button 1 is the left button; it is pressed and released at the same point.
    XTestFakeButtonEvent (connection, 1, True, CurrentTime);
    XTestFakeButtonEvent (connection, 1, False, CurrentTime);
    XSync (connection, False);
    return true;
}

bool ScreenClicker::drag (juce::Point<int> from, juce::Point<int> to) const
{
    auto* connection = static_cast<Display*> (display);

    if (! moveTo (from.x, from.y))
        return false;

    XTestFakeButtonEvent (connection, 1, True, CurrentTime);
    // Syncing after the press makes the window under the pointer see the button go down before any
    // motion arrives.
    XSync (connection, False);
    constexpr auto steps = 30;

    for (auto step = 1; step <= steps; ++step)
    {
        // Multiplying before dividing keeps integer precision: from (0,0) to (300,90), step 10
        // gives (3000,900)/30 = (100,30), and step 30 lands exactly on the end point.
        const auto point = from + (to - from) * step / steps;
        moveTo (point.x, point.y);
        // Thirty steps of 10 ms make a drag of about 300 ms, giving the receiving window time to
        // handle each motion.
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    XTestFakeButtonEvent (connection, 1, False, CurrentTime);
    XSync (connection, False);
    return true;
}

std::vector<std::uint32_t> ScreenClicker::capture (juce::Rectangle<int> area) const
{
    auto* connection = static_cast<Display*> (display);

    if (connection == nullptr || area.isEmpty())
        return {};

    // Reading the root window captures whatever window covers the area, so the area is in screen
    // coordinates.
    auto* image = XGetImage (connection, DefaultRootWindow (connection), area.getX(), area.getY(),
                             (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    std::vector<std::uint32_t> pixels;
    pixels.reserve ((size_t) area.getWidth() * (size_t) area.getHeight());

    for (auto y = 0; y < area.getHeight(); ++y)
        for (auto x = 0; x < area.getWidth(); ++x)
            pixels.push_back ((std::uint32_t) (XGetPixel (image, x, y) & 0xffffff));

    XDestroyImage (image);
    return pixels;
}
