#include "dsp/OndrixConvolution.h"

OndrixConvolution::OndrixConvolution()
{
    impulseResponse.clear();
}

void OndrixConvolution::prepare (const juce::dsp::ProcessSpec& spec)
{
    convolution.reset();
    convolution.prepare (spec);
    sampleRate = spec.sampleRate;
    isStereo = spec.numChannels >= 2;
    needsReload = true;
    preparedSpec = spec;
}

void OndrixConvolution::processSafe (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (needsReload)
        loadImpulseResponse();

    convolution.process (context);
}

void OndrixConvolution::reset()
{
    convolution.reset();
}

void OndrixConvolution::finishLoading()
{
    if (preparedSpec.maximumBlockSize == 0)
        return;

    if (needsReload)
        loadImpulseResponse();

    // Preparing the engine runs the loader's queue on this thread and builds
    // the engine from the newest response.
    convolution.prepare (preparedSpec);
}

int OndrixConvolution::getCurrentIRSize() const
{
    return convolution.getCurrentIRSize();
}

void OndrixConvolution::loadImpulseResponse()
{
    // The blend was made at the processing rate, so the engine uses it as is.
    juce::AudioBuffer<float> copy (impulseResponse);
    convolution.loadImpulseResponse (std::move (copy),
                                     sampleRate,
                                     isStereo ? juce::dsp::Convolution::Stereo::yes : juce::dsp::Convolution::Stereo::no,
                                     juce::dsp::Convolution::Trim::no,
                                     juce::dsp::Convolution::Normalise::yes);
    needsReload = false;
}
