#pragma once

// A bare X server without a window manager has never heard of the window
// manager's atoms, and JUCE reads and writes properties under them as soon as
// a window is placed. This interns them and holds a connection open meanwhile:
// an X server forgets its atoms when its last client disconnects.
class ScopedVirtualDisplay
{
public:
    ScopedVirtualDisplay();
    ~ScopedVirtualDisplay();

    ScopedVirtualDisplay (const ScopedVirtualDisplay&) = delete;
    ScopedVirtualDisplay& operator= (const ScopedVirtualDisplay&) = delete;

private:
    void* display = nullptr;
};
