#pragma once

#include "kit/OndrixCentredLabel.h"
#include "kit/OndrixPopupWindow.h"

// The about box: product logo, product name, version, the maker's line and
// logo, and, in a VST3 build only, Steinberg's trademark note.
class OndrixAboutWindow : public OndrixPopupWindow
{
public:
    OndrixAboutWindow();

    void placeComponents() override;
    void paintOverChildren (juce::Graphics& g) override;

    float pluginLogoCentreY = 1.0f;
    float makerLogoCentreY = 1.0f;
    float pluginLogoSize = 10.0f;
    float makerLogoHeight = 10.0f;

    juce::Image pluginLogo;
    juce::Image makerLogo;

    OndrixCentredLabel titleLabel;
    OndrixCentredLabel versionLabel;
    OndrixCentredLabel makerLabel;

    bool showTrademark = false;
    OndrixCentredLabel trademarkLabel;

private:
    juce::Rectangle<float> pluginLogoArea;
    juce::Rectangle<float> makerLogoArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixAboutWindow)
};

// The embedded image of the given name, decoded once and then served from
// JUCE's image cache: "ondrix_logo_bright" and "ondrix_logo_dark" are the
// maker's logo, any other name the product's logo. An image that does not
// decode comes back invalid.
juce::Image getAboutImageFromAssets (const char* name);
