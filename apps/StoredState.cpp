/*
 * Loads, checks and saves the processor's state blob. load reads the whole file and takes it as
 * the blob when its first four bytes carry the blob tag; otherwise it looks for the blob inside an
 * XML settings file. Either way, isUsable must find the parameters' XML in the result. save writes
 * through a temporary file next to the target.
 */
#include "apps/StoredState.h"

#include "engine/GuardedXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
bool startsWithBlobMagic (const juce::MemoryBlock& bytes)
{
    // A file shorter than four bytes cannot hold the tag, so the size check comes first.
    return bytes.getSize() >= 4 && juce::ByteOrder::littleEndianInt (bytes.getData()) == 0x21324356;
}

// The application's settings file is a properties file in XML; its
// "filterState" value holds the blob in MemoryBlock's own text encoding.
juce::MemoryBlock blobFromSettings (const juce::File& file)
{
    juce::MemoryBlock blob;
    juce::String unreadable;
    const auto xml = GuardedXml::parseFile (file, unreadable);

    if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
        return blob;

    // Each filterState value overwrites the blob, so the last one wins, and one that fails to
    // decode leaves it empty.
    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == "filterState")
            if (! blob.fromBase64Encoding (value->getStringAttribute ("val")))
                blob.reset();

    return blob;
}
} // namespace

bool StoredState::load (const juce::File& file, juce::MemoryBlock& blob, juce::String& error)
{
    juce::MemoryBlock bytes;

    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
    {
        error = "cannot read the state file " + file.getFullPathName();
        return false;
    }

    // A file that is neither form gives an empty blob, which isUsable then rejects.
    blob = startsWithBlobMagic (bytes) ? bytes : blobFromSettings (file);

    if (! isUsable (blob))
    {
        error = file.getFullPathName() + " holds no usable Mordyx state";
        return false;
    }

    return true;
}

bool StoredState::isUsable (const juce::MemoryBlock& blob)
{
    const auto xml = GuardedXml::fromBinary (blob.getData(), (int) blob.getSize());
    return xml != nullptr && xml->getTagName().equalsIgnoreCase ("PARAMETERS");
}

bool StoredState::save (const juce::File& file, const juce::MemoryBlock& blob)
{
    // Fails when the target's folder does not exist. The target is replaced only after the whole
    // blob is in the temporary file, so a failed write leaves the old file in place.
    if (! file.getParentDirectory().isDirectory())
        return false;

    juce::TemporaryFile temporary (file);
    return temporary.getFile().replaceWithData (blob.getData(), blob.getSize()) && temporary.overwriteTargetFileWithTemporary();
}
