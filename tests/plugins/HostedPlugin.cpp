/*
 * Loads the built plug-in through JUCE's hosting code in the chosen format and converts between a
 * host's saved state and the processor's own blob. The constructor finds exactly one description,
 * which create() then instantiates. processorStateIn() extracts the base64 blob: from the
 * IComponent element of VST3's XML, or from the quoted Turtle text of LV2's state property. It
 * then trims the blob to its own length. withProcessorState() does the reverse, swapping a blob
 * into the same place.
 */
#include "plugins/HostedPlugin.h"

namespace
{
// The blob's own length: its header, its text and the zero after it. Only
// what follows is the wrapper's.
size_t wrappedBlobSize (const void* data, size_t size)
{
    // A block of 8 bytes or less, or one without the expected leading magic value, gives 0, and
    // processorStateIn then returns an empty block.
    if (size <= 8 || juce::ByteOrder::littleEndianInt (data) != 0x21324356)
        return 0;

    // The second little-endian word is the text length; a header claiming 100 bytes gives 8 + 100
    // + 1 = 109, capped at the block's real size.
    const auto textSize = (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    return juce::jmin (size, 8 + textSize + 1);
}

// JUCE's LV2 wrapper keeps the blob, in MemoryBlock's text encoding, under
// this property of the plug-in's state; the encoding's characters never need
// quoting in Turtle.
const juce::String lv2StateKey = juce::String (MORDYX_LV2_URI) + ":StateString";

// Gives the span between the first two quotes after the key, or an empty range when the key or
// either quote is missing.
juce::Range<int> lv2BlobTextIn (const juce::String& turtle)
{
    const auto key = turtle.indexOf (lv2StateKey);

    if (key < 0)
        return {};

    const auto open = turtle.indexOfChar (key, '"');
    const auto close = open < 0 ? -1 : turtle.indexOfChar (open + 1, '"');
    return close < 0 ? juce::Range<int>() : juce::Range<int> (open + 1, close);
}
} // namespace

HostedPlugin::HostedPlugin (Format formatToLoad)
    : format (formatToLoad)
{
    juce::OwnedArray<juce::PluginDescription> found;

    if (format == Format::vst3)
    {
        pluginFormat = std::make_unique<juce::VST3PluginFormat>();
        // The binary sits in Mordyx.vst3/Contents/<architecture>/.
        const auto bundle = juce::File (MORDYX_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
        pluginFormat->findAllTypesForFile (found, bundle.getFullPathName());
    }
    else
    {
        pluginFormat = std::make_unique<juce::LV2PluginFormat>();
        // Only the built bundle's parent folder is searched, so the URI lookup below finds that
        // bundle.
        pluginFormat->searchPathsForPlugins (juce::FileSearchPath (juce::File (MORDYX_LV2_BUNDLE).getParentDirectory().getFullPathName()), false, false);
        pluginFormat->findAllTypesForFile (found, MORDYX_LV2_URI);
    }

    // Zero or several matches leave the description empty, which makes wasFound() false.
    if (found.size() == 1)
        description = *found.getFirst();
    else
        error = "the host found " + juce::String (found.size()) + " plug-ins in the built " + nameOf (format);
}

juce::String HostedPlugin::nameOf (Format format)
{
    return format == Format::vst3 ? "VST3" : "LV2";
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::create (double sampleRate, int blockSize)
{
    if (! wasFound())
        return nullptr;

    // On failure, the format writes its reason into error.
    return pluginFormat->createInstanceFromDescription (description, sampleRate, blockSize, error);
}

juce::MemoryBlock HostedPlugin::processorStateIn (const juce::MemoryBlock& hostState) const
{
    juce::MemoryBlock blob;

    if (format == Format::vst3)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        const auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;

        if (component == nullptr || ! blob.fromBase64Encoding (component->getAllSubText()))
            return {};
    }
    else
    {
        const auto turtle = hostState.toString();
        const auto text = lv2BlobTextIn (turtle);

        if (text.isEmpty() || ! blob.fromBase64Encoding (turtle.substring (text.getStart(), text.getEnd())))
            return {};
    }

    // Drops whatever the wrapper appended after the blob.
    blob.setSize (wrappedBlobSize (blob.getData(), blob.getSize()));
    return blob;
}

juce::MemoryBlock HostedPlugin::withProcessorState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& processorState) const
{
    if (format == Format::vst3)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

        if (xml == nullptr)
            return {};

        // Removing every existing IComponent first leaves exactly one after the new one is added.
        xml->deleteAllChildElementsWithTagName ("IComponent");
        xml->createNewChildElement ("IComponent")->addTextElement (processorState.toBase64Encoding());

        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }

    const auto turtle = hostState.toString();
    const auto text = lv2BlobTextIn (turtle);

    if (text.isEmpty())
        return {};

    // Only the quoted base64 text changes; the rest of the Turtle is kept as it was.
    const auto replaced = turtle.replaceSection (text.getStart(), text.getLength(), processorState.toBase64Encoding());
    return juce::MemoryBlock (replaced.toRawUTF8(), replaced.getNumBytesAsUTF8());
}
