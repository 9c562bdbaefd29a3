#include "engine/ChainFixture.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

// What audio hosts and plug-in validators throw at a processor: every common
// rate, tiny and huge blocks, blocks longer than announced, repeated
// preparation, mono and stereo, automation from another thread, and garbage
// at the input.
namespace
{
constexpr double allRates[] { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };

juce::AudioBuffer<float> noise (int numChannels, int numSamples, std::mt19937& random, float level = 0.3f)
{
    std::uniform_real_distribution<float> sample (-level, level);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (auto channel = 0; channel < numChannels; ++channel)
        for (auto i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, sample (random));

    return buffer;
}

juce::AudioBuffer<float> sine (int numChannels, int numSamples, double sampleRate, float frequency, float amplitude, int offset = 0)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (auto channel = 0; channel < numChannels; ++channel)
        for (auto i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (double) (i + offset) / sampleRate));

    return buffer;
}

// The first sample that is NaN, infinite or subnormal, or -1 when all are
// clean.
int firstUnclean (const juce::AudioBuffer<float>& buffer, int& channelFound)
{
    for (auto channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (auto i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = buffer.getSample (channel, i);

            if (! std::isfinite (x) || std::fpclassify (x) == FP_SUBNORMAL)
            {
                channelFound = channel;
                return i;
            }
        }

    return -1;
}

::testing::AssertionResult isClean (const juce::AudioBuffer<float>& buffer)
{
    auto channel = 0;

    if (const auto index = firstUnclean (buffer, channel); index >= 0)
        return ::testing::AssertionFailure() << "sample " << index << " of channel " << channel << " is " << buffer.getSample (channel, index);

    return ::testing::AssertionSuccess();
}

double rmsDecibels (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    double sum = 0.0;

    for (auto channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (auto i = start; i < start + length; ++i)
            sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);

    return 10.0 * std::log10 (sum / (double) (length * buffer.getNumChannels()) + 1.0e-30);
}

// Plays a long signal through the processor in blocks of the given sizes, in
// turn. Only its construction allocates.
struct BlockPlayer
{
    BlockPlayer (int numChannels, int length, int largestBlock)
        : output (numChannels, length)
        , block (numChannels, largestBlock)
    {
    }

    const juce::AudioBuffer<float>& play (MordaxAudioProcessor& processor, const juce::AudioBuffer<float>& input, const std::vector<int>& sizes)
    {
        auto next = 0;

        for (auto start = 0; start < input.getNumSamples();)
        {
            const auto size = juce::jmin (sizes[(size_t) next++ % sizes.size()], input.getNumSamples() - start);
            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), block.getNumChannels(), size);

            for (auto channel = 0; channel < input.getNumChannels(); ++channel)
                view.copyFrom (channel, 0, input, channel, start, size);

            processor.processBlock (view, midi);

            for (auto channel = 0; channel < input.getNumChannels(); ++channel)
                output.copyFrom (channel, start, view, channel, 0, size);

            start += size;
        }

        return output;
    }

    juce::AudioBuffer<float> output, block;
    juce::MidiBuffer midi;
};

juce::AudioBuffer<float> runInBlocks (MordaxAudioProcessor& processor, const juce::AudioBuffer<float>& input, const std::vector<int>& sizes)
{
    BlockPlayer player (input.getNumChannels(), input.getNumSamples(), *std::max_element (sizes.begin(), sizes.end()));
    return player.play (processor, input, sizes);
}
} // namespace

TEST (ProcessorReliability, BlocksLongerThanPreparedSoundLikeTheSamePiecesOneByOne)
{
    // Prepared for 256, then given blocks of up to four times that: the
    // output is what the same audio gives in blocks of at most 256.
    Chain pieces (256, 48000.0);
    Chain whole (256, 48000.0);
    pieces.settle();
    whole.settle();

    std::mt19937 random (7);
    const auto input = noise (2, 48000, random);
    const auto expected = runInBlocks (pieces.processor, input, { 256, 256, 256, 232, 256, 1, 256, 256, 256, 256, 200 });
    const auto actual = runInBlocks (whole.processor, input, { 1000, 257, 1024, 200 });

    EXPECT_TRUE (isClean (actual));
    EXPECT_GT (rmsDecibels (actual, 0, actual.getNumSamples()), -40.0);

    for (auto channel = 0; channel < 2; ++channel)
        for (auto i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i)) << "channel " << channel << " sample " << i;
}

TEST (ProcessorReliability, RatesBlockSizesAndLayoutsGiveCleanOutputWithoutAllocating)
{
    struct Case
    {
        double rate;
        int preparedSize;
        std::vector<int> sizes;
    };

    // Tiny blocks only at the lower rates: a one-sample block makes every
    // convolution partition one sample long, which is slow, not wrong.
    const Case cases[] {
        { 22050.0, 1, { 1 } },
        { 44100.0, 2, { 1, 2, 2, 1 } },
        { 44100.0, 8192, { 8192, 17, 8192 } },
        { 48000.0, 64, { 64, 63, 1, 64, 200, 3, 1000 } },
        { 88200.0, 480, { 480, 480, 479, 961 } },
        { 96000.0, 512, { 512, 128, 2048, 511 } },
        { 192000.0, 1024, { 1024, 4096, 1023, 1 } },
        { 192000.0, 8192, { 8192, 100, 8192 } },
    };

    std::mt19937 random (11);

    for (const auto& c : cases)
        for (const auto& layout : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
        {
            SCOPED_TRACE (testing::Message() << c.rate << " Hz, prepared for " << c.preparedSize << ", " << layout.size() << " channel(s)");

            Chain chain (c.preparedSize, c.rate, layout, layout);
            const auto seconds = c.preparedSize <= 2 ? 0.1 : 0.5;
            const auto length = (int) (c.rate * seconds);
            auto input = noise (layout.size(), length, random);
            input.addFrom (0, 0, sine (1, length, c.rate, 82.4f, 0.5f), 0, 0, length);

            BlockPlayer player (layout.size(), length, *std::max_element (c.sizes.begin(), c.sizes.end()));
            EXPECT_TRUE (isClean (player.play (chain.processor, input, c.sizes)));

            // Warmed up, the same mix of block sizes runs without the heap.
            const ScopedAllocationCount allocations;
            const auto& output = player.play (chain.processor, input, c.sizes);
            EXPECT_EQ (allocations.count(), 0u);
            EXPECT_TRUE (isClean (output));
            EXPECT_GT (rmsDecibels (output, length / 2, length / 2), -50.0);
        }
}

TEST (ProcessorReliability, RepeatedPreparationWithoutReleaseKeepsWorking)
{
    Chain chain (512, 44100.0);
    std::mt19937 random (3);

    for (const auto& [rate, size] : { std::pair { 48000.0, 128 }, std::pair { 96000.0, 1024 }, std::pair { 96000.0, 1024 }, std::pair { 22050.0, 32 }, std::pair { 44100.0, 512 } })
    {
        testing::internal::CaptureStdout();
        chain.processor.prepareToPlay (rate, size);
        testing::internal::GetCapturedStdout();

        const auto output = runInBlocks (chain.processor, noise (2, (int) rate / 4, random), { size, size / 2, size * 2 });
        EXPECT_TRUE (isClean (output)) << rate << " Hz, " << size;
        EXPECT_GT (rmsDecibels (output, output.getNumSamples() / 2, output.getNumSamples() / 2), -50.0) << rate << " Hz, " << size;
    }
}

TEST (ProcessorReliability, LoudnessDoesNotDependOnTheSampleRate)
{
    // A clean low note and a driven one: the preamp's colourings and the
    // cabinet keep their gain whatever rate they were resampled to.
    for (const auto amplitude : { 0.001f, 0.1f })
    {
        std::vector<double> levels;

        for (const auto rate : allRates)
        {
            Chain chain (512, rate);
            chain.settle();

            const auto length = (int) rate;
            const auto output = runInBlocks (chain.processor, sine (2, length, rate, 220.0f, amplitude), { 512 });
            levels.push_back (rmsDecibels (output, length / 2, length / 2));
        }

        for (size_t i = 0; i < levels.size(); ++i)
            EXPECT_NEAR (levels[i], levels[1], 0.5) << "input " << amplitude << " at " << allRates[i] << " Hz against 44100 Hz";
    }
}

TEST (ProcessorReliability, NonFiniteInputNeverReachesTheOutput)
{
    const struct
    {
        const char* name;
        float value;
    } bursts[] {
        { "NaN", std::numeric_limits<float>::quiet_NaN() },
        { "+Inf", std::numeric_limits<float>::infinity() },
        { "-Inf", -std::numeric_limits<float>::infinity() },
    };

    for (const auto& burst : bursts)
    {
        SCOPED_TRACE (burst.name);
        constexpr auto rate = 48000.0;

        Chain chain (256, rate);
        Chain reference (256, rate);
        chain.settle();
        reference.settle();

        auto input = sine (2, (int) rate * 2, rate, 110.0f, 0.2f);
        auto silenced = input;

        for (auto i = 1000; i < 1480; i += 3)
        {
            input.setSample (i % 2, i, burst.value);
            silenced.setSample (i % 2, i, 0.0f);
        }

        // Such a sample is played as silence: nothing that is not a number
        // reaches the output, not even during the burst (a host's mix bus
        // would carry it on to everything else), and no clipped junk either.
        const auto output = runInBlocks (chain.processor, input, { 256 });
        const auto expected = runInBlocks (reference.processor, silenced, { 256 });

        EXPECT_TRUE (isClean (output));

        for (auto channel = 0; channel < 2; ++channel)
            for (auto i = 0; i < output.getNumSamples(); ++i)
                ASSERT_EQ (output.getSample (channel, i), expected.getSample (channel, i)) << "channel " << channel << ", sample " << i;
    }
}

TEST (ProcessorReliability, ParameterFuzzingKeepsTheOutputBoundedAndFinite)
{
    // Every parameter jumps to a random value at block rate, for two minutes
    // of audio: half of them set by the audio thread between blocks, half
    // by a second thread, as a host's automation would.
    constexpr auto rate = 48000.0;
    constexpr auto blockSize = 128;
    constexpr auto blocks = (int) (rate * 120.0) / blockSize;

    Chain chain (blockSize, rate);
    auto& parameters = chain.processor.getParameters();

    std::atomic<bool> running { true };
    std::thread automation ([&]
                            {
        std::mt19937 random (5);
        std::uniform_real_distribution<float> value (0.0f, 1.0f);

        while (running.load())
        {
            for (auto i = 0; i < parameters.size(); i += 2)
                parameters[i]->setValueNotifyingHost (value (random));

            std::this_thread::sleep_for (std::chrono::microseconds (300));
        } });

    std::mt19937 random (9);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    auto loudest = 0.0f;
    auto firstFault = -1;

    testing::internal::CaptureStdout();

    for (auto block = 0; block < blocks && firstFault < 0; ++block)
    {
        for (auto i = 1; i < parameters.size(); i += 2)
            parameters[i]->setValueNotifyingHost (value (random));

        auto input = noise (2, blockSize, random, block % 200 < 100 ? 0.5f : 0.01f);
        buffer.makeCopyOf (input, true);
        chain.processor.processBlock (buffer, midi);

        if (! isClean (buffer) || buffer.getMagnitude (0, blockSize) > 100.0f)
            firstFault = block;

        loudest = juce::jmax (loudest, buffer.getMagnitude (0, blockSize));
    }

    testing::internal::GetCapturedStdout();
    running = false;
    automation.join();

    EXPECT_EQ (firstFault, -1) << "block " << firstFault << " was not clean or bounded";
    EXPECT_GT (loudest, 0.01f);
}

TEST (ProcessorReliability, DriveMovedWhileAudioRunsReachesTheNewSoundCleanly)
{
    // "drive" turned up mid-stream: the convolutions crossfade to the new
    // colourings. Once that is done the amp sounds like one that was set up
    // with the new drive.
    constexpr auto rate = 48000.0;
    constexpr auto blockSize = 256;

    Chain moving (blockSize, rate);
    Chain target (blockSize, rate);
    setParameter (target.processor, "drive", 12.0f);
    testing::internal::CaptureStdout();
    target.processor.prepareToPlay (rate, blockSize);
    testing::internal::GetCapturedStdout();
    target.processor.installPendingBlends();

    const auto length = (int) rate * 2;
    const auto input = sine (2, length, rate, 110.0f, 0.2f);
    BlockPlayer movingPlayer (2, length, blockSize), targetPlayer (2, length, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);

    for (auto start = 0; start < length; start += blockSize)
    {
        if (start == 48 * blockSize)
            setParameter (moving.processor, "drive", 12.0f);

        for (const auto& [chain, player] : { std::pair { &moving, &movingPlayer }, std::pair { &target, &targetPlayer } })
        {
            juce::AudioBuffer<float> view (player->block.getArrayOfWritePointers(), 2, blockSize);
            for (auto channel = 0; channel < 2; ++channel)
                view.copyFrom (channel, 0, input, channel, start, blockSize);
            chain->processor.processBlock (view, player->midi);
            for (auto channel = 0; channel < 2; ++channel)
                player->output.copyFrom (channel, start, view, channel, 0, blockSize);
        }
    }

    EXPECT_TRUE (isClean (movingPlayer.output));
    EXPECT_LT (movingPlayer.output.getMagnitude (0, length), 4.0f * targetPlayer.output.getMagnitude (0, length));

    const auto lastHalf = length / 2;
    juce::AudioBuffer<float> difference (2, lastHalf);
    for (auto channel = 0; channel < 2; ++channel)
    {
        difference.copyFrom (channel, 0, movingPlayer.output, channel, lastHalf, lastHalf);
        difference.addFrom (channel, 0, targetPlayer.output, channel, lastHalf, lastHalf, -1.0f);
    }

    EXPECT_LT (rmsDecibels (difference, 0, lastHalf), rmsDecibels (targetPlayer.output, lastHalf, lastHalf) - 60.0);
}

TEST (ProcessorReliability, StalledStandardOutputNeverHoldsUpTheAudio)
{
    Chain chain (128, 48000.0);
    const auto input = guitar (2, 128);

    // Standard output becomes a pipe that nobody reads, filled to the brim,
    // so any write to it waits. Then "ts-low" moves every block, and every
    // move wants its line printed. Nothing here may touch standard output
    // until it is back.
    int ends[2];
    ASSERT_EQ (pipe (ends), 0);
    const auto [readEnd, writeEnd] = std::pair { ends[0], ends[1] };
    std::fflush (stdout);
    const auto savedOutput = dup (STDOUT_FILENO);
    dup2 (writeEnd, STDOUT_FILENO);

    const auto flags = fcntl (writeEnd, F_GETFL);
    fcntl (STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
    const std::vector<char> filler (4096, 'x');
    while (write (STDOUT_FILENO, filler.data(), filler.size()) > 0)
    {
    }
    fcntl (STDOUT_FILENO, F_SETFL, flags);

    std::atomic<bool> finished { false };
    std::size_t allocations = 0;
    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> buffer (input);
        juce::MidiBuffer midi;

        for (auto block = 0; block < 4000; ++block)
        {
            setParameter (chain.processor, "ts-low", (float) (block % 25) - 12.0f);
            const ScopedAllocationCount counted;
            chain.processor.processBlock (buffer, midi);
            allocations += counted.count();
        }

        finished = true; });

    // An audio thread that waits stays stuck until the pipe is read; after
    // the deadline the pipe is read, so that the test ends either way.
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    while (! finished && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (10);

    const auto finishedWhileStalled = finished.load();
    fcntl (readEnd, F_SETFL, fcntl (readEnd, F_GETFL) | O_NONBLOCK);
    std::vector<char> drained (65536);

    while (! finished)
        if (read (readEnd, drained.data(), drained.size()) <= 0)
            juce::Thread::sleep (1);

    audio.join();

    // The printer may still be stuck in a write; it finishes once the pipe
    // is read.
    juce::SharedResourcePointer<BassLinePrinter> printer;
    while (! printer->waitUntilWritten (10))
        while (read (readEnd, drained.data(), drained.size()) > 0)
        {
        }

    dup2 (savedOutput, STDOUT_FILENO);
    close (savedOutput);
    close (readEnd);
    close (writeEnd);

    EXPECT_TRUE (finishedWhileStalled) << "the audio thread waited for standard output";
    EXPECT_EQ (allocations, 0u);
}
