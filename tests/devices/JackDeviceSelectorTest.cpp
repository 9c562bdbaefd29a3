/*
 * Runs a private JACK server through JackServer and checks the device selector's settings panel
 * against it. The test skips when jackd is absent and fails if the server does not list its ports
 * in time. JackServer points this process's JACK clients at the private server, so the device
 * manager below sees only that server's ports.
 */
#include "JackServer.h"

#include "devices/OndrixDeviceSelector.h"
#include "kit/OndrixStandaloneLookAndFeel.h"

#include <gtest/gtest.h>

#include <unistd.h>

// JACK fixes rate and buffer size on the server side; the selector must show
// the server's ports as channels and its rate and size as the only choices.
TEST (JackDeviceSelector, ShowsTheServersPortsRateAndBufferSize)
{
    // The process id in the name keeps concurrent test runs from sharing a server.
    JackServer server ("mordyx-test-" + juce::String (getpid()), 48000, 256);

    if (! server.isRunning())
        GTEST_SKIP() << "jackd is not installed";

    ASSERT_TRUE (server.waitUntilReady()) << "the JACK server did not come up";

    juce::AudioDeviceManager deviceManager;
    // No saved state is given, and no default device is selected on failure; the next line then
    // asks for JACK explicitly.
    deviceManager.initialise (2, 2, nullptr, false);
    deviceManager.setCurrentAudioDeviceType ("JACK", true);
    ASSERT_NE (deviceManager.getCurrentAudioDevice(), nullptr);

    OndrixStandaloneLookAndFeel lookAndFeel;
    OndrixDeviceSelector selector (deviceManager, 0, 2, 0, 2, false, false, false, false);
    selector.setLookAndFeel (&lookAndFeel);
    selector.setBoundsFloat (0.0f, 0.0f, 600.0f, 700.0f);

    AudioDeviceSettingsPanel* panel = nullptr;

    // Every child is scanned, and the last matching panel is kept.
    for (auto* child : selector.getChildren())
        if (auto* p = dynamic_cast<AudioDeviceSettingsPanel*> (child))
            panel = p;

    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->type.getTypeName(), "JACK");
    ASSERT_NE (panel->outputDeviceDropDown, nullptr);
    ASSERT_NE (panel->inputDeviceDropDown, nullptr);
    EXPECT_EQ (panel->outputDeviceDropDown->getText(), "system");
    EXPECT_EQ (panel->inputDeviceDropDown->getText(), "system");

    ASSERT_NE (panel->outputChanList, nullptr);
    ASSERT_NE (panel->inputChanList, nullptr);
    EXPECT_EQ (panel->outputChanList->items, juce::StringArray ({ "playback_1", "playback_2" }));
    EXPECT_EQ (panel->inputChanList->items, juce::StringArray ({ "capture_1", "capture_2" }));

    ASSERT_NE (panel->sampleRateDropDown, nullptr);
    EXPECT_EQ (panel->sampleRateDropDown->getNumItems(), 1);
    EXPECT_EQ (panel->sampleRateDropDown->getSelectedId(), 48000);
    EXPECT_EQ (panel->sampleRateDropDown->getText(), "48000 Hz");

    ASSERT_NE (panel->bufferSizeDropDown, nullptr);
    EXPECT_EQ (panel->bufferSizeDropDown->getNumItems(), 1);
    EXPECT_EQ (panel->bufferSizeDropDown->getSelectedId(), 256);
    // 256 samples at 48000 Hz is 5.33 ms, shown to one decimal place.
    EXPECT_EQ (panel->bufferSizeDropDown->getText(), "256 samples (5.3 ms)");

    selector.setLookAndFeel (nullptr);
}
