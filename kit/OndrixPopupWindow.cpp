/*
 * Base for the kit's popups. paint() fills a rounded panel. resized() lets the subclass lay out
 * first, then sizes the corners and the close cross. The cross hides the popup and calls
 * onWindowClose.
 */
#include "kit/OndrixPopupWindow.h"

OndrixPopupWindow::OndrixPopupWindow()
{
    addAndMakeVisible (quitButton);
    quitButton.onClick = [this]
    {
        // Hidden before onWindowClose runs, the same order closeAllPopups uses.
        setVisible (false);
        onWindowClose();
    };
}

void OndrixPopupWindow::paint (juce::Graphics& g)
{
    g.setColour (useCustomBackground ? customBackground : kitColors->panelBackground);
    g.fillRoundedRectangle (floatLocalBounds, cornerSize);
}

void OndrixPopupWindow::resized()
{
    placeComponents();
    placeVeil();

    const auto& bounds = floatLocalBounds;
    cornerSize = 0.025f * juce::jmin (bounds.getWidth(), bounds.getHeight());

    // The cross keeps one size for every popup of an editor, whatever the
    // popup's own size: it follows the editor's smaller side.
    const auto crossSize = sizeFromParent (0.05f, 0.04f, 0.06f * bounds.getHeight());

    quitButton.setBoundsFloat (bounds.getX() + 0.3f * crossSize, bounds.getY() + 0.3f * crossSize, crossSize, crossSize);
}

float OndrixPopupWindow::sizeFromParent (float tallFactor, float wideFactor, float fallback) const
{
    const auto* parent = getParentComponent();

    if (parent == nullptr)
        return fallback;

    const auto parentWidth = (float) parent->getWidth();
    const auto parentHeight = (float) parent->getHeight();
    // In a 500x925 editor the cross is 0.05 × 500 = 25; in a 1000x500 one it is 0.04 × 500 = 20.
    return parentHeight > parentWidth ? tallFactor * parentWidth : wideFactor * parentHeight;
}
