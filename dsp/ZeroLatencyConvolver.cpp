/*
 * Carries out the convolver the header declares. A cost model picks the head's transform size and
 * the levels' partition sizes. setSources transforms every source once per partition, and
 * buildBlend mixes those spectra into one of two response slots. Input goes into a doubled ring
 * per channel; each chunk of at most one hop re-transforms the head's newest window and adds the
 * once-per-hop tail sum and every level's playing output. At each hop's end advanceLevels runs
 * that hop's share of the levels' work. prepare must precede setSources, which must precede any
 * blend playing.
 */
#include "dsp/ZeroLatencyConvolver.h"
#include "dsp/VectorClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    // Complex product per bin: (xRe + i xIm)(hRe + i hIm) has real part xRe hRe - xIm hIm and
    // imaginary part xRe hIm + xIm hRe. Callers pass binStride as count, so the padding bins past
    // numBins are multiplied too and stay zero. The restrict qualifiers require that no sum array
    // overlaps an input.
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
    // The same product as multiplyAccumulate for each channel; the two channels' sums must be
    // distinct arrays.
    for (auto i = 0; i < count; ++i)
    {
        sum0Re[i] += x0Re[i] * hRe[i] - x0Im[i] * hIm[i];
        sum0Im[i] += x0Re[i] * hIm[i] + x0Im[i] * hRe[i];
        sum1Re[i] += x1Re[i] * hRe[i] - x1Im[i] * hIm[i];
        sum1Im[i] += x1Re[i] * hIm[i] + x1Im[i] * hRe[i];
    }
}

// Both channels' spectra against two responses (two blends during a fade):
// the input is read once for all four sums.
MORDYX_VECTOR_CLONES
void multiplyAccumulateTwoPairs (const float* __restrict x0Re,
                                 const float* __restrict x0Im,
                                 const float* __restrict x1Re,
                                 const float* __restrict x1Im,
                                 const float* __restrict hRe,
                                 const float* __restrict hIm,
                                 const float* __restrict gRe,
                                 const float* __restrict gIm,
                                 float* __restrict h0Re,
                                 float* __restrict h0Im,
                                 float* __restrict h1Re,
                                 float* __restrict h1Im,
                                 float* __restrict g0Re,
                                 float* __restrict g0Im,
                                 float* __restrict g1Re,
                                 float* __restrict g1Im,
                                 int count) noexcept
{
    // Four independent complex products, both channels against h into the h sums and against g
    // into the g sums, each with the formula of multiplyAccumulate.
    for (auto i = 0; i < count; ++i)
    {
        h0Re[i] += x0Re[i] * hRe[i] - x0Im[i] * hIm[i];
        h0Im[i] += x0Re[i] * hIm[i] + x0Im[i] * hRe[i];
        h1Re[i] += x1Re[i] * hRe[i] - x1Im[i] * hIm[i];
        h1Im[i] += x1Re[i] * hIm[i] + x1Im[i] * hRe[i];
        g0Re[i] += x0Re[i] * gRe[i] - x0Im[i] * gIm[i];
        g0Im[i] += x0Re[i] * gIm[i] + x0Im[i] * gRe[i];
        g1Re[i] += x1Re[i] * gRe[i] - x1Im[i] * gIm[i];
        g1Im[i] += x1Re[i] * gIm[i] + x1Im[i] * gRe[i];
    }
}

// Callers pass a Spectrum's real pointer with a count of 2 * binStride: the imaginary half lies
// right after the real one, so one run scales both.
MORDYX_VECTOR_CLONES
void addScaled (const float* __restrict source, float gain, float* __restrict destination, int count) noexcept
{
    for (auto i = 0; i < count; ++i)
        destination[i] += gain * source[i];
}

// Splits the transform's interleaved (real, imaginary) pairs into a Spectrum's two arrays; only
// numBins are written, so padding bins keep the zeros they were allocated with.
void deinterleave (const float* __restrict interleaved, float* __restrict real, float* __restrict imag, int count) noexcept
{
    for (auto i = 0; i < count; ++i)
    {
        real[i] = interleaved[2 * i];
        imag[i] = interleaved[2 * i + 1];
    }
}

// What a layout costs per hop, in the time of one complex multiply-add of
// both channels against one response bin, as measured against FFTW's real
// transforms on the development machine.
double transformCost (int size) noexcept
{
    // For a 2048-point transform this is 2048 * 11 / 12, about 1877 units.
    return (double) size * std::log2 ((double) size) / 12.0;
}

double multiplyAddCost (int fftSize) noexcept
{
    // One unit per bin of the real transform: 2048 points give 1025.
    return (double) (fftSize / 2 + 1);
}

// A candidate plan. cost adds the head's work to each level's work divided by its hops, so it is
// the mean work per hop; largestUnit is the costliest single transform of any level.
struct Layout
{
    int headFftSize = 0;
    // Each level's hops per partition; level k starts at tap 2 * hops[k] * hop.
    std::vector<int> levelHops;
    double cost = 0.0;
    double largestUnit = 0.0;
};

// The levels after the head, from hops on, the cheapest way on to the end of
// the response; a level's partitions grow by a factor of two, four or eight.
void extend (Layout& layout, int hop, int responseLength, int hops, int largestFft, Layout& best)
{
    // A level whose partitions are size long begins at tap 2 * size, so the level before it must
    // end there.
    const auto size = hops * hop;
    const auto start = 2 * size;

    // Factor 0 closes the layout with this level running to the response's end; 2, 4 or 8 stop it
    // where a level with factor times its partition size starts, at tap 2 * factor * size, and
    // recurse.
    for (const auto factor : { 0, 2, 4, 8 })
    {
        const auto end = factor == 0 ? responseLength : juce::jmin (responseLength, 2 * factor * size);

        // A nonzero factor is dropped when the next level would start at or past the end, which
        // factor 0 already covers, or when four times the next level's partition size exceeds
        // largestFft, the same bound planLayout puts on the first level.
        if (factor != 0 && (end == responseLength || 2 * factor * size * 2 > largestFft))
            continue;

        // Rounded up: start 8192, end 20000 and size 4096 give (11808 + 4095) / 4096 = 3
        // partitions, the last padded with zeros.
        const auto numPartitions = (end - start + size - 1) / size;
        // Two forward and two inverse transforms and one multiply-add per partition happen once
        // per period of hops hops, so dividing by hops gives this level's share of each hop.
        const auto levelCost = (4.0 * transformCost (2 * size) + numPartitions * multiplyAddCost (2 * size)) / hops;

        auto extended = layout;
        extended.levelHops.push_back (hops);
        extended.cost += levelCost;
        extended.largestUnit = juce::jmax (extended.largestUnit, transformCost (2 * size));

        if (factor != 0)
        {
            extend (extended, hop, responseLength, factor * hops, largestFft, best);
        }
        else if (extended.largestUnit <= 0.5 * extended.cost && extended.cost < best.cost)
        {
            // A complete layout replaces best only when its largest transform costs at most half
            // its per-hop total and its total is strictly lower. On a tie the layout found first
            // stays, and the search order is fixed, so the same hop and length always give the
            // same plan.
            best = extended;
        }
    }
}

// The cheapest layout for the hop and the response's length: the head up to
// where the first level starts, if any pays.
Layout planLayout (int hop, int responseLength)
{
    // No level whose partitions are more than a quarter of this is tried.
    constexpr auto largestFft = 16384;

    // Short hops take partitions of three hops in transforms of four: a
    // third of the spectra to sum for a transform twice as long.
    const auto headFftSize = hop > 128 ? 2 * hop : 4 * hop;
    // Partition size is hop for 2 * hop transforms and 3 * hop for 4 * hop ones; each partition
    // then meets a window of size + hop samples.
    const auto partitionSize = headFftSize - hop;
    // Four transforms plus one multiply-add per partition covering [0, end), plus one. Example:
    // hop 64 gives 256-point transforms and 192-sample partitions, and a 48000-tap response costs
    // 4 * 256 * 8 / 12 + (250 + 1) * 129, about 683 + 32379.
    const auto headCost = [&] (int end)
    { return 4.0 * transformCost (headFftSize) + ((end + partitionSize - 1) / partitionSize + 1) * multiplyAddCost (headFftSize); };

    // The first candidate is the head alone over the whole response, with no levels and a
    // largestUnit of 0.
    Layout best;
    best.headFftSize = headFftSize;
    best.cost = headCost (responseLength);

    // Each candidate first level has partitions of hops * hop samples starting at tap 2 * hops *
    // hop, where the head stops. hops doubles from 2 while that start lies inside the response and
    // 4 * hops * hop stays within 16384.
    for (auto hops = 2; 2 * hops * hop < responseLength && 4 * hops * hop <= largestFft; hops *= 2)
    {
        Layout layout;
        layout.headFftSize = headFftSize;
        layout.cost = headCost (2 * hops * hop);
        extend (layout, hop, responseLength, hops, largestFft, best);
    }

    return best;
}
} // namespace

void ZeroLatencyConvolver::Partitions::allocate (int newFftSize, int newNumPartitions, int newNumFrames, int newNumSources)
{
    // size is left as it was: callers set it beforehand, since transformSources and Level::output
    // read it.
    fftSize = newFftSize;
    numBins = fftSize / 2 + 1;
    // Bins rounded up to a multiple of 8: 2048 points give 1025 bins and a stride of 1032.
    binStride = (numBins + 7) / 8 * 8;
    numPartitions = newNumPartitions;
    numFrames = newNumFrames;
    numSources = newNumSources;
    newestFrame = 0;

    forward = std::make_unique<AlignedFftwPlan> (AlignedFftwPlan::Kind::realForward, fftSize);
    inverse = std::make_unique<AlignedFftwPlan> (AlignedFftwPlan::Kind::realInverse, fftSize);

    // Each spectrum is binStride reals followed by binStride imaginaries. The vectors start
    // zeroed, and deinterleave writes only numBins, so padding bins stay zero.
    const auto spectrumFloats = (size_t) (2 * binStride);
    // Sources are indexed by (source, partition), responses by (slot 0 or 1, partition), history
    // by (channel, frame).
    sourceSpectra.assign ((size_t) (numSources * numPartitions) * spectrumFloats, 0.0f);
    responseSpectra.assign ((size_t) (2 * numPartitions) * spectrumFloats, 0.0f);
    history.assign ((size_t) (maxChannels * numFrames) * spectrumFloats, 0.0f);
}

ZeroLatencyConvolver::Spectrum ZeroLatencyConvolver::Partitions::source (int index, int partition) const noexcept
{
    // The const_cast lets the const accessors hand out writable views; the imaginary half starts
    // binStride after the real one.
    auto* base = const_cast<float*> (sourceSpectra.data()) + (size_t) ((index * numPartitions + partition) * 2 * binStride);
    return { base, base + binStride };
}

ZeroLatencyConvolver::Spectrum ZeroLatencyConvolver::Partitions::response (int slot, int partition) const noexcept
{
    auto* base = const_cast<float*> (responseSpectra.data()) + (size_t) ((slot * numPartitions + partition) * 2 * binStride);
    return { base, base + binStride };
}

ZeroLatencyConvolver::Spectrum ZeroLatencyConvolver::Partitions::frame (int channel, int index) const noexcept
{
    // Frames form a ring of numFrames per channel; callers wrap their indices themselves.
    auto* base = const_cast<float*> (history.data()) + (size_t) ((channel * numFrames + index) * 2 * binStride);
    return { base, base + binStride };
}

void ZeroLatencyConvolver::Partitions::transformSources (const std::array<const float*, maxSources>& sources,
                                                         const std::array<int, maxSources>& lengths,
                                                         int first,
                                                         int end) noexcept
{
    // The inverse transform is unnormalised; its 1 / fftSize goes in here.
    const auto scale = 1.0f / (float) fftSize;

    for (auto index = 0; index < numSources; ++index)
    {
        // A source shorter than end contributes only up to its own length; taps past last are
        // zero.
        const auto last = juce::jmin (lengths[(size_t) index], end);

        for (auto partition = 0; partition < numPartitions; ++partition)
        {
            auto* segment = forward->input();
            // The whole input is cleared each time, since a partition fills only size of the
            // fftSize points.
            std::fill (segment, segment + fftSize, 0.0f);

            // Partition p covers taps [first + p * size, first + (p + 1) * size); count clamps to
            // 0 when that starts past last, and to size when it lies wholly before it.
            const auto start = first + partition * size;
            const auto count = juce::jlimit (0, size, last - start);

            // Scaling here means the stored spectra, blends and sums all carry the inverse
            // transform's normalisation.
            for (auto i = 0; i < count; ++i)
                segment[i] = sources[(size_t) index][start + i] * scale;

            forward->execute();
            const auto spectrum = source (index, partition);
            deinterleave (forward->output(), spectrum.real, spectrum.imag, numBins);
        }
    }
}

void ZeroLatencyConvolver::Partitions::buildBlend (int slot, const std::array<float, maxSources>& gains, float gain) noexcept
{
    for (auto partition = 0; partition < numPartitions; ++partition)
    {
        const auto target = response (slot, partition);
        // One fill clears both halves, which are contiguous.
        std::fill (target.real, target.real + 2 * binStride, 0.0f);

        for (auto index = 0; index < numSources; ++index)
            addScaled (source (index, partition).real, gain * gains[(size_t) index], target.real, 2 * binStride);
    }
}

void ZeroLatencyConvolver::Partitions::transformWindow (const float* samples, int count, int channel) noexcept
{
    auto* input = forward->input();
    // count must not exceed fftSize. Points from count on are zeroed, and the result overwrites
    // the channel's newest frame.
    std::memcpy (input, samples, sizeof (float) * (size_t) count);
    std::fill (input + count, input + fftSize, 0.0f);
    forward->execute();

    const auto spectrum = frame (channel, newestFrame);
    deinterleave (forward->output(), spectrum.real, spectrum.imag, numBins);
}

ZeroLatencyConvolver::Spectrum ZeroLatencyConvolver::Level::sum (int slot, int channel) const noexcept
{
    const auto stride = partitions.binStride;
    // Two slots by maxChannels channels, one spectrum each, slot-major.
    auto* base = const_cast<float*> (sums.data()) + (size_t) ((slot * maxChannels + channel) * 2 * stride);
    return { base, base + stride };
}

float* ZeroLatencyConvolver::Level::output (int slot, int channel, int which) const noexcept
{
    const auto size = partitions.size;
    // Per slot and channel, two buffers of size samples; which picks the playing one or the one
    // being filled.
    return const_cast<float*> (outputs.data()) + (size_t) (((slot * maxChannels + channel) * 2 + which) * size);
}

ZeroLatencyConvolver::ZeroLatencyConvolver() = default;
ZeroLatencyConvolver::~ZeroLatencyConvolver() = default;

void ZeroLatencyConvolver::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    // A maximum block of 480 gives a hop of 512; process never handles more than one hop at a
    // time.
    hop = juce::nextPowerOfTwo (juce::jmax (1, maximumBlockSize));

    previousOutput.assign ((size_t) (maxChannels * hop), 0.0f);
    fadeGains.assign ((size_t) hop, 0.0f);
    // fadeLength is the fade's span in samples, 2400 at 48 kHz; advanceLevels uses it to decide
    // whether the fading blend's level work is still needed.
    fade.reset (sampleRate, 0.05);
    fadeLength = (int) std::floor (0.05 * sampleRate);

    // Everything sized by an earlier setSources is dropped. With the vectors empty, reset only
    // clears counters, and process does nothing until setSources and a blend follow.
    numSources = 0;
    responseLength = 0;
    head = {};
    levels.clear();
    ring.clear();
    tails.clear();
    installed = false;
    hasPending = false;
    reset();
}

void ZeroLatencyConvolver::setSources (const std::array<const float*, maxSources>& sources,
                                       const std::array<int, maxSources>& lengths,
                                       int count,
                                       int length)
{
    jassert (hop > 0 && count > 0 && count <= maxSources);

    numSources = count;
    // Lengths below 1 are raised to 1, so the plan and partition counts always cover at least one
    // tap.
    responseLength = juce::jmax (1, length);

    const auto layout = planLayout (hop, responseLength);
    // The head covers taps up to the first level's start, or the whole response when the plan has
    // no level.
    const auto headEnd = layout.levelHops.empty() ? responseLength : 2 * layout.levelHops.front() * hop;

    head.size = layout.headFftSize - hop;
    // head.size is hop or 3 * hop, so a head partition spans 1 or 3 hops.
    hopsPerPartition = head.size / hop;
    const auto headPartitions = (headEnd + head.size - 1) / head.size;
    // One frame per hop: partition p meets the frame p * hopsPerPartition hops old, so the oldest
    // needed is (headPartitions - 1) * hopsPerPartition back. Three partitions of 3 hops need 7
    // frames.
    head.allocate (layout.headFftSize, headPartitions, hopsPerPartition * (headPartitions - 1) + 1, numSources);
    head.transformSources (sources, lengths, 0, headEnd);
    // Per channel and slot one spectrum, indexed as tailSum does.
    tails.assign ((size_t) (maxChannels * 2 * 2 * head.binStride), 0.0f);
    ringSize = juce::nextPowerOfTwo (layout.headFftSize);

    levels.clear();
    levels.resize (layout.levelHops.size());

    for (size_t index = 0; index < levels.size(); ++index)
    {
        auto& level = levels[index];
        level.hops = layout.levelHops[index];

        const auto size = level.hops * hop;
        const auto start = 2 * size;
        // A level ends where the next starts, the last at the response's end, as in extend.
        const auto end = index + 1 < levels.size() ? 2 * layout.levelHops[index + 1] * hop : responseLength;
        const auto numPartitions = (end - start + size - 1) / size;

        // One frame more than the partitions: a blend that comes in during
        // a period also computes what the period before it computed.
        level.partitions.size = size;
        level.partitions.allocate (2 * size, numPartitions, numPartitions + 1, numSources);
        level.partitions.transformSources (sources, lengths, start, end);
        // Two slots by maxChannels channels: one spectrum each in sums, two buffers of size
        // samples each in outputs.
        level.sums.assign ((size_t) (2 * maxChannels * 2 * level.partitions.binStride), 0.0f);
        level.outputs.assign ((size_t) (2 * maxChannels * 2 * size), 0.0f);
        // A level reads windows of 2 * size samples that ended up to (hops - 1) * hop samples ago,
        // under 3 * size in all; the head's window is at most headFftSize and ends now.
        ringSize = juce::jmax (ringSize, juce::nextPowerOfTwo (3 * size));

        // The units spread as evenly as their costs allow over the period's
        // hops: two forward transforms, the multiply-adds, two inverse ones.
        const auto transform = transformCost (2 * size);
        const auto multiplyAdd = multiplyAddCost (2 * size);
        // Units 0 and 1 are the forward transforms of channels 0 and 1, 2 to numPartitions + 1 the
        // multiply-adds of partitions 0 upward, and the last two the inverse transforms of
        // channels 0 and 1.
        const auto numUnits = numPartitions + 4;
        const auto total = 4.0 * transform + numPartitions * multiplyAdd;
        const auto unitCost = [&] (int unit) { return unit < 2 || unit >= numPartitions + 2 ? transform : multiplyAdd; };

        // Every entry starts at numUnits, so the period's last hop, which the loop skips, finishes
        // whatever remains.
        level.unitsByHop.assign ((size_t) level.hops, numUnits);
        auto unit = 0;
        auto done = 0.0;

        for (auto period = 0; period + 1 < level.hops; ++period)
        {
            const auto target = total * (period + 1) / level.hops;

            // A unit is added while taking it leaves the running cost at least as close to the
            // hop's target. Example: hop 256, hops 4 and two partitions give transforms of about
            // 1877, multiply-adds of 1025 and a total near 9559. The targets 2390, 4780 and 7170
            // give unitsByHop 1, 3 and 5, then 6.
            while (unit < numUnits && std::abs (done + unitCost (unit) - target) <= std::abs (done - target))
                done += unitCost (unit++);

            level.unitsByHop[(size_t) period] = unit;
        }
    }

    ring.assign ((size_t) (maxChannels * 2 * ringSize), 0.0f);

    installed = false;
    hasPending = false;
    reset();
}

void ZeroLatencyConvolver::setLevelPhase (int hops) noexcept
{
    // Negative phases count as 0; reset then derives each level's phase from it.
    levelPhase = juce::jmax (0, hops);
    reset();
}

void ZeroLatencyConvolver::setBlend (const std::array<float, maxSources>& gains, float gain) noexcept
{
    pendingGains = gains;
    pendingGain = gain;
    // Without sources nothing becomes pending, so no blend is installed before setSources.
    hasPending = numSources > 0;
}

void ZeroLatencyConvolver::installPendingBlend() noexcept
{
    // Any fade ends first: the fading slot is dropped and the fade set to 0. Without a pending
    // blend that is all this does.
    previousSlot = -1;
    fade.setCurrentAndTargetValue (0.0f);

    if (! hasPending)
        return;

    // The blend overwrites the playing slot, so catchUp redoes the head's tail sum and every
    // level's outputs from the stored history.
    buildBlend (currentSlot);
    installed = true;

    catchUp (currentSlot);
}

void ZeroLatencyConvolver::reset() noexcept
{
    std::fill (head.history.begin(), head.history.end(), 0.0f);
    head.newestFrame = 0;

    // Every level starts as if a period of silence had just begun.
    for (auto& level : levels)
    {
        std::fill (level.partitions.history.begin(), level.partitions.history.end(), 0.0f);
        std::fill (level.sums.begin(), level.sums.end(), 0.0f);
        std::fill (level.outputs.begin(), level.outputs.end(), 0.0f);
        level.partitions.newestFrame = 0;
        // phase is the index of the current hop within its period: levelPhase 1 and hops 4 give 3,
        // so the first hop's end begins a period, matching the test in advanceLevels.
        level.phase = ((-levelPhase) % level.hops + level.hops) % level.hops;
        level.playing = 0;
    }

    std::fill (ring.begin(), ring.end(), 0.0f);
    std::fill (tails.begin(), tails.end(), 0.0f);
    // History, ring and counters return to silence at sample 0; any fade is dropped, but the
    // installed blend stays.
    written = 0;
    framePosition = 0;
    hasInput = false;
    previousSlot = -1;
    fade.setCurrentAndTargetValue (0.0f);
}

ZeroLatencyConvolver::Spectrum ZeroLatencyConvolver::tailSum (int channel, int slot) const noexcept
{
    // Spectra are ordered channel-major: index channel * 2 + slot.
    auto* base = const_cast<float*> (tails.data()) + (size_t) ((channel * 2 + slot) * 2 * head.binStride);
    return { base, base + head.binStride };
}

const float* ZeroLatencyConvolver::window (int channel, int length, int age) const noexcept
{
    // The mask needs ringSize to be a power of two; a start before sample 0 wraps into the ring's
    // zeros. Example: written 100, length 256, age 0, ringSize 256 give start (-156) & 255 = 100,
    // and positions 100 to 355 run from old samples into the copy of the 100 newest.
    const auto start = (size_t) ((written - age - length) & (std::int64_t) (ringSize - 1));
    return ring.data() + (size_t) (channel * 2 * ringSize) + start;
}

void ZeroLatencyConvolver::buildBlend (int slot) noexcept
{
    // The head and every level mix the same pending gains into slot; clearing hasPending lets a
    // later setBlend start a new pending blend.
    head.buildBlend (slot, pendingGains, pendingGain);

    for (auto& level : levels)
        level.partitions.buildBlend (slot, pendingGains, pendingGain);

    hasPending = false;
}

void ZeroLatencyConvolver::beginFrame (int numChannels, int slot) noexcept
{
    // Everything but the newest partition meets windows that are complete:
    // summed once per hop, whatever the block size.
    for (auto channel = 0; channel < numChannels; ++channel)
    {
        const auto sum = tailSum (channel, slot);
        std::fill (sum.real, sum.real + 2 * head.binStride, 0.0f);
    }

    const auto left = tailSum (0, slot);
    const auto right = tailSum (1, slot);

    // The partition meets the frame partition * hopsPerPartition hops old; stepping back past 0
    // wraps once, as numFrames covers the oldest.
    for (auto partition = 1; partition < head.numPartitions; ++partition)
    {
        auto frame = head.newestFrame - partition * hopsPerPartition;
        if (frame < 0)
            frame += head.numFrames;

        const auto h = head.response (slot, partition);
        const auto x0 = head.frame (0, frame);

        // With one channel only the left sum is filled; right goes unused.
        if (numChannels > 1)
        {
            const auto x1 = head.frame (1, frame);
            multiplyAccumulatePair (x0.real, x0.imag, x1.real, x1.imag, h.real, h.imag, left.real, left.imag, right.real, right.imag, head.binStride);
        }
        else
        {
            multiplyAccumulate (x0.real, x0.imag, h.real, h.imag, left.real, left.imag, head.binStride);
        }
    }
}

void ZeroLatencyConvolver::beginFrames (int numChannels) noexcept
{
    // The fused pass needs both a fade and two channels; otherwise each active slot is summed on
    // its own.
    if (previousSlot < 0 || numChannels < 2)
    {
        beginFrame (numChannels, currentSlot);

        if (previousSlot >= 0)
            beginFrame (numChannels, previousSlot);

        return;
    }

    // During a fade, both blends' sums in one pass over the input.
    for (const auto slot : { currentSlot, previousSlot })
        for (auto channel = 0; channel < maxChannels; ++channel)
        {
            const auto sum = tailSum (channel, slot);
            std::fill (sum.real, sum.real + 2 * head.binStride, 0.0f);
        }

    const auto left = tailSum (0, currentSlot);
    const auto right = tailSum (1, currentSlot);
    const auto fadingLeft = tailSum (0, previousSlot);
    const auto fadingRight = tailSum (1, previousSlot);

    for (auto partition = 1; partition < head.numPartitions; ++partition)
    {
        auto frame = head.newestFrame - partition * hopsPerPartition;
        if (frame < 0)
            frame += head.numFrames;

        const auto h = head.response (currentSlot, partition);
        const auto g = head.response (previousSlot, partition);
        const auto x0 = head.frame (0, frame);
        const auto x1 = head.frame (1, frame);
        multiplyAccumulateTwoPairs (x0.real, x0.imag, x1.real, x1.imag, h.real, h.imag, g.real, g.imag,
                                    left.real, left.imag, right.real, right.imag,
                                    fadingLeft.real, fadingLeft.imag, fadingRight.real, fadingRight.imag,
                                    head.binStride);
    }
}

void ZeroLatencyConvolver::runUnits (Level& level, int slot, int from, int to, int frameShift, int buffer, int numChannels) noexcept
{
    auto& partitions = level.partitions;
    const auto stride = partitions.binStride;
    const auto numPartitions = partitions.numPartitions;

    // advanceLevels does units 0 and 1, the forward transforms, so only multiply-adds and inverses
    // run here.
    for (auto unit = juce::jmax (from, 2); unit < to; ++unit)
    {
        if (unit < numPartitions + 2)
        {
            const auto partition = unit - 2;
            // Partition p meets the frame p periods older than the newest. frameShift 1 redoes an
            // earlier period's work after newestFrame has moved on, reaching numPartitions frames
            // back.
            auto frame = partitions.newestFrame - partition - frameShift;
            if (frame < 0)
                frame += partitions.numFrames;

            const auto h = partitions.response (slot, partition);
            const auto x0 = partitions.frame (0, frame);
            const auto left = level.sum (slot, 0);

            if (numChannels > 1)
            {
                const auto x1 = partitions.frame (1, frame);
                const auto right = level.sum (slot, 1);
                multiplyAccumulatePair (x0.real, x0.imag, x1.real, x1.imag, h.real, h.imag, left.real, left.imag, right.real, right.imag, stride);
            }
            else
            {
                multiplyAccumulate (x0.real, x0.imag, h.real, h.imag, left.real, left.imag, stride);
            }
        }
        else if (const auto channel = unit - numPartitions - 2; channel < numChannels)
        {
            // Unit numPartitions + 2 is channel 0's inverse and the next is channel 1's; a channel
            // at or past numChannels is skipped.
            const auto sum = level.sum (slot, channel);
            auto* spectrum = partitions.inverse->input();

            // Only numBins are interleaved; the sums' padding is not copied.
            for (auto i = 0; i < partitions.numBins; ++i)
            {
                spectrum[2 * i] = sum.real[i];
                spectrum[2 * i + 1] = sum.imag[i];
            }

            partitions.inverse->execute();
            // Of the 2 * size points the first size hold the circular wrap, so only the last size
            // are kept, into the chosen buffer of this slot and channel.
            std::memcpy (level.output (slot, channel, buffer), partitions.inverse->output() + partitions.size, sizeof (float) * (size_t) partitions.size);
        }
    }
}

void ZeroLatencyConvolver::catchUp (int slot) noexcept
{
    // At the start of a hop the next block sums the head anyway.
    if (framePosition > 0)
        beginFrame (maxChannels, slot);

    // A level plays what its previous period computed and has done part of
    // the work for the next: both done here for the new blend.
    for (auto& level : levels)
    {
        // A level's units, counted as in setSources.
        const auto numUnits = level.partitions.numPartitions + 4;

        // The playing buffer is redone in full with frameShift 1, its frames each one older now.
        // The buffer being filled gets only the units run so far this period, unitsByHop[phase].
        // It comes second, so its partial sums are what remain for advanceLevels to continue.
        for (const auto buffer : { level.playing, 1 - level.playing })
        {
            for (auto channel = 0; channel < maxChannels; ++channel)
            {
                const auto sum = level.sum (slot, channel);
                std::fill (sum.real, sum.real + 2 * level.partitions.binStride, 0.0f);
            }

            if (buffer == level.playing)
                runUnits (level, slot, 0, numUnits, 1, buffer, maxChannels);
            else
                runUnits (level, slot, 0, level.unitsByHop[(size_t) level.phase], 0, buffer, maxChannels);
        }
    }
}

void ZeroLatencyConvolver::advanceLevels (int numChannels) noexcept
{
    for (auto& level : levels)
    {
        auto& partitions = level.partitions;
        auto from = 0;

        // written has just reached a hop's end. C++ gives a remainder of 0 for negative multiples
        // too, so this agrees with the phase reset sets.
        if ((written / hop - levelPhase) % level.hops == 0)
        {
            // A period begins: what the last one computed plays now.
            level.phase = 0;
            // The buffer this period filled starts playing and the other is refilled; newestFrame
            // steps to the frame this period's forward transforms write.
            level.playing = 1 - level.playing;
            partitions.newestFrame = (partitions.newestFrame + 1) % partitions.numFrames;

            for (const auto slot : { currentSlot, previousSlot })
                if (slot >= 0)
                    for (auto channel = 0; channel < maxChannels; ++channel)
                    {
                        const auto sum = level.sum (slot, channel);
                        std::fill (sum.real, sum.real + 2 * partitions.binStride, 0.0f);
                    }
        }
        else
        {
            // Mid-period, the units from the previous hop's mark up to this hop's mark run now.
            from = level.unitsByHop[(size_t) level.phase];
            ++level.phase;
        }

        const auto to = level.unitsByHop[(size_t) level.phase];

        // A forward transform may fall in a later hop than the one that
        // completed its window.
        for (auto channel = from; channel < juce::jmin (to, numChannels); ++channel)
            partitions.transformWindow (window (channel, partitions.fftSize, level.phase * hop), partitions.fftSize, channel);

        // What this period computes plays in the next one; the blend fading
        // out is computed only if the fade lasts into it.
        const auto nextPeriod = written + (level.hops - level.phase) * hop;

        for (const auto slot : { currentSlot, previousSlot })
            if (slot == currentSlot || (slot >= 0 && fadeEnd > nextPeriod))
                runUnits (level, slot, from, to, 0, 1 - level.playing, numChannels);
    }
}

void ZeroLatencyConvolver::convolveInto (int channel, int slot, const Spectrum& current, int start, float* output, int numSamples) noexcept
{
    const auto sum = tailSum (channel, slot);
    const auto first = head.response (slot, 0);

    auto* spectrum = head.inverse->input();

    // sum + x * h0, interleaved straight into the inverse transform.
    for (auto i = 0; i < head.numBins; ++i)
    {
        // The tail sum plus the newest window against partition 0, written as interleaved pairs;
        // padding bins are not read.
        spectrum[2 * i] = sum.real[i] + current.real[i] * first.real[i] - current.imag[i] * first.imag[i];
        spectrum[2 * i + 1] = sum.imag[i] + current.real[i] * first.imag[i] + current.imag[i] * first.real[i];
    }

    head.inverse->execute();
    // This chunk's samples end the window of head.size + start + numSamples samples, so in the
    // inverse output they begin at point head.size + start.
    std::memcpy (output, head.inverse->output() + head.size + start, sizeof (float) * (size_t) numSamples);

    for (const auto& level : levels)
    {
        // The playing buffer spans the whole period; this chunk lies at phase * hop + start, and
        // that plus numSamples stays within hops * hop, which equals size.
        const auto* played = level.output (slot, channel, level.playing) + level.phase * hop + start;

        for (auto i = 0; i < numSamples; ++i)
            output[i] += played[i];
    }
}

void ZeroLatencyConvolver::processChunk (const juce::dsp::AudioBlock<float>& block, size_t offset, int numSamples) noexcept
{
    const auto channels = juce::jmin ((int) block.getNumChannels(), maxChannels);
    // start is the chunk's offset within the current hop; process keeps start + numSamples within
    // hop.
    const auto start = framePosition;
    hasInput = true;

    const auto position = (size_t) (written & (std::int64_t) (ringSize - 1));
    // first is how many samples fit before the ring's end; the rest wrap to 0. Example: ringSize
    // 1024, position 1000 and 64 samples put 24 at 1000 and 2024, and 40 at 0 and 1024.
    const auto first = juce::jmin (numSamples, ringSize - (int) position);

    for (auto channel = 0; channel < channels; ++channel)
    {
        // Written twice, ringSize apart.
        const auto* samples = block.getChannelPointer ((size_t) channel) + offset;
        auto* recent = ring.data() + (size_t) (channel * 2 * ringSize);
        std::memcpy (recent + position, samples, sizeof (float) * (size_t) first);
        std::memcpy (recent + position + (size_t) ringSize, samples, sizeof (float) * (size_t) first);
        std::memcpy (recent, samples + first, sizeof (float) * (size_t) (numSamples - first));
        std::memcpy (recent + ringSize, samples + first, sizeof (float) * (size_t) (numSamples - first));
    }

    // written counts input samples since reset and positions every window.
    written += numSamples;

    // The head's window ends with what has arrived of this hop, zeros after.
    for (auto channel = 0; channel < channels; ++channel)
    {
        // The head.size samples before this hop plus the start + numSamples received of it; never
        // more than headFftSize.
        const auto count = head.size + start + numSamples;
        head.transformWindow (window (channel, count, 0), count, channel);
    }

    // At each hop's first chunk, the tail sums for the older partitions, once per hop.
    if (start == 0)
        beginFrames (channels);

    for (auto channel = 0; channel < channels; ++channel)
    {
        auto* samples = block.getChannelPointer ((size_t) channel) + offset;
        const auto current = head.frame (channel, head.newestFrame);

        // During a fade both blends are convolved, the old into previousOutput, and mixed with
        // gains falling from 1 to 0.
        if (previousSlot >= 0)
        {
            auto* faded = previousOutput.data() + (size_t) (channel * hop);
            convolveInto (channel, previousSlot, current, start, faded, numSamples);
            // The block's samples are overwritten only after they were copied into the ring, so
            // working in place is possible.
            convolveInto (channel, currentSlot, current, start, samples, numSamples);

            const auto* gains = fadeGains.data() + offset;
            // Indexed by offset because process fills fadeGains for the whole block before
            // splitting it.
            for (auto i = 0; i < numSamples; ++i)
                samples[i] = samples[i] * (1.0f - gains[i]) + faded[i] * gains[i];
        }
        else
        {
            convolveInto (channel, currentSlot, current, start, samples, numSamples);
        }
    }

    framePosition += numSamples;

    // The head's frame ring moves on once per hop, and advanceLevels then sees written at a
    // multiple of hop.
    if (framePosition == hop)
    {
        head.newestFrame = (head.newestFrame + 1) % head.numFrames;
        framePosition = 0;
        advanceLevels (channels);
    }
}

void ZeroLatencyConvolver::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = (int) block.getNumSamples();

    if (numSamples == 0 || numSources == 0)
        return;

    // fadeGains and previousOutput hold only hop samples.
    jassert (numSamples <= hop);

    // Before any audio has passed (since preparing or a reset) there is
    // nothing to fade from: a new blend plays at once.
    if (hasPending && previousSlot < 0)
    {
        // Fading to the other slot needs a blend already playing and input since reset; otherwise
        // the new blend overwrites the current slot and plays at once.
        if (installed && hasInput)
        {
            previousSlot = currentSlot;
            currentSlot = 1 - currentSlot;
            fade.setCurrentAndTargetValue (1.0f);
            fade.setTargetValue (0.0f);
            // advanceLevels compares fadeEnd with the start of the next period.
            fadeEnd = written + fadeLength;
        }

        buildBlend (currentSlot);
        installed = true;

        // Brings the freshly built slot up to date with the stored history.
        catchUp (currentSlot);
    }

    // Until a blend is installed the block is left unchanged and its samples are not added to the
    // history.
    if (! installed)
        return;

    // The fade's gains for the whole block, taken before it is split into chunks.
    if (previousSlot >= 0)
        for (auto i = 0; i < numSamples; ++i)
            fadeGains[(size_t) i] = fade.getNextValue();

    // Chunks never cross a hop's end, so processChunk runs advanceLevels exactly at each boundary.
    // Example: hop 512, framePosition 400 and a block of 300 give chunks of 112 and 188.
    for (auto done = 0; done < numSamples;)
    {
        const auto count = juce::jmin (numSamples - done, hop - framePosition);
        processChunk (block, (size_t) done, count);
        done += count;
    }

    // Channels past maxChannels get channel 0's output, copied after it was convolved.
    for (auto channel = (size_t) maxChannels; channel < block.getNumChannels(); ++channel)
        block.getSingleChannelBlock (channel).copyFrom (block.getSingleChannelBlock (0));

    // Once the fade reaches 0 the old slot is released, and a waiting blend can begin its fade on
    // the next block.
    if (previousSlot >= 0 && ! fade.isSmoothing())
        previousSlot = -1;
}
