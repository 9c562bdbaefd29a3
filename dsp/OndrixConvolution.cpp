#include "dsp/OndrixConvolution.h"

#include <algorithm>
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
    convolution.prepare (spec.sampleRate, (int) spec.maximumBlockSize);
    sampleRate = spec.sampleRate;
    isStereo = spec.numChannels >= 2;
    needsReload = true;
    isPrepared = true;
}

void OndrixConvolution::processSafe (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // While the engine fades to one blend it holds the next one back, and
    // only the newest would play: a blend is handed over, and scaled, only
    // when the engine can take it.
    if (needsReload && ! convolution.isCrossfading())
        loadImpulseResponse();

    convolution.process (context.getOutputBlock());
}

void OndrixConvolution::reset()
{
    convolution.reset();
}

void OndrixConvolution::installPendingBlend()
{
    if (! isPrepared)
        return;

    if (needsReload)
        loadImpulseResponse();

    convolution.installPendingBlend();
}

const juce::AudioBuffer<float>& OndrixConvolution::getImpulseResponse()
{
    if (impulseResponseIsStale)
    {
        blendInto (impulseResponse, sources, blendGains, numSources);
        impulseResponseIsStale = false;
    }

    return impulseResponse;
}

void OndrixConvolution::setBlendGains (const std::array<float, ZeroLatencyConvolver::maxSources>& gains)
{
    blendGains = gains;
    impulseResponseIsStale = true;
    needsReload = true;
}

int OndrixConvolution::getCurrentIRSize() const
{
    return convolution.getResponseLength();
}

void OndrixConvolution::loadImpulseResponse()
{
    // Normalising every response to the same energy would raise a response
    // resampled to a higher rate by 10 log10 (rate / 44100) dB (it has more
    // samples), and one resampled to a lower rate loses its top octaves'
    // energy. The blend is scaled instead by the factor its recorded
    // original gets, times the rate ratio that keeps a resampled response's
    // gain. The blend was made at the processing rate, so the engine uses it
    // as is.
    blendInto (referenceImpulseResponse, referenceSources, blendGains, numSources);
    const auto gain = normalisationFactor (referenceImpulseResponse) * (float) (referenceSampleRate / sampleRate);
    convolution.setBlend (blendGains, gain);
    needsReload = false;
}

void OndrixConvolution::useSources (std::initializer_list<OndrixBuffer*> atProcessingRate)
{
    jassert (atProcessingRate.size() <= sources.size());

    numSources = (int) atProcessingRate.size();
    std::copy (atProcessingRate.begin(), atProcessingRate.end(), sources.begin());

    for (size_t i = 0; i < (size_t) numSources; ++i)
    {
        referenceSources[i] = &recordedSources[i];
        sources[i]->clear();
        referenceSources[i]->clear();
    }
}

void OndrixConvolution::decodeSources (std::initializer_list<SourceFile> files, juce::WavAudioFormat& format)
{
    jassert ((int) files.size() == numSources);

    // All sources at the processing rate first, then all as recorded.
    for (auto* set : { &sources, &referenceSources })
    {
        const auto rate = set == &sources ? sampleRate : referenceSampleRate;
        auto target = set->begin();

        for (const auto& file : files)
            loadDataToBuffer (file.data, file.size, **target++, rate, format);
    }
}

void OndrixConvolution::loadSources()
{
    std::array<const float*, ZeroLatencyConvolver::maxSources> samples {};
    std::array<int, ZeroLatencyConvolver::maxSources> lengths {};
    const auto length = sources[0]->getNumSamples();
    auto shortest = length;

    for (auto i = 0; i < numSources; ++i)
        shortest = juce::jmin (shortest, sources[(size_t) i]->getNumSamples());

    for (auto i = 0; i < numSources; ++i)
    {
        samples[(size_t) i] = sources[(size_t) i]->getReadPointer (0);
        lengths[(size_t) i] = i == 0 ? length : shortest;
    }

    // Sized once here, so that later blends never allocate.
    impulseResponse.setSize (1, length);
    referenceImpulseResponse.setSize (1, referenceSources[0]->getNumSamples());

    convolution.setSources (samples, lengths, numSources, length);
    loadImpulseResponse();
    convolution.installPendingBlend();
}

void OndrixConvolution::blendInto (juce::AudioBuffer<float>& target,
                                   const SourceList& sources,
                                   const std::array<float, ZeroLatencyConvolver::maxSources>& gains,
                                   int count)
{
    const auto length = sources[0]->getNumSamples();
    auto shortest = length;

    for (auto i = 1; i < count; ++i)
        shortest = juce::jmin (shortest, sources[(size_t) i]->getNumSamples());

    target.setSize (1, length, false, false, true);
    target.copyFrom (0, 0, sources[0]->getReadPointer (0), length, gains[0]);

    for (auto i = 1; i < count; ++i)
        target.addFrom (0, 0, sources[(size_t) i]->getReadPointer (0), shortest, gains[(size_t) i]);
}
