#pragma once

#include "engine/Preset.h"

#include <optional>
#include <vector>

// The presets a player can pick: the factory's, built in and read-only, then
// the user's, one small XML file each in a folder of their own, where a
// subfolder makes a group. The folder is read afresh at every listing, so
// files copied in, changed or removed from outside show at once.
class PresetLibrary
{
public:
    struct Entry
    {
        juce::String name;
        juce::String group; // the subfolder's path, empty at the top and for the factory's
        juce::File file; // none for the factory's
        bool factory = false;
        juce::String error; // why the file cannot be read, empty when it can
    };

    explicit PresetLibrary (juce::File userFolder = defaultUserFolder());

    // On Linux $XDG_DATA_HOME/Mordyx/Presets (~/.local/share by default),
    // elsewhere the platform's folder for application data.
    static juce::File defaultUserFolder();

    static const std::vector<Preset>& factoryPresets();

    // The factory's presets in their order, then the user's by group and
    // name; files that cannot be read are listed with their error.
    std::vector<Entry> entries() const;

    std::optional<Preset> load (const Entry& entry, juce::String& error) const;

    // The entry of that name: a factory preset first, then a user's (the
    // top folder before the groups), matched without regard to case.
    std::optional<Entry> find (const juce::String& name) const;

    // The user preset a save under this name replaces, if any.
    std::optional<Entry> findUserPreset (const juce::String& name) const;

    // Stores the preset under its name (without spaces at either end),
    // replacing the user's preset of the same name; the file appears complete
    // or not at all. The name is kept as typed inside the file, whatever a
    // file name can hold.
    bool save (const Preset& preset, juce::String& error) const;

    bool remove (const Entry& entry, juce::String& error) const;

    static std::optional<Preset> readFile (const juce::File& file, juce::String& error);
    static bool writeFile (const juce::File& file, const Preset& preset, juce::String& error);

    static constexpr const char* fileExtension = ".mordyxpreset";

    const juce::File userFolder;
};
