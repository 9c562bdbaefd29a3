#include "dsp/ZeroLatencyConvolver.h"

#include <algorithm>
#include <cstring>

// The spectral loops are where the amp spends its time: built for the
// machine's widest vectors at load time, with a plain fallback.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
    #define MORDYX_VECTOR_CLONES __attribute__ ((target_clones ("arch=x86-64-v3", "default")))
#else
    #define MORDYX_VECTOR_CLONES
#endif

namespace
{
// sum += x * h, complex, split real and imaginary parts.
MORDYX_VECTOR_CLONES
void multiplyAccumulate (const float* __restrict xRe,
                         const float* __restrict xIm,
                         const float* __restrict hRe,
                         const float* __restrict hIm,
                         float* __restrict sumRe,
                         float* __restrict sumIm,
                         int count) noexcept
{
    for (auto i = 0; i < count; ++i)
    {
        sumRe[i] += xRe[i] * hRe[i] - xIm[i] * hIm[i];
        sumIm[i] += xRe[i] * hIm[i] + xIm[i] * hRe[i];
    }
}

// The same for two channels' spectra against one response: the response is
// read once for both.
MORDYX_VECTOR_CLONES
void multiplyAccumulatePair (const float* __restrict x0Re,
                             const float* __restrict x0Im,
                             const float* __restrict x1Re,
                             const float* __restrict x1Im,
                             const float* __restrict hRe,
                             const float* __restrict hIm,
                             float* __restrict sum0Re,
                             float* __restrict sum0Im,
                             float* __restrict sum1Re,
                             float* __restrict sum1Im,
                             int count) noexcept
{
    for (auto i = 0; i < count; ++i)
    {
        sum0Re[i] += x0Re[i] * hRe[i] - x0Im[i] * hIm[i];
        sum0Im[i] += x0Re[i] * hIm[i] + x0Im[i] * hRe[i];
        sum1Re[i] += x1Re[i] * hRe[i] - x1Im[i] * hIm[i];
        sum1Im[i] += x1Re[i] * hIm[i] + x1Im[i] * hRe[i];
    }
}

MORDYX_VECTOR_CLONES
void addScaled (const float* __restrict source, float gain, float* __restrict destination, int count) noexcept
{
    for (auto i = 0; i < count; ++i)
        destination[i] += gain * source[i];
}

void deinterleave (const float* __restrict interleaved, float* __restrict real, float* __restrict imag, int count) noexcept
{
    for (auto i = 0; i < count; ++i)
    {
        real[i] = interleaved[2 * i];
        imag[i] = interleaved[2 * i + 1];
    }
}

} // namespace

void ZeroLatencyConvolver::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    hop = juce::nextPowerOfTwo (juce::jmax (1, maximumBlockSize));

    // Short hops take partitions of three hops in transforms of four: a third
    // of the spectra to sum for a transform twice as long.
    fftSize = hop > 128 ? 2 * hop : 4 * hop;
    partitionSize = fftSize - hop;
    hopsPerPartition = partitionSize / hop;
    numBins = fftSize / 2 + 1;
    binStride = (numBins + 7) / 8 * 8;

    forward = std::make_unique<AlignedFftwPlan> (AlignedFftwPlan::Kind::realForward, fftSize);
    inverse = std::make_unique<AlignedFftwPlan> (AlignedFftwPlan::Kind::realInverse, fftSize);

    windows.assign ((size_t) (maxChannels * fftSize), 0.0f);
    previousOutput.assign ((size_t) (maxChannels * hop), 0.0f);
    tails.assign ((size_t) (maxChannels * 2 * 2 * binStride), 0.0f);
    fadeGains.assign ((size_t) hop, 0.0f);

    fade.reset (sampleRate, 0.05);

    numSources = 0;
    numPartitions = 0;
    responseLength = 0;
    sourceSpectra.clear();
    responseSpectra.clear();
    history.clear();
    installed = false;
    hasPending = false;
    reset();
}

void ZeroLatencyConvolver::setSources (const std::array<const float*, maxSources>& sources,
                                       const std::array<int, maxSources>& lengths,
                                       int count,
                                       int length)
{
    jassert (fftSize > 0 && count > 0 && count <= maxSources);

    numSources = count;
    responseLength = juce::jmax (1, length);
    numPartitions = (responseLength + partitionSize - 1) / partitionSize;
    historyFrames = hopsPerPartition * (numPartitions - 1) + 1;

    const auto partitionFloats = (size_t) (2 * binStride);
    sourceSpectra.assign ((size_t) (numSources * numPartitions) * partitionFloats, 0.0f);
    responseSpectra.assign ((size_t) (2 * numPartitions) * partitionFloats, 0.0f);
    history.assign ((size_t) (maxChannels * historyFrames) * partitionFloats, 0.0f);

    // The inverse transform is unnormalised; its 1 / fftSize goes in here.
    const auto scale = 1.0f / (float) fftSize;

    for (auto source = 0; source < numSources; ++source)
    {
        const auto sourceLength = juce::jmin (lengths[(size_t) source], responseLength);

        for (auto partition = 0; partition < numPartitions; ++partition)
        {
            auto* segment = forward->input();
            std::fill (segment, segment + fftSize, 0.0f);

            const auto start = partition * partitionSize;
            const auto count = juce::jlimit (0, partitionSize, sourceLength - start);

            for (auto i = 0; i < count; ++i)
                segment[i] = sources[(size_t) source][start + i] * scale;

            forward->execute();
            const auto spectrum = sourcePartition (source, partition);
            deinterleave (forward->output(), spectrum.real, spectrum.imag, numBins);
        }
    }

    installed = false;
    hasPending = false;
    reset();
}

void ZeroLatencyConvolver::setBlend (const std::array<float, maxSources>& gains, float gain) noexcept
{
    pendingGains = gains;
    pendingGain = gain;
    hasPending = numSources > 0;
}

void ZeroLatencyConvolver::installPendingBlend() noexcept
{
    previousSlot = -1;
    fade.setCurrentAndTargetValue (0.0f);

    if (! hasPending)
        return;

    buildBlend (currentSlot);
    installed = true;

    beginFrame (maxChannels, currentSlot);
}

void ZeroLatencyConvolver::reset() noexcept
{
    std::fill (history.begin(), history.end(), 0.0f);
    std::fill (windows.begin(), windows.end(), 0.0f);
    std::fill (tails.begin(), tails.end(), 0.0f);
    newestFrame = 0;
    framePosition = 0;
    hasInput = false;
    previousSlot = -1;
    fade.setCurrentAndTargetValue (0.0f);
}

ZeroLatencyConvolver::Spectrum ZeroLatencyConvolver::sourcePartition (int source, int partition) const noexcept
{
    auto* base = const_cast<float*> (sourceSpectra.data()) + (size_t) ((source * numPartitions + partition) * 2 * binStride);
    return { base, base + binStride };
}

ZeroLatencyConvolver::Spectrum ZeroLatencyConvolver::responsePartition (int slot, int partition) const noexcept
{
    auto* base = const_cast<float*> (responseSpectra.data()) + (size_t) ((slot * numPartitions + partition) * 2 * binStride);
    return { base, base + binStride };
}

ZeroLatencyConvolver::Spectrum ZeroLatencyConvolver::historySpectrum (int channel, int frame) const noexcept
{
    auto* base = const_cast<float*> (history.data()) + (size_t) ((channel * historyFrames + frame) * 2 * binStride);
    return { base, base + binStride };
}

ZeroLatencyConvolver::Spectrum ZeroLatencyConvolver::tailSum (int channel, int slot) const noexcept
{
    auto* base = const_cast<float*> (tails.data()) + (size_t) ((channel * 2 + slot) * 2 * binStride);
    return { base, base + binStride };
}

void ZeroLatencyConvolver::buildBlend (int slot) noexcept
{
    for (auto partition = 0; partition < numPartitions; ++partition)
    {
        const auto target = responsePartition (slot, partition);
        std::fill (target.real, target.real + 2 * binStride, 0.0f);

        for (auto source = 0; source < numSources; ++source)
            addScaled (sourcePartition (source, partition).real, pendingGain * pendingGains[(size_t) source], target.real, 2 * binStride);
    }

    hasPending = false;
}

void ZeroLatencyConvolver::beginFrame (int numChannels, int slot) noexcept
{
    // Everything but the newest partition meets windows that are complete:
    // summed once per hop, whatever the block size.
    for (auto channel = 0; channel < numChannels; ++channel)
    {
        const auto sum = tailSum (channel, slot);
        std::fill (sum.real, sum.real + 2 * binStride, 0.0f);
    }

    const auto left = tailSum (0, slot);
    const auto right = tailSum (1, slot);

    for (auto partition = 1; partition < numPartitions; ++partition)
    {
        auto frame = newestFrame - partition * hopsPerPartition;
        if (frame < 0)
            frame += historyFrames;

        const auto h = responsePartition (slot, partition);
        const auto x0 = historySpectrum (0, frame);

        if (numChannels > 1)
        {
            const auto x1 = historySpectrum (1, frame);
            multiplyAccumulatePair (x0.real, x0.imag, x1.real, x1.imag, h.real, h.imag, left.real, left.imag, right.real, right.imag, binStride);
        }
        else
        {
            multiplyAccumulate (x0.real, x0.imag, h.real, h.imag, left.real, left.imag, binStride);
        }
    }
}

void ZeroLatencyConvolver::convolveInto (int channel, int slot, const Spectrum& current, int start, float* output, int numSamples) noexcept
{
    const auto sum = tailSum (channel, slot);
    const auto first = responsePartition (slot, 0);

    auto* spectrum = inverse->input();

    // sum + x * h0, interleaved straight into the inverse transform.
    for (auto i = 0; i < numBins; ++i)
    {
        spectrum[2 * i] = sum.real[i] + current.real[i] * first.real[i] - current.imag[i] * first.imag[i];
        spectrum[2 * i + 1] = sum.imag[i] + current.real[i] * first.imag[i] + current.imag[i] * first.real[i];
    }

    inverse->execute();
    std::memcpy (output, inverse->output() + partitionSize + start, sizeof (float) * (size_t) numSamples);
}

void ZeroLatencyConvolver::processChunk (const juce::dsp::AudioBlock<float>& block, size_t offset, int numSamples) noexcept
{
    const auto channels = juce::jmin ((int) block.getNumChannels(), maxChannels);
    const auto start = framePosition;
    hasInput = true;

    for (auto channel = 0; channel < channels; ++channel)
    {
        auto* window = windows.data() + (size_t) (channel * fftSize);
        std::memcpy (window + partitionSize + start, block.getChannelPointer ((size_t) channel) + offset, sizeof (float) * (size_t) numSamples);

        // The window ends with what has arrived of this hop, zeros after.
        std::memcpy (forward->input(), window, sizeof (float) * (size_t) fftSize);
        forward->execute();
        const auto current = historySpectrum (channel, newestFrame);
        deinterleave (forward->output(), current.real, current.imag, numBins);
    }

    if (start == 0)
    {
        beginFrame (channels, currentSlot);

        if (previousSlot >= 0)
            beginFrame (channels, previousSlot);
    }

    for (auto channel = 0; channel < channels; ++channel)
    {
        auto* samples = block.getChannelPointer ((size_t) channel) + offset;
        const auto current = historySpectrum (channel, newestFrame);

        if (previousSlot >= 0)
        {
            auto* faded = previousOutput.data() + (size_t) (channel * hop);
            convolveInto (channel, previousSlot, current, start, faded, numSamples);
            convolveInto (channel, currentSlot, current, start, samples, numSamples);

            const auto* gains = fadeGains.data() + offset;
            for (auto i = 0; i < numSamples; ++i)
                samples[i] = samples[i] * (1.0f - gains[i]) + faded[i] * gains[i];
        }
        else
        {
            convolveInto (channel, currentSlot, current, start, samples, numSamples);
        }
    }

    framePosition += numSamples;

    if (framePosition == hop)
    {
        for (auto channel = 0; channel < maxChannels; ++channel)
        {
            auto* window = windows.data() + (size_t) (channel * fftSize);
            std::memmove (window, window + hop, sizeof (float) * (size_t) partitionSize);
            std::fill (window + partitionSize, window + fftSize, 0.0f);
        }

        newestFrame = (newestFrame + 1) % historyFrames;
        framePosition = 0;
    }
}

void ZeroLatencyConvolver::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = (int) block.getNumSamples();

    if (numSamples == 0 || numSources == 0)
        return;

    jassert (numSamples <= hop);

    // Before any audio has passed (since preparing or a reset) there is
    // nothing to fade from: a new blend plays at once.
    if (hasPending && previousSlot < 0)
    {
        if (installed && hasInput)
        {
            previousSlot = currentSlot;
            currentSlot = 1 - currentSlot;
            fade.setCurrentAndTargetValue (1.0f);
            fade.setTargetValue (0.0f);
        }

        buildBlend (currentSlot);
        installed = true;

        beginFrame (maxChannels, currentSlot);
    }

    if (! installed)
        return;

    if (previousSlot >= 0)
        for (auto i = 0; i < numSamples; ++i)
            fadeGains[(size_t) i] = fade.getNextValue();

    for (auto done = 0; done < numSamples;)
    {
        const auto count = juce::jmin (numSamples - done, hop - framePosition);
        processChunk (block, (size_t) done, count);
        done += count;
    }

    for (auto channel = (size_t) maxChannels; channel < block.getNumChannels(); ++channel)
        block.getSingleChannelBlock (channel).copyFrom (block.getSingleChannelBlock (0));

    if (previousSlot >= 0 && ! fade.isSmoothing())
        previousSlot = -1;
}
