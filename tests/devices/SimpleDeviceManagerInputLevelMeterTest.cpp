/*
 * Drives the input level meter from a fake audio device and watches what each timer tick does. A
 * cached-image hook counts repaint requests, and a look-and-feel hook records the level handed to
 * drawing. Each test feeds a level into the open device and calls timerCallback by hand instead of
 * waiting for the timer. It then reads the meter's level field, the repaint count or the drawn
 * value.
 */
#include "FakeDevicesFixture.h"

#include "devices/SimpleDeviceManagerInputLevelMeter.h"

namespace
{
// Counts the meter's repaint requests as they are made: JUCE hands every
// repaint of a component with a cached image to that image first.
struct RepaintCounter : juce::CachedComponentImage
{
    explicit RepaintCounter (int& counter)
        : count (counter)
    {
    }

    void paint (juce::Graphics&) override { }
    // Both invalidate calls count the same way, so a full repaint and a partial one each add one.
    bool invalidateAll() override { return ++count > 0; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++count > 0; }
    void releaseResources() override { }

    int& count;
};

struct LevelRecorder : juce::LookAndFeel_V4
{
    void drawLevelMeter (juce::Graphics&, int, int, float level) override { drawnLevel = level; }

    float drawnLevel = -1.0f;
};

class InputLevelMeter : public FakeDevicesFixture
{
protected:
    void SetUp() override
    {
        addType ("Test Audio", { studio() });
        open ("Studio Interface", channels ({ 0, 1 }), channels ({ 0, 1 }));

        window.setSize (200, 40);
        window.addAndMakeVisible (meter);
        meter.setBounds (0, 0, 200, 40);
        window.addToDesktop (0);
        window.setVisible (true);
        // Installed last, after the window is shown, so the repaints caused by adding and showing
        // the meter are never counted.
        meter.setCachedComponentImage (new RepaintCounter (repaints));
    }

    ~InputLevelMeter() override { window.removeFromDesktop(); }

    void feed (float level)
    {
        // The current device must be the fake one opened in SetUp, since a reference dynamic_cast
        // throws on any other type.
        dynamic_cast<fakedevices::FakeAudioDevice&> (*deviceManager.getCurrentAudioDevice()).feedInput (level);
    }

    int repaints = 0;
    juce::Component window;
    // Built after the fixture base whose deviceManager it takes, and destroyed before window, its
    // parent.
    SimpleDeviceManagerInputLevelMeter meter { deviceManager };
};
} // namespace

TEST_F (InputLevelMeter, RepaintsOnlyForAChangeAboveTheThreshold)
{
    struct Case
    {
        float from, to;
        bool repaints;
    };

    // The threshold lies between a change of 0.004 and 0.006 either way: 0.5 to 0.504 keeps 0.5,
    // while 0.5 to 0.506 or 0.494 takes the new level. The ASSERT on from needs each starting step
    // to be a large change itself, e.g. 0.494 to 0.0 before the last case.
    const Case cases[] = {
        { 0.5f, 0.504f, false },
        { 0.5f, 0.506f, true },
        { 0.5f, 0.494f, true },
        { 0.0f, 0.004f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " to " + juce::String (c.to));
        feed (c.from);
        meter.timerCallback();
        ASSERT_FLOAT_EQ (meter.level, c.from);

        repaints = 0;
        feed (c.to);
        meter.timerCallback();

        EXPECT_EQ (repaints > 0, c.repaints);
        EXPECT_FLOAT_EQ (meter.level, c.repaints ? c.to : c.from);
    }
}

TEST_F (InputLevelMeter, FallsToZeroWhileHiddenAndCatchesUpWhenShown)
{
    feed (0.8f);
    meter.timerCallback();
    ASSERT_FLOAT_EQ (meter.level, 0.8f);

    window.setVisible (false);
    repaints = 0;
    meter.timerCallback();
    EXPECT_EQ (meter.level, 0.0f);
    EXPECT_EQ (repaints, 0);

    window.setVisible (true);
    meter.timerCallback();
    EXPECT_FLOAT_EQ (meter.level, 0.8f);
}

TEST_F (InputLevelMeter, DrawsTheCubeRootOfTheLevel)
{
    const struct
    {
        // The drawn value is the cube root of the level: 0.001 gives 0.1, 0.125 gives 0.5, and 0
        // and 1 map to themselves.
        float level, drawn;
    } cases[] = { { 0.0f, 0.0f }, { 0.001f, 0.1f }, { 0.125f, 0.5f }, { 1.0f, 1.0f } };

    LevelRecorder recorder;
    meter.setLookAndFeel (&recorder);

    for (const auto& c : cases)
    {
        meter.level = c.level;
        juce::Image image (juce::Image::ARGB, 200, 40, true);
        juce::Graphics g (image);
        meter.paint (g);
        EXPECT_NEAR (recorder.drawnLevel, c.drawn, 1.0e-6f) << c.level;
    }

    // The recorder is destroyed when the test returns, so the meter is pointed away from it first.
    meter.setLookAndFeel (nullptr);
}
