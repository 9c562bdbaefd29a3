#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The LV2 build's ports. JUCE's wrapper numbers its own ports first: the audio
// inputs and outputs, the event ports "in" and "out", latency, free-wheeling
// and enabled. The parameters follow as control ports, which is what Ardour
// and most LV2 hosts show as a plug-in's controls. Hosts store sessions and
// presets by port index and symbol, and start a port at its published
// default, so each parameter keeps its place and its default for good: a new
// parameter goes at the end. The build checks both against the processor's
// parameters (Lv2Description).
class Lv2PortLayout
{
public:
    struct Parameter
    {
        const char* id;
        float byDefault;
    };

    static constexpr uint32_t audioInputs = 2;
    static constexpr uint32_t audioOutputs = 2;
    static constexpr uint32_t eventInput = audioInputs + audioOutputs;
    static constexpr uint32_t eventOutput = eventInput + 1;
    static constexpr uint32_t firstParameter = eventInput + 5;

    static constexpr std::array<Parameter, 10> parameters { { { "drive", 2.0f },
                                                             { "ir-mix", 0.5f },
                                                             { "ts-low", 0.0f },
                                                             { "ts-mid", 0.0f },
                                                             { "ts-high", 0.0f },
                                                             { "ts-air", 0.0f },
                                                             { "out-level", 0.0f },
                                                             { "ir-on", 1.0f },
                                                             { "gate-on", 0.0f },
                                                             { "gate-threshold", -50.0f } } };
    static constexpr size_t numParameters = parameters.size();

    // An LV2 symbol is a C identifier: "ir-mix" is "ir_mix".
    static std::string symbolFor (size_t parameter);

    // The property JUCE's wrapper takes a parameter's value through.
    static std::string propertyUriFor (size_t parameter);
};
