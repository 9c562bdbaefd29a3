/*
 * Runs the preamp chain in order: the first blended convolution, an oversampled drive into the
 * clipping curve, then the second convolution. setGain stores the drive and moves both
 * convolutions' mix, and initialise prepares the oversampler and both convolutions before the
 * responses are loaded.
 */
#include "dsp/OndrixDistortion.h"
#include "dsp/VectorClones.h"

OndrixDistortion::OndrixDistortion()
{
    // The two colourings' longer transforms fall in different hops.
    postConvolution.setLevelPhase (2);
}

OndrixDistortion::~OndrixDistortion() = default;

void OndrixDistortion::prepare (const juce::dsp::ProcessSpec&) { }

void OndrixDistortion::reloadPreampCharacteristics() { }

void OndrixDistortion::initialise (const juce::dsp::ProcessSpec& spec)
{
    oversampling.initProcessing (spec.maximumBlockSize);
    preConvolution.prepare (spec);
    postConvolution.prepare (spec);
    reloadPreampCharacteristics();
}

void OndrixDistortion::setGain (float g)
{
    gain = g;

    const auto position = g / maxGain;
    // The mix is the gain as a fraction of maxGain, held between 0.01 and 0.99: with maxGain at
    // 40, a gain of 20 gives 0.5 and a gain of 0 gives 0.01.
    convolutionMix = position < 0.01f ? 0.01f : juce::jmin (0.99f, position);

    preConvolution.mix = convolutionMix;
    preConvolution.setNewMixedImpulseResponseBuffer();
    postConvolution.mix = convolutionMix;
    postConvolution.setNewMixedImpulseResponseBuffer();
}

void OndrixDistortion::installPendingBlends()
{
    preConvolution.installPendingBlend();
    postConvolution.installPendingBlend();
}

float OndrixDistortion::shape (float x)
{
    if (x <= -1.7f)
        return -1.0f;

    if (x < -0.3f)
    {
        const auto t = x + 0.3f;
        // The knee meets the line at -0.3 with slope 1 and reaches -1 with slope 0 at -1.7: t =
        // -1.4 gives 1.96 / 2.8 - 1.4 - 0.3 = -1.
        return t * t / 2.8f + t - 0.3f;
    }

    if (x <= 0.9f)
        return x;

    if (x < 1.1f)
    {
        // Computed in single precision on purpose: -0.4000001, not -0.4.
        constexpr auto d = 2.0f * (0.9f - 1.1f);
        const auto t = x - 0.9f;
        // At t = 0.2 this gives 0.04 / d + 1.1, which is 1 up to rounding, with zero slope.
        return t * t / d + t + 0.9f;
    }

    return 1.0f;
}

namespace
{
// The curve as selects rather than branches, for whole blocks.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
__attribute__ ((target_clones ("arch=x86-64-v3", "default")))
#endif
MORDYX_VECTOR_CLONES
void shapeBlock (float* __restrict samples, size_t count, float drive) noexcept
{
    constexpr auto d = 2.0f * (0.9f - 1.1f);

    for (size_t i = 0; i < count; ++i)
    {
        // Every piece is computed for each sample, and the same comparisons as shape pick the
        // result in reverse order, so the output equals shape's.
        const auto x = samples[i] * drive;
        const auto low = x + 0.3f;
        const auto high = x - 0.9f;
        const auto lowKnee = low * low / 2.8f + low - 0.3f;
        const auto highKnee = high * high / d + high + 0.9f;
        const auto upper = x < 1.1f ? highKnee : 1.0f;
        const auto middle = x <= 0.9f ? x : upper;
        const auto lower = x < -0.3f ? lowKnee : middle;
        samples[i] = x <= -1.7f ? -1.0f : lower;
    }
}
} // namespace

void OndrixDistortion::driveShaper (float* samples, size_t count, float drive) const noexcept
{
    if (shaper == shape)
    {
        shapeBlock (samples, count, drive);
        return;
    }

    for (size_t i = 0; i < count; ++i)
        samples[i] = shaper (samples[i] * drive);
}

void OndrixDistortion::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    preConvolution.processSafe (context);

    // Both channels, interleaved in one.
    const auto up = oversampling.processSamplesUp (context.getInputBlock());
    // The drive is (gain + 1) times preGain, so even a gain of 0 drives the curve by preGain: 200
    // with the defaults.
    driveShaper (up.getChannelPointer (0), up.getNumSamples(), (gain + 1.0f) * preGain);
    oversampling.processSamplesDown (context.getOutputBlock());

    postConvolution.processSafe (context);
}

void OndrixDistortion::reset()
{
    oversampling.reset();
    preConvolution.reset();
    postConvolution.reset();
}
