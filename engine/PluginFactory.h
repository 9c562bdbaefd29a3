#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Creates the product's processor; defined once for every wrapper.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
