#include "dsp/OndrixDistortion.h"

OndrixDistortion::OndrixDistortion() = default;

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
    convolutionMix = position < 0.01f ? 0.01f : juce::jmin (0.99f, position);

    preConvolution.mix = convolutionMix;
    preConvolution.setNewMixedImpulseResponseBuffer();
    postConvolution.mix = convolutionMix;
    postConvolution.setNewMixedImpulseResponseBuffer();
}

void OndrixDistortion::finishLoading()
{
    preConvolution.finishLoading();
    postConvolution.finishLoading();
}

float OndrixDistortion::shape (float x)
{
    if (x <= -1.7f)
        return -1.0f;

    if (x < -0.3f)
    {
        const auto t = x + 0.3f;
        return t * t / 2.8f + t - 0.3f;
    }

    if (x <= 0.9f)
        return x;

    if (x < 1.1f)
    {
        // Computed in single precision on purpose: -0.4000001, not -0.4.
        constexpr auto d = 2.0f * (0.9f - 1.1f);
        const auto t = x - 0.9f;
        return t * t / d + t + 0.9f;
    }

    return 1.0f;
}

void OndrixDistortion::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    preConvolution.processSafe (context);

    auto up = oversampling.processSamplesUp (context.getInputBlock());
    up.multiplyBy ((gain + 1.0f) * preGain);

    for (size_t channel = 0; channel < up.getNumChannels(); ++channel)
    {
        auto* samples = up.getChannelPointer (channel);

        for (size_t i = 0; i < up.getNumSamples(); ++i)
            samples[i] = shaper (samples[i]);
    }

    oversampling.processSamplesDown (context.getOutputBlock());

    postConvolution.processSafe (context);
}

void OndrixDistortion::reset()
{
    oversampling.reset();
    preConvolution.reset();
    postConvolution.reset();
}
