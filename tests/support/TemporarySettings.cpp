/*
 * Holds at most one PropertiesFile on a settings file in a temporary folder. open creates it
 * lazily, close saves pending changes and drops it, and reopen builds a fresh one so values are
 * read back from disk.
 */
#include "support/TemporarySettings.h"

#include "standalone/OndrixStandaloneFilterApp.h"

TemporarySettings::TemporarySettings()
    : folder (juce::File::createTempFile ("mordyx-settings"))
{
    folder.createDirectory();
}

TemporarySettings::~TemporarySettings()
{
    // Dropped first, since a PropertiesFile saves when destroyed and must not write into a folder
    // that is already gone.
    properties = nullptr;
    folder.deleteRecursively();
}

juce::PropertiesFile& TemporarySettings::open()
{
    if (properties == nullptr)
        properties = std::make_unique<juce::PropertiesFile> (file(), juce::OndrixStandaloneFilterApp::propertiesOptions());

    return *properties;
}

juce::PropertiesFile& TemporarySettings::reopen()
{
    close();
    return open();
}

void TemporarySettings::close()
{
    if (properties != nullptr)
        properties->saveIfNeeded();

    properties = nullptr;
}
