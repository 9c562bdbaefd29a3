/*
 * Tests that the amp's processing chain sounds the same as its DSP stages put together by hand.
 * One test rebuilds the chain from FilterBank, MordaxPreamp, MordaxToneStack and
 * OndrixDoubleIRConvolution and compares each block with it. The other tests compare two Chain
 * fixtures set up differently, covering channel layouts, the first-block fade-in, the lowest
 * output level, the cabinet switch and its blend, changing block sizes, blocks that allocate
 * nothing, and the first blocks after preparing.
 */
#include "dsp/FilterBank.h"
#include "dsp/MordaxPreamp.h"
#include "dsp/MordaxToneStack.h"
#include "dsp/OndrixDoubleIRConvolution.h"
#include "engine/ChainFixture.h"
#include "support/AllocationCounter.h"

#include <MordyxImpulses.h>
#include <gtest/gtest.h>

namespace
{
// Compares one channel of each buffer sample by sample and reports the first index out of
// tolerance. An ASSERT inside a helper returns only from the helper, so a caller looping over
// channels still checks the next channel.
void expectBuffersNear (const juce::AudioBuffer<float>& actual, int actualChannel, const juce::AudioBuffer<float>& expected, int expectedChannel, float tolerance)
{
    ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());
    for (auto i = 0; i < actual.getNumSamples(); ++i)
        ASSERT_NEAR (actual.getSample (actualChannel, i), expected.getSample (expectedChannel, i), tolerance) << "sample " << i;
}
} // namespace

TEST (ProcessorChain, FollowsTheStagesInOrderWithTheirGains)
{
    // The same stages assembled by hand from the DSP blocks, with the cabinet
    // switched on and off. Both chains start from silence.
    for (const auto cabinetOn : { true, false })
    {
        constexpr auto rate = 48000.0;
        constexpr auto blockSize = 128;

        Chain chain (blockSize, rate);
        setParameter (chain.processor, "drive", 6.3f);
        setParameter (chain.processor, "ir-mix", 0.3f);
        setParameter (chain.processor, "ts-mid", 4.0f);
        setParameter (chain.processor, "out-level", -6.0f);
        setParameter (chain.processor, "ir-on", cabinetOn ? 1.0f : 0.0f);
        // Stdout is captured and thrown away around preparing, which keeps anything the stages
        // print out of the test output.
        testing::internal::CaptureStdout();
        chain.processor.prepareToPlay (rate, blockSize);
        testing::internal::GetCapturedStdout();
        // The chain installs its pending blends and then settles, so its cabinet blend is in place
        // before the comparison starts.
        chain.processor.installPendingBlends();
        chain.settle();

        const juce::dsp::ProcessSpec spec { rate, blockSize, 2 };
        FilterBank highPass1, highPass2;
        // Two identical high-pass stages at 300 Hz in series, the hand-built front of the chain.
        for (auto* stage : { &highPass1, &highPass2 })
        {
            stage->prepare (spec);
            makeFilter (*stage, highPass, rate, 300.0f, 0.0f, 0.6f);
        }

        MordaxPreamp preamp;
        preamp.initialise (spec);
        // The preamp gets the same 6.3 as the chain's drive knob.
        preamp.setGain (6.3f);
        preamp.installPendingBlends();

        // The tone stack reads the chain's own parameter state, so the ts-mid value of 4 set above
        // reaches it.
        MordaxToneStack toneStack (chain.processor.parameters);
        testing::internal::CaptureStdout();
        toneStack.initialise (spec);
        testing::internal::GetCapturedStdout();

        juce::WavAudioFormat format;
        OndrixDoubleIRConvolution cabinet;
        cabinet.prepare (spec);
        cabinet.setIRs (MordyxImpulses::cabinetIrA_wav, (size_t) MordyxImpulses::cabinetIrA_wavSize, MordyxImpulses::cabinetIrB_wav, (size_t) MordyxImpulses::cabinetIrB_wavSize, format);
        // A blend of 0.3 to match the chain's ir-mix, installed at once so there is no crossfade.
        cabinet.mix = 0.3f;
        cabinet.setNewMixedImpulseResponseBuffer();
        cabinet.installPendingBlend();

        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();
        for (auto block = 0; block < 3; ++block)
        {
            // Block 0 is silence, so the chain's first-block fade-in multiplies only zeros and
            // both paths agree. Blocks 1 and 2 carry guitar from the matching sample offset.
            auto expected = block == 0 ? silence : guitar (2, blockSize, block * blockSize);
            // The chain runs on the input first; expected is then overwritten in place by the
            // hand-built stages.
            const auto actual = chain.run (expected);

            juce::dsp::AudioBlock<float> audio (expected);
            const juce::dsp::ProcessContextReplacing<float> context (audio);
            // 12 dB of input gain before the filters.
            expected.applyGain (juce::Decibels::decibelsToGain (12.0f));
            highPass1.process (context);
            highPass2.process (context);
            preamp.process (context);
            toneStack.process (context);
            if (cabinetOn)
            {
                cabinet.processSafe (context);
                // 15 dB of make-up gain follows the cabinet, only when it is on.
                expected.applyGain (juce::Decibels::decibelsToGain (15.0f));
            }
            // A fixed -3 dB and the out-level of -6 dB together: 10^(-9/20) is about 0.355.
            expected.applyGain (juce::Decibels::decibelsToGain (-3.0f) * juce::Decibels::decibelsToGain (-6.0f));

            for (auto channel = 0; channel < 2; ++channel)
                expectBuffersNear (actual, channel, expected, channel, 1.0e-5f);
        }
    }
}

TEST (ProcessorChain, WithoutInputsOrOutputsTheBufferIsUntouched)
{
    struct Case
    {
        const char* name;
        juce::AudioChannelSet in, out;
    };

    // One bus disabled in each case; the buffer must come back exactly as it went in.
    const Case cases[] {
        { "no inputs", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo() },
        { "no outputs", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::disabled() },
    };

    for (const auto& c : cases)
    {
        Chain chain (256, 44100.0, c.in, c.out);
        const auto input = guitar (2, 256);
        const auto output = chain.run (input);

        for (auto channel = 0; channel < 2; ++channel)
            expectBuffersNear (output, channel, input, channel, 0.0f);
    }
}

TEST (ProcessorChain, MonoInputReachesBothOutputs)
{
    Chain chain (256, 44100.0, juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo());
    chain.settle();

    auto input = guitar (2, 256);
    input.clear (1, 0, 256);
    input.setSample (1, 10, 0.9f); // not an input channel: must not leak through
    const auto output = chain.run (input);

    EXPECT_GT (output.getMagnitude (0, 0, 256), 0.01f);
    // Output channel 1 must equal channel 0 exactly, so the spike in the unused input channel must
    // not reach either output.
    expectBuffersNear (output, 1, output, 0, 0.0f);
}

TEST (ProcessorChain, StereoInputToOneOutputSumsBothSides)
{
    Chain stereo (256);
    Chain folded (256, 44100.0, juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono());
    stereo.settle();
    folded.settle();

    const auto input = guitar (2, 256);
    const auto both = stereo.run (input);
    const auto sum = folded.run (input);

    // Expected is the stereo chain's left plus right, not their average.
    juce::AudioBuffer<float> expected (1, 256);
    expected.copyFrom (0, 0, both, 0, 0, 256);
    expected.addFrom (0, 0, both, 1, 0, 256);
    EXPECT_GT (expected.getMagnitude (0, 0, 256), 0.01f);
    expectBuffersNear (sum, 0, expected, 0, 1.0e-6f);
}

TEST (ProcessorChain, FirstBlockFadesInFromSilence)
{
    Chain fresh (256);
    Chain running (256);
    running.settle();

    const auto faded = fresh.run (guitar (2, 256));
    const auto full = running.run (guitar (2, 256));

    EXPECT_GT (full.getMagnitude (0, 128, 128), 0.01f);
    for (auto channel = 0; channel < 2; ++channel)
        for (auto i = 0; i < 256; ++i)
            ASSERT_NEAR (faded.getSample (channel, i), full.getSample (channel, i) * (float) i / 256.0f, 1.0e-5f) << i;

    // From then on a level that does not move is one constant factor.
    const auto next = fresh.run (guitar (2, 256, 256));
    const auto reference = running.run (guitar (2, 256, 256));
    // The second block must then match the settled chain to within 1e-6.
    expectBuffersNear (next, 0, reference, 0, 1.0e-6f);
}

TEST (ProcessorChain, LowestOutputLevelStillPassesTheSignal)
{
    Chain loud (256);
    Chain quiet (256);
    setParameter (quiet.processor, "out-level", -48.0f);
    loud.settle();
    quiet.settle();

    const auto reference = loud.run (guitar (2, 256));
    const auto attenuated = quiet.run (guitar (2, 256));

    // -48 dB is a factor of 10^(-48/20) = 0.0039810717.
    juce::AudioBuffer<float> expected (reference);
    expected.applyGain (0.0039810717f);
    // A tight 1e-7, because the only difference between the two chains is the output level.
    expectBuffersNear (attenuated, 0, expected, 0, 1.0e-7f);
}

TEST (ProcessorChain, CabinetOffIgnoresTheBlendAndComesBackWithTheCurrentOne)
{
    // Off, the cabinet is skipped: its blend makes no difference.
    Chain offHalf (256);
    Chain offFull (256);
    setParameter (offFull.processor, "ir-mix", 1.0f);
    for (auto* chain : { &offHalf, &offFull })
    {
        setParameter (chain->processor, "ir-on", 0.0f);
        chain->settle();
    }
    // Both cabinets are off, so the two blends must give identical output.
    expectBuffersNear (offFull.run (guitar (2, 256)), 0, offHalf.run (guitar (2, 256)), 0, 0.0f);

    // "ir-mix" moved while off; switched back on, the chain sounds like one
    // that had that blend all along.
    Chain switched (256);
    setParameter (switched.processor, "ir-on", 0.0f);
    switched.settle();
    setParameter (switched.processor, "ir-mix", 1.0f);
    switched.settle();
    setParameter (switched.processor, "ir-on", 1.0f);
    switched.settle();
    // Off, set to a blend of 1, on again, and then the pending blend is installed so no crossfade
    // is left running.
    switched.processor.installPendingBlends();

    Chain reference (256);
    setParameter (reference.processor, "ir-mix", 1.0f);
    testing::internal::CaptureStdout();
    // The reference has its blend of 1 before preparing, so it plays that blend from the start.
    reference.processor.prepareToPlay (44100.0, 256);
    testing::internal::GetCapturedStdout();
    reference.processor.installPendingBlends();
    reference.settle();

    expectBuffersNear (switched.run (guitar (2, 256)), 0, reference.run (guitar (2, 256)), 0, 1.0e-6f);
}

TEST (ProcessorChain, BlockSizeChangesOnlyResizeTheWorkBuffer)
{
    Chain steady (256);
    Chain varying (256);
    steady.settle();
    varying.settle();

    const auto signal = guitar (2, 512);
    juce::AudioBuffer<float> expected (2, 512), actual (2, 512);

    // The varying sizes also add up to 512, including a block of zero samples: 100 + 0 + 37 + 119
    // + 256.
    for (const auto& [chain, output, sizes] : { std::tuple { &steady, &expected, std::vector<int> { 256, 256 } },
                                                std::tuple { &varying, &actual, std::vector<int> { 100, 0, 37, 119, 256 } } })
    {
        auto start = 0;
        for (const auto size : sizes)
        {
            juce::AudioBuffer<float> block (2, size);
            for (auto channel = 0; channel < 2; ++channel)
                block.copyFrom (channel, 0, signal, channel, start, size);

            const auto processed = chain->run (block);
            for (auto channel = 0; channel < 2; ++channel)
                output->copyFrom (channel, start, processed, channel, 0, size);
            start += size;
        }
    }

    for (auto channel = 0; channel < 2; ++channel)
        expectBuffersNear (actual, channel, expected, channel, 1.0e-4f);
}

TEST (ProcessorChain, SteadyStateBlocksAllocateNothing)
{
    {
        // Volatile, so the compiler cannot drop the pairs.
        const ScopedAllocationCount probe;
        void* volatile raw = std::malloc (64);
        std::free (raw);
        int* volatile numbers = new int[16];
        delete[] numbers;
        // A probe check that the counter really sees both malloc and operator new; otherwise a
        // zero count below would prove nothing.
        ASSERT_EQ (probe.count(), 2u) << "the counter must see malloc and operator new";
    }

    for (const auto blockSize : { 64, 512 })
    {
        Chain chain (blockSize);
        auto buffer = guitar (2, blockSize);
        juce::MidiBuffer midi;

        // Twenty warm-up blocks run outside the count, so one-off allocations are not counted.
        for (auto block = 0; block < 20; ++block)
            chain.processor.processBlock (buffer, midi);

        const ScopedAllocationCount allocations;
        for (auto block = 0; block < 300; ++block)
        {
            // The buffer is fed back as its own input, with the left channel overwritten by the
            // right, so the content keeps changing without any new buffer being made.
            buffer.copyFrom (0, 0, buffer, 1, 0, blockSize);
            chain.processor.processBlock (buffer, midi);
        }

        EXPECT_EQ (allocations.count(), 0u) << "block size " << blockSize;
    }
}

TEST (ProcessorChain, DriveAndIrMixMovingEveryBlockAllocateNothing)
{
    Chain chain (128, 48000.0);
    auto buffer = guitar (2, 128);
    juce::MidiBuffer midi;
    std::size_t allocations = 0;

    for (auto block = 0; block < 400; ++block)
    {
        // drive steps through 0 to 19.5 over a 40-block cycle and ir-mix through 0 to 0.96 over a
        // 25-block cycle, so both change every block.
        setParameter (chain.processor, "drive", (float) (block % 40) * 0.5f);
        setParameter (chain.processor, "ir-mix", (float) (block % 25) / 25.0f);

        // Only processBlock is counted, so any allocation made while setting the parameters does
        // not count.
        const ScopedAllocationCount count;
        chain.processor.processBlock (buffer, midi);
        allocations += count.count();
    }

    EXPECT_EQ (allocations, 0u);
}

TEST (ProcessorChain, FirstBlocksAfterPreparingPlayTheStoredKnobsAtOnce)
{
    // A host plays right after preparing: the colourings and the cabinet of
    // the stored knobs sound from the first sample, exactly as in a render
    // that settles every response before its first block.
    MordaxAudioProcessor settled, playing;
    for (auto* processor : { &settled, &playing })
    {
        setLayout (*processor, juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo());
        setParameter (*processor, "drive", 8.0f);
        setParameter (*processor, "ir-mix", 0.3f);
        testing::internal::CaptureStdout();
        processor->prepareToPlay (48000.0, 128);
        testing::internal::GetCapturedStdout();
    }

    // Only settled has its pending blends installed; playing must sound the same without that
    // call.
    settled.installPendingBlends();
    juce::MidiBuffer midi;

    for (auto block = 0; block < 40; ++block)
    {
        auto expected = guitar (2, 128, 128 * block);
        auto actual = expected;
        settled.processBlock (expected, midi);
        playing.processBlock (actual, midi);

        for (auto channel = 0; channel < 2; ++channel)
            for (auto i = 0; i < 128; ++i)
                ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i)) << "block " << block << ", sample " << i;
    }
}
