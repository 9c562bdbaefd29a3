/*
 * Builds the noise gate's popup, binds its threshold slider and switch to the "gate-threshold" and
 * "gate-on" parameters, and polls the processor's gate gain 30 times a second while the popup is
 * visible. Every gain goes through showGain, which stores it in shownGain, sizes meterBar as a
 * fraction of meterTrack and picks the state word. placeComponents rebuilds the track and replays
 * the stored gain, so the bar follows a resize without waiting for the next tick. paint only fills
 * the two rectangles over the popup's own background.
 */
#include "editor/GatePanel.h"
#include "editor/ToolPanelGrid.h"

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
        // The accent colour is set on every change but is only drawn while useCustomColour is on.
        switchButton.customColour = kitColors->accentBlue;
        switchButton.repaint();
    };

    thresholdSlider.onValueChange = [this]
    { thresholdLabel.setText (juce::String (thresholdSlider.getValue(), 1) + " dB", juce::dontSendNotification); };

    addAndMakeVisible (switchButton);
    addAndMakeVisible (thresholdSlider);

    thresholdAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, "gate-threshold", thresholdSlider);
    switchAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, "gate-on", switchButton);
    // Calling both handlers by hand after the attachments exist makes the dB label and the
    // switch's name and colour match the stored parameter values from the moment the popup is
    // built.
    thresholdSlider.onValueChange();
    switchButton.onStateChange();
    // The meter starts full and reads OPEN until the timer delivers a real gain.
    showGain (1.0f);
}

GatePanel::~GatePanel() { stopTimer(); }

void GatePanel::placeComponents()
{
    // Every position below is a fraction of the grid's width, unit or row, so the layout scales
    // with the popup.
    const ToolPanelGrid grid (floatLocalBounds, sizeFromParent (1.0f, 1.0f, floatLocalBounds.getHeight()));

    titleLabel.setBoundsFloatCentredWithFont (grid.centreX, grid.row (0.14f), 0.8f * grid.width, 0.04f * grid.unit, kitFonts->mediumSpaced5);

    const auto buttonHeight = 0.06f * grid.unit;
    switchButton.setBoundsFloat (grid.centreX - 2.0f * buttonHeight, grid.row (0.3f) - 0.5f * buttonHeight, 4.0f * buttonHeight, buttonHeight);

    thresholdSlider.setBoundsFloat (grid.left + 0.1f * grid.width, grid.row (0.5f) - 0.04f * grid.unit, 0.8f * grid.width, 0.08f * grid.unit);
    thresholdLabel.setBoundsFloatCentredWithFont (grid.centreX, grid.row (0.62f), 0.6f * grid.width, 0.03f * grid.unit, kitFonts->regularSpaced5);

    meterTrack = { grid.left + 0.2f * grid.width, grid.row (0.76f) - 0.01f * grid.unit, 0.6f * grid.width, 0.02f * grid.unit };
    stateLabel.setBoundsFloatCentredWithFont (grid.centreX, grid.row (0.86f), 0.6f * grid.width, 0.03f * grid.unit, kitFonts->regularSpaced5);
    // Replaying the last gain rebuilds meterBar against the new meterTrack.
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
    // The timer runs only while the popup is shown; the destructor stops it as well.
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
    // The bar grows from the track's left edge and the gain is clamped first: 1.3 fills the track,
    // -0.2 gives zero width, 0.5 gives half.
    meterBar = meterTrack.withWidth (meterTrack.getWidth() * juce::jlimit (0.0f, 1.0f, gain));
    // 0.9995 reads OPEN, 0.0005 reads CLOSED, and anything between the two thresholds, such as
    // 0.5, reads CLOSING.
    stateLabel.setText (gain >= 0.999f ? "OPEN" : (gain <= 0.001f ? "CLOSED" : "CLOSING"), juce::dontSendNotification);
    repaint();
}
