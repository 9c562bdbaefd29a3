#include "dsp/OndrixConvolution.h"

#include <cmath>
#include <numeric>

namespace
{
// JUCE's own normalisation: the loudest channel's energy brought to 1/64.
float normalisationFactor (const juce::AudioBuffer<float>& response)
{
    auto largestEnergy = 0.0f;

    for (auto channel = 0; channel < response.getNumChannels(); ++channel)
    {
        const auto* samples = response.getReadPointer (channel);
        largestEnergy = juce::jmax (largestEnergy, std::accumulate (samples, samples + response.getNumSamples(), 0.0f, [] (float sum, float sample)
                                                                    { return sum + sample * sample; }));
    }

    return largestEnergy < 1.0e-8f ? 1.0f : 0.125f / std::sqrt (largestEnergy);
}
} // namespace

OndrixConvolution::OndrixConvolution()
{
    impulseResponse.clear();
    referenceImpulseResponse.clear();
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
    // JUCE would bring every response to the same energy. A response
    // resampled to a higher rate has more samples, so its gain would rise by
    // 10 log10 (rate / 44100) dB, and one resampled to a lower rate loses its
    // top octaves' energy. The blend is scaled here instead, by the factor its
    // recorded original gets, times the rate ratio that keeps a resampled
    // response's gain. At the reference rate this is exactly JUCE's own
    // normalisation. The blend was made at the processing rate, so the engine
    // uses it as is.
    const auto gain = normalisationFactor (referenceImpulseResponse) * (float) (referenceSampleRate / sampleRate);

    juce::AudioBuffer<float> copy (impulseResponse);
    for (auto channel = 0; channel < copy.getNumChannels(); ++channel)
        juce::FloatVectorOperations::multiply (copy.getWritePointer (channel), gain, copy.getNumSamples());

    convolution.loadImpulseResponse (std::move (copy),
                                     sampleRate,
                                     isStereo ? juce::dsp::Convolution::Stereo::yes : juce::dsp::Convolution::Stereo::no,
                                     juce::dsp::Convolution::Trim::no,
                                     juce::dsp::Convolution::Normalise::no);
    needsReload = false;
}
