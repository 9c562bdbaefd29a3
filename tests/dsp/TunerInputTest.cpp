/*
 * Tests TunerInput, a buffer that an audio thread fills with push and a reader drains with pull,
 * gated by setListening. The input values count upward, so each pulled value identifies its source
 * sample, and gaps, repeats or reordering show at once. The tests cover in-order delivery across
 * mismatched block sizes, overflow keeping the newest samples, dropping samples while nobody
 * listens, a concurrent reader seeing only consecutive runs, and push making no heap allocations.
 */
#include "dsp/TunerInput.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <thread>
#include <vector>

// The samples count up from a start, so every pulled sample tells which one
// of the input it is (floats hold whole numbers exactly up to 2^24).
namespace
{
std::vector<float> countingFrom (int start, int count)
{
    std::vector<float> values ((size_t) count);

    for (auto i = 0; i < count; ++i)
        values[(size_t) i] = (float) (start + i);

    return values;
}

// Drains until pull returns zero; the 4096-sample chunk only limits how much each call may copy.
std::vector<float> pullAll (TunerInput& input)
{
    std::vector<float> pulled, chunk (4096);

    for (auto count = input.pull (chunk.data(), (int) chunk.size()); count > 0; count = input.pull (chunk.data(), (int) chunk.size()))
        pulled.insert (pulled.end(), chunk.begin(), chunk.begin() + count);

    return pulled;
}

void expectConsecutive (const std::vector<float>& values, float first, size_t count)
{
    // The size is checked first so the loop reads only valid indices; a failed ASSERT here returns
    // only from this helper.
    ASSERT_EQ (values.size(), count);

    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ (values[i], first + (float) i) << "sample " << i;
}
} // namespace

TEST (TunerInput, ReaderGetsEverySampleInOrderAcrossBlocksOfAnySize)
{
    TunerInput input;
    input.setListening (true);
    juce::Random random (3);
    std::vector<float> pulled (3000);
    auto pushed = 0, next = 0;

    // Several times around the buffer, the reader never far behind.
    while (pushed < 5 * TunerInput::capacity)
    {
        // Pushes of 1 to 2048 samples against pull requests of 1 to 3000 have the reader asking,
        // on average, for more than arrives.
        const auto block = countingFrom (pushed, 1 + random.nextInt (2048));
        input.push (block.data(), (int) block.size());
        pushed += (int) block.size();

        const auto count = input.pull (pulled.data(), 1 + random.nextInt ((int) pulled.size()));
        for (auto i = 0; i < count; ++i)
            ASSERT_EQ (pulled[(size_t) i], (float) next++);
    }

    const auto rest = pullAll (input);
    // Whatever is left must resume exactly at the next unread sample, with nothing lost.
    expectConsecutive (rest, (float) next, (size_t) (pushed - next));
}

TEST (TunerInput, ReaderThatFellBehindGetsTheNewestHalfSecondAt192kHz)
{
    TunerInput input;
    input.setListening (true);
    // 384000 samples arrive in 750 pushes of 512, with no pull in between.
    const auto twoSeconds = 2 * 192000;

    for (auto start = 0; start < twoSeconds; start += 512)
    {
        const auto block = countingFrom (start, 512);
        input.push (block.data(), 512);
    }

    const auto pulled = pullAll (input);
    ASSERT_GE (pulled.size(), 96000u);
    // The run must end at the last sample pushed, 383999, so it starts at 384000 minus its length;
    // 96000 samples is half a second at 192 kHz.
    expectConsecutive (pulled, (float) twoSeconds - (float) pulled.size(), pulled.size());
}

TEST (TunerInput, KeepsNothingWhileNobodyListensAndStartsFreshWhenListeningAgain)
{
    TunerInput input;
    const auto early = countingFrom (0, 1000);
    input.push (early.data(), 1000);
    // Samples pushed before setListening (true) are dropped.
    EXPECT_FALSE (input.isListening());
    EXPECT_TRUE (pullAll (input).empty());

    input.setListening (true);
    EXPECT_TRUE (input.isListening());
    const auto heard = countingFrom (1000, 1000);
    input.push (heard.data(), 1000);
    input.setListening (false);
    // This push is dropped because nobody listens, while samples 1000 to 1999 are still unread.
    input.push (early.data(), 1000);

    // The samples from the first time the reader never collected are stale.
    input.setListening (true);
    const auto fresh = countingFrom (5000, 300);
    input.push (fresh.data(), 300);
    // Only the 300 fresh samples come back: listening again discards the earlier unread ones.
    expectConsecutive (pullAll (input), 5000.0f, 300);
}

// The audio thread pushes as fast as it can while a slow reader copies large
// chunks: whatever the reader gets is a run of consecutive input samples,
// later than anything it got before.
TEST (TunerInput, ConcurrentReaderNeverGetsATornBlock)
{
    TunerInput input;
    input.setListening (true);
    // The count of 2^23 samples stays below 2^24, so each value is exact as a float.
    constexpr auto total = 1 << 23;
    const auto all = countingFrom (0, total);
    std::atomic<bool> done { false };

    std::thread audio ([&]
                       {
                           for (auto start = 0; start < total; start += 256)
                               input.push (all.data() + start, 256);

                           done = true; });

    std::vector<float> chunk (TunerInput::capacity);
    auto previous = -1.0f;
    auto chunks = 0;
    juce::String fault;

    // The loop ends on a fault, or once the writer is done and at least one chunk has been read;
    // empty pulls just spin.
    while (fault.isEmpty() && ! (done && chunks > 0))
    {
        const auto count = input.pull (chunk.data(), (int) chunk.size());
        if (count == 0)
            continue;

        ++chunks;
        // Each chunk must start after the previous chunk's last sample; a repeat or a step back
        // means old data came back.
        if (chunk[0] <= previous)
            fault << "chunk " << chunks << " starts at " << chunk[0] << " after " << previous;

        for (auto i = 1; i < count && fault.isEmpty(); ++i)
            if (chunk[(size_t) i] != chunk[0] + (float) i)
                fault << "chunk " << chunks << " of " << count << " from " << chunk[0] << " holds " << chunk[(size_t) i] << " at " << i;

        previous = chunk[(size_t) count - 1];
    }

    audio.join();
    EXPECT_TRUE (fault.isEmpty()) << fault;
}

TEST (TunerInput, PushNeverAllocates)
{
    TunerInput input;
    const auto block = countingFrom (0, 4096);
    // The counter is created after the input block is built, so only push and setListening fall
    // inside the count.
    const ScopedAllocationCount allocations;

    input.push (block.data(), 4096);
    input.setListening (true);

    for (auto repeat = 0; repeat < 100; ++repeat)
        input.push (block.data(), 4096);

    EXPECT_EQ (allocations.count(), 0u);
}
