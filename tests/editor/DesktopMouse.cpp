#include "DesktopMouse.h"

DesktopMouse::DesktopMouse (juce::Component& c)
    : content (c)
{
    // Clear of the virtual screen's centre, where the X pointer rests, so no
    // real pointer event interferes.
    content.setTopLeftPosition (20, 20);
    content.addToDesktop (0);
    content.setVisible (true);
}

DesktopMouse::~DesktopMouse()
{
    send ({ -10.0f, -10.0f }, {});
    content.removeFromDesktop();
}

void DesktopMouse::send (juce::Point<float> position, juce::ModifierKeys buttons)
{
    // Successive events 10 ms apart: close enough for a double-click, and
    // never out of order.
    time += 10;

    if (auto* peer = content.getPeer())
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
}

void DesktopMouse::moveTo (juce::Point<float> position) { send (position, {}); }
void DesktopMouse::press (juce::Point<float> position) { send (position, juce::ModifierKeys::leftButtonModifier); }
void DesktopMouse::dragTo (juce::Point<float> position) { send (position, juce::ModifierKeys::leftButtonModifier); }
void DesktopMouse::release (juce::Point<float> position) { send (position, {}); }

void DesktopMouse::click (juce::Point<float> position)
{
    // Long after any earlier click, so this one starts a new click count.
    time += 1000;
    moveTo (position);
    press (position);
    release (position);
}

void DesktopMouse::doubleClick (juce::Point<float> position)
{
    click (position);
    press (position);
    release (position);
}
