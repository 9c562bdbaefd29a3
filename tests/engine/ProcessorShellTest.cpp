#include "engine/MordaxAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
float valueOf (MordaxAudioProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}
} // namespace

TEST (ProcessorShell, FreshProcessorHoldsTheDefaults)
{
    MordaxAudioProcessor processor;

    EXPECT_FLOAT_EQ (valueOf (processor, "drive"), 2.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "ir-mix"), 0.5f);
    EXPECT_FLOAT_EQ (valueOf (processor, "ts-low"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "ts-mid"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "ts-high"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "ts-air"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "out-level"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "ir-on"), 1.0f);
    EXPECT_EQ (processor.uiHeight, 1000);
    EXPECT_FALSE (processor.miseryShown);
    EXPECT_EQ (processor.getName(), "Mordyx");
}

namespace
{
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

juce::AudioChannelSet channelSet (int channels)
{
    return channels == 0 ? juce::AudioChannelSet::disabled()
                         : juce::AudioChannelSet::discreteChannels (channels);
}
} // namespace

TEST_P (BusLayoutRule, AcceptsOnlyLayoutsTheAmpCanRun)
{
    const auto& param = GetParam();

    juce::AudioProcessor::setTypeOfNextNewPlugin (param.wrapper);
    MordaxAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet (param.inputs));
    layout.outputBuses.add (channelSet (param.outputs));

    EXPECT_EQ (processor.isBusesLayoutSupported (layout), param.supported);
}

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
    [] (const testing::TestParamInfo<LayoutCase>& info) { return std::string (info.param.name); });

TEST (ProcessorShell, BusesAreStereoInputAndOutput)
{
    MordaxAudioProcessor processor;

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_EQ (processor.getNumPrograms(), 1);
}
