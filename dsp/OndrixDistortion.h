#pragma once

#include "dsp/OndrixTripleIRConvolution.h"
#include "dsp/PolyphaseOversampler.h"

// The kit's preamp: a blended colouring, a large drive gain into an
// asymmetric soft clipper at eight times the rate, and a second colouring.
// The drive sets the gain and also morphs both colourings.
class OndrixDistortion : public juce::dsp::ProcessorBase
{
public:
    OndrixDistortion();
    ~OndrixDistortion() override;

    void prepare (const juce::dsp::ProcessSpec&) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    virtual void reloadPreampCharacteristics();

    // The preparation the owner runs: oversampler, both convolutions and their
    // responses. The owner then calls setGain with the current drive.
    void initialise (const juce::dsp::ProcessSpec& spec);
    void setGain (float g);

    // Plays both convolutions' pending blends at once; see OndrixConvolution.
    void installPendingBlends();

    // Hard limits at -1.7 and 1.1, linear from -0.3 to 0.9, quadratic knees
    // between: a wide negative knee and a narrow positive one.
    static float shape (float x);

    PolyphaseOversampler oversampling;
    OndrixTripleIRConvolution preConvolution;
    OndrixTripleIRConvolution postConvolution;
    float (*shaper) (float) = shape;
    float gain = 1.0f;
    float maxGain = 40.0f;
    float convolutionMix = 0.1f;
    float preGain = 200.0f;

private:
    // gain * x through the curve, for every value: the built-in curve
    // inlined so that it vectorises, any other through the pointer.
    void driveShaper (float* samples, size_t count, float drive) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndrixDistortion)
};
