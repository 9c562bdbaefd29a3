#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstddef>

// Writes the tone stack's "new bass freq: " lines to standard output from a
// thread of its own. The audio thread only posts the frequency: a standard
// output that is slow or that nobody reads must never hold up the audio.
// One printer serves every tone stack in the process (share it through
// juce::SharedResourcePointer), so lines keep their order.
class BassLinePrinter : private juce::Thread
{
public:
    BassLinePrinter();
    ~BassLinePrinter() override;

    // Real-time safe from any number of threads: no allocation, no lock, no
    // wait. While the queue is full (standard output stalled) lines are
    // dropped.
    void post (float frequency) noexcept;

    // Waits until every line posted so far has been written and flushed, or
    // until the timeout passes; returns whether it got there.
    bool waitUntilWritten (int timeoutMilliseconds);

private:
    void run() override;
    bool pop (float& frequency) noexcept;
    void writePending();

    static constexpr std::size_t capacity = 1024;

    struct Slot
    {
        std::atomic<std::size_t> sequence { 0 };
        float frequency = 0.0f;
    };

    std::array<Slot, capacity> slots;
    std::atomic<std::size_t> nextToPost { 0 };
    std::atomic<std::size_t> nextToWrite { 0 };
    std::atomic<std::size_t> posted { 0 };
    std::atomic<std::size_t> written { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BassLinePrinter)
};
