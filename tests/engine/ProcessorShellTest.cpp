/*
 * Checks what the processor shows a host before any audio runs: its default values, its buses, its
 * parameter list and the layouts it agrees to run. Each test builds its own processor, so nothing
 * carries over between them except the wrapper type set for the layout cases, and that is reset
 * right after construction. Values are read by ID through valueOf, and parameters are also looked
 * up by their index in getParameters() where order matters. The tables here therefore also fix the
 * order in which a host sees the parameters.
 */
#include "engine/MordaxAudioProcessor.h"
#include "support/ParameterAccess.h"

#include <gtest/gtest.h>

#include <utility>

TEST (ProcessorShell, FreshProcessorHoldsTheDefaults)
{
    MordaxAudioProcessor processor;

    // Values are in the parameters' own units, not 0 to 1: drive reads 2 on its 0 to 20 range, and
    // the switch ir-on reads 1 for on.
    EXPECT_FLOAT_EQ (valueOf (processor, "drive"), 2.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "ir-mix"), 0.5f);
    EXPECT_FLOAT_EQ (valueOf (processor, "ts-low"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "ts-mid"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "ts-high"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "ts-air"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "out-level"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "ir-on"), 1.0f);
    // uiHeight and miseryShown are plain members, not parameters, so they are read directly.
    EXPECT_EQ (processor.uiHeight, 1000);
    EXPECT_FALSE (processor.miseryShown);
    EXPECT_EQ (processor.getName(), "Mordyx");
}

namespace
{
// One row per host situation: the wrapper the processor is built under, the channel count of its
// single input and output bus (zero meaning a disabled bus), and whether the layout must be
// accepted.
struct LayoutCase
{
    const char* name;
    juce::AudioProcessor::WrapperType wrapper;
    int inputs;
    int outputs;
    bool supported;
};

class BusLayoutRule : public testing::TestWithParam<LayoutCase>
{
};

// Zero becomes a disabled bus; any other count becomes a discrete set of that many channels rather
// than a named mono or stereo set.
juce::AudioChannelSet channelSet (int channels)
{
    return channels == 0 ? juce::AudioChannelSet::disabled()
                         : juce::AudioChannelSet::discreteChannels (channels);
}
} // namespace

TEST_P (BusLayoutRule, AcceptsOnlyLayoutsTheAmpCanRun)
{
    const auto& param = GetParam();

    // JUCE gives the next constructed processor this wrapper type; it is reset straight after, or
    // every processor built later in the run would take on the last row's wrapper.
    juce::AudioProcessor::setTypeOfNextNewPlugin (param.wrapper);
    MordaxAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet (param.inputs));
    layout.outputBuses.add (channelSet (param.outputs));

    EXPECT_EQ (processor.isBusesLayoutSupported (layout), param.supported);
}

// Reading the table: a standalone build refuses stereo in with mono out, while VST3 and an
// undefined wrapper accept it; three channels on either side are refused under every wrapper; a
// standalone build with no input bus is accepted.
INSTANTIATE_TEST_SUITE_P (
    Layouts,
    BusLayoutRule,
    testing::Values (
        LayoutCase { "StandaloneMonoToMono", juce::AudioProcessor::wrapperType_Standalone, 1, 1, true },
        LayoutCase { "StandaloneMonoToStereo", juce::AudioProcessor::wrapperType_Standalone, 1, 2, true },
        LayoutCase { "StandaloneStereoToStereo", juce::AudioProcessor::wrapperType_Standalone, 2, 2, true },
        LayoutCase { "StandaloneStereoToMono", juce::AudioProcessor::wrapperType_Standalone, 2, 1, false },
        LayoutCase { "StandaloneNoInputStereoOut", juce::AudioProcessor::wrapperType_Standalone, 0, 2, true },
        LayoutCase { "StandaloneThreeOutputs", juce::AudioProcessor::wrapperType_Standalone, 2, 3, false },
        LayoutCase { "PluginStereoToMono", juce::AudioProcessor::wrapperType_VST3, 2, 1, true },
        LayoutCase { "PluginThreeInputs", juce::AudioProcessor::wrapperType_VST3, 3, 3, false },
        LayoutCase { "PluginThreeOutputs", juce::AudioProcessor::wrapperType_VST3, 1, 3, false },
        LayoutCase { "UndefinedStereoToMono", juce::AudioProcessor::wrapperType_Undefined, 2, 1, true }),
    [] (const testing::TestParamInfo<LayoutCase>& info)
    { return std::string (info.param.name); });

TEST (ProcessorShell, BusesAreStereoInputAndOutput)
{
    MordaxAudioProcessor processor;

    // Asserted first, because getBus with index 0 on a side without a bus gives null to the lines
    // below.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_EQ (processor.getNumPrograms(), 1);
}

namespace
{
struct ParameterCase
{
    const char* id;
    const char* name;
    float start, end, interval, defaultValue;
    const char* defaultText;
};

// Each row pairs an index in getParameters() with what must be found there. Indices 7 and 8 are
// absent because they hold the two switches, which are not AudioParameterFloat and are checked in
// the last test.
class ParameterSet : public testing::TestWithParam<std::pair<int, ParameterCase>>
{
};
} // namespace

TEST_P (ParameterSet, SitsAtItsIndexWithItsNameRangeAndDefault)
{
    const auto& [index, param] = GetParam();
    MordaxAudioProcessor processor;

    // The count is asserted before indexing, so a shorter list fails here instead of reading past
    // its end.
    ASSERT_EQ (processor.getParameters().size(), 10);
    auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (processor.getParameters()[index]);
    ASSERT_NE (parameter, nullptr);

    EXPECT_EQ (parameter->getParameterID(), param.id);
    // Asking for up to 100 characters is more than any expected name holds, so no name is compared
    // in shortened form.
    EXPECT_EQ (parameter->getName (100), param.name);
    EXPECT_EQ (parameter->getLabel(), "");
    EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
    EXPECT_FLOAT_EQ (parameter->range.start, param.start);
    EXPECT_FLOAT_EQ (parameter->range.end, param.end);
    EXPECT_FLOAT_EQ (parameter->range.interval, param.interval);
    EXPECT_FLOAT_EQ (parameter->range.skew, 1.0f);
    EXPECT_FALSE (parameter->range.symmetricSkew);
    EXPECT_FLOAT_EQ (parameter->get(), param.defaultValue);
    EXPECT_EQ (parameter->getCurrentValueAsText(), param.defaultText);
}

// The expected text carries as many decimals as the interval: 0.1 gives "2.0", and 0.01 gives
// "0.50".
INSTANTIATE_TEST_SUITE_P (
    Floats,
    ParameterSet,
    testing::Values (std::pair { 0, ParameterCase { "drive", "Drive", 0.0f, 20.0f, 0.1f, 2.0f, "2.0" } },
                     std::pair { 1, ParameterCase { "ir-mix", "NASTY - RUDE", 0.0f, 1.0f, 0.01f, 0.5f, "0.50" } },
                     std::pair { 2, ParameterCase { "ts-low", "Low", -12.0f, 12.0f, 0.1f, 0.0f, "0.0" } },
                     std::pair { 3, ParameterCase { "ts-mid", "Mid", -12.0f, 12.0f, 0.1f, 0.0f, "0.0" } },
                     std::pair { 4, ParameterCase { "ts-high", "High", -12.0f, 12.0f, 0.1f, 0.0f, "0.0" } },
                     std::pair { 5, ParameterCase { "ts-air", "Air", 0.0f, 6.0f, 0.1f, 0.0f, "0.0" } },
                     std::pair { 6, ParameterCase { "out-level", "Output Level", -48.0f, 6.0f, 0.1f, 0.0f, "0.0" } },
                     std::pair { 9, ParameterCase { "gate-threshold", "Gate Threshold", -90.0f, -20.0f, 0.5f, -50.0f, "-50.0" } }),
    [] (const testing::TestParamInfo<std::pair<int, ParameterCase>>& info)
    {
        // GoogleTest names may hold only letters, digits and underscores, so the hyphen in IDs
        // such as ir-mix is removed.
        return juce::String (info.param.second.id).removeCharacters ("-").toStdString();
    });

TEST (ProcessorShell, SwitchesSitAfterTheKnobsTheCabinetOnAndTheGateOff)
{
    MordaxAudioProcessor processor;

    // The switches sit at 7 and 8, after the seven knobs and before the gate threshold at 9.
    const struct
    {
        int index;
        const char* id;
        const char* name;
        bool on;
    } switches[] { { 7, "ir-on", "IR ON", true }, { 8, "gate-on", "Gate", false } };

    for (const auto& expected : switches)
    {
        auto* parameter = dynamic_cast<juce::AudioParameterBool*> (processor.getParameters()[expected.index]);
        ASSERT_NE (parameter, nullptr) << expected.id;

        EXPECT_EQ (parameter->getParameterID(), expected.id);
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_EQ (parameter->getLabel(), "");
        EXPECT_EQ (parameter->get(), expected.on) << expected.id;
    }
}
