#include <X11/Xlib.h>

namespace
{
// JUCE looks up the window-manager atoms but never creates them, and an X
// server without a window manager (Xvfb in the tests) has none: the first
// real window then sends WM_PROTOCOLS as atom 0 and X ends the process.
// Creating them before JUCE connects lets the tests open alerts and windows.
// The connection stays open, as a server left without clients resets and
// forgets its atoms.
struct WindowManagerAtoms
{
    WindowManagerAtoms()
    {
        display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return;

        const char* names[] = { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                "_NET_WM_STATE_HIDDEN" };

        for (const auto* name : names)
            XInternAtom (display, name, False);

        XSync (display, False);
    }

    Display* display = nullptr;
};

const WindowManagerAtoms windowManagerAtoms;
} // namespace
