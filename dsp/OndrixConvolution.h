#pragma once

#include <juce_dsp/juce_dsp.h>

// A convolution stage whose response is a blend computed by a subclass. A new
// blend is only marked pending; it reaches the engine at the next
// processSafe, on the thread that processes audio, so the blend buffers are
// never shared between threads.
class OndrixConvolution
{
public:
    OndrixConvolution();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void processSafe (const juce::dsp::ProcessContextReplacing<float>& context);
    void reset();

    // JUCE's engine loads responses on its own thread and crossfades to them.
    // This hands over a pending blend, then runs every queued load here and
    // installs the newest response at once, without a crossfade. For offline
    // rendering and tests; never call it while audio is being processed.
    void finishLoading();

    int getCurrentIRSize() const;
    const juce::AudioBuffer<float>& getImpulseResponse() const { return impulseResponse; }
    bool hasPendingImpulseResponse() const { return needsReload; }

protected:
    void loadImpulseResponse();

    // The rate the embedded responses were recorded at. Every blend is also
    // built from the responses as recorded, in referenceImpulseResponse, and
    // the engine's response is scaled as that one would be: at every rate the
    // amp keeps the gain and the sound it has at this one.
    static constexpr double referenceSampleRate = 44100.0;

    juce::dsp::Convolution convolution;
    bool needsReload = false;
    bool isStereo = false;
    double sampleRate = 44100.0;
    juce::AudioBuffer<float> impulseResponse { 1, 1024 };
    juce::AudioBuffer<float> referenceImpulseResponse { 1, 1024 };

private:
    juce::dsp::ProcessSpec preparedSpec { 44100.0, 0, 0 };
};
