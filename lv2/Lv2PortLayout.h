#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The LV2 build's ports. JUCE's wrapper numbers its own ports first: the audio
// inputs and outputs, the event ports "in" and "out", latency, free-wheeling
// and enabled. The parameters follow as control ports, which is what Ardour
// and most LV2 hosts show as a plug-in's controls. Hosts store sessions and
// presets by port index and symbol, so each parameter keeps its place for
// good: a new parameter goes at the end.
class Lv2PortLayout
{
public:
    static constexpr uint32_t audioInputs = 2;
    static constexpr uint32_t audioOutputs = 2;
    static constexpr uint32_t eventInput = audioInputs + audioOutputs;
    static constexpr uint32_t eventOutput = eventInput + 1;
    static constexpr uint32_t firstParameter = eventInput + 5;

    static constexpr std::array<const char*, 8> parameterIds { "drive", "ir-mix", "ts-low", "ts-mid", "ts-high", "ts-air", "out-level", "ir-on" };
    static constexpr size_t numParameters = parameterIds.size();

    // An LV2 symbol is a C identifier: "ir-mix" is "ir_mix".
    static std::string symbolFor (size_t parameter);

    // The property JUCE's wrapper takes a parameter's value through.
    static std::string propertyUriFor (size_t parameter);
};
