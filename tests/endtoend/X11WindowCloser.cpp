/*
 * Opens its own connection to the default X display, finds a window by its exact WM_NAME through a
 * depth-first walk down from the root, and then either reports where that window's inside sits on
 * screen or sends it a WM_DELETE_WINDOW client message. Every lookup goes through findWindow, so
 * when the display could not be opened each query answers false or nothing rather than touching a
 * null connection. The search takes the first window with the title, whether mapped or not.
 */
#include "X11WindowCloser.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

X11WindowCloser::X11WindowCloser()
    : display (XOpenDisplay (nullptr))
{
}

X11WindowCloser::~X11WindowCloser()
{
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}

namespace
{
// Depth first, because a window manager puts each client window inside a
// frame of its own.
Window findNamed (Display* connection, Window parentWindow, const std::string& title)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;

    if (XQueryTree (connection, parentWindow, &root, &parent, &children, &count) == 0)
        return 0;

    // Each child's name is checked, then its whole subtree, before the next sibling; the loop
    // stops at the first match in that order.
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        XTextProperty name {};
        if (XGetWMName (connection, children[i], &name) != 0 && name.value != nullptr)
        {
            if (title == std::string (reinterpret_cast<const char*> (name.value), name.nitems))
                found = children[i];
            XFree (name.value);
        }

        if (found == 0)
            found = findNamed (connection, children[i], title);
    }

    // XQueryTree may leave the list null when a window has no children.
    if (children != nullptr)
        XFree (children);

    return found;
}
} // namespace

unsigned long X11WindowCloser::findWindow (const std::string& title) const
{
    auto* connection = static_cast<Display*> (display);
    return connection != nullptr ? findNamed (connection, DefaultRootWindow (connection), title) : 0;
}

bool X11WindowCloser::windowManagerRunning() const
{
    auto* connection = static_cast<Display*> (display);
    // A window manager claims the WM_S0 selection to manage screen 0; only that screen is checked
    // here.
    return connection != nullptr && XGetSelectionOwner (connection, XInternAtom (connection, "WM_S0", False)) != None;
}

std::optional<std::pair<int, int>> X11WindowCloser::screenPosition (const std::string& title) const
{
    auto* connection = static_cast<Display*> (display);
    const auto window = findWindow (title);
    int x = 0, y = 0;
    Window child = 0;

    // Translating the window's own origin to root coordinates gives the top-left of its inside,
    // whether or not a frame surrounds it.
    if (window == 0 || ! XTranslateCoordinates (connection, window, DefaultRootWindow (connection), 0, 0, &x, &y, &child))
        return std::nullopt;

    return std::pair { x, y };
}

bool X11WindowCloser::windowExists (const std::string& title) const
{
    return findWindow (title) != 0;
}

bool X11WindowCloser::requestClose (const std::string& title) const
{
    auto* connection = static_cast<Display*> (display);
    const auto window = findWindow (title);

    if (window == 0)
        return false;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (connection, "WM_PROTOCOLS", False);
    // This format and first data word are what the window's owner reads as a delete request;
    // NoEventMask delivers it to that owner alone. XFlush sends it before returning, so true means
    // sent, not acted on.
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (connection, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;

    XSendEvent (connection, window, False, NoEventMask, &event);
    XFlush (connection);
    return true;
}
