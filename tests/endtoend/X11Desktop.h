#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a user does on an X display: finds a top-level window by its title,
// clicks into it and asks it to close, whether or not a window manager has
// framed it.
class X11Desktop
{
public:
    struct Area
    {
        int x = 0, y = 0, width = 0, height = 0;
    };

    X11Desktop();
    ~X11Desktop();

    bool hasWindowManager() const;
    // Whether the window manager puts a newly mapped window into a frame.
    bool framesNewWindows() const;
    bool windowExists (const std::string& title) const;

    // The window's inside, without any frame, in screen coordinates; an
    // empty area when there is no such window.
    Area clientArea (const std::string& title) const;

    // Moves the pointer to (x, y) inside the window and clicks the left
    // button there, as a hand on the mouse would.
    bool click (const std::string& title, int x, int y) const;

    // Presses the left button at (x0, y0) inside the window, moves the
    // pointer to (x1, y1) in small steps and lets go there.
    bool drag (const std::string& title, int x0, int y0, int x1, int y1) const;

    // What the screen shows of the window's inside, row by row, as 0xRRGGBB;
    // empty when the area does not lie inside the window.
    std::vector<std::uint32_t> capture (const std::string& title, int x, int y, int width, int height) const;

    // Presses and lets go of each key in turn, as a hand on the keyboard
    // would, into whichever window has the keyboard focus. Keys are X key
    // names ("e", "space", "Return", "Up").
    bool pressKeys (const std::vector<std::string>& keyNames) const;

    // A close request as the window manager's close button sends it.
    bool requestClose (const std::string& title) const;

    X11Desktop (const X11Desktop&) = delete;
    X11Desktop& operator= (const X11Desktop&) = delete;

private:
    unsigned long findWindow (unsigned long parent, const std::string& title) const;
    unsigned long findWindow (const std::string& title) const;

    void* display = nullptr;
};
