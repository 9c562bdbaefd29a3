/*
 * Tests the command-line renderer by running its executable as a child process on short generated
 * takes and checking the files and text it produces. Each test uses the Renderer fixture, which
 * gets a scratch folder, a dry stereo input and an output path from ScratchTake. runRenderer puts
 * the executable's path in front of the arguments and passes them to runProgram, and
 * renderInFolder adds the input and a named target and then returns the target's bytes. reportIn
 * takes the peak and the over-range count from the renderer's summary line, and flacInfoOf reads a
 * FLAC header's STREAMINFO fields directly. Most tests compare whole files byte for byte to show
 * that options, state files, presets, formats, timing and parallel jobs change only what they
 * should.
 */
#include "apps/ScratchTake.h"
#include "engine/MordaxAudioProcessor.h"
#include "standalone/OndrixStandaloneFilterApp.h"
#include "standalone/OndrixStandalonePluginHolder.h"
#include "support/TemporarySettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace
{
// What a FLAC file's STREAMINFO block says; JUCE here cannot decode FLAC.
struct FlacInfo
{
    // All four fields stay 0 when flacInfoOf rejects a file, so a rejected file fails every
    // comparison against a real rate, channel count, depth or length.
    int sampleRate = 0;
    int numChannels = 0;
    int bitsPerSample = 0;
    // Samples per channel, read from a 36-bit field, which is why it needs a 64-bit type rather
    // than int.
    juce::int64 length = 0;
};

// Reads the whole file and decodes the bit-packed fields of the first metadata block, which is
// assumed to be STREAMINFO. It checks only the length and the marker, not the block type.
FlacInfo flacInfoOf (const juce::File& file)
{
    const auto bytes = bytesOf (file);
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());

    // 42 bytes is the four-byte marker, the four-byte block header and the 34-byte STREAMINFO
    // body. A shorter file, or one that does not begin with the marker, gives an all-zero
    // FlacInfo.
    if (bytes.getSize() < 42 || std::memcmp (b, "fLaC", 4) != 0)
        return {};

    // After the marker and the block header, ten bytes of block and frame
    // sizes; then 20 bits rate, 3 bits channels - 1, 5 bits depth - 1,
    // 36 bits length.
    const auto* info = b + 8 + 10;
    FlacInfo result;
    // The rate spans two whole bytes and the high nibble of a third. For 44100 (0xAC44) the bytes
    // are 0x0A, 0xC4 and 0x4?, and 0xA000 | 0xC40 | 0x4 gives 0xAC44.
    result.sampleRate = (info[0] << 12) | (info[1] << 4) | (info[2] >> 4);
    // Bits 3 to 1 of the third byte hold channels minus one, so stereo is stored as 1 and read
    // back as 2.
    result.numChannels = ((info[2] >> 1) & 7) + 1;
    // Depth minus one is split between the last bit of the third byte and the high nibble of the
    // fourth. For 24 bits the stored 23 is binary 10111: a 1 in the third byte and 0111 in the
    // fourth.
    result.bitsPerSample = (((info[2] & 1) << 4) | (info[3] >> 4)) + 1;
    // The low nibble of the fourth byte gives the top four of the 36 length bits and is shifted as
    // a 64-bit value so it is not lost. The next four bytes fill the low 32 bits.
    result.length = ((juce::int64) (info[3] & 15) << 32) | ((juce::int64) info[4] << 24) | (info[5] << 16) | (info[6] << 8) | info[7];
    return result;
}

// By default the output combines stdout and stderr and the child gets a minute. The refusal cases
// ask for stderr only and allow ten seconds.
ProgramResult runRenderer (const juce::StringArray& arguments,
                           int streams = juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr,
                           int timeoutMilliseconds = 60000)
{
    // The executable's path is the first element of the command, and the caller's arguments follow
    // unchanged.
    juce::StringArray command { MORDYX_RENDER_PATH };
    command.addArray (arguments);
    return runProgram (command, streams, timeoutMilliseconds);
}

// A short dry guitar-like take, its channels apart in pitch, written to a
// scratch folder with its output path beside it.
class Renderer : public ScratchTake
{
protected:
    Renderer()
        : ScratchTake ("mordyx-render-test", 30.0f)
    {
    }

    // Renders the dry take to a file of the scratch folder with the given
    // options; returns the file's bytes.
    juce::MemoryBlock renderInFolder (const char* name, juce::StringArray arguments) const
    {
        const auto target = folder.getChildFile (name);
        // The input and then the target go in front, so the caller's options always come after the
        // two file paths, which is the order the renderer's positional arguments take.
        arguments.insert (0, input.getFullPathName());
        arguments.insert (1, target.getFullPathName());
        const auto result = runRenderer (arguments);
        // EXPECT rather than ASSERT so the helper still returns the target's bytes. The failure
        // message names the target and carries the renderer's output.
        EXPECT_EQ (result.exitCode, 0) << name << ": " << result.output;
        return bytesOf (target);
    }

    // The renderer's line for a file: its peak in dBFS and its count of
    // samples beyond full scale.
    static std::pair<double, long> reportIn (const juce::String& output, const juce::String& fileName)
    {
        std::smatch match;
        const auto text = output.toStdString();
        // The pattern accepts both wordings of the count: integer outputs report samples clipped
        // and 32-bit float outputs report samples above full scale. The file name is inserted into
        // the pattern as it is.
        const std::regex line ("rendered " + fileName.toStdString() + ": .*x real time; peak (-?[0-9.]+) dBFS, ([0-9]+) samples (clipped|above full scale)");

        // With no matching line the result is a peak of 1000 dB and a count of -1, values no real
        // report gives, so any expectation on them fails.
        if (! std::regex_search (text, match, line))
            return { 1000.0, -1 };

        // The first group is the signed peak in dBFS and the second is the count of samples.
        return { std::stod (match[1]), std::stol (match[2]) };
    }
};
} // namespace

TEST_F (Renderer, KeepsTheInputsFormatAndLength)
{
    // A second input with a different channel count, rate and length, so a format carried over
    // from the first run would show.
    const auto mono = writeInput ("mono.wav", 1, 48000.0, 12345);

    // Each tuple gives a source and the channels, rate and length its output must keep. The stereo
    // values are those of the fixture's dry input.
    for (const auto& [source, channels, rate, length] : { std::tuple { input, 2, 44100.0, 22050 }, std::tuple { mono, 1, 48000.0, 12345 } })
    {
        // A block of 100 divides neither length: 22050 leaves a last block of 50 samples and 12345
        // one of 45, so a partial final block must still be written in full.
        const auto result = runRenderer ({ source.getFullPathName(), output.getFullPathName(), "--block", "100" });
        ASSERT_EQ (result.exitCode, 0) << result.output;
        EXPECT_TRUE (result.output.contains ("x real time")) << result.output;

        const auto reader = open (output);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ ((int) reader->numChannels, channels);
        EXPECT_EQ (reader->sampleRate, rate);
        EXPECT_EQ (reader->lengthInSamples, length);
        // 24 bits is what the renderer writes when no --bits is given.
        EXPECT_EQ (reader->bitsPerSample, 24u);

        // Sound from the very first block: no fade-in left over from the
        // unwritten pre-roll.
        const auto rendered = read (output);
        // Magnitude of channel 0 over the first 256 samples. Near silence there would mean the
        // output starts before the processor has settled.
        EXPECT_GT (rendered.getMagnitude (0, 0, 256), 0.01f);
    }
}

TEST_F (Renderer, SameInputAndSettingsGiveTheSameBytes)
{
    const auto second = folder.getChildFile ("again.wav");
    // Options set to non-default values, so that state left over from a run, or anything other
    // than the settings, would show up in the bytes.
    const auto withSettings = [] (const juce::File& from, const juce::File& to)
    {
        return juce::StringArray { from.getFullPathName(), to.getFullPathName(), "--drive", "7.3", "--ir-mix", "0.8", "--ts-low", "4", "--block", "128" };
    };

    const auto first = runRenderer (withSettings (input, output));
    const auto again = runRenderer (withSettings (input, second));
    ASSERT_EQ (first.exitCode, 0) << first.output;
    ASSERT_EQ (again.exitCode, 0) << again.output;

    juce::MemoryBlock a, b;
    output.loadFileAsData (a);
    second.loadFileAsData (b);
    // Larger than a bare 44-byte WAV header, so the compared files hold samples and are not two
    // empty outputs.
    EXPECT_GT (a.getSize(), 44u);
    EXPECT_TRUE (a == b);
}

TEST_F (Renderer, TimingCountsTheFilesBlocksAloneAndLeavesTheSoundAlone)
{
    const auto timed = folder.getChildFile ("timed.wav");
    // A plain render with the same block size serves as the reference for the timed one.
    ASSERT_EQ (runRenderer ({ input.getFullPathName(), output.getFullPathName(), "--block", "11" }).exitCode, 0);
    const auto result = runRenderer ({ input.getFullPathName(), timed.getFullPathName(), "--block", "11", "--timing" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    // Timing must leave the written samples untouched.
    EXPECT_TRUE (bytesOf (output) == bytesOf (timed));

    // The pre-roll before the take is not timed.
    const auto text = result.output.toStdString();
    EXPECT_TRUE (std::regex_search (text, std::regex ("rendered timed.wav: .*x real time; peak"))) << text;
    // Blocks of 11 samples over the 22050-sample input give the report that this helper checks.
    expectTimingReportOfElevenSampleBlocks (result.output);

    const auto untimed = runRenderer ({ input.getFullPathName(), output.getFullPathName() });
    // Timing lines appear only when timing is asked for.
    EXPECT_FALSE (untimed.output.contains ("timing:")) << untimed.output;

    // Every block's time, in order, for comparing runs block by block; the
    // slowest of them is the one reported.
    const auto times = folder.getChildFile ("times.txt");
    const auto listed = runRenderer ({ input.getFullPathName(), timed.getFullPathName(), "--block", "11", "--block-times", times.getFullPathName() });
    ASSERT_EQ (listed.exitCode, 0) << listed.output;
    EXPECT_TRUE (listed.output.contains ("timing: ")) << listed.output;
    juce::StringArray lines;
    lines.addLines (times.loadFileAsString().trimEnd());
    // 22050 samples in blocks of 11 make 2004 full blocks plus one block of 6, so 2005 lines, one
    // per block. The pre-roll has no line.
    ASSERT_EQ (lines.size(), 2005);
    auto longest = 0.0;
    for (const auto& line : lines)
        longest = juce::jmax (longest, line.getDoubleValue());
    const auto listedText = listed.output.toStdString();
    std::smatch match;
    ASSERT_TRUE (std::regex_search (listedText, match, std::regex ("slowest ([0-9.]+) us")));
    // The slowest time in the report must agree with the largest listed time to within 0.01 us.
    EXPECT_NEAR (longest, std::stod (match[1]), 0.01);
}

TEST_F (Renderer, ParametersAreSetByIdInTheirOwnUnits)
{
    const auto quiet = folder.getChildFile ("quiet.wav");
    // A reference render with every parameter at its default.
    ASSERT_EQ (runRenderer ({ input.getFullPathName(), output.getFullPathName() }).exitCode, 0);
    ASSERT_EQ (runRenderer ({ input.getFullPathName(), quiet.getFullPathName(), "--out-level", "-20" }).exitCode, 0);

    const auto loud = read (output);
    const auto soft = read (quiet);
    // -20 dB is a gain of 10^(-20/20) = 0.1, so the RMS ratio of the quiet render to the default
    // one must be 0.1. This shows --out-level is taken in decibels and not as a normalised 0 to 1
    // value.
    EXPECT_NEAR (soft.getRMSLevel (0, 0, soft.getNumSamples()) / loud.getRMSLevel (0, 0, loud.getNumSamples()), 0.1f, 1.0e-3f);
}

TEST_F (Renderer, BadInputIsRefusedWithoutTouchingTheOutput)
{
    const auto text = folder.getChildFile ("notes.wav");
    // A file with a .wav name that holds text, for the not audio case.
    text.replaceWithText ("these are not samples");
    // Three channels, which the renderer refuses.
    const auto surround = writeInput ("surround.wav", 3, 44100.0, 1000);
    const auto in = input.getFullPathName();
    const auto out = output.getFullPathName();

    // State files that hold nothing the processor could use.
    const auto foreignBlob = [] (const char* root)
    {
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (juce::XmlElement (root), blob);
        return blob;
    };
    // Writes a settings file with the options the standalone application uses, so its format
    // matches a real application settings file, and returns the file's path.
    const auto writeSettings = [this] (const char* name, const juce::StringPairArray& values)
    {
        const auto file = folder.getChildFile (name);
        juce::PropertiesFile properties (file, juce::OndrixStandaloneFilterApp::propertiesOptions());

        for (const auto& key : values.getAllKeys())
            properties.setValue (key, values[key]);

        properties.saveIfNeeded();
        return file.getFullPathName();
    };
    juce::StringPairArray withoutState, foreignState, brokenState;
    // A settings file with a value but no filterState entry.
    withoutState.set ("shouldMuteInput", "1");
    // A filterState that decodes, but to a root the processor does not use.
    foreignState.set ("filterState", foreignBlob ("PROPERTIES").toBase64Encoding());
    // A filterState whose text cannot be decoded as an encoded block.
    brokenState.set ("filterState", "not an encoded block");
    const auto noState = writeSettings ("no-state.settings", withoutState);
    const auto foreign = writeSettings ("foreign.settings", foreignState);
    const auto broken = writeSettings ("broken.settings", brokenState);
    const auto foreignFile = folder.getChildFile ("foreign.state");
    const auto foreignBytes = foreignBlob ("TREE");
    // The same kind of foreign blob, given directly as a state file rather than inside settings.
    foreignFile.replaceWithData (foreignBytes.getData(), foreignBytes.getSize());
    const auto truncatedFile = folder.getChildFile ("truncated.state");
    // A state file of only four bytes, the blob cut short case.
    truncatedFile.replaceWithData ("VC2!", 4);
    const auto saveTo = folder.getChildFile ("saved.state").getFullPathName();

    // Blobs the state fuzzer found: some keep an XML reader busy for
    // minutes, one is not UTF-8. Their text also makes a settings file.
    const juce::File corpus (MORDYX_STATE_CORPUS);
    const auto nestedBlob = corpus.getChildFile ("timeout-deeply-nested-unclosed-tags");
    const auto instructionBlob = corpus.getChildFile ("timeout-instruction-inside-a-tag");
    const auto notUtf8Blob = corpus.getChildFile ("crash-invalid-utf8-in-the-header");
    const auto nestedSettings = folder.getChildFile ("nested.settings");
    juce::MemoryBlock nestedText;
    nestedBlob.loadFileAsData (nestedText);
    // The first eight bytes of the blob are dropped, and the rest is appended after an opening
    // PROPERTIES tag. The settings file then carries the blob's unclosed nesting as XML text.
    nestedText.removeSection (0, 8);
    nestedSettings.replaceWithText ("<PROPERTIES>");
    nestedSettings.appendData (nestedText.getData(), nestedText.getSize());

    // A FLAC file that ends in the middle of its frames fails only once
    // rendering has begun.
    const auto cutFlac = folder.getChildFile ("cut.flac");
    // A complete FLAC render is made first so that only the truncation below makes it fail.
    ASSERT_EQ (runRenderer ({ in, cutFlac.getFullPathName() }).exitCode, 0);
    juce::MemoryBlock flacBytes;
    cutFlac.loadFileAsData (flacBytes);
    // Keeping the first half of the bytes leaves the header readable, so the failure comes during
    // rendering and not when the file is opened.
    cutFlac.replaceWithData (flacBytes.getData(), flacBytes.getSize() / 2);

    // One refusal: a label for failure messages, the arguments and text the error output must
    // contain.
    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        juce::String message;
    };

    // Each case must be refused with its message. Several cases pair a bad input or knob with
    // --save-state, which checks that nothing is saved once the run is refused.
    const Case cases[] {
        { "no arguments", {}, "expected an input and an output" },
        { "output missing", { in }, "expected an input and an output" },
        { "missing input file", { folder.getChildFile ("absent.wav").getFullPathName(), out }, "cannot read" },
        { "not audio", { text.getFullPathName(), out }, "not an audio file" },
        { "three channels", { surround.getFullPathName(), out }, "only mono and stereo" },
        { "output is the input", { in, in }, "overwrite the input" },
        { "drive above its range", { in, out, "--drive", "20.5" }, "out of range" },
        { "level below its range", { in, out, "--out-level", "-60" }, "out of range" },
        { "switch neither 0 nor 1", { in, out, "--ir-on", "0.5" }, "out of range" },
        { "unknown option", { in, out, "--gain", "3" }, "unknown option --gain" },
        { "value missing", { in, out, "--drive" }, "missing value after --drive" },
        { "value not a number", { in, out, "--ts-mid", "loud" }, "needs a number" },
        { "block of zero", { in, out, "--block", "0" }, "--block must be" },
        { "fractional block", { in, out, "--block", "12.5" }, "--block must be" },
        { "no jobs", { in, "--out-dir", folder.getFullPathName(), "--jobs", "0" }, "--jobs must be a whole number from 1" },
        { "jobs not a number", { in, "--out-dir", folder.getFullPathName(), "--jobs", "x" }, "--jobs needs a number" },
        { "extra argument", { in, out, folder.getChildFile ("third.wav").getFullPathName() }, "unexpected argument" },
        { "FLAC cut short", { cutFlac.getFullPathName(), out }, "reading " + cutFlac.getFullPathName() + " failed" },
        { "unwritable folder", { in, folder.getChildFile ("missing/wet.wav").getFullPathName() }, "cannot write" },
        { "state file missing", { in, out, "--state", folder.getChildFile ("absent.settings").getFullPathName() }, "cannot read the state file" },
        { "state file of text", { in, out, "--state", text.getFullPathName(), "--save-state", saveTo }, "holds no usable Mordyx state" },
        { "settings without a state", { in, out, "--state", noState }, "holds no usable Mordyx state" },
        { "settings with a foreign state", { in, out, "--state", foreign }, "holds no usable Mordyx state" },
        { "settings with an undecodable state", { in, out, "--state", broken }, "holds no usable Mordyx state" },
        { "blob with a foreign root", { in, out, "--state", foreignFile.getFullPathName() }, "holds no usable Mordyx state" },
        { "blob cut short", { in, out, "--state", truncatedFile.getFullPathName() }, "holds no usable Mordyx state" },
        { "blob nesting tags without end", { in, out, "--state", nestedBlob.getFullPathName() }, "holds no usable Mordyx state" },
        { "blob with an instruction inside a tag", { in, out, "--state", instructionBlob.getFullPathName() }, "holds no usable Mordyx state" },
        { "blob that is not UTF-8", { in, out, "--state", notUtf8Blob.getFullPathName() }, "holds no usable Mordyx state" },
        { "settings nesting tags without end", { in, out, "--state", nestedSettings.getFullPathName() }, "holds no usable Mordyx state" },
        { "unknown depth", { in, out, "--bits", "20" }, "--bits must be 16, 24 or 32f" },
        { "float FLAC", { in, folder.getChildFile ("wet.flac").getFullPathName(), "--bits", "32f" }, "FLAC cannot hold 32-bit float" },
        { "unknown output format", { in, folder.getChildFile ("wet.mp3").getFullPathName() }, "cannot tell the output format of wet.mp3" },
        { "no output folder", { in, "--out-dir", folder.getChildFile ("missing").getFullPathName() }, "is not a folder" },
        { "output folder without inputs", { "--out-dir", folder.getFullPathName() }, "expected at least one input" },
        { "state unwritable", { in, out, "--save-state", folder.getChildFile ("missing/amp.state").getFullPathName() }, "cannot write the state file" },
        { "bad input with a state to save", { text.getFullPathName(), out, "--save-state", saveTo }, "not an audio file" },
        { "knob out of range with a state to save", { in, out, "--ts-air", "7", "--save-state", saveTo }, "out of range" },
    };

    for (const auto& c : cases)
    {
        // Only stderr is captured and each run gets ten seconds, so a case that keeps an XML
        // reader busy fails on time instead of stalling the suite.
        const auto run = [&]
        { return runRenderer (c.arguments, juce::ChildProcess::wantStdErr, 10000); };
        // The case label, the run, the program name and the expected message are handed to
        // expectRefusal together.
        expectRefusal (c.name, run, "mordyx-render", c.message);
    }
}

TEST_F (Renderer, HelpListsEveryOptionWithTheProcessorsRangesAndDefaults)
{
    const auto help = runRenderer ({ "--help" });
    ASSERT_EQ (help.exitCode, 0) << help.output;
    // Help goes to the captured output and begins with the usage line.
    EXPECT_TRUE (help.output.startsWith ("usage: mordyx-render")) << help.output;

    // Options that are not processor parameters. --bits is matched with its list of allowed
    // values.
    for (const auto* option : { "--out-dir", "--state", "--save-state", "--preset", "--list-presets", "--bits 16|24|32f", "--block", "--jobs", "--timing", "--block-times", "--help", "--version" })
        EXPECT_TRUE (help.output.contains (option)) << option;

    // A processor built here supplies the parameter IDs, ranges and defaults that the help text
    // must repeat.
    MordaxAudioProcessor processor;

    for (auto* parameter : processor.getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto id = ranged->getParameterID();
        const auto& range = ranged->getNormalisableRange();
        // The default is stored normalised, so it is converted back into the knob's own units
        // before it is formatted the way juce::String formats a float.
        const auto defaultValue = juce::String (range.convertFrom0to1 (ranged->getDefaultValue()));
        const auto lines = juce::StringArray::fromLines (help.output);
        // The gate's switch is "--gate"; every other option is its knob's ID.
        const auto option = id == "gate-on" ? juce::String ("--gate") : "--" + id;
        // An option's line is found by its first word. The trailing space keeps one ID from
        // matching another that starts with it.
        const auto index = std::find_if (lines.begin(), lines.end(), [&option] (const juce::String& l)
                                         { return l.trimStart().startsWith (option + " "); });
        ASSERT_NE (index, lines.end()) << id;

        // Switches show 0|1; knobs show their range's start and end as floats are formatted.
        const auto expectedRange = ranged->isBoolean() ? juce::String ("0|1") : juce::String (range.start) + " to " + juce::String (range.end);
        EXPECT_TRUE (index->contains (expectedRange)) << *index;
        EXPECT_TRUE (index->contains ("(default " + defaultValue + ")")) << *index;
    }

    const auto version = runRenderer ({ "--version" });
    EXPECT_EQ (version.exitCode, 0);
    // The version line is the program name followed by the version macro.
    EXPECT_EQ (version.output.trim(), juce::String ("mordyx-render ") + MORDYX_VERSION);
}

TEST_F (Renderer, WritesEveryFormatAndDepthTheSameWayTwice)
{
    const auto mono = writeInput ("mono.wav", 1, 48000.0, 12345);

    // One output name per case: the extension picks the format, bits is the --bits value or null
    // for the default, and the last two fields are the depth and float flag expected when the file
    // is read back.
    struct Case
    {
        const char* name;
        const char* bits;
        int expectedBits;
        bool isFloat;
    };

    const Case cases[] {
        { "wet.wav", nullptr, 24, false },
        { "wet16.wav", "16", 16, false },
        { "wet32.wav", "32f", 32, true },
        { "wet.aiff", "24", 24, false },
        { "wet16.aif", "16", 16, false },
        { "wet32.aiff", "32f", 32, true },
        { "wet.flac", "24", 24, false },
        { "wet16.FLAC", "16", 16, false },
    };

    for (const auto& c : cases)
    {
        // Both sources render to the same target name, so the mono pass overwrites the stereo one,
        // and the files read after the loop hold the mono render.
        for (const auto& [source, channels, rate, length] : { std::tuple { input, 2, 44100.0, 22050 }, std::tuple { mono, 1, 48000.0, 12345 } })
        {
            const auto target = folder.getChildFile (c.name);
            const auto again = folder.getChildFile (juce::String ("again-") + c.name);
            juce::StringArray arguments { source.getFullPathName(), target.getFullPathName(), "--drive", "6.5" };

            if (c.bits != nullptr)
                arguments.addArray (juce::StringArray { "--bits", c.bits });

            const auto first = runRenderer (arguments);
            // The same arguments with only the output path changed, to compare two runs.
            arguments.set (1, again.getFullPathName());
            const auto second = runRenderer (arguments);
            ASSERT_EQ (first.exitCode, 0) << c.name << ": " << first.output;
            ASSERT_EQ (second.exitCode, 0) << c.name << ": " << second.output;
            EXPECT_TRUE (bytesOf (target) == bytesOf (again)) << c.name << " differs between two runs";

            // A PEAK chunk would carry the time of writing.
            const auto bytes = bytesOf (target);
            const auto* begin = static_cast<const char*> (bytes.getData());
            const std::string peak ("PEAK");
            // std::search returns the end pointer when the tag does not occur, so equality means
            // the file contains no PEAK chunk.
            EXPECT_EQ (std::search (begin, begin + bytes.getSize(), peak.begin(), peak.end()), begin + bytes.getSize()) << c.name;

            // FLAC is checked only through its header fields; continue skips the reader checks,
            // which could not open it.
            if (target.hasFileExtension ("flac"))
            {
                const auto info = flacInfoOf (target);
                EXPECT_EQ (info.sampleRate, (int) rate) << c.name;
                EXPECT_EQ (info.numChannels, channels) << c.name;
                EXPECT_EQ (info.bitsPerSample, c.expectedBits) << c.name;
                EXPECT_EQ (info.length, length) << c.name;
                continue;
            }

            const auto reader = open (target);
            ASSERT_NE (reader, nullptr) << c.name;
            EXPECT_EQ (reader->sampleRate, rate) << c.name;
            EXPECT_EQ ((int) reader->numChannels, channels) << c.name;
            EXPECT_EQ (reader->lengthInSamples, length) << c.name;
            EXPECT_EQ ((int) reader->bitsPerSample, c.expectedBits) << c.name;
            EXPECT_EQ (reader->usesFloatingPointData, c.isFloat) << c.name;
        }
    }

    // The samples themselves: 16 bits round the 24-bit render to its own
    // step, and every format reads back the samples it was given, so a
    // render of a render is the same whichever format sat between.
    const auto wide = read (folder.getChildFile ("wet.wav"));
    const auto narrow = read (folder.getChildFile ("wet16.wav"));
    auto largestStep = 0.0f;

    for (auto channel = 0; channel < wide.getNumChannels(); ++channel)
        for (auto i = 0; i < wide.getNumSamples(); ++i)
            largestStep = juce::jmax (largestStep, std::abs (wide.getSample (channel, i) - narrow.getSample (channel, i)));

    EXPECT_GT (wide.getMagnitude (0, wide.getNumSamples()), 0.01f);
    // 1/32768 is one step of a 16-bit sample, so the 16-bit file may differ from the 24-bit one by
    // at most its own rounding.
    EXPECT_LE (largestStep, 1.0f / 32768.0f);

    // The checks below expect this input's second channel to be silent and its first to carry
    // sound.
    const auto leftOnly = writeInput ("left.wav", 2, 44100.0, 22050, 1);
    std::vector<juce::AudioBuffer<float>> rerendered;

    for (const auto* between : { "between.wav", "between.aiff", "between.flac" })
    {
        const auto middle = folder.getChildFile (between);
        // The final file is always 32-bit float WAV, for example from-between.aiff.wav, so only
        // the format in the middle varies.
        const auto last = folder.getChildFile (juce::String ("from-") + between + ".wav");
        ASSERT_EQ (runRenderer ({ leftOnly.getFullPathName(), middle.getFullPathName() }).exitCode, 0) << between;
        // Re-rendering at low drive and in float passes on any difference in the middle file
        // without further rounding.
        ASSERT_EQ (runRenderer ({ middle.getFullPathName(), last.getFullPathName(), "--drive", "1", "--bits", "32f" }).exitCode, 0) << between;

        // The middle FLAC is not read here because this test's reader cannot decode FLAC.
        if (! middle.hasFileExtension ("flac"))
        {
            const auto once = read (middle);
            EXPECT_GT (once.getMagnitude (0, 0, 22050), 0.1f) << between;
            // Exactly zero on the silent channel: the render keeps silence silent and does not let
            // one channel leak into the other.
            EXPECT_EQ (once.getMagnitude (1, 0, 22050), 0.0f) << between;
        }

        rerendered.push_back (read (last));
        EXPECT_GT (rerendered.back().getMagnitude (0, 0, 22050), 0.1f) << between;
        EXPECT_EQ (rerendered.back().getMagnitude (1, 0, 22050), 0.0f) << between;
    }

    const auto largestDifference = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        // Starts at 1.0 when the shapes differ, so a length or channel mismatch counts as at least
        // a full-scale difference even where the overlapping samples agree.
        auto largest = a.getNumChannels() == b.getNumChannels() && a.getNumSamples() == b.getNumSamples() ? 0.0f : 1.0f;

        for (auto channel = 0; channel < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++channel)
            for (auto i = 0; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
                largest = juce::jmax (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));

        return largest;
    };

    // libsndfile's FLAC encoder rounds on a scale of its own, a step away at
    // most from the WAV and AIFF one, and the amp's gain magnifies that step.
    EXPECT_GT (rerendered[0].getMagnitude (0, rerendered[0].getNumSamples()), 0.1f);
    // Indices follow the loop order: 0 went through WAV, 1 through AIFF and 2 through FLAC.
    EXPECT_EQ (largestDifference (rerendered[0], rerendered[1]), 0.0f) << "AIFF does not read back what was written";
    EXPECT_LT (largestDifference (rerendered[0], rerendered[2]), 0.005f) << "FLAC does not read back what was written";
}

TEST_F (Renderer, ReportsPeakAndClippedSamplesOfEachFile)
{
    const auto hot = folder.getChildFile ("hot.wav");
    // Drive, bass and output level all high enough that the float render goes past full scale.
    const auto loud = { "--drive", "20", "--ts-low", "12", "--out-level", "6" };

    // 32-bit float keeps samples above 1.0, so the true overshoot can be counted from the file.
    juce::StringArray floatArguments { input.getFullPathName(), hot.getFullPathName(), "--bits", "32f" };
    floatArguments.addArray (loud);
    const auto floating = runRenderer (floatArguments);
    ASSERT_EQ (floating.exitCode, 0) << floating.output;

    const auto samples = read (hot);
    long overFullScale = 0;
    auto peak = 0.0f;

    for (auto channel = 0; channel < samples.getNumChannels(); ++channel)
        for (auto i = 0; i < samples.getNumSamples(); ++i)
        {
            peak = juce::jmax (peak, std::abs (samples.getSample (channel, i)));
            // Counts each sample on each channel whose magnitude exceeds 1.0, the figure the
            // report must give.
            overFullScale += std::abs (samples.getSample (channel, i)) > 1.0f ? 1 : 0;
        }

    // The rest of the test is meaningless if nothing went past full scale.
    ASSERT_GT (overFullScale, 0);
    const auto [floatPeak, floatCount] = reportIn (floating.output, "hot.wav");
    // The reported peak is converted from the largest magnitude to decibels, so a peak above 1.0
    // reports as a positive dBFS value.
    EXPECT_NEAR (floatPeak, juce::Decibels::gainToDecibels (peak), 0.051) << floating.output;
    EXPECT_EQ (floatCount, overFullScale) << floating.output;
    EXPECT_TRUE (floating.output.contains ("above full scale")) << floating.output;
    // No warning for float output, because float keeps the samples above full scale rather than
    // clipping them.
    EXPECT_FALSE (floating.output.contains ("warning")) << floating.output;

    // The same render in 24 bits clips exactly those samples, and says so.
    juce::StringArray intArguments { input.getFullPathName(), output.getFullPathName() };
    intArguments.addArray (loud);
    const auto clipped = runRenderer (intArguments);
    ASSERT_EQ (clipped.exitCode, 0) << clipped.output;
    // The 24-bit render must count as clipped exactly the samples the float render had above 1.0.
    EXPECT_EQ (reportIn (clipped.output, "wet.wav").second, overFullScale) << clipped.output;
    EXPECT_TRUE (clipped.output.contains ("mordyx-render: warning: " + juce::String (overFullScale) + " samples clipped in wet.wav, lower --out-level"))
        << clipped.output;

    // Clipped at full scale, never wrapped round to the other sign.
    const auto fixed = read (output);
    auto wrongClips = 0;

    for (auto channel = 0; channel < samples.getNumChannels(); ++channel)
        for (auto i = 0; i < samples.getNumSamples(); ++i)
            if (std::abs (samples.getSample (channel, i)) > 1.0f)
                wrongClips += fixed.getSample (channel, i) * samples.getSample (channel, i) > 0.999f ? 0 : 1;

    EXPECT_EQ (wrongClips, 0);

    // A render that stays below full scale, to show a zero count and no warning.
    const auto quiet = runRenderer ({ input.getFullPathName(), output.getFullPathName(), "--out-level", "-20" });
    const auto [quietPeak, quietCount] = reportIn (quiet.output, "wet.wav");
    EXPECT_EQ (quietCount, 0) << quiet.output;
    // getMagnitude over both channels and all 22050 samples gives the peak the report must match.
    EXPECT_NEAR (quietPeak, juce::Decibels::gainToDecibels (read (output).getMagnitude (0, 22050)), 0.051) << quiet.output;
    EXPECT_FALSE (quiet.output.contains ("warning")) << quiet.output;
}

TEST_F (Renderer, RendersWithTheApplicationsStoredSettings)
{
    // The application's own settings file, written by its plugin holder from
    // a processor set up as a user would.
    TemporarySettings settings;
    {
        // The holder opens the temporary settings. It is scoped so that it is destroyed, and the
        // settings closed, before the renderer reads the file.
        juce::OndrixStandalonePluginHolder holder (&settings.open(), false, {}, nullptr, {}, false);
        auto& processor = dynamic_cast<MordaxAudioProcessor&> (*holder.processor);

        for (const auto& [id, value] : { std::pair { "drive", 7.3f }, { "ir-mix", 0.8f }, { "ts-low", 4.0f }, { "ts-air", 2.5f }, { "out-level", -6.0f } })
        {
            auto* parameter = processor.parameters.getParameter (id);
            // Each value is given in the knob's own units and converted to the normalised form
            // that setValueNotifyingHost takes.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        // Writes the processor state into the settings as filterState, which is checked after the
        // file is closed.
        holder.savePluginState();
    }
    settings.close();
    ASSERT_TRUE (settings.file().loadFileAsString().contains ("filterState"));

    const auto byKnobs = renderInFolder ("knobs.wav", { "--drive", "7.3", "--ir-mix", "0.8", "--ts-low", "4", "--ts-air", "2.5", "--out-level", "-6" });
    const auto fromApplication = renderInFolder ("application.wav", { "--state", settings.file().getFullPathName() });
    // The state stored by the application must give exactly the render that the same knobs give on
    // the command line.
    EXPECT_TRUE (fromApplication == byKnobs);
    // A render at defaults must differ, or the comparison above would prove nothing.
    EXPECT_FALSE (fromApplication == renderInFolder ("defaults.wav", {}));

    // A knob given as well overrides that one value.
    EXPECT_TRUE (renderInFolder ("override.wav", { "--state", settings.file().getFullPathName(), "--out-level", "-20", "--ir-on", "0" })
                 == renderInFolder ("override-knobs.wav", { "--drive", "7.3", "--ir-mix", "0.8", "--ts-low", "4", "--ts-air", "2.5", "--out-level", "-20", "--ir-on", "0" }));

    // --save-state keeps what is in use, with or without a render, and
    // --state takes it back.
    const auto saved = folder.getChildFile ("amp.state");
    // No input or output: a run with only --save-state writes the state and renders nothing.
    const auto onlySaved = runRenderer ({ "--state", settings.file().getFullPathName(), "--ts-mid", "-3", "--save-state", saved.getFullPathName() });
    ASSERT_EQ (onlySaved.exitCode, 0) << onlySaved.output;
    EXPECT_TRUE (renderInFolder ("saved.wav", { "--state", saved.getFullPathName() })
                 == renderInFolder ("saved-knobs.wav", { "--drive", "7.3", "--ir-mix", "0.8", "--ts-low", "4", "--ts-air", "2.5", "--out-level", "-6", "--ts-mid", "-3" }));

    const auto savedDuringRender = folder.getChildFile ("during.state");
    // Saving while rendering must store the values used for that render, so reloading them
    // reproduces during.wav byte for byte.
    renderInFolder ("during.wav", { "--drive", "11", "--save-state", savedDuringRender.getFullPathName() });
    EXPECT_TRUE (renderInFolder ("during-again.wav", { "--state", savedDuringRender.getFullPathName() }) == bytesOf (folder.getChildFile ("during.wav")));
}

TEST_F (Renderer, RendersWithAPresetByNameOrFileAndListsThem)
{
    // The user's presets live under the data home, which the renderer
    // inherits from here.
    const auto dataHome = folder.getChildFile ("data");
    const auto userFolder = dataHome.getChildFile ("Mordyx/Presets");
    ASSERT_TRUE (userFolder.getChildFile ("Live").createDirectory());
    // Points XDG_DATA_HOME at the scratch folder for this test, and its destructor puts back the
    // earlier value or unsets it. The child processes inherit the environment, so the renderer
    // searches the scratch presets.
    struct ScopedDataHome
    {
        explicit ScopedDataHome (const juce::File& home)
        {
            if (const auto* value = std::getenv ("XDG_DATA_HOME"))
                previous = value;

            setenv ("XDG_DATA_HOME", home.getFullPathName().toRawUTF8(), 1);
        }

        ~ScopedDataHome()
        {
            if (previous.has_value())
                setenv ("XDG_DATA_HOME", previous->c_str(), 1);
            else
                unsetenv ("XDG_DATA_HOME");
        }

        std::optional<std::string> previous;
    } const scopedDataHome (dataHome);

    const auto presetText = [] (const char* name)
    {
        // A preset sets drive, ts-low and ir-mix, the same values the knobs give in byKnobs.
        return "<MORDYX_PRESET version=\"1\" name=\"" + juce::String (name) + "\"><PARAM id=\"drive\" value=\"9\"/>"
                                                                              "<PARAM id=\"ts-low\" value=\"-3\"/><PARAM id=\"ir-mix\" value=\"0.2\"/></MORDYX_PRESET>";
    };
    const auto presetFile = folder.getChildFile ("shared.mordyxpreset");
    presetFile.replaceWithText (presetText ("Shared"));
    userFolder.getChildFile ("Live/verse.mordyxpreset").replaceWithText (presetText ("Verse"));
    // Not XML, for the unreadable preset case and the listing's unreadable entry.
    userFolder.getChildFile ("broken.mordyxpreset").replaceWithText ("drive = 9");

    const auto byKnobs = renderInFolder ("knobs.wav", { "--drive", "9", "--ts-low", "-3", "--ir-mix", "0.2" });
    EXPECT_TRUE (renderInFolder ("file.wav", { "--preset", presetFile.getFullPathName() }) == byKnobs);
    // Found in a subfolder of the user's presets by name, in lower case, though the preset's own
    // name is Verse.
    EXPECT_TRUE (renderInFolder ("user.wav", { "--preset", "verse" }) == byKnobs);
    // The comparison render leaves out --drive, so this expects a drive of 2 to equal the drive
    // knob's default, and the preset's other two values to stay.
    EXPECT_TRUE (renderInFolder ("override.wav", { "--preset", "Verse", "--drive", "2" }) == renderInFolder ("override-knobs.wav", { "--ts-low", "-3", "--ir-mix", "0.2" }));
    // A preset named Default must equal a render with no options; Lead must differ from it.
    EXPECT_TRUE (renderInFolder ("default.wav", { "--preset", "Default" }) == renderInFolder ("plain.wav", {}));
    EXPECT_FALSE (renderInFolder ("lead.wav", { "--preset", "Lead" }) == renderInFolder ("plain-again.wav", {}));

    // The name comes along into a saved state.
    const auto saved = folder.getChildFile ("verse.state");
    ASSERT_EQ (runRenderer ({ "--preset", "Verse", "--save-state", saved.getFullPathName() }).exitCode, 0);
    const auto savedBytes = bytesOf (saved);
    // The saved state's bytes must contain preset="Verse" as an attribute.
    EXPECT_NE (std::string (static_cast<const char*> (savedBytes.getData()), savedBytes.getSize()).find ("preset=\"Verse\""), std::string::npos);

    for (const auto& [arguments, message] : { std::pair { juce::StringArray { "--preset", "Nonexistent" }, juce::String ("no preset named \"Nonexistent\"") },
                                              std::pair { juce::StringArray { "--preset", userFolder.getChildFile ("broken.mordyxpreset").getFullPathName() }, juce::String ("is not well-formed XML") } })
    {
        auto withFiles = arguments;
        withFiles.insert (0, input.getFullPathName());
        withFiles.insert (1, output.getFullPathName());
        // Each bad preset must fail with its message in stderr and leave the output file absent.
        const auto result = runRenderer (withFiles, juce::ChildProcess::wantStdErr, 10000);
        EXPECT_NE (result.exitCode, 0);
        EXPECT_TRUE (result.output.contains (message)) << result.output;
        EXPECT_FALSE (output.exists());
    }

    const auto listed = runRenderer ({ "--list-presets" }, juce::ChildProcess::wantStdOut);
    EXPECT_EQ (listed.exitCode, 0);

    // Presets without a user file, the user's preset with its subfolder, and the broken file with
    // a note that it is unreadable.
    for (const auto* line : { "  Default", "  Lead", "  No Cabinet", "  Live/Verse", "  broken (unreadable: " })
        EXPECT_TRUE (listed.output.contains (line)) << line << " in\n"
                                                    << listed.output;

    // The listing names the user preset folder, here the one under the scratch data home.
    EXPECT_TRUE (listed.output.contains (userFolder.getFullPathName())) << listed.output;
    // No Cabinet must be listed before the user's Live/Verse.
    EXPECT_LT (listed.output.indexOf ("No Cabinet"), listed.output.indexOf ("Live/Verse"));
}

TEST_F (Renderer, RendersSeveralInputsIntoAFolderAndCarriesOnPastFailures)
{
    const auto outFolder = folder.getChildFile ("out");
    ASSERT_TRUE (outFolder.createDirectory());
    const auto mono = writeInput ("mono.wav", 1, 48000.0, 12345);
    const auto flac = folder.getChildFile ("take.flac");
    ASSERT_EQ (runRenderer ({ mono.getFullPathName(), flac.getFullPathName() }).exitCode, 0);
    const auto text = folder.getChildFile ("notes.wav");
    text.replaceWithText ("these are not samples");
    // A second dry.wav in another folder would write to the same output name as the fixture's
    // input.
    const auto sameName = folder.getChildFile ("again");
    ASSERT_TRUE (sameName.createDirectory());
    const auto duplicate = sameName.getChildFile ("dry.wav");
    ASSERT_TRUE (input.copyFileTo (duplicate));

    // Six inputs: the dry take, a missing file, text named .wav, a FLAC, the duplicate dry.wav and
    // the mono take. The missing, text and duplicate inputs fail and the other three are rendered.
    const auto result = runRenderer ({ input.getFullPathName(), folder.getChildFile ("absent.wav").getFullPathName(), text.getFullPathName(),
                                       flac.getFullPathName(), duplicate.getFullPathName(), mono.getFullPathName(),
                                       "--out-dir", outFolder.getFullPathName(), "--drive", "9", "--block", "256" });

    // Any failed input makes the whole run fail, though the others are still written.
    EXPECT_NE (result.exitCode, 0) << result.output;
    // Output names keep the inputs' names and extensions, so the FLAC input comes out as FLAC.
    EXPECT_EQ (filesIn (outFolder), (std::vector<std::string> { "dry.wav", "mono.wav", "take.flac" })) << result.output;

    // Each file comes out as it would on its own.
    for (const auto* name : { "dry.wav", "mono.wav", "take.flac" })
    {
        const auto alone = folder.getChildFile (juce::String ("alone-") + name);
        // The dry and mono inputs live in the scratch folder under these names.
        const auto source = juce::String (name) == "take.flac" ? flac : folder.getChildFile (name);
        ASSERT_EQ (runRenderer ({ source.getFullPathName(), alone.getFullPathName(), "--drive", "9", "--block", "256" }).exitCode, 0);
        EXPECT_TRUE (bytesOf (alone) == bytesOf (outFolder.getChildFile (name))) << name;
        // Each rendered file's report line must give a peak below 0 dBFS, which also fails when
        // the line is missing.
        EXPECT_LT (reportIn (result.output, name).first, 0.0) << name << ": " << result.output;
    }

    const auto lines = juce::StringArray::fromLines (result.output.trim());
    const auto errors = [&lines] (const juce::String& text)
    {
        return std::count_if (lines.begin(), lines.end(), [&text] (const juce::String& line)
                              { return line.startsWith ("mordyx-render: error: ") && line.contains (text); });
    };

    EXPECT_EQ (errors ("cannot read " + folder.getChildFile ("absent.wav").getFullPathName()), 1) << result.output;
    EXPECT_EQ (errors (text.getFullPathName() + " is not an audio file"), 1) << result.output;
    // The duplicate is refused because its output name is already taken by the earlier input with
    // the same name.
    EXPECT_EQ (errors ("is already the output of " + input.getFullPathName()), 1) << result.output;
    // The last line counts the failures among all inputs.
    EXPECT_EQ (errors ("3 of 6 files failed"), 1) << result.output;
    EXPECT_EQ (std::count_if (lines.begin(), lines.end(), [] (const juce::String& line)
                              { return line.startsWith ("rendered "); }),
               3)
        << result.output;

    // With only readable, distinct inputs the run succeeds; here it also overwrites outputs left
    // by the run above.
    const auto allGood = runRenderer ({ input.getFullPathName(), mono.getFullPathName(), "--out-dir", outFolder.getFullPathName() });
    EXPECT_EQ (allGood.exitCode, 0) << allGood.output;
}

TEST_F (Renderer, RendersABatchSideBySideExactlyAsOneAtATimeAndReportsInInputOrder)
{
    // The first file is the longest by far, so that side by side the files
    // after it finish first; a file that cannot be read sits in the middle.
    const auto text = folder.getChildFile ("notes.wav");
    text.replaceWithText ("these are not samples");
    const juce::StringArray inputs { writeInput ("long.wav", 2, 44100.0, 220500).getFullPathName(),
                                     writeInput ("short.wav", 2, 44100.0, 4410).getFullPathName(),
                                     text.getFullPathName(),
                                     writeInput ("mono.wav", 1, 48000.0, 4800).getFullPathName(),
                                     writeInput ("last.wav", 2, 96000.0, 9600).getFullPathName() };
    // Report lines are expected in input order whatever the order in which files finish, including
    // the error for the text file in the middle.
    const std::vector<std::string> expectedLines { "rendered long.wav", "rendered short.wav", "mordyx-render: error: " + text.getFullPathName().toStdString() + " is not an audio file",
                                                   "rendered mono.wav", "rendered last.wav", "mordyx-render: error: 1 of 5 files failed" };

    std::vector<juce::File> outFolders;

    for (const auto* jobs : { "1", "3" })
    {
        const auto outFolder = folder.getChildFile (juce::String ("out-") + jobs);
        ASSERT_TRUE (outFolder.createDirectory());
        auto arguments = inputs;
        // Identical options for one job and for three; only --jobs changes between the two passes.
        arguments.addArray ({ "--out-dir", outFolder.getFullPathName(), "--jobs", jobs, "--preset", "Lead", "--drive", "9", "--block", "256" });
        const auto result = runRenderer (arguments);
        EXPECT_EQ (result.exitCode, 1) << jobs << " jobs: " << result.output;
        // The listing is sorted by name and shows the four readable inputs, not the text file.
        EXPECT_EQ (filesIn (outFolder), (std::vector<std::string> { "last.wav", "long.wav", "mono.wav", "short.wav" })) << jobs << " jobs: " << result.output;

        // Each expected line starts one of the report's lines, in this order;
        // the tone stack's own lines may come anywhere between them.
        std::vector<std::string> reported;

        // Only lines starting with rendered or the program name are kept. Other lines from the
        // tone stack are dropped.
        for (const auto& line : juce::StringArray::fromLines (result.output))
            if (line.startsWith ("rendered ") || line.startsWith ("mordyx-render: "))
                reported.push_back (line.toStdString());

        ASSERT_EQ (reported.size(), expectedLines.size()) << jobs << " jobs: " << result.output;

        for (size_t i = 0; i < reported.size(); ++i)
            EXPECT_EQ (reported[i].rfind (expectedLines[i], 0), 0u) << jobs << " jobs, line " << i << ": " << reported[i];

        outFolders.push_back (outFolder);
    }

    for (const auto* name : { "long.wav", "short.wav", "mono.wav", "last.wav" })
    {
        const auto serial = bytesOf (outFolders[0].getChildFile (name));
        EXPECT_GT (serial.getSize(), 1000u) << name;
        // Each file rendered with three jobs must equal, byte for byte, the same file rendered
        // with one.
        EXPECT_TRUE (serial == bytesOf (outFolders[1].getChildFile (name))) << name << " differs when rendered side by side";
    }
}
