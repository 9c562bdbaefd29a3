#include "devices/OndrixListBox.h"

OndrixListBox::OndrixListBox (const juce::String& componentName, juce::ListBoxModel* model)
    : FloatPrecisionListBox (componentName, model)
{
    // JUCE fills the rows' viewport with this colour whenever it is opaque,
    // which would cover the cut corners drawn behind it.
    setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
}

void OndrixListBox::resized()
{
    FloatPrecisionListBox::resized();

    const auto x = floatLocalBounds.getX();
    const auto y = floatLocalBounds.getY();
    const auto w = floatLocalBounds.getWidth();
    const auto h = floatLocalBounds.getHeight();
    const auto c = chamfer;

    backgroundShape.clear();
    backgroundShape.startNewSubPath (x + c, y);
    backgroundShape.lineTo (x + w, y);
    backgroundShape.lineTo (x + w, y + h - c);
    backgroundShape.lineTo (x + w - c, y + h);
    backgroundShape.lineTo (x, y + h);
    backgroundShape.lineTo (x, y + c);
    backgroundShape.closeSubPath();
}

void OndrixListBox::paint (juce::Graphics& g)
{
    // Rows are only known once the model is attached and filled, which is
    // after construction; the first paint is the latest moment to ask.
    if (! hasDoneInitialUpdate)
    {
        hasDoneInitialUpdate = true;
        updateContent();
    }

    g.setColour (kitColors->panelBackground);
    g.fillRect (getLocalBounds());

    g.setColour (kitColors->listBackground);
    g.fillPath (backgroundShape);
}

void OndrixListBox::paintOverChildren (juce::Graphics&)
{
}
