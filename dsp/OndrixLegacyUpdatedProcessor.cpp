/*
 * Supplies the answers every kit processor shares: the fixed name, no MIDI, no tail, one unnamed
 * program and an editor, plus stereo-in, stereo-out default buses and a layout check capped at two
 * channels each way.
 */
#include "dsp/OndrixLegacyUpdatedProcessor.h"

// Called from the base constructor, before any subclass exists, so this is
// always the kit's own layout whatever a subclass overrides.
juce::AudioProcessor::BusesProperties OndrixLegacyUpdatedProcessor::kitBusLayout()
{
    return juce::AudioProcessor::BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

OndrixLegacyUpdatedProcessor::OndrixLegacyUpdatedProcessor()
    : juce::AudioProcessor (kitBusLayout())
{
}

const juce::String OndrixLegacyUpdatedProcessor::getName() const { return "Mordyx"; }

void OndrixLegacyUpdatedProcessor::releaseResources() { }

double OndrixLegacyUpdatedProcessor::getTailLengthSeconds() const { return 0.0; }
bool OndrixLegacyUpdatedProcessor::acceptsMidi() const { return false; }
bool OndrixLegacyUpdatedProcessor::producesMidi() const { return false; }
bool OndrixLegacyUpdatedProcessor::isMidiEffect() const { return false; }

bool OndrixLegacyUpdatedProcessor::hasEditor() const { return true; }

int OndrixLegacyUpdatedProcessor::getNumPrograms() { return 1; }
int OndrixLegacyUpdatedProcessor::getCurrentProgram() { return 0; }
void OndrixLegacyUpdatedProcessor::setCurrentProgram (int) { }
const juce::String OndrixLegacyUpdatedProcessor::getProgramName (int) { return {}; }
void OndrixLegacyUpdatedProcessor::changeProgramName (int, const juce::String&) { }

// Mono in with stereo out passes everywhere; stereo in with mono out fails only in the standalone
// wrapper; more than two channels on either side, such as 5.1, fails; no channels at all passes.
bool OndrixLegacyUpdatedProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto inputs = layouts.getMainInputChannels();
    const auto outputs = layouts.getMainOutputChannels();

    // A standalone device cannot fold more inputs into fewer outputs.
    if (wrapperType == wrapperType_Standalone && inputs > outputs)
        return false;

    if (inputs > 2)
        return false;

    return outputs <= 2;
}

// Reports the layout the constructor used; an override changes what this returns, not the buses
// the base was built with.
juce::AudioProcessor::BusesProperties OndrixLegacyUpdatedProcessor::createBusLayout()
{
    return kitBusLayout();
}
