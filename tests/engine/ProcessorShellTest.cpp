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
