/*
 * Screens XML text before JUCE's reader sees it. isSafe cuts the text at the first zero byte,
 * checks it is valid UTF-8, and lets isShallow check the nesting depth and processing
 * instructions. parse, parseFile and fromBinary each find the raw bytes of their source, run
 * isSafe on them, and only then pass the text to juce::parseXML or getXmlFromBinary.
 */
#include "engine/GuardedXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <limits>
#include <string_view>
#include <utility>

namespace
{
constexpr auto deepestAccepted = 8;

// A linear scan that only looks at tags; the reader still judges the rest.
bool isShallow (std::string_view text)
{
    auto depth = 0;

    // Counts depth from tag starts alone. "<a><b/></a>" goes 1, 2, back to 1 at "/>", then 0 at
    // "</". A ninth unclosed opening tag is refused.
    for (size_t i = 0; i + 1 < text.size(); ++i)
    {
        const auto pair = std::pair { text[i], text[i + 1] };

        // "<?" is allowed only after nothing but whitespace, so only a leading header passes.
        if (pair == std::pair { '<', '?' } && text.substr (0, i).find_first_not_of (" \t\r\n") != std::string_view::npos)
            return false;

        // "</" matches here first, so a closing tag never also counts as an opening one.
        if (pair == std::pair { '<', '/' } || pair == std::pair { '/', '>' })
            depth = juce::jmax (0, depth - 1);
        else if (text[i] == '<' && text[i + 1] != '?' && text[i + 1] != '!' && ++depth > deepestAccepted)
            return false;
    }

    return true;
}
} // namespace

bool GuardedXml::isSafe (const char* text, size_t length)
{
    if (text == nullptr)
        return true;

    // Only the text before the first zero byte is checked, matching what the reader would take.
    const auto end = std::string_view (text, length).find ('\0');
    const auto view = std::string_view (text, end == std::string_view::npos ? length : end);

    // The length is capped at int's maximum because isValidString takes an int.
    return juce::CharPointer_UTF8::isValidString (view.data(), (int) juce::jmin (view.size(), (size_t) std::numeric_limits<int>::max()))
           && isShallow (view);
}

std::unique_ptr<juce::XmlElement> GuardedXml::parse (const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();

    if (! isSafe (utf8, std::char_traits<char>::length (utf8)))
        return {};

    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> GuardedXml::parseFile (const juce::File& file, juce::String& error)
{
    juce::MemoryBlock bytes;

    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
    {
        error = "cannot read " + file.getFullPathName();
        return {};
    }

    auto* text = static_cast<const char*> (bytes.getData());
    auto length = bytes.getSize();

    // A UTF-8 byte-order mark is skipped, so the check and the parse both start at the text.
    if (length >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
    {
        text += 3;
        length -= 3;
    }

    if (! isSafe (text, length))
    {
        error = file.getFullPathName() + " is not XML that Mordyx can read";
        return {};
    }

    // Parses exactly the checked bytes.
    auto xml = juce::parseXML (juce::String::fromUTF8 (text, (int) length));

    if (xml == nullptr)
        error = file.getFullPathName() + " is not well-formed XML";

    return xml;
}

std::unique_ptr<juce::XmlElement> GuardedXml::fromBinary (const void* data, int sizeInBytes)
{
    // The blob must exceed its 8-byte header. Bytes 4 to 7 hold the text's length, little-endian,
    // and the text starts at byte 8.
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    // Checks the stated length or the bytes actually present, whichever is fewer. For example, a
    // size of 100 with a stated 500 checks 92 bytes.
    if (length > 0 && ! isSafe (static_cast<const char*> (data) + 8, (size_t) juce::jmin (sizeInBytes - 8, length)))
        return {};

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}
