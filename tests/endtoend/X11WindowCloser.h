#pragma once

#include <optional>
#include <string>
#include <utility>

// Finds top-level windows by title, with or without a window manager, and asks
// one to close the way a window manager's close button does: a
// WM_DELETE_WINDOW client message.
class X11WindowCloser
{
public:
    X11WindowCloser();
    ~X11WindowCloser();

    bool windowExists (const std::string& title) const;
    bool requestClose (const std::string& title) const;

    // Whether a window manager has taken over the screen.
    bool windowManagerRunning() const;

    // Where the window's own area (inside any frame) is on the screen.
    std::optional<std::pair<int, int>> screenPosition (const std::string& title) const;

    X11WindowCloser (const X11WindowCloser&) = delete;
    X11WindowCloser& operator= (const X11WindowCloser&) = delete;

private:
    unsigned long findWindow (const std::string& title) const;

    void* display = nullptr;
};
