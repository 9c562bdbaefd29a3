#pragma once

#include "editor/HorizontalSlider.h"
#include "engine/MordaxAudioProcessor.h"
#include "kit/OndrixBaseButton.h"
#include "kit/OndrixCentredLabel.h"
#include "kit/OndrixPopupWindow.h"

#include <memory>

// The noise gate's popup: its switch, its threshold, and a bar with a word
// under it that show, while the guitar plays, how far the gate has closed.
class GatePanel : public OndrixPopupWindow, private juce::Timer
{
public:
    explicit GatePanel (MordaxAudioProcessor& processor);
    ~GatePanel() override;

    void paint (juce::Graphics& g) override;
    void placeComponents() override;
    void visibilityChanged() override;

    OndrixCentredLabel titleLabel { "Noise Gate" };
    OndrixBaseButton switchButton { "OFF" };
    HorizontalSlider thresholdSlider;
    OndrixCentredLabel thresholdLabel { juce::String() };
    OndrixCentredLabel stateLabel { juce::String() };

private:
    void timerCallback() override;
    void showGain (float gain);

    MordaxAudioProcessor& processor;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> thresholdAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> switchAttachment;

    juce::Rectangle<float> meterTrack, meterBar;
    float shownGain = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GatePanel)
};
