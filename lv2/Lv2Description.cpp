/*
 * Edits the two Turtle files that sit beside the plug-in's library. complete first appends one
 * preset block per factory preset to manifest.ttl. It then loads dsp.ttl and has describe check it
 * against the processor and Lv2PortLayout. Once the checks pass, describe adds the distortion
 * class, deletes both patch property lists and inserts one control port per parameter at the end
 * of JUCE's port list. Any failed check prints a message through fail, and dsp.ttl is then left
 * unwritten.
 */
#include "lv2/Lv2Description.h"

#include "engine/PluginFactory.h"
#include "engine/PresetLibrary.h"
#include "lv2/Lv2PortLayout.h"

#include <iostream>
#include <memory>

namespace
{
bool fail (const juce::String& message)
{
    // Always returns false, so callers can write return fail (...).
    std::cerr << "LV2 description: " << message << '\n';
    return false;
}

// Removes one of JUCE's property lists ("\tpatch:writable ... ;\n").
bool removePropertyList (juce::String& text, const juce::String& header)
{
    // The list is found by its header line and ends at the first " ;\n" after it.
    const auto start = text.indexOf ("\t" + header + "\n");
    const auto end = text.indexOf (start, " ;\n");

    if (start < 0 || end < 0)
        return fail ("no " + header + " list");

    // The length is end + 3 − start, so the closing " ;\n" is removed too. With the header at 10
    // and the terminator at 50, 43 characters go.
    text = text.replaceSection (start, end + 3 - start, {});
    return true;
}

juce::String describePort (size_t index, const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();

    juce::String port;
    // The port's index is offset by firstParameter, so parameter 0 lands on port firstParameter.
    // The caller supplies the surrounding brackets.
    port << "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
         << "\t\tlv2:index " << (int) (Lv2PortLayout::firstParameter + index) << " ;\n"
         << "\t\tlv2:symbol \"" << Lv2PortLayout::symbolFor (index) << "\" ;\n"
         << "\t\tlv2:name \"" << parameter.getName (1024) << "\" ;\n"
         << "\t\tlv2:default " << Lv2PortLayout::parameters[index].byDefault << " ;\n"
         << "\t\tlv2:minimum " << range.start << " ;\n"
         << "\t\tlv2:maximum " << range.end << " ;\n";

    if (parameter.isBoolean())
        port << "\t\tlv2:portProperty lv2:toggled ;\n";

    return port;
}

bool describe (juce::String& text)
{
    // The initialiser allows a processor to be created outside any host, and it lives until
    // describe returns.
    const juce::ScopedJuceInitialiser_GUI juce;
    const std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    const auto& parameters = processor->getParameters();

    // Counts and channels must agree with Lv2PortLayout, because port indices and symbols come
    // from that table.
    if ((size_t) parameters.size() != Lv2PortLayout::numParameters)
        return fail ("the processor has " + juce::String (parameters.size()) + " parameters, the port layout " + juce::String ((int) Lv2PortLayout::numParameters));

    if (processor->getTotalNumInputChannels() != (int) Lv2PortLayout::audioInputs || processor->getTotalNumOutputChannels() != (int) Lv2PortLayout::audioOutputs)
        return fail ("the processor's channels are not the port layout's");

    // JUCE's event input sits where the layout expects it.
    if (! text.contains ("\t\tlv2:index " + juce::String (Lv2PortLayout::eventInput) + " ;\n\t\tlv2:symbol \"in\" ;\n"))
        return fail ("JUCE's event input is not at port " + juce::String (Lv2PortLayout::eventInput));

    const juce::String plainClass ("\ta lv2:Plugin ;\n");

    // Exactly one plain class line is required: a second search, starting one past the first
    // match, must find nothing.
    if (text.indexOf (plainClass) < 0 || text.indexOf (text.indexOf (plainClass) + 1, plainClass) >= 0)
        return fail ("not one plug-in class");

    // Where the VST3 build says "Fx|Distortion".
    text = text.replace (plainClass, "\ta lv2:Plugin , lv2:DistortionPlugin ;\n");

    if (! removePropertyList (text, "patch:writable") || ! removePropertyList (text, "patch:readable"))
        return false;

    juce::String ports;

    for (size_t i = 0; i < Lv2PortLayout::numParameters; ++i)
    {
        const auto& expected = Lv2PortLayout::parameters[i];
        // Parameters are matched by ID rather than by position, so the processor's order need not
        // follow the table. Only ranged parameters can match.
        const auto* parameter = [&]() -> const juce::RangedAudioParameter*
        {
            for (auto* candidate : parameters)
                if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (candidate); ranged != nullptr && ranged->paramID == expected.id)
                    return ranged;

            return nullptr;
        }();

        if (parameter == nullptr)
            return fail (juce::String ("no parameter ") + expected.id);

        // The processor's default, in real units, must equal the table's exactly as floats.
        if (parameter->convertFrom0to1 (parameter->getDefaultValue()) != expected.byDefault)
            return fail (juce::String ("the processor's default for ") + expected.id + " is not the port's");

        // Each port opens by closing the previous entry with "\t] , [", so the new ports chain
        // after JUCE's last port.
        ports << "\t] , [\n"
              << describePort (i, *parameter);
    }

    // JUCE's last port closes just before the supportedOption line. The new ports go between them,
    // so that closing "] ;" now ends the last added port.
    const juce::String lastPortEnd ("\t] ;\n\topts:supportedOption");

    if (! text.contains (lastPortEnd))
        return fail ("no end to JUCE's port list");

    text = text.replace (lastPortEnd, ports + lastPortEnd);
    return true;
}
// The factory presets as LV2 presets that set the control ports. JUCE's own
// entry for its single program stays as it is.
juce::String factoryPresets()
{
    juce::String text;
    // Presets are numbered from 1 in library order, giving URIs that end in :factory1, :factory2
    // and so on.
    auto number = 0;

    for (const auto& preset : PresetLibrary::factoryPresets())
    {
        text << "\n<" << JucePlugin_LV2URI << ":factory" << ++number << ">\n"
             << "\ta pset:Preset ;\n"
             << "\tlv2:appliesTo <" << JucePlugin_LV2URI << "> ;\n"
             << "\trdfs:label \"" << preset.name << "\" ;\n"
             << "\tlv2:port";

        // A preset without a parameter sets it to its default.
        for (size_t i = 0; i < Lv2PortLayout::numParameters; ++i)
        {
            const auto& parameter = Lv2PortLayout::parameters[i];
            // Values are looked up by parameter ID and written with three decimals, so 0.5 becomes
            // 0.500.
            const auto value = preset.values.find (parameter.id);

            // The first port opens with " [" and each later one with " , [", so every preset's
            // ports form one comma-separated list ended by " .".
            text << (i == 0 ? " [\n" : " , [\n")
                 << "\t\tlv2:symbol \"" << Lv2PortLayout::symbolFor (i) << "\" ;\n"
                 << "\t\tpset:value " << juce::String (value != preset.values.end() ? value->second : parameter.byDefault, 3) << "\n\t]";
        }

        text << " .\n";
    }

    return text;
}
} // namespace

int Lv2Description::complete (const char* libraryPath)
{
    // A relative library path is resolved against the working directory, and both files are looked
    // for next to the library.
    const auto library = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (libraryPath));
    const auto manifest = library.getSiblingFile ("manifest.ttl");
    const auto manifestText = manifest.loadFileAsString();

    // The manifest must already declare the pset prefix that the preset blocks use. The blocks are
    // appended after its existing text.
    if (! manifestText.contains ("@prefix pset:") || ! manifest.replaceWithText (manifestText + factoryPresets(), false, false, "\n"))
    {
        fail ("cannot add the factory presets to " + manifest.getFullPathName());
        return 1;
    }

    const auto description = library.getSiblingFile ("dsp.ttl");
    auto text = description.loadFileAsString();

    // An empty result stops here, whether the file is missing or blank.
    if (text.isEmpty())
    {
        fail ("cannot read " + description.getFullPathName());
        return 1;
    }

    // describe edits the text in place. The file is written only once every check has passed.
    if (! describe (text))
        return 1;

    if (! description.replaceWithText (text, false, false, "\n"))
    {
        fail ("cannot write " + description.getFullPathName());
        return 1;
    }

    return 0;
}
