/*
 * Lists, loads, saves and removes presets from two sources: a fixed table of factory presets and a
 * folder of XML files, searched together with its subfolders. entries rebuilds the whole list from
 * disk on each call, and find and findUserPreset search that fresh list, so every lookup rescans
 * the folder. save picks the target file through findUserPreset and fileNameFor, then hands it to
 * writeFile, which goes through a temporary file. readFile parses through GuardedXml and
 * Preset::fromXml and puts the reason for any failure into error.
 */
#include "engine/PresetLibrary.h"

#include "engine/GuardedXml.h"

#include <algorithm>

namespace
{
Preset makePreset (const char* name, float drive, float irMix, float low, float mid, float high, float air, float outLevel, bool irOn = true)
{
    Preset preset;
    preset.name = name;
    // Every factory preset names all these IDs, with the gate off at a threshold of -50 and the
    // cabinet on unless irOn is false.
    preset.values = { { "drive", drive }, { "ir-mix", irMix }, { "ts-low", low }, { "ts-mid", mid }, { "ts-high", high }, { "ts-air", air }, { "out-level", outLevel }, { "ir-on", irOn ? 1.0f : 0.0f },
                      { "gate-on", 0.0f }, { "gate-threshold", -50.0f } };
    return preset;
}

juce::File fileNameFor (const juce::File& folder, const juce::String& name)
{
    auto stem = juce::File::createLegalFileName (name).trim();

    // An empty result, or one starting with a dot, gets a prefix, so a name of ".amp" is stored as
    // "preset.amp" rather than as a file whose name begins with a dot.
    if (stem.isEmpty() || stem.startsWithChar ('.'))
        stem = "preset" + stem;

    return folder.getChildFile (stem + PresetLibrary::fileExtension);
}
} // namespace

PresetLibrary::PresetLibrary (juce::File folder)
    : userFolder (std::move (folder))
{
}

juce::File PresetLibrary::defaultUserFolder()
{
#if JUCE_LINUX || JUCE_BSD
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // $XDG_DATA_HOME counts only when it holds an absolute path; an empty or relative value falls
    // back to ~/.local/share.
    const auto base = juce::File::isAbsolutePath (dataHome) ? juce::File (dataHome)
                                                            : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
#else
    const auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#endif
    return base.getChildFile ("Mordyx").getChildFile ("Presets");
}

// Measured on a plucked-string take, the output levels bring every preset to
// within a decibel of the default sound's loudness, so that stepping through
// them compares sounds, not levels.
const std::vector<Preset>& PresetLibrary::factoryPresets()
{
    static const std::vector<Preset> presets {
        makePreset ("Default", 2.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f),
        makePreset ("Edge of Breakup", 0.6f, 0.4f, 2.0f, 1.0f, 0.0f, 1.0f, -0.2f),
        makePreset ("Crunch", 4.0f, 0.45f, 1.0f, 3.0f, 2.0f, 1.5f, -3.1f),
        makePreset ("Tight Rhythm", 9.0f, 0.35f, -4.0f, 2.0f, 3.0f, 2.0f, -4.9f),
        makePreset ("Lead", 14.0f, 0.6f, 0.0f, 5.0f, 2.0f, 3.0f, -4.2f),
        makePreset ("Scooped", 11.0f, 0.5f, 6.0f, -8.0f, 5.0f, 4.0f, -5.1f),
        makePreset ("Dark", 7.0f, 0.8f, 4.0f, 1.0f, -7.0f, 0.0f, 2.3f),
        makePreset ("Modern Chug", 16.0f, 0.25f, -6.0f, 4.0f, 4.0f, 3.0f, -6.0f),
        makePreset ("Full Saturation", 20.0f, 0.5f, -2.0f, 3.0f, 0.0f, 2.0f, -2.4f),
        makePreset ("No Cabinet", 9.0f, 0.5f, -3.0f, 2.0f, 2.0f, 1.0f, -1.3f, false),
    };

    return presets;
}

std::vector<PresetLibrary::Entry> PresetLibrary::entries() const
{
    std::vector<Entry> result;

    for (const auto& preset : factoryPresets())
        result.push_back ({ preset.name, {}, {}, true, {} });

    std::vector<Entry> user;

    // The true searches subfolders as well, so files at any depth are listed.
    for (const auto& found : juce::RangedDirectoryIterator (userFolder, true, juce::String ("*") + fileExtension, juce::File::findFiles))
    {
        const auto& file = found.getFile();
        Entry entry { file.getFileNameWithoutExtension(), {}, file, false, {} };
        const auto parent = file.getParentDirectory();

        if (parent != userFolder)
            entry.group = parent.getRelativePathFrom (userFolder);

        // The name stored inside the file wins over the file name. An unreadable file keeps its
        // file name and carries readFile's message in error.
        if (const auto preset = readFile (file, entry.error); preset.has_value() && preset->name.isNotEmpty())
            entry.name = preset->name;

        user.push_back (std::move (entry));
    }

    // Entries are sorted by group and then by name in natural order, so "Lead 2" comes before
    // "Lead 10".
    std::sort (user.begin(), user.end(), [] (const Entry& a, const Entry& b)
               {
        if (a.group != b.group)
            return a.group.compareNatural (b.group) < 0;

        return a.name.compareNatural (b.name) < 0; });

    result.insert (result.end(), user.begin(), user.end());
    return result;
}

std::optional<Preset> PresetLibrary::load (const Entry& entry, juce::String& error) const
{
    // Factory presets are found by exact, case-sensitive name, unlike in find.
    if (entry.factory)
    {
        for (const auto& preset : factoryPresets())
            if (preset.name == entry.name)
                return preset;

        error = "no factory preset named " + entry.name;
        return std::nullopt;
    }

    auto preset = readFile (entry.file, error);

    // A file with no name inside takes the entry's name, which is then its file name.
    if (preset.has_value() && preset->name.isEmpty())
        preset->name = entry.name;

    return preset;
}

std::optional<PresetLibrary::Entry> PresetLibrary::find (const juce::String& name) const
{
    const auto all = entries();
    const auto found = std::find_if (all.begin(), all.end(), [&name] (const Entry& entry)
                                     { return entry.error.isEmpty() && entry.name.equalsIgnoreCase (name); });

    if (found == all.end())
        return std::nullopt;

    return *found;
}

std::optional<PresetLibrary::Entry> PresetLibrary::findUserPreset (const juce::String& name) const
{
    for (const auto& entry : entries())
        if (! entry.factory && entry.group.isEmpty() && entry.error.isEmpty() && entry.name.equalsIgnoreCase (name))
            return entry;

    return std::nullopt;
}

bool PresetLibrary::save (const Preset& typed, juce::String& error) const
{
    auto preset = typed;
    preset.name = typed.name.trim();

    if (preset.name.isEmpty())
    {
        error = "a preset needs a name";
        return false;
    }

    if (! userFolder.isDirectory() && ! userFolder.createDirectory())
    {
        error = "cannot create the preset folder " + userFolder.getFullPathName();
        return false;
    }

    // The same name replaces its own file; another name whose file name
    // comes out the same gets a file of its own.
    auto file = fileNameFor (userFolder, preset.name);

    // A case-insensitive match reuses that preset's own file, whatever the file is called.
    // Otherwise a file name that is already taken moves to a numbered sibling. It can be taken by
    // another name that maps to the same legal name, or by an unreadable file.
    if (const auto existing = findUserPreset (preset.name))
        file = existing->file;
    else if (file.exists())
        file = file.getNonexistentSibling (true);

    return writeFile (file, preset, error);
}

bool PresetLibrary::remove (const Entry& entry, juce::String& error) const
{
    if (entry.factory)
    {
        error = "factory presets cannot be removed";
        return false;
    }

    // A file that is already gone counts as removed.
    if (entry.file.existsAsFile() && ! entry.file.deleteFile())
    {
        error = "cannot remove " + entry.file.getFullPathName();
        return false;
    }

    return true;
}

std::optional<Preset> PresetLibrary::readFile (const juce::File& file, juce::String& error)
{
    const auto xml = GuardedXml::parseFile (file, error);

    if (xml == nullptr)
        return std::nullopt;

    auto preset = Preset::fromXml (*xml, error);

    // The message becomes the file's path followed by fromXml's reason, for example "is not a
    // Mordyx preset".
    if (! preset.has_value())
        error = file.getFullPathName() + " is " + error;

    return preset;
}

bool PresetLibrary::writeFile (const juce::File& file, const Preset& preset, juce::String& error)
{
    // Written to a temporary file beside it, then moved over it, so that a
    // failed write leaves the old file as it was and nothing half-written.
    // JUCE's stream does not always report a write that a full disk cut
    // short, so the bytes that arrived are counted before the move.
    const auto text = preset.toXml()->toString();
    const auto size = text.getNumBytesAsUTF8();
    // The temporary file sits beside the target, so the final move stays on one volume.
    juce::TemporaryFile temporary (file);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.write (text.toRawUTF8(), size))
        {
            error = "cannot write " + file.getFullPathName();
            return false;
        }

        // The inner scope closes the stream before the file's size is read and the file is moved.
        out.flush();
    }

    if (temporary.getFile().getSize() != (juce::int64) size || ! temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    return true;
}
