/*
 * Tests GuardedXml's three readers (a string, a file with an error message, and a binary state
 * blob) against inputs it must accept and inputs it must refuse. One table feeds both the string
 * and the file reader so the two agree on every case. Failed file reads must give a one-line
 * message naming the file's full path, and stored blobs from the fuzzer's corpus must be refused
 * while one written by JUCE reads back.
 */
#include "engine/GuardedXml.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>

namespace
{
// Opens levels tags and closes them in reverse order: nested (2) gives "<A0><A1></A1></A0>".
juce::String nested (int levels)
{
    juce::String text;

    for (auto i = 0; i < levels; ++i)
        text << "<A" << i << ">";

    // Counts down from levels - 1 to 0, so each closing tag matches its opening one.
    for (auto i = levels; --i >= 0;)
        text << "</A" << i << ">";

    return text;
}

// A scratch file, removed with the test.
struct ScratchFile
{
    explicit ScratchFile (const void* bytes, size_t size)
    {
        file.replaceWithData (bytes, size);
    }

    ~ScratchFile() { file.deleteFile(); }

    // This initializer runs before the constructor body, so the data goes into a fresh temporary
    // file.
    juce::File file = juce::File::createTempFile ("xml");
};
} // namespace

TEST (GuardedXml, ReadsWhatMordyxWritesAndRefusesWhatCouldTripTheReader)
{
    struct Case
    {
        const char* name;
        juce::String text;
        bool read;
    };

    // Eight levels read and nine are refused, which places the depth limit between them.
    const Case cases[] {
        { "a settings file", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"windowX\" val=\"12\"/>\n</PROPERTIES>\n", true },
        { "a comment and a doctype", "<?xml version=\"1.0\"?><!DOCTYPE P><!-- note --><P/>", true },
        { "eight levels", nested (8), true },
        { "nine levels", nested (9), false },
        { "nine levels left open", "<A><B><C><D><E><F><G><H><I>", false },
        { "an instruction after the header", "<?xml version=\"1.0\"?><P><?x y?></P>", false },
        { "an instruction inside a tag", "<P a=\"<?x?>\"/>", false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (GuardedXml::parse (c.text) != nullptr, c.read) << c.name;

        // The file holds exactly the table's bytes, without the string's terminating null.
        const auto* utf8 = c.text.toRawUTF8();
        const ScratchFile scratch (utf8, std::strlen (utf8));
        juce::String error;
        EXPECT_EQ (GuardedXml::parseFile (scratch.file, error) != nullptr, c.read) << c.name;
        // The error stays empty exactly when the file is read.
        EXPECT_EQ (error.isEmpty(), c.read) << c.name << ": " << error;
    }
}

TEST (GuardedXml, FilesThatCannotBeReadAreNamedInOneLine)
{
    const char notUtf8[] = "<P a=\"\xf0\x9f\"/>";
    const char withOrderMark[] = "\xef\xbb\xbf<P a=\"1\"/>";
    const char notXml[] = "just words, no markup";
    // Each size drops the array's terminating null so only the text reaches the file.
    const ScratchFile bad (notUtf8, sizeof (notUtf8) - 1), marked (withOrderMark, sizeof (withOrderMark) - 1), cut (notXml, sizeof (notXml) - 1);

    struct Case
    {
        juce::File file;
        const char* message;
    };

    for (const auto& c : { Case { bad.file, " is not XML that Mordyx can read" },
                           Case { cut.file, " is not well-formed XML" },
                           Case { bad.file.getSiblingFile ("no-such-file"), "cannot read " } })
    {
        juce::String error;
        EXPECT_EQ (GuardedXml::parseFile (c.file, error), nullptr);
        EXPECT_TRUE (error.contains (c.message) && error.contains (c.file.getFullPathName())) << error;
        EXPECT_FALSE (error.containsChar ('\n')) << error;
    }

    // A leading order mark must not stop the read: the attribute still comes back as 1.
    juce::String error;
    const auto xml = GuardedXml::parseFile (marked.file, error);
    ASSERT_NE (xml, nullptr) << error;
    EXPECT_EQ (xml->getIntAttribute ("a"), 1);
}

TEST (GuardedXml, BlobsTheFuzzerFoundAreRefusedAndAStoredStateIsRead)
{
    const juce::File corpus (MORDYX_STATE_CORPUS);

    for (const auto* name : { "timeout-deeply-nested-unclosed-tags", "timeout-instruction-inside-a-tag", "crash-invalid-utf8-in-the-header" })
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (corpus.getChildFile (name).loadFileAsData (bytes)) << name;
        EXPECT_EQ (GuardedXml::fromBinary (bytes.getData(), (int) bytes.getSize()), nullptr) << name;
    }

    juce::MemoryBlock blob;
    // An empty element stored by JUCE's own copyXmlToBinary must come back with its tag name
    // intact.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("PARAMETERS"), blob);
    const auto xml = GuardedXml::fromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PARAMETERS"));
}
