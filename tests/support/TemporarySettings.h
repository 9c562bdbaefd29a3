#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// A properties file in a fresh temporary folder, with the application's own
// options, that can be reopened to read what was written to disk.
class TemporarySettings
{
public:
    TemporarySettings();
    ~TemporarySettings();

    juce::PropertiesFile& open();
    juce::PropertiesFile& reopen();
    void close();

    juce::File file() const { return folder.getChildFile ("Mordyx.settings"); }

private:
    juce::File folder;
    std::unique_ptr<juce::PropertiesFile> properties;
};
