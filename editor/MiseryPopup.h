#pragma once

#include "editor/Colors.h"
#include "editor/Fonts.h"
#include "editor/LayeredText.h"
#include "kit/FloatPrecisionComponent.h"

#include <array>

// The one-time overlay over the whole panel: a white band on which the
// words appear step by step as the editor's timer raises animationStep.
// It never takes the mouse, so the controls stay usable beneath it.
class MiseryPopup : public FloatPrecisionComponent
{
public:
    MiseryPopup();

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The texts in drawing order: three MISERY lines, THAT'S with WHAT and
    // YOU'VE stacked beside it, then CHOSEN.
    static constexpr int numTexts = 7;

    juce::Rectangle<float> getFaceBox (int index) const { return faceBoxes[(size_t) index]; }

    int animationStep = 0;

private:
    bool isRevealed (int index) const;
    const juce::String& textAt (int index) const;

    juce::ColourGradient bandGradient;
    juce::ColourGradient textGradient;

    float miseryHeight = 1.0f, miseryWidth = 1.0f;
    float thatsHeight = 1.0f, thatsWidth = 1.0f;
    float whatHeight = 1.0f, youveHeight = 1.0f, pairWidth = 1.0f;
    float chosenHeight = 1.0f, chosenWidth = 1.0f;
    float rimScale = 1.0f;

    std::array<juce::Rectangle<float>, numTexts> faceBoxes;
    std::array<juce::Rectangle<float>, numTexts> rimBoxes;
    std::array<juce::Rectangle<float>, numTexts> shadowBoxes;
    std::array<LayeredText, numTexts> lettering;

    juce::String miseryText { "M I S E R Y" };
    juce::String thatsText { "T H A T ' S" };
    juce::String whatText { "W  H  A  T" };
    juce::String youveText { "Y O U ' V E" };
    juce::String chosenText { "C H O S E N" };

    int revealInterval = 4;
    int revealDelay = 2;

    juce::SharedResourcePointer<Colors> colors;
    juce::SharedResourcePointer<Fonts> fonts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MiseryPopup)
};
