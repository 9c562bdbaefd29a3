#pragma once

#include "dsp/PitchDetector.h"
#include "editor/TunerNeedle.h"
#include "engine/MordaxAudioProcessor.h"
#include "kit/OndrixBaseButton.h"
#include "kit/OndrixCentredLabel.h"
#include "kit/OndrixPopupWindow.h"

#include <memory>
#include <vector>

// The tuner's popup: the note heard with its octave, a needle over -50 to
// +50 cents, the frequency, the pitch of A4 it is measured against, and
// whether the amp stays silent meanwhile. It listens only while it is open,
// and the pitch is found here, on the message thread, never on the audio
// thread.
class TunerPanel : public OndrixPopupWindow, private juce::Timer
{
public:
    explicit TunerPanel (MordaxAudioProcessor& processor);
    ~TunerPanel() override;

    void placeComponents() override;
    void visibilityChanged() override;

    // No note: a dash.
    static constexpr const char* noNote = "-";

    OndrixCentredLabel titleLabel { "Tuner" };
    OndrixCentredLabel noteLabel { noNote };
    TunerNeedle needle;
    OndrixCentredLabel frequencyLabel { juce::String() };
    OndrixBaseButton lowerButton { "-" };
    OndrixCentredLabel referenceLabel { juce::String() };
    OndrixBaseButton higherButton { "+" };
    OndrixBaseButton muteButton { "MUTED" };

private:
    void timerCallback() override;
    void listen (bool shouldListen);
    void showReference();
    void showMute();
    void showPitch (std::optional<double> frequency);

    MordaxAudioProcessor& processor;
    std::unique_ptr<PitchDetector> detector;
    double detectorRate = 0.0;
    std::vector<float> pulled;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerPanel)
};
