/*
 * Tests the tuner and gate popups and where the tool buttons sit. The fixture prepares the
 * processor at 48 kHz with 128-sample blocks and builds the editor afterwards. play pushes stereo
 * sine blocks through processBlock and returns the peak of the last block out. Its running sample
 * counter carries on across calls, so back-to-back notes continue one wave with no jump in phase.
 * Labels and panel states are checked only after runMessageLoopFor has let the editor update.
 */
#include "editor/MordaxAudioProcessorEditor.h"
#include "support/MessageLoop.h"
#include "support/ParameterAccess.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A prepared amp with its panel, and a guitar to play into it.
struct ToolPanels : testing::Test
{
    ToolPanels()
    {
        // Whatever prepareToPlay prints to stdout is captured and dropped.
        testing::internal::CaptureStdout();
        processor.prepareToPlay (48000.0, 128);
        testing::internal::GetCapturedStdout();
        editor = std::make_unique<MordaxAudioProcessorEditor> (processor);
    }

    // The editor is released in the destructor body, before any member is destroyed.
    ~ToolPanels() override { editor = nullptr; }

    // A note (or silence, at frequency 0) for a while; the peak of the last
    // block that came out.
    float play (double seconds, double frequency, float amplitude = 0.3f)
    {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;

        // The count truncates: 0.1 s gives 4800 / 128 = 37.5, so 37 blocks, while 128 / 48000 s
        // gives exactly one block.
        for (auto block = 0; block < (int) (seconds * 48000.0 / 128.0); ++block)
        {
            for (auto i = 0; i < 128; ++i, ++sample)
                for (auto channel = 0; channel < 2; ++channel)
                    buffer.setSample (channel, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) sample / 48000.0));

            // processBlock writes its output back into the same buffer, which is why the peak read
            // afterwards is the amp's output.
            processor.processBlock (buffer, midi);
        }

        return buffer.getMagnitude (0, 128);
    }

    void click (juce::Button& button)
    {
        button.triggerClick();
        runMessageLoopFor (50);
    }

    juce::String storedState()
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        // Converts the binary state into XML text so that tests can search it for attribute
        // strings.
        return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize())->toString();
    }

    MordaxAudioProcessor processor;
    std::unique_ptr<MordaxAudioProcessorEditor> editor;
    juce::int64 sample = 0;
};
} // namespace

TEST_F (ToolPanels, TheTunerNamesTheNoteAndKeepsTheAmpSilentUntilItCloses)
{
    auto& tuner = editor->tunerPanel;
    // A baseline showing the amp sounds before the tuner is opened.
    EXPECT_GT (play (0.1, 110.0), 0.01f);

    click (editor->tunerButton);
    ASSERT_TRUE (tuner.isVisible());
    EXPECT_EQ (tuner.muteButton.getName(), "MUTED");

    // An open A string: the note, its frequency, and not a sound out.
    EXPECT_EQ (play (0.4, 110.0), 0.0f);
    // Gives the tuner's labels time to pick up the analysed note.
    runMessageLoopFor (150);
    EXPECT_EQ (tuner.noteLabel.getText(), "A2");
    EXPECT_EQ (tuner.frequencyLabel.getText(), "110.0 Hz");

    // Silence reads as no note.
    play (0.5, 0.0);
    runMessageLoopFor (150);
    EXPECT_EQ (tuner.noteLabel.getText(), "-");

    // A4 a little higher, kept with the state.
    click (tuner.higherButton);
    // The two clicks move the reference up to 442 Hz, and the stored state must carry it.
    click (tuner.higherButton);
    EXPECT_EQ (tuner.referenceLabel.getText(), "A4 = 442 Hz");
    EXPECT_TRUE (storedState().contains ("tunerReference=\"442")) << storedState();

    // Closed, the amp plays again, fading back in rather than jumping.
    click (tuner.quitButton);
    EXPECT_FALSE (tuner.isVisible());
    const auto firstBlock = play (128.0 / 48000.0, 110.0);
    EXPECT_GT (firstBlock, 0.0f);
    // A fade-in shows as a first block that still sounds but is less than half the peak reached 50
    // ms later.
    EXPECT_GT (play (0.05, 110.0), 2.0f * firstBlock);
}

TEST_F (ToolPanels, TheTunerCanLeaveTheAmpPlayingAndRemembersIt)
{
    click (editor->tunerButton);
    click (editor->tunerPanel.muteButton);
    EXPECT_EQ (editor->tunerPanel.muteButton.getName(), "LIVE");
    // With the tuner set to LIVE, sound keeps coming out while the panel is open.
    EXPECT_GT (play (0.2, 110.0), 0.01f);

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    MordaxAudioProcessor restored;
    restored.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FALSE (restored.tunerMutes.load());

    // Out-of-range or unreadable references are brought back within reach.
    for (const auto& [stored, expected] : { std::pair { "400", 415.0f }, std::pair { "500", 466.0f }, std::pair { "nan", 440.0f } })
    {
        // A state made of nothing but the tuner reference: 400 is raised to 415, 500 is lowered to
        // 466, and an unreadable value falls back to 440.
        const auto text = juce::String ("<PARAMETERS tunerReference=\"") + stored + "\"/>";
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), state);
        restored.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (restored.tunerReference.load(), expected) << stored;
    }
}

TEST_F (ToolPanels, TheGatePanelSwitchesTheGateSetsItsThresholdAndShowsItClosing)
{
    auto& gate = editor->gatePanel;
    click (editor->gateButton);
    ASSERT_TRUE (gate.isVisible());
    EXPECT_EQ (gate.switchButton.getName(), "OFF");
    EXPECT_EQ (gate.thresholdLabel.getText(), "-50.0 dB");
    // The gate button's custom colour is expected to be off while the gate is off and on once the
    // switch is clicked.
    EXPECT_FALSE (editor->gateButton.useCustomColour);

    click (gate.switchButton);
    EXPECT_EQ (valueOf (processor, "gate-on"), 1.0f);
    EXPECT_EQ (gate.switchButton.getName(), "ON");
    EXPECT_TRUE (editor->gateButton.useCustomColour);

    gate.thresholdSlider.setValue (-40.0);
    runMessageLoopFor (50);
    EXPECT_EQ (valueOf (processor, "gate-threshold"), -40.0f);
    EXPECT_EQ (gate.thresholdLabel.getText(), "-40.0 dB");

    play (0.3, 110.0);
    runMessageLoopFor (100);
    EXPECT_EQ (gate.stateLabel.getText(), "OPEN");

    // 0.15 s of silence after the note is expected to read as CLOSING; one more second reads as
    // CLOSED.
    play (0.15, 0.0);
    runMessageLoopFor (100);
    EXPECT_EQ (gate.stateLabel.getText(), "CLOSING");

    play (1.0, 0.0);
    runMessageLoopFor (100);
    EXPECT_EQ (gate.stateLabel.getText(), "CLOSED");

    // A click beside the popup closes it.
    editor->backgroundVeil.callbackOnMouseDown();
    EXPECT_FALSE (gate.isVisible());
}

TEST (ToolRow, TheToolsSitUnderThePresetsClearOfEveryKnobAtEverySize)
{
    MordaxAudioProcessor processor;

    // Each height builds a new editor, so the layout is checked at three sizes.
    for (const auto height : { 500, 1000, 1850 })
    {
        processor.uiHeight = height;
        MordaxAudioProcessorEditor editor (processor);
        SCOPED_TRACE (editor.getHeight());

        const auto presets = editor.presetBar.getBounds();
        const auto toolsTop = juce::jmin (editor.tunerButton.getY(), editor.gateButton.getY());

        for (auto* tool : { &editor.tunerButton, &editor.gateButton })
        {
            const auto box = tool->getBounds();
            EXPECT_GE (box.getY(), presets.getBottom());
            EXPECT_LE (box.getRight(), editor.getWidth());
            EXPECT_FALSE (box.intersects (editor.airKnob.getBounds()));
            EXPECT_FALSE (box.intersects (editor.lowKnob.getBounds()));
            EXPECT_FALSE (box.intersects (editor.midKnob.getBounds()));

            // The high knob's box reaches into the header; its circle must
            // stay clear of the tools.
            const auto knob = editor.highKnob.getBounds().toFloat();
            // getConstrainedPoint gives the point of the tool box nearest the knob's centre. If
            // that point lies farther away than half the knob's width, the circle cannot touch the
            // box; a knob 100 wide needs a distance above 50.
            const auto nearest = box.toFloat().getConstrainedPoint (knob.getCentre());
            EXPECT_GT (nearest.getDistanceFrom (knob.getCentre()), 0.5f * knob.getWidth());
        }

        EXPECT_FALSE (editor.tunerButton.getBounds().intersects (editor.gateButton.getBounds()));
        EXPECT_LT (toolsTop, editor.airKnob.getY());
    }
}
