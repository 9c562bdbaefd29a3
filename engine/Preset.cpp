/*
 * Converts between presets and the live parameter state, and reads presets back from XML. capture,
 * applyTo and matches all walk the same list from parametersOf, so they agree on which parameters
 * count. applyTo and matches both judge a value through targetOf, so a missing ID or an
 * out-of-range value is treated the same way by each. fromXml keeps only values that numberIn
 * accepts as whole numbers.
 */
#include "engine/Preset.h"

#include <cmath>
#include <cstdlib>

namespace
{
// The value a parameter takes from a preset, in its own units.
float targetOf (const juce::RangedAudioParameter& parameter, const std::map<juce::String, float>& values)
{
    const auto& range = parameter.getNormalisableRange();
    const auto found = values.find (parameter.getParameterID());

    // A missing ID means the parameter's default, which getDefaultValue gives normalised and
    // convertFrom0to1 turns into the parameter's units.
    if (found == values.end())
        return range.convertFrom0to1 (parameter.getDefaultValue());

    // The value is clamped before it is snapped, so a stored 25 on a range of 0 to 20 comes out as
    // 20.
    return range.snapToLegalValue (juce::jlimit (range.start, range.end, found->second));
}

// JUCE's getFloatValue reads "12.ABC" as 12 and "loud" as 0; a value must be
// a finite number from end to end.
std::optional<float> numberIn (const juce::String& text)
{
    const auto trimmed = text.trim();
    char* end = nullptr;
    const auto value = std::strtod (trimmed.toRawUTF8(), &end);

    // strtod stops at the first character it cannot use, so end must sit on the terminator. An
    // empty string also leaves end there, hence the isEmpty check. isfinite turns away inf and
    // nan, which strtod accepts.
    if (trimmed.isEmpty() || end == nullptr || *end != '\0' || ! std::isfinite (value))
        return std::nullopt;

    return (float) value;
}

std::vector<juce::RangedAudioParameter*> parametersOf (const juce::AudioProcessorValueTreeState& parameters)
{
    std::vector<juce::RangedAudioParameter*> result;

    for (auto* parameter : parameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (parameters.getParameter (ranged->getParameterID()) == ranged)
                result.push_back (ranged);

    return result;
}
} // namespace

Preset Preset::capture (const juce::String& name, const juce::AudioProcessorValueTreeState& parameters)
{
    Preset preset;
    preset.name = name;

    for (const auto* parameter : parametersOf (parameters))
        preset.values[parameter->getParameterID()] = parameter->convertFrom0to1 (parameter->getValue());

    return preset;
}

void Preset::applyTo (juce::AudioProcessorValueTreeState& parameters) const
{
    for (auto* parameter : parametersOf (parameters))
    {
        const auto normalised = parameter->convertTo0to1 (targetOf (*parameter, values));

        // Unchanged parameters are skipped, so the host sees no gesture for them.
        if (normalised == parameter->getValue())
            continue;

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }
}

bool Preset::matches (const juce::AudioProcessorValueTreeState& parameters) const
{
    for (const auto* parameter : parametersOf (parameters))
    {
        const auto& range = parameter->getNormalisableRange();
        const auto current = parameter->convertFrom0to1 (parameter->getValue());

        // The tolerance is a ten-thousandth of the span, so on a range of -80 to 0 a difference of
        // up to 0.008 still matches; this absorbs rounding through the normalised value.
        if (std::abs (current - targetOf (*parameter, values)) > 1.0e-4f * (range.end - range.start))
            return false;
    }

    return true;
}

std::unique_ptr<juce::XmlElement> Preset::toXml() const
{
    auto xml = std::make_unique<juce::XmlElement> (tagName);
    xml->setAttribute ("version", formatVersion);
    xml->setAttribute ("name", name);

    for (const auto& [id, value] : values)
    {
        auto* param = xml->createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
        param->setAttribute ("value", value);
    }

    return xml;
}

std::optional<Preset> Preset::fromXml (const juce::XmlElement& xml, juce::String& error)
{
    if (! xml.hasTagName (tagName))
    {
        error = "not a Mordyx preset";
        return std::nullopt;
    }

    Preset preset;
    preset.name = xml.getStringAttribute ("name").trim();

    for (const auto* param : xml.getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = param->getStringAttribute ("id");
        const auto value = numberIn (param->getStringAttribute ("value"));

        // Entries without an ID or a number are dropped, and for a repeated ID the first one wins;
        // the version attribute is never read.
        if (id.isNotEmpty() && value.has_value() && preset.values.count (id) == 0)
            preset.values[id] = *value;
    }

    return preset;
}
