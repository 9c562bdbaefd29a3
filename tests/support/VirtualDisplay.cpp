/*
 * Opens the default X display and, if one answers, interns each window manager atom JUCE uses,
 * then keeps that connection until destruction. With no display, nothing is held and the
 * destructor does nothing.
 */
#include "support/VirtualDisplay.h"

#include <X11/Xlib.h>

#include <initializer_list>

ScopedVirtualDisplay::ScopedVirtualDisplay()
{
    auto* connection = XOpenDisplay (nullptr);

    if (connection == nullptr)
        return;

    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                              "_NET_WM_PING", "_NET_WM_USER_TIME", "_NET_ACTIVE_WINDOW", "_NET_WM_PID",
                              "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        XInternAtom (connection, name, False);

    // Waits until the server has handled every intern request before the constructor returns.
    XSync (connection, False);
    display = connection;
}

ScopedVirtualDisplay::~ScopedVirtualDisplay()
{
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}
