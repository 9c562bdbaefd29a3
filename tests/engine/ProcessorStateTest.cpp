/*
 * Checks how the processor saves its settings into a binary blob that wraps XML text, and how it
 * restores them. The blob is a four-byte magic, a four-byte little-endian count, the XML text and
 * a closing zero byte; blobWithText builds this, and textOf strips it back off. Tests either save
 * from one processor and restore into a fresh one, or hand-build blobs to see which ones are
 * accepted. A refused blob must leave uiHeight and drive as they were.
 */
#include "engine/MordaxAudioProcessor.h"
#include "fuzz/StateChecks.h"
#include "support/ParameterAccess.h"

#include <gtest/gtest.h>

namespace
{
// The count defaults to the text's length, but any other count can be written to make the header
// disagree with the data; the magic defaults to the value the accepted cases rely on. The blob is
// 8 header bytes plus the text plus 1, so "abc" gives a 12-byte blob with 3 as its count.
juce::MemoryBlock blobWithText (const std::string& text, juce::uint32 magic = 0x21324356, juce::int64 count = -1)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    // 0xffffffff is not below zero as an int64, so it is narrowed to int and lands in the header
    // as all one bits, the pattern of -1.
    out.writeInt (count < 0 ? (int) text.size() : (int) count);
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

std::string textOf (const juce::MemoryBlock& blob)
{
    // Skips the 8 header bytes and drops the trailing zero, so the blob must be at least 9 bytes
    // long; a 12-byte blob yields 3 characters.
    return std::string (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9);
}

// JUCE's value-tree state keeps its PARAM children sorted by ID.
const std::string defaultParams = "<PARAM id=\"drive\" value=\"2.0\"/><PARAM id=\"ir-mix\" value=\"0.5\"/>"
                                  "<PARAM id=\"ir-on\" value=\"1.0\"/><PARAM id=\"out-level\" value=\"0.0\"/>"
                                  "<PARAM id=\"ts-air\" value=\"0.0\"/><PARAM id=\"ts-high\" value=\"0.0\"/>"
                                  "<PARAM id=\"ts-low\" value=\"0.0\"/><PARAM id=\"ts-mid\" value=\"0.0\"/>";
} // namespace

TEST (ProcessorState, FreshProcessorSavesTheExactBlob)
{
    MordaxAudioProcessor processor;
    juce::MemoryBlock blob;
    // These 26 stale bytes must be replaced, not added to: the count and exact-text checks below
    // fail if the save appends to them.
    blob.append ("stale content that must go", 26);
    processor.getStateInformation (blob);

    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (bytes), 4), "VC2!");
    // The count leaves out both the header and the closing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    // A fresh save holds only the eight parameters in defaultParams, with no PARAM for the gate
    // switch or the threshold.
    EXPECT_EQ (textOf (blob),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS uiHeight=\"1000\">"
                   + defaultParams + "</PARAMETERS>");
}

TEST (ProcessorState, SavedValuesComeBackInAnotherProcessor)
{
    MordaxAudioProcessor original;
    setParameter (original, "drive", 13.7f);
    setParameter (original, "ir-mix", 0.83f);
    setParameter (original, "ts-low", -4.2f);
    setParameter (original, "ts-air", 2.5f);
    setParameter (original, "out-level", -17.3f);
    setParameter (original, "ir-on", 0.0f);
    // uiHeight is a plain member, yet it travels in the blob as an attribute of the root element.
    original.uiHeight = 812;

    juce::MemoryBlock blob;
    original.getStateInformation (blob);

    MordaxAudioProcessor restored;
    restored.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_EQ (restored.uiHeight, 812);
    // ts-mid and ts-high keep their defaults, so this loop also shows that untouched values
    // survive the round trip.
    for (const auto* id : { "drive", "ir-mix", "ts-low", "ts-mid", "ts-high", "ts-air", "out-level", "ir-on" })
        EXPECT_FLOAT_EQ (valueOf (restored, id), valueOf (original, id)) << id;
    EXPECT_FLOAT_EQ (valueOf (restored, "drive"), 13.7f);
}

TEST (ProcessorState, RestoreCases)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
        bool accepted;
        int uiHeight;
    };

    const auto withDrive = [] (const std::string& root, const std::string& attributes)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + root + attributes + "><PARAM id=\"drive\" value=\"7.5\"/></" + root + ">";
    };

    const std::string valid = withDrive ("PARAMETERS", " uiHeight=\"640\"");

    // Accepted rows expect drive 7.5 and the listed height. A missing uiHeight gives 750, text
    // without digits gives 0, and "512px" gives its leading 512. A count larger than the data is
    // still accepted, while a zero or all-ones count, a foreign root, other magic, text that is
    // not XML, a bare header and an empty blob are refused.
    const Case cases[] {
        { "valid", blobWithText (valid), true, 640 },
        { "no uiHeight", blobWithText (withDrive ("PARAMETERS", "")), true, 750 },
        { "uiHeight without digits", blobWithText (withDrive ("PARAMETERS", " uiHeight=\"tall\"")), true, 0 },
        { "uiHeight with trailing text", blobWithText (withDrive ("PARAMETERS", " uiHeight=\"512px\"")), true, 512 },
        { "lower-case root", blobWithText (withDrive ("parameters", " uiHeight=\"640\"")), true, 640 },
        { "count beyond the data", blobWithText (valid, 0x21324356, 100000), true, 640 },
        { "foreign root", blobWithText (withDrive ("SETTINGS", " uiHeight=\"640\"")), false, 0 },
        { "wrong magic", blobWithText (valid, 0x12345678), false, 0 },
        { "zero count", blobWithText (valid, 0x21324356, 0), false, 0 },
        { "negative count", blobWithText (valid, 0x21324356, 0xffffffff), false, 0 },
        { "not XML", blobWithText ("uiHeight=640 drive=7.5"), false, 0 },
        { "header only", juce::MemoryBlock (blobWithText (valid).getData(), 8), false, 0 },
        { "empty", juce::MemoryBlock(), false, 0 },
    };

    for (const auto& c : cases)
    {
        MordaxAudioProcessor processor;
        // No row expects 900, so a refused blob shows up as an unchanged height together with
        // drive still at its 2.0 default.
        processor.uiHeight = 900;
        processor.setStateInformation (c.blob.getData(), (int) c.blob.getSize());

        EXPECT_EQ (processor.uiHeight, c.accepted ? c.uiHeight : 900) << c.name;
        EXPECT_FLOAT_EQ (valueOf (processor, "drive"), c.accepted ? 7.5f : 2.0f) << c.name;
    }
}

TEST (ProcessorState, SavingAfterARestoreWritesOneCurrentHeight)
{
    MordaxAudioProcessor processor;
    const auto restored = blobWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS uiHeight=\"640\"><PARAM id=\"drive\" value=\"7.5\"/></PARAMETERS>");
    processor.setStateInformation (restored.getData(), (int) restored.getSize());
    processor.uiHeight = 820;

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    const auto text = textOf (blob);

    // find and rfind give the same position only when the attribute appears once, so restoring and
    // then saving must not leave the restored height beside the current one.
    EXPECT_EQ (text.find ("uiHeight"), text.rfind ("uiHeight"));
    EXPECT_NE (text.find ("uiHeight=\"820\""), std::string::npos);
    EXPECT_NE (text.find ("<PARAM id=\"drive\" value=\"7.5\"/>"), std::string::npos);
    // The saved XML stays on a single line, as the exact text in the fresh-save test also shows.
    EXPECT_EQ (text.find ('\n'), std::string::npos);
}

TEST (ProcessorState, OddButParsableBlobsRestoreCleanly)
{
    // What a hand-edited or damaged settings file may hold. None may leave a
    // parameter that is not a number, change when saved and restored, or trip
    // one of JUCE's checks.
    struct Case
    {
        const char* name;
        std::string params;
        float drive;
    };

    // When an attribute is repeated, the first one counts: 7.5 then nan gives 7.5, while 300 then
    // 7.5 gives 20, the top of drive's range. Text between elements and a lower-case param element
    // are ignored.
    const Case cases[] {
        { "a second value that is not a number", "<PARAM id=\"drive\" value=\"7.5\" value=\"nan\"/>", 7.5f },
        { "a second value out of range", "<PARAM id=\"drive\" value=\"7.5\" value=\"300\"/>", 7.5f },
        { "a first value out of range", "<PARAM id=\"drive\" value=\"300\" value=\"7.5\"/>", 20.0f },
        { "text between the elements", "some text<PARAM id=\"drive\" value=\"7.5\">more</PARAM>", 7.5f },
        { "a child in lower case", "<param id=\"drive\" value=\"9\"/><PARAM id=\"drive\" value=\"7.5\"/>", 7.5f },
    };

    for (const auto& c : cases)
    {
        MordaxAudioProcessor processor;
        const auto blob = blobWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS uiHeight=\"640\">" + c.params + "</PARAMETERS>");
        // An empty string from checkStateAfterRestoring means it found nothing wrong.
        EXPECT_EQ (checkStateAfterRestoring (processor, blob.getData(), (int) blob.getSize()), "") << c.name;
        EXPECT_FLOAT_EQ (valueOf (processor, "drive"), c.drive) << c.name;
    }
}

TEST (ProcessorState, AStateFromBeforeTheGateOpensWithItOffAndAMovedGateComesBack)
{
    MordaxAudioProcessor gated;
    setParameter (gated, "gate-on", 1.0f);
    setParameter (gated, "gate-threshold", -37.5f);

    juce::MemoryBlock withGate;
    gated.getStateInformation (withGate);

    MordaxAudioProcessor restored;
    restored.setStateInformation (withGate.getData(), (int) withGate.getSize());
    EXPECT_FLOAT_EQ (valueOf (restored, "gate-on"), 1.0f);
    EXPECT_FLOAT_EQ (valueOf (restored, "gate-threshold"), -37.5f);

    // A state saved before the gate existed holds only the eight.
    const auto before = blobWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS uiHeight=\"1000\">" + defaultParams + "</PARAMETERS>");
    // The restore goes into the processor whose gate was just turned on at -37.5, so the defaults
    // read below come from restoring the older blob, not from a fresh processor.
    restored.setStateInformation (before.getData(), (int) before.getSize());
    EXPECT_FLOAT_EQ (valueOf (restored, "gate-on"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (restored, "gate-threshold"), -50.0f);
}
