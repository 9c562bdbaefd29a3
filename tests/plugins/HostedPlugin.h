#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The built Mordyx plug-in in one of its formats, loaded through JUCE's
// hosting code as a DAW would load it, with the format's own wrapping of the
// processor's state blob taken apart and put back together.
class HostedPlugin
{
public:
    enum class Format
    {
        vst3,
        lv2
    };

    explicit HostedPlugin (Format formatToLoad);

    static juce::String nameOf (Format format);

    // Whether the host found exactly one Mordyx in the built plug-in; when it
    // did not, error says why.
    bool wasFound() const { return description.fileOrIdentifier.isNotEmpty(); }
    juce::String getError() const { return error; }
    const juce::PluginDescription& getDescription() const { return description; }

    // A new instance prepared for nothing yet, or nullptr with the reason in
    // error.
    std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate, int blockSize);

    // The processor's own state blob inside a state the host saved (VST3:
    // the component's stream, which JUCE's wrapper extends with data of its
    // own; LV2: the state property that carries the blob as text). Empty when
    // the host state holds none.
    juce::MemoryBlock processorStateIn (const juce::MemoryBlock& hostState) const;

    // A host state like the given one that carries the given processor blob
    // in place of its own, as a session saved elsewhere would.
    juce::MemoryBlock withProcessorState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& processorState) const;

private:
    const Format format;
    std::unique_ptr<juce::AudioPluginFormat> pluginFormat;
    juce::PluginDescription description;
    juce::String error;
};
