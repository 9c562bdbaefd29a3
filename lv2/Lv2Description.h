#pragma once

// Completes the description that JUCE's wrapper writes into the bundle
// (dsp.ttl and manifest.ttl beside the plug-in's library), where JUCE's own
// words do not fit an amp: the plug-in's LV2 class, the parameters as control
// ports in place of the patch properties JUCE lists (which Ardour, for one,
// shows as controls that never learn the plug-in's values), and the factory
// presets as port values for hosts' own preset menus. Run by the build right
// after JUCE has written the description.
class Lv2Description
{
public:
    // Returns 0 when the description is complete, 1 (with a message on the
    // error stream) when JUCE's text is not as expected.
    static int complete (const char* libraryPath);
};
