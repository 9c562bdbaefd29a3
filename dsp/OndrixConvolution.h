#pragma once

#include "dsp/OndrixBuffer.h"
#include "dsp/ZeroLatencyConvolver.h"

#include <juce_dsp/juce_dsp.h>

#include <initializer_list>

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

    // A blend handed to the engine plays after a crossfade. This hands over a
    // pending blend and plays it at once, without one: for offline rendering
    // and tests.
    void installPendingBlend();

    // See ZeroLatencyConvolver::setLevelPhase.
    void setLevelPhase (int hops) { convolution.setLevelPhase (hops); }

    int getCurrentIRSize() const;
    // The current blend, at the processing rate. The engine blends the
    // sources' spectra itself; this copy is only built when asked for.
    const juce::AudioBuffer<float>& getImpulseResponse();
    bool hasPendingImpulseResponse() const { return needsReload; }

protected:
    using SourceList = std::array<OndrixBuffer*, ZeroLatencyConvolver::maxSources>;

    // One embedded response file.
    struct SourceFile
    {
        const void* data;
        size_t size;
    };

    // Names the subclass's sources at the processing rate, in blend order;
    // each gets a copy as recorded here. Both start silent.
    void useSources (std::initializer_list<OndrixBuffer*> atProcessingRate);

    // Decodes the files, in the order of the sources, into both sets.
    void decodeSources (std::initializer_list<SourceFile> files, juce::WavAudioFormat& format);

    // Hands the blend to the engine, which crossfades to it at its next block.
    void loadImpulseResponse();

    // Makes the sources the engine's (each counted up to its own length: the
    // first sets the blend's length) and plays the blend at once.
    void loadSources();

    // The blend becomes gains (one per source): pending, built when loaded.
    void setBlendGains (const std::array<float, ZeroLatencyConvolver::maxSources>& gains);

    // target = sum of gains[i] * sources[i]: the first source's length, the
    // others added over the shortest length. Allocates only to grow target.
    static void blendInto (juce::AudioBuffer<float>& target,
                           const SourceList& sources,
                           const std::array<float, ZeroLatencyConvolver::maxSources>& gains,
                           int count);

    // The rate the embedded responses were recorded at. Every blend is also
    // built from the responses as recorded, in referenceImpulseResponse, and
    // the engine's response is scaled as that one would be: at every rate the
    // amp keeps the gain and the sound it has at this one.
    static constexpr double referenceSampleRate = 44100.0;

    ZeroLatencyConvolver convolution;
    bool needsReload = false;
    bool isStereo = false;
    double sampleRate = 44100.0;
    juce::AudioBuffer<float> impulseResponse { 1, 1024 };
    juce::AudioBuffer<float> referenceImpulseResponse { 1, 1024 };

    // The responses blended: the subclass's at the processing rate, and
    // this stage's copies of them as recorded; and the sources' weights in
    // the current blend.
    SourceList sources {};
    SourceList referenceSources {};
    int numSources = 0;
    std::array<float, ZeroLatencyConvolver::maxSources> blendGains {};

private:
    std::array<OndrixBuffer, ZeroLatencyConvolver::maxSources> recordedSources { OndrixBuffer (1, 1024), OndrixBuffer (1, 1024), OndrixBuffer (1, 1024) };
    bool isPrepared = false;
    bool impulseResponseIsStale = false;
};
