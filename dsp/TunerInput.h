#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

// Carries the input from the audio thread to the tuner's reader: one
// producer (the audio thread) and one consumer (the thread that detects the
// pitch), without locks. The audio thread never waits: when the reader falls
// behind, the oldest samples are overwritten, and the reader notices and
// skips them rather than return a block the audio thread was rewriting.
class TunerInput
{
public:
    // Enough for the reader to sleep half a second at 192 kHz.
    static constexpr int capacity = 1 << 17;

    TunerInput();

    // Message thread. Listening again after a pause starts from the samples
    // pushed after this call, never from older ones.
    void setListening (bool shouldListen) noexcept;
    bool isListening() const noexcept;

    // Audio thread: a single relaxed load while nobody listens.
    void push (const float* samples, int count) noexcept;

    // Reader thread: copies up to maxCount samples not read before, oldest
    // first, and returns how many. Consecutive samples of the input each time.
    int pull (float* destination, int maxCount) noexcept;

    TunerInput (const TunerInput&) = delete;
    TunerInput& operator= (const TunerInput&) = delete;

private:
    static_assert (std::atomic<std::uint64_t>::is_always_lock_free && std::atomic<float>::is_always_lock_free);

    std::vector<std::atomic<float>> ring;
    std::atomic<bool> listening { false };

    // Positions count samples since construction (64 bits never wrap). The
    // audio thread raises claimed before it writes a block and written once
    // the block is in place.
    std::atomic<std::uint64_t> claimed { 0 }, written { 0 };
    std::atomic<std::uint64_t> listeningSince { 0 };
    std::uint64_t readPosition = 0;
};
