#include "editor/GatePanel.h"

GatePanel::GatePanel (MordaxAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    for (auto* label : { &titleLabel, &thresholdLabel, &stateLabel })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, kitColors->textPrimary);
        addAndMakeVisible (*label);
    }

    switchButton.setClickingTogglesState (true);
    switchButton.onStateChange = [this]
    {
        const auto on = switchButton.getToggleState();
        switchButton.setName (on ? "ON" : "OFF");
        switchButton.useCustomColour = on;
        switchButton.customColour = kitColors->accentBlue;
        switchButton.repaint();
    };

    thresholdSlider.onValueChange = [this]
    { thresholdLabel.setText (juce::String (thresholdSlider.getValue(), 1) + " dB", juce::dontSendNotification); };

    addAndMakeVisible (switchButton);
    addAndMakeVisible (thresholdSlider);

    thresholdAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, "gate-threshold", thresholdSlider);
    switchAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, "gate-on", switchButton);
    thresholdSlider.onValueChange();
    switchButton.onStateChange();
    showGain (1.0f);
}

GatePanel::~GatePanel() { stopTimer(); }

void GatePanel::placeComponents()
{
    const auto& bounds = floatLocalBounds;
    const auto unit = sizeFromParent (1.0f, 1.0f, bounds.getHeight());
    const auto centreX = bounds.getCentreX();
    const auto width = bounds.getWidth();
    const auto rowY = [&bounds] (float fraction)
    { return bounds.getY() + fraction * bounds.getHeight(); };

    titleLabel.setBoundsFloatCentredWithFont (centreX, rowY (0.14f), 0.8f * width, 0.04f * unit, kitFonts->mediumSpaced5);

    const auto buttonHeight = 0.06f * unit;
    switchButton.setBoundsFloat (centreX - 2.0f * buttonHeight, rowY (0.3f) - 0.5f * buttonHeight, 4.0f * buttonHeight, buttonHeight);

    thresholdSlider.setBoundsFloat (bounds.getX() + 0.1f * width, rowY (0.5f) - 0.04f * unit, 0.8f * width, 0.08f * unit);
    thresholdLabel.setBoundsFloatCentredWithFont (centreX, rowY (0.62f), 0.6f * width, 0.03f * unit, kitFonts->regularSpaced5);

    meterTrack = { bounds.getX() + 0.2f * width, rowY (0.76f) - 0.01f * unit, 0.6f * width, 0.02f * unit };
    stateLabel.setBoundsFloatCentredWithFont (centreX, rowY (0.86f), 0.6f * width, 0.03f * unit, kitFonts->regularSpaced5);
    showGain (shownGain);
}

void GatePanel::paint (juce::Graphics& g)
{
    OndrixPopupWindow::paint (g);

    g.setColour (kitColors->buttonNormal);
    g.fillRect (meterTrack);
    g.setColour (kitColors->accentBlue);
    g.fillRect (meterBar);
}

void GatePanel::visibilityChanged()
{
    if (isVisible())
        startTimerHz (30);
    else
        stopTimer();
}

void GatePanel::timerCallback()
{
    showGain (processor.getGateGain());
}

void GatePanel::showGain (float gain)
{
    shownGain = gain;
    meterBar = meterTrack.withWidth (meterTrack.getWidth() * juce::jlimit (0.0f, 1.0f, gain));
    stateLabel.setText (gain >= 0.999f ? "OPEN" : (gain <= 0.001f ? "CLOSED" : "CLOSING"), juce::dontSendNotification);
    repaint();
}
