/*
 * The main editor: it sizes itself from the saved height, binds its controls to the processor's
 * parameters, wires the preset save, replace and remove flow and the tuner and gate popups, runs
 * the one-time overlay on its timer, and lays out and paints the background. placeComponents
 * writes the height back to the processor and rebuilds every background path and lettering box,
 * and paint only fills and strokes what it built. Preset work that follows a panel's own button is
 * deferred with callAsync behind a SafePointer, so it runs after that panel has finished and is
 * skipped if the editor is gone by then.
 */
#include "editor/MordaxAudioProcessorEditor.h"

#include <iostream>

namespace
{
// Each array is drawn with the LayeredText array of the same length, in the same order.
const juce::String nameLetterTexts[] { "M", "O", "R", "D", "Y", "X" };
const juce::String mixLabelTexts[] { "N A S T Y", "R U D E" };
const juce::String outLabelText ("O U T");
const juce::String toneLabelTexts[] { "L O W", "M I D", "H I G H", "A I R" };

// The first height: the saved one, but never taller than most of the screen
// and never outside the resize limits, so a damaged or zero height cannot
// leave the panel without a layout.
int initialHeight (int savedHeight)
{
    auto height = savedHeight;

    // Without a primary display (no screen at all) there is nothing to fit.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        height = juce::jmin (height, (int) ((float) display->userArea.getHeight() * 0.9f));

    // The limits are applied last, so the resize range wins even over the screen cap.
    return juce::jlimit (MordaxAudioProcessorEditor::minimumHeight, MordaxAudioProcessorEditor::maximumHeight, height);
}

// Taking the strings as a reference to an array of size makes a text array and a lettering array
// of different lengths fail to compile.
template <size_t size>
void drawLayers (juce::Graphics& g, const std::array<LayeredText, size>& texts, const juce::String (&strings)[size], juce::Colour face)
{
    const auto textAt = [&strings] (size_t i) -> const juce::String&
    { return strings[i]; };
    LayeredText::drawGroup (g, texts.data(), size, textAt, face);
}
} // namespace

MordaxAudioProcessorEditor::MordaxAudioProcessorEditor (MordaxAudioProcessor& p)
    : OndrixLegacyUpdatedEditor (p, p.parameters)
    , audioProcessor (p)
{
    isPortrait = true;
    // The panel is portrait, 1.85 times as tall as it is wide.
    heightToWidth = 1.85f;

    const auto height = initialHeight (audioProcessor.uiHeight);
    setResizable (true, true);
    setResizeLimits (270, minimumHeight, 1000, maximumHeight);
    // The base rounds the height down from the width, so the narrowest panel
    // must still come out at the minimum height.
    const auto narrowest = (int) std::ceil ((float) minimumHeight / 1.85f);
    // The width is the height divided by 1.85, truncated: a height of 1000 gives 540.
    setSize (juce::jmax ((int) ((float) height / 1.85f), narrowest), height);

    aboutWindow.useCustomBackground = true;
    aboutWindow.customBackground = colors->panelGreen;

    auto& parameters = audioProcessor.parameters;
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    // Each attachment binds a control to the parameter with that ID, so these strings must match
    // the IDs the processor's parameters use.
    driveAttachment = std::make_unique<SliderAttachment> (parameters, "drive", driveKnob);
    irMixAttachment = std::make_unique<SliderAttachment> (parameters, "ir-mix", irMixSlider);
    lowAttachment = std::make_unique<SliderAttachment> (parameters, "ts-low", lowKnob);
    midAttachment = std::make_unique<SliderAttachment> (parameters, "ts-mid", midKnob);
    highAttachment = std::make_unique<SliderAttachment> (parameters, "ts-high", highKnob);
    airAttachment = std::make_unique<SliderAttachment> (parameters, "ts-air", airKnob);
    outLevelAttachment = std::make_unique<SliderAttachment> (parameters, "out-level", outLevelSlider);
    irOnAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (parameters, "ir-on", irOnButton);

    // Children stack in this order, so the overlay covers the knobs and sliders while the preset
    // bar stays above the overlay.
    for (auto* child : std::initializer_list<juce::Component*> { &lowKnob, &midKnob, &highKnob, &airKnob, &driveKnob, &skullLogo,
                                                                 &irMixSlider, &outLevelSlider, &irOnButton, &miseryPopup, &presetBar })
        addAndMakeVisible (child);

    setLegacyLambdas();

    presetBar.onSaveClicked = [this]
    {
        // The title is reset on each open because savePresetToFile and savePreset leave other
        // titles on the same panel.
        savePresetPanel.titleLabel.setText ("Save Preset", juce::dontSendNotification);
        openPopup (savePresetPanel);
    };
    presetBar.onRemoveClicked = [this]
    { openPopup (removePresetPanel); };

    // Above the veil, like the kit's own popups.
    replacePresetPanel.titleLabel.setText ("Replace Preset?", juce::dontSendNotification);
    replacePresetPanel.confirmButton.setName ("REPLACE");
    replacePresetPanel.confirmButton.customColour = kitColors->accentBlue;
    replacePresetPanel.onWindowOpen = [this]
    {
        backgroundVeil.setVisible (true);
        placeReplacePanel();
    };
    replacePresetPanel.onWindowClose = [this]
    { backgroundVeil.setVisible (false); };
    // Confirming a replace saves under nameToReplace, deferred so the panel finishes closing
    // first; the SafePointer skips the save if the editor has been deleted by then.
    replacePresetPanel.confirmRemove = [this]
    {
        juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<MordaxAudioProcessorEditor> (this)]
                                         {
            if (safeThis != nullptr)
                safeThis->savePreset (safeThis->nameToReplace); });
    };
    // The panel stays hidden until openPopup shows it.
    addChildComponent (replacePresetPanel);

    // One loop wires both tools the same way; each button's lambda holds a reference to a member
    // panel, which lives as long as the editor.
    for (const auto& [button, popup] : std::initializer_list<std::pair<OndrixBaseButton*, OndrixPopupWindow*>> { { &tunerButton, &tunerPanel }, { &gateButton, &gatePanel } })
    {
        auto& panel = *popup;
        button->onClick = [this, &panel]
        { openPopup (panel); };
        panel.onWindowOpen = [this]
        {
            backgroundVeil.setVisible (true);
            placeToolPanels();
        };
        panel.onWindowClose = [this]
        { backgroundVeil.setVisible (false); };
        // Under the veil, as the header's other buttons are.
        addAndMakeVisible (*button);
        // The veil covers these buttons while a popup is open, so they cannot open a second panel.
        button->toBehind (&backgroundVeil);
        // Added after the veil, the panel stacks above it.
        addChildComponent (panel);
    }

    gateButton.customColour = kitColors->accentBlue;
    // The gate button lights whenever "gate-on" is above 0.5, and sendInitialUpdate sets the light
    // from the current value straight away.
    gateLight = std::make_unique<juce::ParameterAttachment> (*audioProcessor.parameters.getParameter ("gate-on"), [this] (float on)
                                                             {
        gateButton.useCustomColour = on > 0.5f;
        gateButton.repaint(); });
    gateLight->sendInitialUpdate();

    driveKnob.showMiseryPopup = [this]
    { showMiseryPopup(); };
    // The overlay stays hidden and fully transparent until showMiseryPopup starts it.
    miseryPopup.setAlpha (0.0f);
    miseryPopup.setVisible (false);
}

// The overlay's timer must not fire into a half-destroyed editor.
MordaxAudioProcessorEditor::~MordaxAudioProcessorEditor() { stopTimer(); }

void MordaxAudioProcessorEditor::openPopup (OndrixPopupWindow& popup)
{
    // The panel is shown before its open handlers run, so they raise the veil and place the panel
    // while it is visible.
    popup.setVisible (true);
    popup.onWindowOpen();
    popup.onWindowOpenAdditional();
}

void MordaxAudioProcessorEditor::savePresetToFile (juce::String presetName)
{
    // The save panel closes itself once this returns, so whatever opens a
    // panel next does it afterwards.
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<MordaxAudioProcessorEditor> (this), presetName]
                                     {
        if (safeThis == nullptr)
            return;

        auto& editor = *safeThis;

        // A name that is empty once trimmed, such as "  ", reopens the save panel asking for a
        // name.
        if (presetName.trim().isEmpty())
        {
            editor.openPopup (editor.savePresetPanel);
            editor.savePresetPanel.titleLabel.setText ("Type a Name", juce::dontSendNotification);
        }
        else if (editor.presetBar.library.findUserPreset (presetName.trim()).has_value())
        {
            // The name is kept so that confirming the replace panel can save under it later.
            editor.nameToReplace = presetName;
            editor.openPopup (editor.replacePresetPanel);
        }
        else
        {
            editor.savePreset (presetName);
        } });
}

void MordaxAudioProcessorEditor::savePreset (const juce::String& name)
{
    juce::String error;

    // On success nothing else happens; on failure the save panel reopens with the typed name kept
    // so it can be retried, and the error goes to standard error.
    if (presetBar.save (name, error))
        return;

    openPopup (savePresetPanel);
    savePresetPanel.titleLabel.setText ("Cannot Save Here", juce::dontSendNotification);
    savePresetPanel.textBox.setText (name, false);
    std::cerr << "Mordyx: " << error << std::endl;
}

void MordaxAudioProcessorEditor::removePresetFile()
{
    juce::String error;

    // A failed removal is only logged when it comes with a message.
    if (! presetBar.removeCurrent (error) && error.isNotEmpty())
        std::cerr << "Mordyx: " << error << std::endl;
}

void MordaxAudioProcessorEditor::onVeilClickedAdditional()
{
    for (auto* panel : std::initializer_list<OndrixPopupWindow*> { &replacePresetPanel, &tunerPanel, &gatePanel })
    {
        // Each open panel is hidden and its close handler run, which also hides the veil.
        if (panel->isVisible())
        {
            panel->setVisible (false);
            panel->onWindowClose();
        }
    }
}

void MordaxAudioProcessorEditor::placeReplacePanel()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    // The panel is 0.64 of the height wide but never wider than the editor: at 400 by 740 it is
    // 400 wide, 236.8 high and centred.
    const auto panelWidth = juce::jmin (width, 0.64f * height);
    const auto panelHeight = 0.32f * height;
    replacePresetPanel.setBoundsFloat (0.5f * (width - panelWidth), 0.5f * (height - panelHeight), panelWidth, panelHeight);
}

void MordaxAudioProcessorEditor::placeToolPanels()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto panelWidth = juce::jmin (width, 0.64f * height);

    // Both tool panels share one width and are centred; the tuner is 0.42 of the height tall and
    // the gate 0.34.
    for (auto [panel, panelHeight] : { std::pair<OndrixPopupWindow*, float> { &tunerPanel, 0.42f * height }, { &gatePanel, 0.34f * height } })
        panel->setBoundsFloat (0.5f * (width - panelWidth), 0.5f * (height - panelHeight), panelWidth, panelHeight);
}

void MordaxAudioProcessorEditor::showMiseryPopup()
{
    // The flag lives on the processor, so the overlay plays once for that processor even if the
    // editor is closed and opened again.
    if (audioProcessor.miseryShown)
        return;

    audioProcessor.miseryShown = true;
    miseryFrame = 0;
    miseryPopup.animationStep = 0;
    miseryPopup.repaint();
    miseryPopup.setAlpha (0.0f);
    miseryPopup.setVisible (true);
    // A 41 ms period gives about 24 ticks a second, so the 90 ticks take roughly 3.7 s.
    startTimer (41);
}

void MordaxAudioProcessorEditor::timerCallback()
{
    // tick is the frame number before the increment, so miseryFrame is always one ahead of it.
    const auto tick = miseryFrame++;

    // The 90th tick (tick 89) resets everything and hides the overlay.
    if (tick >= 89)
    {
        miseryFrame = 0;
        stopTimer();
        miseryPopup.animationStep = 0;
        miseryPopup.repaint();
        miseryPopup.setAlpha (0.0f);
        miseryPopup.setVisible (false);
        return;
    }

    // Three ticks of fade-in, a hold, then nine ticks of fade-out.
    float alpha = 1.0f;

    // Ticks 0, 1 and 2 give alphas 0.25, 0.5 and 0.75; ticks 80 to 88 fall from 0.9 to 0.1.
    if (tick <= 2)
        alpha = (float) (tick + 1) * 0.25f;
    else if (tick >= 80)
        alpha = (float) (tick - 79) / -10.0f + 1.0f;

    miseryPopup.setAlpha (alpha);
    // One step per two ticks: the first text shows at tick 5, when miseryFrame is 6 and the step
    // 3, and the last at tick 53.
    miseryPopup.animationStep = miseryFrame / 2;
    miseryPopup.repaint();
}

void MordaxAudioProcessorEditor::placeLegacyUpdateButtons()
{
    // Buttons fill 85 % of a row that is 3 % of the height, the rest split above and below: at H =
    // 740 the unit is 22.2, buttons 18.87 and the margin 1.665.
    const auto unit = 0.03f * (float) getHeight();
    const auto buttonHeight = 0.85f * unit;
    const auto margin = (unit - buttonHeight) / 2.0f;

    aboutButton.setBoundsFloat (margin, margin, 2.5f * buttonHeight, buttonHeight);

    if (isStandalone)
        settingsButton.setBoundsFloat (margin + 2.5f * buttonHeight + 0.55f * buttonHeight, margin, 3.0f * buttonHeight, buttonHeight);

    // The presets start past where "SETTINGS" sits in the application, so
    // the header reads the same in a plug-in.
    const auto presetsX = margin + 6.5f * buttonHeight;
    presetBar.setBoundsFloat (presetsX, margin, (float) getWidth() - presetsX - margin, buttonHeight);

    // The tools' row, right-aligned under the presets; the nearest tone
    // knob's circle ends left of it and the next one starts below it.
    const auto toolWidth = 2.4f * buttonHeight;
    // The tools' row sits a quarter of a button height below the presets row.
    const auto toolsY = margin + 1.25f * buttonHeight;
    const auto right = (float) getWidth() - margin;
    gateButton.setBoundsFloat (right - toolWidth, toolsY, toolWidth, buttonHeight);
    tunerButton.setBoundsFloat (right - 2.0f * toolWidth - 0.25f * buttonHeight, toolsY, toolWidth, buttonHeight);

    // Open panels are placed again so that they follow a resize.
    if (replacePresetPanel.isVisible())
        placeReplacePanel();

    if (tunerPanel.isVisible() || gatePanel.isVisible())
        placeToolPanels();
}

void MordaxAudioProcessorEditor::placeComponents()
{
    // The stored height is what initialHeight starts from when the next editor opens.
    audioProcessor.uiHeight = getHeight();

    const auto W = (float) getWidth();
    const auto H = (float) getHeight();

    lineThickness = 0.004f * H;
    lineStroke.setStrokeThickness (lineThickness);

    // The lower panel's top edge falls from the right (0.65 H) to the left
    // (0.87 H); three streaks above it fall the same way.
    panelPath.clear();
    panelPath.startNewSubPath (0.0f, 0.65f * H + 0.22f * H);
    panelPath.lineTo (W, 0.65f * H);
    panelPath.lineTo (W, H);
    panelPath.lineTo (0.0f, H);
    panelPath.closeSubPath();

    const auto streakGap = 0.75f * lineThickness;
    // The panel's edge falls 0.22 H across the width, so the streaks, which start at 1.02 W past
    // the right edge, begin 0.02 of that fall higher to keep the same slope.
    const auto rise = 0.02f * 0.22f * H;
    const auto streakStart = W + 0.02f * W;
    // Each streak sits one line width plus a gap of 0.75 line widths above the previous one,
    // starting just above the panel's edge.
    const auto y1 = 0.65f * H - streakGap - lineThickness / 2.0f;
    const auto y2 = y1 - streakGap - lineThickness;
    const auto y3 = y2 - streakGap - lineThickness;

    streakPath.clear();
    streakPath.startNewSubPath (streakStart, y1 - rise);
    streakPath.lineTo ((1.0f - 0.6f) * W, y1 + 0.6f * 0.22f * H);
    streakPath.startNewSubPath (streakStart, y2 - rise);
    streakPath.lineTo (0.55f * W, y2 + 0.45f * 0.22f * H);
    streakPath.startNewSubPath (streakStart, y3 - rise);
    streakPath.lineTo (0.6f * W, y3 + 0.4f * 0.22f * H);

    const auto m = 0.045f * W;
    // The out slider's insets and height are kept in members because the OUT label is placed from
    // them as well.
    outRightInset = 1.8f * m;
    outBottomInset = 2.5f * m;
    outHeight = 0.38f * H;

    // The guides are a vertical line rising from near the bottom-right corner, a horizontal line
    // running 0.4 W left from its foot, and a shorter line offset 0.022 H up and left.
    const auto guideX = W - 1.8f * m;
    const auto guideY = H - m;
    outGuidePath.clear();
    outGuidePath.startNewSubPath (guideX, guideY - 1.83f * m);
    outGuidePath.lineTo (guideX, guideY);
    outGuidePath.startNewSubPath (guideX, guideY);
    outGuidePath.lineTo (guideX - 0.4f * W, guideY);
    outGuidePath.startNewSubPath (guideX - 0.022f * H, guideY - 0.022f * H);
    outGuidePath.lineTo (guideX - 0.022f * H - 0.12f * W, guideY - 0.022f * H);

    const auto placeCentred = [] (auto& component, float cx, float cy, float w, float h)
    {
        component.setBoundsFloat (cx - w / 2.0f, cy - h / 2.0f, w, h);
    };

    // Tone knobs in two staggered columns: High and Air above, Low and Mid
    // below, the right column lower than the left.
    toneKnobSize = 0.12f * H;
    toneKnobGap = 0.01f * W;
    toneCentreX = 0.74f * W;
    toneKnobStagger = 0.04f * W;
    // The two rows sit symmetrically about 0.175 H, one knob plus one stagger apart: at 400 by 740
    // the knob is 88.8, the stagger 16 and the rows at 77.1 and 181.9.
    toneRow1Y = 0.175f * H - (toneKnobStagger + toneKnobSize) / 2.0f;
    toneRow2Y = 0.175f * H + (toneKnobStagger + toneKnobSize) / 2.0f;

    const auto k = toneKnobSize;
    const auto s = toneKnobStagger;
    const auto leftX = toneCentreX - (toneKnobGap + k) / 2.0f;
    const auto rightX = toneCentreX + (toneKnobGap + k) / 2.0f;
    // Shifting the left column up by 1.5 staggers and the right one down by the same gives the
    // staggered columns.
    placeCentred (lowKnob, leftX, toneRow2Y - 1.5f * s, k, k);
    placeCentred (midKnob, rightX, toneRow2Y + 1.5f * s, k, k);
    placeCentred (highKnob, leftX, toneRow1Y - 1.5f * s, k, k);
    placeCentred (airKnob, rightX, toneRow1Y + 1.5f * s, k, k);

    placeCentred (driveKnob, W / 2.0f, H / 2.0f, 0.655f * W, 0.655f * W);
    // The skull is drawn slightly larger than the drive knob and a little below the panel's
    // centre.
    placeCentred (skullLogo, W / 2.0f, 0.56f * H, 0.69f * W, 0.69f * W);

    irMixCentreY = 0.835f * H;
    placeCentred (irMixSlider, W / 2.0f, irMixCentreY, 0.75f * W, 0.085f * H);

    outLevelSlider.strokeThickness = lineThickness;
    // The out slider is centred on the vertical guide at W - 1.8 m, and its bottom sits 2.5 m
    // above the panel's bottom edge.
    outLevelSlider.setBoundsFloat (W - 1.8f * m - 0.0375f * W, H - 2.5f * m - 0.38f * H, 0.075f * W, 0.38f * H);

    // floatLocalBounds is set before setBounds, and resized is called by hand so the overlay lays
    // itself out even when setBounds leaves its size unchanged.
    miseryPopup.floatLocalBounds = { 0.0f, 0.0f, W, H };
    miseryPopup.setBounds (0, 0, getWidth(), getHeight());
    miseryPopup.resized();

    placeCentred (irOnButton, W / 2.0f, 0.92f * H, 0.2f * W, 0.07f * W);

    // Background lettering and dots.
    const auto& title = fonts->titleFont;
    const auto letterHeight = 0.21f * W;

    // The six letters stack down the left edge, each 0.21 W tall and 0.875 of that wide, with a
    // rim 1.2 times their height and a shadow 0.025 W away.
    for (size_t i = 0; i < nameLetters.size(); ++i)
        nameLetters[i].place ({ 0.015f * W, 0.065f * W + (float) i * letterHeight, 0.875f * letterHeight, letterHeight },
                              0.025f * W, letterHeight, 1.2f, title);

    const auto mixLabelHeight = 0.025f * H;
    const auto mixLabelTop = irMixCentreY + 1.275f * mixLabelHeight;
    mixLabels[0].place ({ 0.02f * W, mixLabelTop, 0.35f * W, mixLabelHeight }, 0.007f * W, mixLabelHeight, 1.05f, title);
    // The right label's box spans from 0.63 W to 0.98 W, mirroring the left one that starts at
    // 0.02 W.
    mixLabels[1].place ({ W - 0.195f * W - 0.175f * W, mixLabelTop, 0.35f * W, mixLabelHeight }, 0.007f * W, mixLabelHeight, 1.05f, title);

    const auto outLabelHeight = 0.03f * H;
    // The OUT box's bottom sits 0.075 label heights above the top of the out slider.
    outLabel.place ({ W - outRightInset - 0.67f * 0.17f * W, H - outBottomInset - outHeight - 1.075f * outLabelHeight, 0.17f * W, outLabelHeight },
                    0.007f * W, outLabelHeight, 1.05f, title);

    const auto toneLabelHeight = 0.02f * H;
    // Each label box starts 0.125 W left of its knob's centre and is 0.25 W wide, so the centred
    // word sits under the knob.
    const auto labelLeftX = toneCentreX - (k + toneKnobGap) / 2.0f - 0.125f * W;
    const auto labelRightX = toneCentreX + (k + toneKnobGap) / 2.0f - 0.125f * W;
    // Labels drop half a knob minus 0.005 H below the row and take the same 1.5-stagger shift as
    // their knob, in the order LOW, MID, HIGH, AIR.
    const auto labelDrop = k / 2.0f - 0.005f * H;
    const juce::Point<float> toneLabelCorners[] {
        { labelLeftX, toneRow2Y + labelDrop - 1.5f * s },
        { labelRightX, toneRow2Y + labelDrop + 1.5f * s },
        { labelLeftX, toneRow1Y + labelDrop - 1.5f * s },
        { labelRightX, toneRow1Y + labelDrop + 1.5f * s },
    };

    for (size_t i = 0; i < toneLabels.size(); ++i)
        toneLabels[i].place ({ toneLabelCorners[i].x, toneLabelCorners[i].y, 0.25f * W, toneLabelHeight }, 0.0055f * W, toneLabelHeight, 1.05f, title);

    // Full-size dots over the first 21 columns and 41 rows, shrinking by 7 %
    // per column and row beyond, each anchored at its cell's top-left.
    dotSize = 0.01f * W;
    dotPitch = 1.35f * dotSize;
    dotPath.clear();

    for (int i = 0; i < 30; ++i)
    {
        // Even columns move up half a dot and odd ones down, so neighbouring columns interleave.
        const auto columnOffset = (i % 2 == 0 ? -0.5f : 0.5f) * dotSize;

        for (int j = 0; j < 50; ++j)
        {
            auto size = dotSize;

            // At column 25 and row 10 the row term is 3.1 dots and the column term 0.65, so the
            // dot is 0.65 wide; in the far column or row it drops to 0.37.
            if (i > 20 || j > 40)
                size = juce::jmin (((float) (j - 40) / -10.0f * 0.7f + 1.0f) * dotSize,
                                   ((float) (i - 20) / -10.0f * 0.7f + 1.0f) * dotSize);

            // Shrunk dots keep their cell's top-left corner, so their centres move up and left as
            // they shrink.
            dotPath.addEllipse ((float) i * dotPitch, (float) j * dotPitch + columnOffset, size, size);
        }
    }
}

void MordaxAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Layers are painted back to front: background, lower panel and its streaks, guides, dots,
    // then all lettering.
    g.fillAll (colors->backgroundGreen);

    g.setColour (colors->panelGreen);
    g.fillPath (panelPath);
    g.strokePath (streakPath, lineStroke);

    g.setColour (colors->guideGreen);
    g.strokePath (outGuidePath, lineStroke);

    g.setColour (colors->accentGreen);
    g.fillPath (dotPath);

    // The lettering is drawn after the dots, so the letters sit on top of them.
    drawLayers (g, nameLetters, nameLetterTexts, juce::Colours::white);
    drawLayers (g, mixLabels, mixLabelTexts, colors->labelViolet);

    outLabel.drawLayers (g, outLabelText, colors->labelViolet);

    drawLayers (g, toneLabels, toneLabelTexts, colors->labelLilac);
}
