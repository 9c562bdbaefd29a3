/*
 * Runs the full editor for a MordaxAudioProcessor. It checks the default layout at 540 x 999,
 * clamping of a saved height, writing the height into saved state, the overlay's timer-driven fade
 * and its once-per-processor rule, and mouse gestures that move parameters. DesktopMouse delivers
 * events through a real window peer, while timerCallback is called by hand. Several tests need a
 * primary display whose user area is at least 1112 px tall.
 */
#include "DesktopMouse.h"

#include "editor/MordaxAudioProcessorEditor.h"
#include "support/BoxExpectation.h"
#include "support/ParameterAccess.h"

#include <gtest/gtest.h>

namespace
{
// getBounds is in the parent's coordinates, which match the editor-relative points DesktopMouse
// sends when the editor is the window content.
juce::Point<float> centreOf (const juce::Component& component) { return component.getBounds().getCentre().toFloat(); }

int primaryUserAreaHeight()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // Yields 0 when there is no primary display, so the height assertions fail instead of
    // dereferencing null.
    return display != nullptr ? display->userArea.getHeight() : 0;
}

struct EditorFixture : testing::Test
{
    MordaxAudioProcessor processor;
    // Declared after processor, so it is built after it and destroyed before it. Holding it in a
    // unique_ptr lets tests reset or replace it while the processor lives.
    std::unique_ptr<MordaxAudioProcessorEditor> editor = std::make_unique<MordaxAudioProcessorEditor> (processor);
};
} // namespace

TEST_F (EditorFixture, DefaultHeightSettlesAt540By999AndLaysOutFromIt)
{
    // 0.9 x 1112 = 1000.8, so the requested 1000 px fits.
    ASSERT_GE (primaryUserAreaHeight(), 1112) << "needs a screen on which 1000 px fit in 90 % of the height";

    // 540 x 1000 requested; the ratio rule makes it 540 x truncate(1.85 x 540).
    EXPECT_EQ (editor->getWidth(), 540);
    EXPECT_EQ (editor->getHeight(), 999);
    EXPECT_EQ (processor.uiHeight, 999);

    // Letter tops step by about 113.4, the letter height. Each shadow box sits 13 px right and 13
    // to 14 px down from its letter.
    const float letterTops[] { 35.0f, 148.0f, 261.0f, 375.0f, 488.0f, 602.0f };
    const float shadowTops[] { 48.0f, 162.0f, 275.0f, 388.0f, 502.0f, 615.0f };

    for (size_t k = 0; k < 6; ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_FLOAT_EQ (editor->nameLetters[k].getHeight(), 113.4f);
        expectBox (editor->nameLetters[k].getBox(), { 8.0f, letterTops[k], 99.0f, 113.0f });
        expectBox (editor->nameLetters[k].getShadowBox(), { 21.0f, shadowTops[k], 99.0f, 113.0f });
    }

    // 5.4 is 1 % of the width, and 7.29 is 1.35 times that.
    EXPECT_NEAR (editor->dotSize, 5.4f, 1.0e-4f);
    EXPECT_NEAR (editor->dotPitch, 7.29f, 1.0e-4f);

    expectBox (editor->mixLabels[0].getBox(), { 10.0f, 866.0f, 189.0f, 24.0f });
    expectBox (editor->mixLabels[1].getBox(), { 340.0f, 866.0f, 189.0f, 24.0f });

    // The overlay covers the whole editor; its boxes at this size are
    // checked with the overlay itself.
    const auto& misery = editor->miseryPopup;
    EXPECT_EQ (misery.getBounds(), juce::Rectangle<int> (0, 0, 540, 999));
    expectBox (misery.floatLocalBounds, { 0.0f, 0.0f, 540.0f, 999.0f });

    // The drive knob centred on the panel, the skull a little lower.
    const auto placed = [] (const auto& component)
    { return component.floatLocalBounds + component.getPosition().toFloat(); };
    // Knob side 353.7 = 0.655 x 540, centred at half width and half height. Skull side 372.6 =
    // 0.69 x 540, with centre y 559.44 = 0.56 x 999.
    expectBox (placed (editor->driveKnob), juce::Rectangle<float> (353.7f, 353.7f).withCentre ({ 270.0f, 499.5f }));
    expectBox (placed (editor->skullLogo), juce::Rectangle<float> (372.6f, 372.6f).withCentre ({ 270.0f, 559.44f }));
}

TEST (EditorSize, SavedHeightIsBroughtWithinTheLimits)
{
    ASSERT_GE (primaryUserAreaHeight(), 1112);
    // Truncated 90 % of the user area's height.
    const auto screenCap = (int) ((float) primaryUserAreaHeight() * 0.9f);

    struct Case
    {
        int saved;
        int lowest;
        int highest;
    };

    // A blob whose "uiHeight" has no digits restores as 0.
    const std::vector<Case> cases { { 0, 500, 502 }, { -40, 500, 502 }, { 320, 500, 502 }, { 100000, screenCap - 2, screenCap } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.saved);
        MordaxAudioProcessor processor;
        processor.uiHeight = c.saved;
        MordaxAudioProcessorEditor editor (processor);

        EXPECT_GE (editor.getHeight(), c.lowest);
        EXPECT_LE (editor.getHeight(), c.highest);
        // The editor writes its clamped height back into the processor.
        EXPECT_EQ (processor.uiHeight, editor.getHeight());
        EXPECT_FALSE (editor.driveKnob.getBounds().isEmpty());
    }
}

TEST_F (EditorFixture, HeightIsSavedAtEveryLayoutAndReachesTheNextEditor)
{
    // The height reaches the next editor only through the state blob. The width follows from the
    // ratio, since 740 / 1.85 = 400.
    editor->setSize (400, 740);
    EXPECT_EQ (processor.uiHeight, 740);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    editor.reset();

    MordaxAudioProcessor next;
    next.setStateInformation (state.getData(), (int) state.getSize());
    MordaxAudioProcessorEditor nextEditor (next);
    EXPECT_EQ (nextEditor.getHeight(), 740);
    EXPECT_EQ (nextEditor.getWidth(), 400);
}

TEST_F (EditorFixture, OverlayFadesInHoldsFadesOutAndHides)
{
    auto& popup = editor->miseryPopup;
    EXPECT_FALSE (popup.isVisible());

    editor->driveKnob.showMiseryPopup();
    EXPECT_TRUE (popup.isVisible());
    EXPECT_EQ (popup.getAlpha(), 0.0f);
    EXPECT_TRUE (editor->isTimerRunning());
    // 41 ms per tick, so the 89 ticks below span about 3.6 s.
    EXPECT_EQ (editor->getTimerInterval(), 41);

    // The test runs the ticks itself; the message loop never runs here.
    for (int tick = 1; tick <= 89; ++tick)
    {
        SCOPED_TRACE (tick);
        editor->timerCallback();

        auto alpha = 1.0f;

        // Alpha is 0.25, 0.5 and 0.75 on ticks 1 to 3, full on ticks 4 to 80, then 0.9 down to 0.1
        // on ticks 81 to 89.
        if (tick <= 3)
            alpha = 0.25f * (float) tick;
        else if (tick >= 81)
            alpha = 0.9f - 0.1f * (float) (tick - 81);

        // A component keeps its alpha as a byte.
        EXPECT_NEAR (popup.getAlpha(), alpha, 0.6f / 255.0f);
        // Integer halving, so tick 89 gives step 44.
        EXPECT_EQ (popup.animationStep, tick / 2);
        EXPECT_TRUE (popup.isVisible());
        EXPECT_TRUE (editor->isTimerRunning());
    }

    EXPECT_EQ (popup.animationStep, 44);

    // The 90th tick hides the overlay, stops the timer, and resets the step and alpha to 0.
    editor->timerCallback();
    EXPECT_FALSE (popup.isVisible());
    EXPECT_FALSE (editor->isTimerRunning());
    EXPECT_EQ (popup.animationStep, 0);
    EXPECT_EQ (popup.getAlpha(), 0.0f);
}

TEST_F (EditorFixture, OverlayShowsOncePerProcessor)
{
    editor->driveKnob.showMiseryPopup();
    EXPECT_TRUE (processor.miseryShown);

    for (int tick = 0; tick < 90; ++tick)
        editor->timerCallback();

    // After a full run on this processor, a second request shows nothing and starts no timer.
    editor->driveKnob.showMiseryPopup();
    EXPECT_FALSE (editor->miseryPopup.isVisible());
    EXPECT_FALSE (editor->isTimerRunning());

    // A new editor on the same processor is still refused, while a fresh processor shows the
    // overlay.
    editor = std::make_unique<MordaxAudioProcessorEditor> (processor);
    editor->driveKnob.showMiseryPopup();
    EXPECT_FALSE (editor->miseryPopup.isVisible());

    MordaxAudioProcessor freshProcessor;
    MordaxAudioProcessorEditor freshEditor (freshProcessor);
    freshEditor.driveKnob.showMiseryPopup();
    EXPECT_TRUE (freshEditor.miseryPopup.isVisible());
}

TEST_F (EditorFixture, ClicksReachTheDriveKnobThroughTheSkullAndTheOverlay)
{
    DesktopMouse mouse (*editor);
    const auto skullCentre = centreOf (editor->skullLogo);
    // The hit test passes through the skull to the knob underneath.
    EXPECT_EQ (editor->getComponentAt (skullCentre), &editor->driveKnob);

    mouse.doubleClick (skullCentre);

    EXPECT_TRUE (editor->miseryPopup.isVisible());
    EXPECT_TRUE (processor.miseryShown);
    EXPECT_EQ (editor->getComponentAt (skullCentre), &editor->driveKnob);

    // A double-click asks for the overlay and never resets the drive.
    mouse.doubleClick (skullCentre);
    // Still 2.0 after two double-clicks, so the double-click return value is never applied.
    EXPECT_FLOAT_EQ (valueOf (processor, "drive"), 2.0f);

    mouse.press (skullCentre);
    mouse.dragTo (skullCentre.translated (0.0f, -60.0f));
    mouse.release (skullCentre.translated (0.0f, -60.0f));
    EXPECT_GT (valueOf (processor, "drive"), 2.0f);
}

TEST_F (EditorFixture, EveryControlDrivesItsParameter)
{
    DesktopMouse mouse (*editor);

    struct Drag
    {
        const char* id;
        juce::Component& control;
        juce::Point<float> by;
    };

    // ts-high is dragged down and the others up or right. Each drag only has to change the value.
    const std::vector<Drag> drags {
        { "ts-low", editor->lowKnob, { 0.0f, -40.0f } },
        { "ts-mid", editor->midKnob, { 0.0f, -40.0f } },
        { "ts-high", editor->highKnob, { 0.0f, 40.0f } },
        { "ts-air", editor->airKnob, { 0.0f, -40.0f } },
        { "ir-mix", editor->irMixSlider, { 60.0f, 0.0f } },
        { "out-level", editor->outLevelSlider, { 0.0f, -60.0f } },
    };

    for (const auto& drag : drags)
    {
        SCOPED_TRACE (drag.id);
        const auto before = valueOf (processor, drag.id);
        const auto from = centreOf (drag.control);
        mouse.moveTo (from);
        mouse.press (from);
        // The halfway point makes two drag events per gesture.
        mouse.dragTo (from + drag.by / 2.0f);
        mouse.dragTo (from + drag.by);
        mouse.release (from + drag.by);
        EXPECT_NE (valueOf (processor, drag.id), before);
    }

    // ir-on starts at 1, and one click turns it off.
    EXPECT_EQ (valueOf (processor, "ir-on"), 1.0f);
    mouse.click (centreOf (editor->irOnButton));
    EXPECT_EQ (valueOf (processor, "ir-on"), 0.0f);
}
