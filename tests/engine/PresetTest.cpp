/*
 * Tests the preset store and how presets reach the amp's parameters. Each Presets test gets a
 * fresh user folder from the fixture, writes or saves preset files into it, and checks what
 * PresetLibrary lists, finds, loads and removes. Loaded and factory presets are applied to a
 * MordaxAudioProcessor and read back through valueOf to check values and clamping. The PresetState
 * tests check that the preset name round-trips through the saved state, and that applying a preset
 * while audio runs neither allocates nor alters a block already under way.
 */
#include "engine/MordaxAudioProcessor.h"
#include "engine/PresetLibrary.h"
#include "support/AllocationCounter.h"
#include "support/ParameterAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
// A user preset folder of its own, removed with the test.
class Presets : public testing::Test
{
protected:
    // Owner write permission is set back on the folder first, so the recursive delete can still
    // remove its contents if the folder's mode was changed.
    void TearDown() override
    {
        chmod (folder.getFullPathName().toRawUTF8(), 0755);
        folder.deleteRecursively();
    }

    // Creates any missing subfolders before writing, so grouped paths such as Live/Solo/x work.
    // Returns the file so a test can read it back.
    juce::File write (const juce::String& relativePath, const juce::String& text) const
    {
        const auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    // Turns the user entries into strings a test can compare, skipping factory entries. An entry
    // named Verse in group Live becomes Live/Verse, and one with a read error gets an unreadable
    // suffix. It calls library.entries() on every call, which the listing test relies on to see
    // files changed from outside.
    std::vector<juce::String> listedNames() const
    {
        std::vector<juce::String> names;

        for (const auto& entry : library.entries())
            if (! entry.factory)
                names.push_back ((entry.group.isEmpty() ? "" : entry.group + "/") + entry.name + (entry.error.isEmpty() ? "" : " (unreadable)"));

        return names;
    }

    // createTempFile only picks a unique path and creates nothing. The folder comes into being
    // when the first file is written or saved into it.
    const juce::File folder = juce::File::createTempFile ("presets");
    // Declared after folder because members are initialised in declaration order, so the library
    // is built from a path that is already set.
    const PresetLibrary library { folder };
};
} // namespace

TEST_F (Presets, SavedSoundComesBackWithItsNameAsTyped)
{
    MordaxAudioProcessor processor;
    // Fractional and negative values, so that rounding or a lost sign in the saved text would
    // show. ir-on at 0 differs from the default of 1 that the bad-files test expects.
    const std::pair<const char*, float> knobs[] { { "drive", 13.7f }, { "ir-mix", 0.83f }, { "ts-low", -4.5f }, { "ts-mid", 7.2f }, { "ts-high", -11.9f }, { "ts-air", 5.5f }, { "out-level", -30.3f }, { "ir-on", 0.0f } };

    for (const auto& [id, value] : knobs)
        setParameter (processor, id, value);

    // Names a file name cannot hold as they are, or that look like paths.
    for (const auto& name : { juce::String ("Tight"), juce::String ("AC/DC: \"Back\" <in> Black?*|"), juce::String ("../../escape"),
                              juce::String (juce::CharPointer_UTF8 ("\xc3\x9c"
                                                                    "berdrive \xe2\x80\x93 \xc3\xb1"
                                                                    "and\xc3\xba \xf0\x9f\x8e\xb8")),
                              juce::String (".hidden"), juce::String ("   padded   ") })
    {
        SCOPED_TRACE (name);
        juce::String error;
        // Saving must succeed for every name here, including ones with path separators, characters
        // that file systems reject, a leading dot or surrounding spaces.
        ASSERT_TRUE (library.save (Preset::capture (name, processor.parameters), error)) << error;

        // Spaces at either end are no part of a name.
        const auto entry = library.find (name.trim());
        ASSERT_TRUE (entry.has_value());
        EXPECT_EQ (entry->name, name.trim());
        // Whatever the name holds, the file must land directly in the folder: not in a subfolder,
        // and not outside it through the dotted path.
        EXPECT_EQ (entry->file.getParentDirectory(), folder) << entry->file.getFullPathName();

        // A fresh processor, so every value read back must come from the loaded file and not from
        // leftover state.
        MordaxAudioProcessor restored;
        const auto preset = library.load (*entry, error);
        ASSERT_TRUE (preset.has_value()) << error;
        EXPECT_EQ (preset->name, name.trim());
        preset->applyTo (restored.parameters);

        for (const auto& [id, value] : knobs)
            EXPECT_NEAR (valueOf (restored, id), value, 1.0e-5f) << id;

        // The loaded preset must also compare equal to the parameters it was captured from.
        EXPECT_TRUE (preset->matches (processor.parameters));
    }

    // Six names must give six separate files, so no two names mapped to the same file and no extra
    // file or subfolder was created.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 6);
}

TEST_F (Presets, BadFilesLoadWhatCanBeUnderstoodOrAreListedAsUnreadable)
{
    const juce::String header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

    // The three expected values count only when readable is true. Unreadable cases leave them at
    // zero, and they are never checked.
    struct Case
    {
        const char* name;
        juce::String text;
        bool readable;
        float drive = 0.0f, lowDb = 0.0f, outLevel = 0.0f; // expected after loading, when readable
    };

    // Out-of-range values are expected to clamp to each knob's limit: drive 400 becomes 20, ts-low
    // -99 becomes -12 and out-level 1e30 becomes 6. A partly numeric 12.ABC is not read as 12, and
    // of two drive entries the first, 4, is the one expected to hold. A higher version number with
    // unknown attributes and elements still loads.
    const Case cases[] {
        { "all there", header + "<MORDYX_PRESET version=\"1\" name=\"a\"><PARAM id=\"drive\" value=\"9\"/><PARAM id=\"ts-low\" value=\"-3\"/><PARAM id=\"out-level\" value=\"-6\"/></MORDYX_PRESET>", true, 9.0f, -3.0f, -6.0f },
        { "values missing", header + "<MORDYX_PRESET version=\"1\" name=\"b\"><PARAM id=\"drive\" value=\"9\"/></MORDYX_PRESET>", true, 9.0f, 0.0f, 0.0f },
        { "out of range", header + "<MORDYX_PRESET version=\"1\" name=\"c\"><PARAM id=\"drive\" value=\"400\"/><PARAM id=\"ts-low\" value=\"-99\"/><PARAM id=\"out-level\" value=\"1e30\"/></MORDYX_PRESET>", true, 20.0f, -12.0f, 6.0f },
        { "not numbers", header + "<MORDYX_PRESET version=\"1\" name=\"d\"><PARAM id=\"drive\" value=\"loud\"/><PARAM id=\"ts-low\" value=\"12.ABC\"/><PARAM id=\"out-level\" value=\"nan\"/></MORDYX_PRESET>", true, 2.0f, 0.0f, 0.0f },
        { "unknown and twice", header + "<MORDYX_PRESET version=\"1\" name=\"e\"><PARAM id=\"gain\" value=\"3\"/><KNOB/><PARAM id=\"drive\" value=\"4\"/><PARAM id=\"drive\" value=\"5\"/></MORDYX_PRESET>", true, 4.0f, 0.0f, 0.0f },
        { "a later version", header + "<MORDYX_PRESET version=\"7\" name=\"f\"><PARAM id=\"drive\" value=\"6\" curve=\"new\"/><CABINET file=\"x\"/></MORDYX_PRESET>", true, 6.0f, 0.0f, 0.0f },
        { "cut off", header + "<MORDYX_PRESET version=\"1\" name=\"g\"><PARAM id=\"drive\" val", false },
        { "another kind of file", header + "<PROPERTIES><VALUE name=\"drive\" val=\"3\"/></PROPERTIES>", false },
        { "not XML", "drive = 8", false },
        { "empty", "", false },
        { "nested without end", "<MORDYX_PRESET>" + juce::String::repeatedString ("<P>", 40), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case becomes its own file, named after the case with the library's extension, so
        // the listing at the end sees all eleven.
        const auto file = write (juce::String (c.name) + PresetLibrary::fileExtension, c.text);
        const auto before = file.loadFileAsString();

        juce::String error;
        // Read through the static readFile, which needs no library instance. The file's text was
        // taken beforehand so the next check can show that reading left it unchanged.
        const auto preset = PresetLibrary::readFile (file, error);
        EXPECT_EQ (preset.has_value(), c.readable) << error;
        EXPECT_EQ (file.loadFileAsString(), before) << "a file is never changed by reading it";

        if (! preset.has_value())
        {
            // A failure must name the file's full path on a single line.
            EXPECT_TRUE (error.contains (file.getFullPathName())) << error;
            EXPECT_FALSE (error.containsChar ('\n')) << error;
            continue;
        }

        MordaxAudioProcessor processor;
        // Drive is moved off its starting value first. Each case's expected drive then shows the
        // preset set it, even where the file's own value was unusable and 2.0 is expected.
        processor.parameters.getParameter ("drive")->setValueNotifyingHost (0.9f);
        preset->applyTo (processor.parameters);
        EXPECT_FLOAT_EQ (valueOf (processor, "drive"), c.drive);
        EXPECT_FLOAT_EQ (valueOf (processor, "ts-low"), c.lowDb);
        EXPECT_FLOAT_EQ (valueOf (processor, "out-level"), c.outLevel);
        EXPECT_FLOAT_EQ (valueOf (processor, "ir-on"), 1.0f) << "what a preset does not hold takes its default";
    }

    // The library lists each file; those it cannot read say so.
    auto unreadable = 0;

    for (const auto& entry : library.entries())
        if (! entry.factory && entry.error.isNotEmpty())
            ++unreadable;

    // Five cases are unreadable: cut off, another kind of file, not XML, empty, and nested without
    // end. The listing must flag exactly those five.
    EXPECT_EQ (unreadable, 5);
}

TEST_F (Presets, ListFollowsTheFolderWithGroupsAfterTheFactorySounds)
{
    // Minimal preset text with no XML declaration and no parameters, enough for the file to be
    // listed under its stored name.
    const auto preset = [] (const char* name)
    { return "<MORDYX_PRESET version=\"1\" name=\"" + juce::String (name) + "\"/>"; };

    // Files are written out of alphabetical order, with one nested two levels deep, a non-preset
    // file, and a preset-named file of garbage. The listing therefore has to sort, recurse, filter
    // by extension and flag bad files.
    write ("b.mordyxpreset", preset ("Bravo"));
    write ("a.mordyxpreset", preset ("Alpha"));
    write ("Live/Solo/x.mordyxpreset", preset ("Solo Lead"));
    write ("Live/y.mordyxpreset", preset ("Verse"));
    write ("notes.txt", "not a preset");
    write ("z.mordyxpreset", "garbage");

    const auto all = library.entries();
    ASSERT_GE (all.size(), PresetLibrary::factoryPresets().size());
    // Factory entries come first with Default at their head, and the last factory slot must still
    // be a factory entry, so user entries only follow them.
    EXPECT_EQ (all.front().name, "Default");
    EXPECT_TRUE (all[PresetLibrary::factoryPresets().size() - 1].factory);
    // Top-level entries are sorted by name, and the unreadable file appears under its file stem.
    // Then come groups, with a group's own files before its subgroup.
    EXPECT_EQ (listedNames(), (std::vector<juce::String> { "Alpha", "Bravo", "z (unreadable)", "Live/Verse", "Live/Solo/Solo Lead" }));

    // Changed and removed from outside: the next listing follows.
    folder.getChildFile ("b.mordyxpreset").deleteFile();
    // Rewriting a file with a different stored name changes its entry, so the listing shows the
    // name inside the file, not the file name.
    write ("a.mordyxpreset", preset ("Renamed"));
    EXPECT_EQ (listedNames(), (std::vector<juce::String> { "Renamed", "z (unreadable)", "Live/Verse", "Live/Solo/Solo Lead" }));

    // A folder that is not there lists the factory's alone.
    EXPECT_EQ (PresetLibrary (folder.getChildFile ("missing")).entries().size(), PresetLibrary::factoryPresets().size());
}

TEST_F (Presets, SaveReplacesItsOwnNameAndRemoveTakesOnlyItsFile)
{
    MordaxAudioProcessor processor;
    juce::String error;

    ASSERT_TRUE (library.save (Preset::capture ("Rhythm", processor.parameters), error)) << error;
    processor.parameters.getParameter ("drive")->setValueNotifyingHost (0.5f);
    // Rhythm and rhythm differ only in case. The second save must replace the first and keep the
    // later spelling, so only Lead and rhythm are listed.
    ASSERT_TRUE (library.save (Preset::capture ("rhythm", processor.parameters), error)) << error;
    ASSERT_TRUE (library.save (Preset::capture ("Lead", processor.parameters), error)) << error;
    EXPECT_EQ (listedNames(), (std::vector<juce::String> { "Lead", "rhythm" }));

    const auto replaced = library.load (*library.find ("Rhythm"), error);
    ASSERT_TRUE (replaced.has_value());
    // Normalised 0.5 was set before the second save and reads as 10, which shows the file holds
    // the later capture.
    EXPECT_FLOAT_EQ (replaced->values.at ("drive"), 10.0f);

    // Looked up under the other spelling, the entry is still found, and removing it leaves Lead in
    // place.
    ASSERT_TRUE (library.remove (*library.find ("Rhythm"), error)) << error;
    EXPECT_EQ (listedNames(), (std::vector<juce::String> { "Lead" }));

    // A factory entry cannot be removed, and a name that trims to nothing cannot be saved; both
    // calls must return false.
    EXPECT_FALSE (library.remove (*library.find ("Default"), error));
    EXPECT_FALSE (library.save (Preset::capture ("  ", processor.parameters), error));
}

TEST_F (Presets, AFullDiskKeepsTheOldFileAndLeavesNothingHalfWritten)
{
    MordaxAudioProcessor processor;
    juce::String error;
    ASSERT_TRUE (library.save (Preset::capture ("Kept", processor.parameters), error)) << error;
    const auto file = library.find ("Kept")->file;
    // The text before the failed save, to show afterwards that the old file is untouched.
    const auto before = file.loadFileAsString();

    // A limit on the size of any file written from here on stands in for a
    // disk that fills up halfway through; it binds root as well.
    rlimit previous {};
    getrlimit (RLIMIT_FSIZE, &previous);
    const auto previousHandler = signal (SIGXFSZ, SIG_IGN);
    rlimit tiny = previous;
    tiny.rlim_cur = 64;
    // The soft limit drops to 64 bytes. Writing past it normally raises SIGXFSZ, which ends the
    // process, so the signal is ignored first and the write fails with an error instead.
    setrlimit (RLIMIT_FSIZE, &tiny);

    // Moving drive makes the new text differ from the stored one, so an unchanged file shows that
    // the old one was kept.
    processor.parameters.getParameter ("drive")->setValueNotifyingHost (1.0f);
    const auto saved = library.save (Preset::capture ("Kept", processor.parameters), error);

    // The limit and the handler are restored before any assertion, so a failing check cannot leave
    // later tests unable to write.
    setrlimit (RLIMIT_FSIZE, &previous);
    signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (saved);
    EXPECT_TRUE (error.contains ("cannot write")) << error;
    EXPECT_EQ (file.loadFileAsString(), before);
    // The first count skips hidden files and the second includes them, so a leftover hidden
    // temporary file would fail only the second.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "no temporary file is left";
}

TEST (FactoryPresets, DefaultIsTheAmpsDefaultAndEverySoundHasEveryKnob)
{
    MordaxAudioProcessor processor;
    const auto& factory = PresetLibrary::factoryPresets();

    // At least eight factory sounds, the first named Default and equal to a fresh processor's
    // parameters.
    ASSERT_GE (factory.size(), 8u);
    EXPECT_EQ (factory.front().name, "Default");
    EXPECT_TRUE (factory.front().matches (processor.parameters));

    juce::StringArray names;

    for (const auto& preset : factory)
    {
        SCOPED_TRACE (preset.name);
        // The second argument makes contains ignore case, so two factory names that differ only in
        // case would fail.
        EXPECT_FALSE (names.contains (preset.name, true));
        names.add (preset.name);
        // Each factory preset must hold one value per processor parameter, no more and no fewer.
        EXPECT_EQ (preset.values.size(), processor.getParameters().size());

        // Within range, so that loading one moves the knobs exactly there.
        MordaxAudioProcessor loaded;
        preset.applyTo (loaded.parameters);
        // Applying to a fresh processor and reading each value back within 1e-5 shows that no
        // stored value lies outside its knob's range.
        EXPECT_TRUE (preset.matches (loaded.parameters));

        for (const auto& [id, value] : preset.values)
            EXPECT_NEAR (valueOf (loaded, id.toRawUTF8()), value, 1.0e-5f) << id;
    }

    EXPECT_TRUE (names.contains ("No Cabinet"));
    // No Cabinet must exist and must switch the cabinet off.
    EXPECT_FLOAT_EQ (factory[(size_t) names.indexOf ("No Cabinet")].values.at ("ir-on"), 0.0f);
}

TEST (PresetState, TheNameTravelsWithTheStateAndADefaultStateStaysAsItWas)
{
    MordaxAudioProcessor fresh;
    juce::MemoryBlock plain;
    fresh.getStateInformation (plain);
    // A processor never given a preset name must save a state with no preset text in it, so a
    // default state carries nothing extra.
    EXPECT_FALSE (plain.toString().contains ("preset"));

    MordaxAudioProcessor named;
    // The name holds non-ASCII text and double quotes, which the saved state must carry intact.
    const auto name = juce::String (juce::CharPointer_UTF8 ("\xc3\x9c"
                                                            "berdrive \"live\""));
    named.setPresetName (name);
    juce::MemoryBlock withName;
    named.getStateInformation (withName);

    MordaxAudioProcessor restored;
    restored.setStateInformation (withName.getData(), (int) withName.getSize());
    EXPECT_EQ (restored.getPresetName(), name);

    // A state without a name clears it.
    restored.setStateInformation (plain.getData(), (int) plain.getSize());
    // Restoring the nameless state must reset the name to empty rather than keep the earlier one.
    EXPECT_EQ (restored.getPresetName(), "");
}

TEST (PresetState, LoadingWhileAudioRunsAllocatesNothingAndAutomationStillWorks)
{
    MordaxAudioProcessor processor;
    processor.prepareToPlay (48000.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;

    // Fills both channels with a sine that continues across blocks and processes count blocks
    // inside a single allocation count, returning how many allocations happened.
    const auto playBlocks = [&] (int count)
    {
        const ScopedAllocationCount allocations;

        for (auto block = 0; block < count; ++block)
        {
            for (auto channel = 0; channel < 2; ++channel)
                for (auto i = 0; i < 128; ++i)
                    buffer.setSample (channel, i, 0.2f * std::sin (0.02f * (float) (block * 128 + i)));

            processor.processBlock (buffer, midi);
        }

        return allocations.count();
    };

    // Fifty blocks are played first, so one-off start-up allocations fall outside the counted
    // runs.
    playBlocks (50);

    for (const auto& preset : PresetLibrary::factoryPresets())
    {
        SCOPED_TRACE (preset.name);
        processor.applyPreset (preset);
        // After each factory preset is applied between blocks, the next twenty blocks must not
        // allocate, and the output must stay finite.
        EXPECT_EQ (playBlocks (20), 0u);
        EXPECT_TRUE (std::isfinite (buffer.getMagnitude (0, 128)));
    }

    // The parameters stay the host's to automate.
    auto* drive = processor.parameters.getParameter ("drive");
    drive->setValueNotifyingHost (0.25f);
    // Normalised 0.25 must give drive 5, so after all the presets the parameter still follows a
    // host's normalised setting.
    EXPECT_FLOAT_EQ (valueOf (processor, "drive"), 5.0f);
}

TEST (PresetState, ABlockPlayedWhileAPresetIsAppliedHearsTheKnobsAsTheyWere)
{
    // Two amps with the same knobs hear the same guitar; one of them plays a
    // block half-way through taking a preset, as an audio thread may.
    MordaxAudioProcessor loading, still;
    juce::AudioBuffer<float> during (2, 128), reference (2, 128);
    juce::MidiBuffer midi;
    auto sample = 0;

    const auto play = [&] (MordaxAudioProcessor& processor, juce::AudioBuffer<float>& buffer, int start)
    {
        for (auto channel = 0; channel < 2; ++channel)
            for (auto i = 0; i < 128; ++i)
                buffer.setSample (channel, i, 0.3f * std::sin (0.03f * (float) (start + i)));

        processor.processBlock (buffer, midi);
    };

    for (auto* processor : { &loading, &still })
        processor->prepareToPlay (48000.0, 128);

    // Forty identical blocks bring both processors to the same state before the preset is applied.
    for (; sample < 128 * 40; sample += 128)
    {
        play (loading, during, sample);
        play (still, reference, sample);
    }

    // Drive, the blend and the low knob are set before the mid one.
    struct MidwayBlock : juce::AudioProcessorValueTreeState::Listener
    {
        // Called from parameterChanged when ts-mid is set during applyPreset. It plays one block
        // on loading at that moment, part-way through taking the preset.
        std::function<void()> play;
        void parameterChanged (const juce::String&, float) override { play(); }
    } midway;

    midway.play = [&] { play (loading, during, sample); };
    loading.parameters.addParameterListener ("ts-mid", &midway);

    Preset preset;
    preset.name = "Crunch";
    preset.values = { { "drive", 12.0f }, { "ir-mix", 0.9f }, { "ts-low", 6.0f }, { "ts-mid", -6.0f }, { "out-level", -6.0f } };
    loading.applyPreset (preset);
    // Removed at once, so later changes to ts-mid do not play extra blocks.
    loading.parameters.removeParameterListener ("ts-mid", &midway);

    // still plays the same input with its unchanged knobs, giving the reference for the block
    // played mid-preset.
    play (still, reference, sample);

    // An exact match is required: not one sample of that block may hear any of the preset's
    // values.
    for (auto channel = 0; channel < 2; ++channel)
        for (auto i = 0; i < 128; ++i)
            ASSERT_EQ (during.getSample (channel, i), reference.getSample (channel, i)) << "channel " << channel << ", sample " << i;

    // The next block plays the preset.
    sample += 128;
    play (loading, during, sample);
    play (still, reference, sample);
    auto difference = 0.0f;

    for (auto i = 0; i < 128; ++i)
        difference = std::max (difference, std::abs (during.getSample (0, i) - reference.getSample (0, i)));

    // The block after applyPreset must differ from the reference by more than a tenth of the
    // reference's peak, so the preset did take effect.
    EXPECT_GT (difference, 0.1f * reference.getMagnitude (0, 128));
    EXPECT_EQ (loading.getPresetName(), "Crunch");
}
