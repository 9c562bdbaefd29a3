#pragma once

#include "devices/OndrixListBox.h"

// A kit list whose rows each carry a tick box in a first column as wide as a
// row is high. A click on that column, a double-click anywhere on a row or
// the return key flips the row; a click elsewhere only selects it. The
// derived list says what a row is and what flipping it does.
class TickListBox : public OndrixListBox,
                    protected juce::ListBoxModel
{
public:
    TickListBox();

    virtual void flipEnablement (int row) = 0;

protected:
    // Draws the row's tick box, right-aligned in the tick column and
    // vertically centred; returns the column's width.
    int drawTickBox (juce::Graphics& g, int height, bool ticked);

private:
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& event) override;
    void returnKeyPressed (int row) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TickListBox)
};
