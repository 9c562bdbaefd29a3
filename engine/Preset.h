#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <optional>

// A named sound: a value per parameter ID, in the parameter's own units. It
// is keyed by ID, never by position, so a preset made before a parameter
// existed still loads, and that parameter takes its default.
class Preset
{
public:
    juce::String name;
    std::map<juce::String, float> values;

    // The parameters as they stand now.
    static Preset capture (const juce::String& name, const juce::AudioProcessorValueTreeState& parameters);

    // Every parameter takes the preset's value brought into its range, or
    // its default where the preset holds none. Each is set as a gesture of
    // its own, as a user's move, so hosts follow. Message thread.
    void applyTo (juce::AudioProcessorValueTreeState& parameters) const;

    // Whether the parameters stand where applyTo would put them.
    bool matches (const juce::AudioProcessorValueTreeState& parameters) const;

    std::unique_ptr<juce::XmlElement> toXml() const;

    // What can be understood of a preset element: values that are not
    // numbers and elements it does not know are left out. Nothing when the
    // element is no preset, with error set to one line.
    static std::optional<Preset> fromXml (const juce::XmlElement& xml, juce::String& error);

    // The file format's version; a file of a later version is read as far
    // as it is understood.
    static constexpr int formatVersion = 1;

    static constexpr const char* tagName = "MORDYX_PRESET";
};
