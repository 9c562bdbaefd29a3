#include "X11Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
Display* connectionOf (void* display)
{
    return static_cast<Display*> (display);
}

void pause (int milliseconds)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
}

// Windows come and go while the desktop is searched (JUCE drops a stand-in
// window while the application starts): a request about one that has just
// vanished fails, and Xlib's default handler would end the test process for
// it. Such a request simply finds nothing; any other error is reported.
int ignoreVanishedWindows (Display*, XErrorEvent* error)
{
    if (error->error_code != BadWindow && error->error_code != BadDrawable)
        std::fprintf (stderr, "X error %d (request %d)\n", (int) error->error_code, (int) error->request_code);

    return 0;
}
} // namespace

X11Desktop::X11Desktop()
    : display (XOpenDisplay (nullptr))
{
    XSetErrorHandler (ignoreVanishedWindows);
}

X11Desktop::~X11Desktop()
{
    if (display != nullptr)
        XCloseDisplay (connectionOf (display));
}

bool X11Desktop::hasWindowManager() const
{
    auto* connection = connectionOf (display);
    if (connection == nullptr)
        return false;

    const auto check = XInternAtom (connection, "_NET_SUPPORTING_WM_CHECK", False);

    // The window a property names, or None.
    const auto windowNamedBy = [connection, check] (Window holder)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        Window named = None;

        if (XGetWindowProperty (connection, holder, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining, &data) == Success
            && type == XA_WINDOW && count == 1)
            named = *reinterpret_cast<Window*> (data);

        if (data != nullptr)
            XFree (data);

        return named;
    };

    // A window manager that has gone (an earlier test's) leaves the root's
    // property behind, naming a window that no longer exists: only a window
    // that names itself in turn belongs to a running one.
    const auto supporting = windowNamedBy (DefaultRootWindow (connection));
    return supporting != None && windowNamedBy (supporting) == supporting;
}

bool X11Desktop::framesNewWindows() const
{
    auto* connection = connectionOf (display);
    if (connection == nullptr)
        return false;

    // A window manager that has only just claimed the display may not yet
    // handle the windows mapped on it, and one it meets already on screen it
    // leaves where it stands, without moving it below its title bar: it is
    // ready once it frames a window of its own.
    const auto rootWindow = DefaultRootWindow (connection);
    const auto probe = XCreateSimpleWindow (connection, rootWindow, 0, 0, 10, 10, 0, 0, 0);
    XMapWindow (connection, probe);
    XSync (connection, False);

    auto framed = false;

    for (auto attempt = 0; attempt < 50 && ! framed; ++attempt)
    {
        pause (20);
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (connection, probe, &root, &parent, &children, &count) != 0)
            framed = parent != rootWindow;

        if (children != nullptr)
            XFree (children);
    }

    XDestroyWindow (connection, probe);
    XSync (connection, False);
    return framed;
}

// A window manager puts each client window into a frame of its own, so the
// titled window may sit anywhere below the root. Only a window on screen
// counts: JUCE makes (and drops) an unmapped window of the same title before
// it switches to the native title bar, and a close request sent there is
// lost.
unsigned long X11Desktop::findWindow (unsigned long parent, const std::string& title) const
{
    auto* connection = connectionOf (display);
    Window root = 0, grandParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    unsigned long found = 0;

    if (XQueryTree (connection, parent, &root, &grandParent, &children, &count) == 0)
        return 0;

    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        XTextProperty name {};
        if (XGetWMName (connection, children[i], &name) != 0 && name.value != nullptr)
        {
            XWindowAttributes attributes {};
            if (title == std::string (reinterpret_cast<const char*> (name.value), name.nitems)
                && XGetWindowAttributes (connection, children[i], &attributes) != 0
                && attributes.map_state == IsViewable)
                found = children[i];
            XFree (name.value);
        }

        if (found == 0)
            found = findWindow (children[i], title);
    }

    if (children != nullptr)
        XFree (children);

    return found;
}

unsigned long X11Desktop::findWindow (const std::string& title) const
{
    auto* connection = connectionOf (display);
    return connection != nullptr ? findWindow (DefaultRootWindow (connection), title) : 0;
}

bool X11Desktop::windowExists (const std::string& title) const
{
    return findWindow (title) != 0;
}

X11Desktop::Area X11Desktop::clientArea (const std::string& title) const
{
    auto* connection = connectionOf (display);
    const auto window = findWindow (title);

    if (window == 0)
        return {};

    XWindowAttributes attributes {};
    Window child = 0;
    int x = 0, y = 0;

    if (XGetWindowAttributes (connection, window, &attributes) == 0
        || XTranslateCoordinates (connection, window, DefaultRootWindow (connection), 0, 0, &x, &y, &child) == 0)
        return {};

    return { x, y, attributes.width, attributes.height };
}

bool X11Desktop::click (const std::string& title, int x, int y) const
{
    auto* connection = connectionOf (display);
    const auto area = clientArea (title);

    if (area.width <= 0 || x < 0 || y < 0 || x >= area.width || y >= area.height)
        return false;

    XTestFakeMotionEvent (connection, -1, area.x + x, area.y + y, CurrentTime);
    XFlush (connection);
    pause (150);
    XTestFakeButtonEvent (connection, 1, True, CurrentTime);
    XFlush (connection);
    pause (80);
    XTestFakeButtonEvent (connection, 1, False, CurrentTime);
    XFlush (connection);
    pause (150);
    return true;
}

bool X11Desktop::pressKeys (const std::vector<std::string>& keyNames) const
{
    auto* connection = connectionOf (display);

    if (connection == nullptr)
        return false;

    for (const auto& name : keyNames)
    {
        const auto keycode = XKeysymToKeycode (connection, XStringToKeysym (name.c_str()));

        if (keycode == 0)
            return false;

        XTestFakeKeyEvent (connection, keycode, True, CurrentTime);
        XFlush (connection);
        pause (30);
        XTestFakeKeyEvent (connection, keycode, False, CurrentTime);
        XFlush (connection);
        pause (30);
    }

    pause (150);
    return true;
}

bool X11Desktop::drag (const std::string& title, int x0, int y0, int x1, int y1) const
{
    auto* connection = connectionOf (display);
    const auto area = clientArea (title);
    const auto inside = [&area] (int x, int y)
    { return x >= 0 && y >= 0 && x < area.width && y < area.height; };

    if (area.width <= 0 || ! inside (x0, y0) || ! inside (x1, y1))
        return false;

    XTestFakeMotionEvent (connection, -1, area.x + x0, area.y + y0, CurrentTime);
    XFlush (connection);
    pause (150);
    XTestFakeButtonEvent (connection, 1, True, CurrentTime);
    XFlush (connection);
    pause (80);

    constexpr int steps = 20;

    for (int step = 1; step <= steps; ++step)
    {
        XTestFakeMotionEvent (connection, -1, area.x + x0 + (x1 - x0) * step / steps, area.y + y0 + (y1 - y0) * step / steps, CurrentTime);
        XFlush (connection);
        pause (20);
    }

    XTestFakeButtonEvent (connection, 1, False, CurrentTime);
    XFlush (connection);
    pause (150);
    return true;
}

std::vector<std::uint32_t> X11Desktop::capture (const std::string& title, int x, int y, int width, int height) const
{
    auto* connection = connectionOf (display);
    const auto area = clientArea (title);

    if (area.width <= 0 || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > area.width || y + height > area.height)
        return {};

    auto* image = XGetImage (connection, DefaultRootWindow (connection), area.x + x, area.y + y, (unsigned int) width,
                             (unsigned int) height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};

    std::vector<std::uint32_t> pixels;
    pixels.reserve ((size_t) (width * height));

    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back ((std::uint32_t) XGetPixel (image, column, row) & 0xffffffu);

    XDestroyImage (image);
    return pixels;
}

bool X11Desktop::requestClose (const std::string& title) const
{
    auto* connection = connectionOf (display);
    const auto window = findWindow (title);

    if (window == 0)
        return false;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (connection, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;

    XSendEvent (connection, window, False, NoEventMask, &event);
    XFlush (connection);
    return true;
}
