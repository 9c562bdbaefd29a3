#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Every piece of XML that comes from outside (a host's state blob, the
// settings file, a state file, a preset) is read through here. JUCE's reader
// walks past the end of text that is not valid UTF-8, and can take minutes
// over a few hundred odd bytes: elements left open many levels deep, or
// processing instructions among the elements. What Mordyx stores is a few
// levels deep with one header, so text that could trip the reader is refused
// before the reader sees it.
class GuardedXml
{
public:
    // True for text the reader can be given: valid UTF-8 up to length bytes
    // or the first zero byte, nested no deeper than Mordyx ever writes, and
    // no processing instruction past the header.
    static bool isSafe (const char* text, size_t length);

    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    // The document element of a file, or nullptr with error set to one line
    // that names the file.
    static std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::String& error);

    // What AudioProcessor::getXmlFromBinary reads, read only when safe.
    static std::unique_ptr<juce::XmlElement> fromBinary (const void* data, int sizeInBytes);
};
