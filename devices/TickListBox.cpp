/*
 * Draws the tick column and turns clicks, double-clicks and the return key into flipEnablement
 * calls. The derived class attaches itself as the model.
 */
#include "devices/TickListBox.h"

TickListBox::TickListBox()
    : OndrixListBox ({}, nullptr)
{
}

int TickListBox::drawTickBox (juce::Graphics& g, int height, bool ticked)
{
    const auto h = (float) height;
    // The box is three quarters of the row height. At height 20 it is 15 wide, placed at x 5 and y
    // 2.5 when the row height is also 20.
    const auto tickW = 0.75f * h;
    const auto x = getRowHeight();

    getLookAndFeel().drawTickBox (g, *this, (float) x - tickW, (h - tickW) * 0.5f, tickW, tickW, ticked, true, true, false);
    return x;
}

void TickListBox::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    // The row is selected before it is flipped, so a click on the tick also moves the selection.
    selectRow (row);

    // Only a click on the tick column toggles; elsewhere it just selects.
    if (event.x < getRowHeight())
        flipEnablement (row);
}

void TickListBox::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    flipEnablement (row);
}

void TickListBox::returnKeyPressed (int row)
{
    flipEnablement (row);
}
