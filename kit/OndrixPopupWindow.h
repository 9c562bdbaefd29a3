#pragma once

#include "kit/OndrixLibraryComponent.h"
#include "kit/QuitButton.h"

#include <functional>

// An in-window popup: a rounded panel with a close cross in its top-left
// corner. Whoever opens it shows it and then calls onWindowOpen and
// onWindowOpenAdditional; whatever closes it (the cross or the owner) hides it
// and calls onWindowClose, so the owner can take its veil away again.
class OndrixPopupWindow : public OndrixLibraryComponent
{
public:
    OndrixPopupWindow();

    // Hooks for the concrete popups; a popup lays out its content in
    // placeComponents, which runs on every placement.
    virtual void addComponents() { }
    virtual void placeComponents() { }
    virtual void placeVeil() { }
    virtual void onWindowOpenAdditional() { }

    void paint (juce::Graphics& g) override;
    void resized() override;

    std::function<void()> onWindowClose = [] {};
    std::function<void()> onWindowOpen = [] {};

    QuitButton quitButton;

    bool useCustomBackground = false;
    juce::Colour customBackground;

protected:
    // Popups size their content from the editor rather than from themselves,
    // so that the same control has the same size in every popup: the
    // editor's width times tallFactor when the editor is taller than wide,
    // else its height times wideFactor. Without an editor, fallback.
    float sizeFromParent (float tallFactor, float wideFactor, float fallback) const;

private:
    float cornerSize = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixPopupWindow)
};
