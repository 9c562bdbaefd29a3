/*
 * Runs the tuner popup. While the panel is visible, it turns on the processor's tuner input and a
 * 30 Hz timer. Each tick drains captured samples into a pitch detector and shows the nearest note,
 * the frequency and the needle's cents. The reference pitch and the mute choice live in the
 * processor's atomics; the buttons write there and the labels are redrawn from there. Hiding or
 * destroying the panel stops listening, stops the timer and drops the detector, which the next
 * tick rebuilds.
 */
#include "editor/TunerPanel.h"
#include "editor/ToolPanelGrid.h"

#include "dsp/TunerNote.h"

TunerPanel::TunerPanel (MordaxAudioProcessor& processorToUse)
    : processor (processorToUse), pulled (8192)
{
    for (auto* label : { &titleLabel, &noteLabel, &frequencyLabel, &referenceLabel })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, kitColors->textPrimary);
        addAndMakeVisible (*label);
    }

    addAndMakeVisible (needle);

    // Each press moves A4 by 1 Hz, kept within lowestReference to highestReference, then redraws
    // the label.
    const auto moveReference = [this] (float hertz)
    {
        processor.tunerReference.store (juce::jlimit (MordaxAudioProcessor::lowestReference,
                                                      MordaxAudioProcessor::highestReference,
                                                      processor.tunerReference.load() + hertz));
        showReference();
    };

    lowerButton.onClick = [moveReference]
    { moveReference (-1.0f); };
    higherButton.onClick = [moveReference]
    { moveReference (1.0f); };

    muteButton.onClick = [this]
    {
        // The new choice is read back from the atomic and passed to setOutputMuted at once.
        processor.tunerMutes.store (! processor.tunerMutes.load());
        processor.setOutputMuted (processor.tunerMutes.load());
        showMute();
    };

    for (auto* button : { &lowerButton, &higherButton, &muteButton })
        addAndMakeVisible (*button);

    showReference();
    showMute();
}

TunerPanel::~TunerPanel()
{
    // Stops capture and any tuner mute when the panel goes away while still open.
    listen (false);
}

void TunerPanel::placeComponents()
{
    const ToolPanelGrid grid (floatLocalBounds, sizeFromParent (1.0f, 1.0f, floatLocalBounds.getHeight()));

    titleLabel.setBoundsFloatCentredWithFont (grid.centreX, grid.row (0.1f), 0.8f * grid.width, 0.04f * grid.unit, kitFonts->mediumSpaced5);
    noteLabel.setBoundsFloatCentredWithFont (grid.centreX, grid.row (0.28f), 0.6f * grid.width, 0.12f * grid.unit, kitFonts->medium);
    needle.setBoundsFloat (grid.left + 0.1f * grid.width, grid.row (0.42f), 0.8f * grid.width, 0.06f * grid.unit);
    frequencyLabel.setBoundsFloatCentredWithFont (grid.centreX, grid.row (0.6f), 0.6f * grid.width, 0.035f * grid.unit, kitFonts->regularSpaced5);

    const auto buttonHeight = 0.06f * grid.unit;
    const auto referenceY = grid.row (0.74f);
    referenceLabel.setBoundsFloatCentredWithFont (grid.centreX, referenceY, 0.4f * grid.width, 0.03f * grid.unit, kitFonts->regularSpaced5);
    // The two buttons sit just outside the label's 0.4-width span, each 1.2 button heights wide.
    lowerButton.setBoundsFloat (grid.centreX - 0.2f * grid.width - 1.2f * buttonHeight, referenceY - 0.5f * buttonHeight, 1.2f * buttonHeight, buttonHeight);
    higherButton.setBoundsFloat (grid.centreX + 0.2f * grid.width, referenceY - 0.5f * buttonHeight, 1.2f * buttonHeight, buttonHeight);
    muteButton.setBoundsFloat (grid.centreX - 2.0f * buttonHeight, grid.row (0.88f) - 0.5f * buttonHeight, 4.0f * buttonHeight, buttonHeight);
}

void TunerPanel::visibilityChanged()
{
    listen (isVisible());
}

void TunerPanel::listen (bool shouldListen)
{
    // Repeated calls with the same state do nothing, so visibility changes can call this freely.
    if (shouldListen == processor.tunerInput.isListening())
        return;

    processor.tunerInput.setListening (shouldListen);
    // Output is muted only while listening with mute chosen, so stopping always unmutes.
    processor.setOutputMuted (shouldListen && processor.tunerMutes.load());

    if (shouldListen)
    {
        // Clears the display so a note from a previous opening is not shown.
        showPitch ({});
        startTimerHz (30);
    }
    else
    {
        stopTimer();
        // The next tick builds a fresh detector at the then-current rate.
        detector.reset();
    }
}

void TunerPanel::timerCallback()
{
    // A device may change its rate while the tuner is open.
    if (const auto rate = processor.getPreparedSampleRate(); detector == nullptr || rate != detectorRate)
    {
        // A new detector starts empty, so no samples from the old rate mix with the new ones.
        detector = std::make_unique<PitchDetector> (rate);
        detectorRate = rate;
    }

    // Drains everything captured since the last tick, up to 8192 samples per pull, until pull
    // returns 0.
    for (auto count = processor.tunerInput.pull (pulled.data(), (int) pulled.size()); count > 0;
         count = processor.tunerInput.pull (pulled.data(), (int) pulled.size()))
        detector->push (pulled.data(), count);

    // A tick with no pitch found shows the dash and hides the needle.
    showPitch (detector->pitch());
}

void TunerPanel::showPitch (std::optional<double> frequency)
{
    if (! frequency.has_value())
    {
        noteLabel.setText (noNote, juce::dontSendNotification);
        frequencyLabel.setText ({}, juce::dontSendNotification);
        needle.setCents ({});
        return;
    }

    // The reference is read on every tick, so a change to A4 shows on the next one.
    const auto note = TunerNote::nearest (*frequency, processor.tunerReference.load());
    noteLabel.setText (note.name + juce::String (note.octave), juce::dontSendNotification);
    frequencyLabel.setText (juce::String (*frequency, 1) + " Hz", juce::dontSendNotification);
    needle.setCents (note.cents);
}

void TunerPanel::showReference()
{
    // Shown rounded to whole hertz.
    referenceLabel.setText ("A4 = " + juce::String (juce::roundToInt (processor.tunerReference.load())) + " Hz", juce::dontSendNotification);
}

void TunerPanel::showMute()
{
    muteButton.setName (processor.tunerMutes.load() ? "MUTED" : "LIVE");
    muteButton.repaint();
}
