#include "engine/PluginFactory.h"

#include "engine/MordaxAudioProcessor.h"

// The plug-in factory every JUCE wrapper (and the standalone holder) creates
// the processor through.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MordaxAudioProcessor();
}
