#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Puts a component in a window of its own and drives it with mouse events
// through the window's peer, the way the windowing system delivers them, so
// JUCE's own mouse state (hover, button down, double-clicks) is real.
class DesktopMouse
{
public:
    explicit DesktopMouse (juce::Component& content);
    ~DesktopMouse();

    void moveTo (juce::Point<float> position);
    void press (juce::Point<float> position);
    void dragTo (juce::Point<float> position);
    void release (juce::Point<float> position);
    void click (juce::Point<float> position);
    void doubleClick (juce::Point<float> position);

private:
    void send (juce::Point<float> position, juce::ModifierKeys buttons);

    juce::Component& content;
    juce::int64 time = juce::Time::currentTimeMillis();

    JUCE_DECLARE_NON_COPYABLE (DesktopMouse)
};
