#pragma once

#include <string>

// Asks a top-level window to close the way a window manager's close button
// does: a WM_DELETE_WINDOW client message.
class X11WindowCloser
{
public:
    X11WindowCloser();
    ~X11WindowCloser();

    bool windowExists (const std::string& title) const;
    bool requestClose (const std::string& title) const;

    X11WindowCloser (const X11WindowCloser&) = delete;
    X11WindowCloser& operator= (const X11WindowCloser&) = delete;

private:
    unsigned long findWindow (const std::string& title) const;

    void* display = nullptr;
};
