#include "dsp/PolyphaseOversampler.h"
#include "dsp/VectorClones.h"

#include <cstring>

namespace
{
using Lanes = PolyphaseOversampler::Lanes;
using Cascade = PolyphaseOversampler::Cascade;

// Stage n's design, as JUCE makes it for maximum quality: the first stage,
// next to the audio band, with half the transition width.
PolyphaseOversampler::Cascade design (float transitionWidth, float stopbandDecibels)
{
    auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDecibels);

    // The delayed path's first section is the delay itself, which the
    // interleaving of the two paths provides.
    std::vector<float> direct, delayed;
    for (auto i = 0; i < structure.directPath.size(); ++i)
        direct.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);
    for (auto i = 1; i < structure.delayedPath.size(); ++i)
        delayed.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

    // JUCE splits the combined list so that the direct path takes the odd
    // section when there is one.
    jassert (direct.size() == delayed.size() || direct.size() == delayed.size() + 1);

    Cascade cascade;
    for (size_t i = 0; i < direct.size(); ++i)
    {
        const auto hasDelayed = i < delayed.size();
        const auto d = direct[i];
        const auto e = hasDelayed ? delayed[i] : 0.0f;
        cascade.coefficients.push_back (Lanes { d, d, e, e });
        cascade.active.push_back (PolyphaseOversampler::LaneMask { -1, -1, hasDelayed ? -1 : 0, hasDelayed ? -1 : 0 });
    }

    cascade.state.assign (2 * cascade.coefficients.size(), Lanes {});
    return cascade;
}

// Both paths of both channels through every section: y = a x + s with
// s = x' - a y' from the sample before, computed as y = (a x + x') - a y' so
// that each section's own feedback is one multiply and one subtraction long;
// the rest overlaps with the neighbouring sections' work. The section count
// is a template argument so that the states stay in registers for a whole
// block.
template <size_t numSections>
struct Sections
{
    explicit Sections (const Cascade& cascade) noexcept
    {
        for (size_t n = 0; n < numSections; ++n)
        {
            coefficients[n] = cascade.coefficients[n];
            active[n] = cascade.active[n];
            previousInput[n] = cascade.state[2 * n];
            previousOutput[n] = cascade.state[2 * n + 1];
        }
    }

    void store (Cascade& cascade) const noexcept
    {
        for (size_t n = 0; n < numSections; ++n)
        {
            cascade.state[2 * n] = flushed (previousInput[n]);
            cascade.state[2 * n + 1] = flushed (previousOutput[n]);
        }
    }

    static Lanes flushed (Lanes lanes) noexcept
    {
        for (auto lane = 0; lane < 4; ++lane)
        {
            auto value = lanes[lane];
            juce::dsp::util::snapToZero (value);
            lanes[lane] = value;
        }

        return lanes;
    }

    Lanes run (Lanes x) noexcept
    {
        for (size_t n = 0; n < numSections; ++n)
        {
            const Lanes y = (coefficients[n] * x + previousInput[n]) - coefficients[n] * previousOutput[n];
            previousInput[n] = x;
            previousOutput[n] = y;
            x = active[n] ? y : x;
        }

        return x;
    }

    Lanes coefficients[numSections];
    PolyphaseOversampler::LaneMask active[numSections];
    Lanes previousInput[numSections];
    Lanes previousOutput[numSections];
};

// One input frame (a left and a right sample) becomes two output frames:
// the direct path's, then the delayed path's.
template <size_t numSections>
void upsample (Cascade& cascade, const float* left, const float* right, size_t stride, float* output, size_t numFrames) noexcept
{
    Sections<numSections> sections (cascade);

    for (size_t i = 0; i < numFrames; ++i)
    {
        const auto l = left[i * stride];
        const auto r = right[i * stride];
        const auto y = sections.run (Lanes { l, r, l, r });
        std::memcpy (output + 4 * i, &y, sizeof (y));
    }

    sections.store (cascade);
}

// Two input frames become one: the mean of the direct path's output and the
// delayed path's output of the frame before.
template <size_t numSections>
void downsample (Cascade& cascade,
                 std::array<float, 2>& delay,
                 const float* input,
                 float* left,
                 float* right,
                 size_t leftStride,
                 size_t rightStride,
                 size_t numFrames) noexcept
{
    Sections<numSections> sections (cascade);
    auto delayLeft = delay[0];
    auto delayRight = delay[1];

    for (size_t i = 0; i < numFrames; ++i)
    {
        Lanes x;
        std::memcpy (&x, input + 4 * i, sizeof (x));
        const auto y = sections.run (x);
        left[i * leftStride] = (delayLeft + y[0]) * 0.5f;
        right[i * rightStride] = (delayRight + y[1]) * 0.5f;
        delayLeft = y[2];
        delayRight = y[3];
    }

    delay = { delayLeft, delayRight };
    sections.store (cascade);
}

// The designs have between one and eight sections per path.
template <typename Function>
void withSectionCount (size_t count, Function&& function) noexcept
{
    switch (count)
    {
        case 1: function (std::integral_constant<size_t, 1>()); break;
        case 2: function (std::integral_constant<size_t, 2>()); break;
        case 3: function (std::integral_constant<size_t, 3>()); break;
        case 4: function (std::integral_constant<size_t, 4>()); break;
        case 5: function (std::integral_constant<size_t, 5>()); break;
        case 6: function (std::integral_constant<size_t, 6>()); break;
        case 7: function (std::integral_constant<size_t, 7>()); break;
        case 8: function (std::integral_constant<size_t, 8>()); break;
        default: jassertfalse; break;
    }
}

MORDYX_VECTOR_CLONES_FLAT
void upsample (Cascade& cascade, const float* left, const float* right, size_t stride, float* output, size_t numFrames) noexcept
{
    withSectionCount (cascade.coefficients.size(), [&] (auto count)
                      { upsample<decltype (count)::value> (cascade, left, right, stride, output, numFrames); });
}

MORDYX_VECTOR_CLONES_FLAT
void downsample (Cascade& cascade,
                 std::array<float, 2>& delay,
                 const float* input,
                 float* left,
                 float* right,
                 size_t leftStride,
                 size_t rightStride,
                 size_t numFrames) noexcept
{
    withSectionCount (cascade.coefficients.size(), [&] (auto count)
                      { downsample<decltype (count)::value> (cascade, delay, input, left, right, leftStride, rightStride, numFrames); });
}
} // namespace

PolyphaseOversampler::PolyphaseOversampler()
{
    for (size_t n = 0; n < 3; ++n)
    {
        const auto widthScale = n == 0 ? 0.5f : 1.0f;
        up[n] = design (0.10f * widthScale, -90.0f + 10.0f * (float) n);
        down[n] = design (0.12f * widthScale, -75.0f + 10.0f * (float) n);
    }
}

void PolyphaseOversampler::initProcessing (size_t maximumBlockSize)
{
    for (size_t n = 0; n < 3; ++n)
        buffers[n].assign (2 * (maximumBlockSize << (n + 1)), 0.0f);

    reset();
}

void PolyphaseOversampler::reset() noexcept
{
    for (auto* cascades : { &up, &down })
        for (auto& cascade : *cascades)
            std::fill (cascade.state.begin(), cascade.state.end(), Lanes {});

    delays = {};

    for (auto& buffer : buffers)
        std::fill (buffer.begin(), buffer.end(), 0.0f);
}

juce::dsp::AudioBlock<float> PolyphaseOversampler::processSamplesUp (const juce::dsp::AudioBlock<const float>& block) noexcept
{
    const auto numSamples = block.getNumSamples();
    jassert (2 * numSamples * factor <= buffers[2].size());

    const auto* left = block.getChannelPointer (0);
    const auto* right = block.getChannelPointer (block.getNumChannels() > 1 ? 1 : 0);
    upsample (up[0], left, right, 1, buffers[0].data(), numSamples);
    upsample (up[1], buffers[0].data(), buffers[0].data() + 1, 2, buffers[1].data(), 2 * numSamples);
    upsample (up[2], buffers[1].data(), buffers[1].data() + 1, 2, buffers[2].data(), 4 * numSamples);

    numSamplesUp = numSamples;
    oversampled = buffers[2].data();
    return juce::dsp::AudioBlock<float> (&oversampled, 1, 2 * numSamples * factor);
}

void PolyphaseOversampler::processSamplesDown (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = juce::jmin (block.getNumSamples(), numSamplesUp);

    downsample (down[2], delays[2], buffers[2].data(), buffers[1].data(), buffers[1].data() + 1, 2, 2, 4 * numSamples);
    downsample (down[1], delays[1], buffers[1].data(), buffers[0].data(), buffers[0].data() + 1, 2, 2, 2 * numSamples);

    // A single channel takes the left result; the right one is computed on
    // a copy of it and dropped.
    const auto isStereo = block.getNumChannels() > 1;
    float unused = 0.0f;
    downsample (down[0], delays[0], buffers[0].data(), block.getChannelPointer (0), isStereo ? block.getChannelPointer (1) : &unused, 1, isStereo ? 1 : 0, numSamples);
}
