/*
 * Moves samples from one audio thread to one reader through a power-of-two ring indexed by
 * ever-growing 64-bit positions. push raises claimed, writes the slots, then raises written; pull
 * copies up to written, then rereads claimed to find which copied slots may have been rewritten
 * and drops them. setListening marks where a new session starts, so pull skips older samples.
 */
#include "dsp/TunerInput.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::uint64_t mask = TunerInput::capacity - 1;
static_assert ((TunerInput::capacity & mask) == 0);

// The oldest position still in the ring: with end 200000 and capacity 131072 it is 68928; before
// the ring first fills it is 0.
std::uint64_t oldestKept (std::uint64_t end)
{
    return end > (std::uint64_t) TunerInput::capacity ? end - (std::uint64_t) TunerInput::capacity : 0;
}
} // namespace

TunerInput::TunerInput()
    : ring ((size_t) capacity)
{
}

void TunerInput::setListening (bool shouldListen) noexcept
{
    if (shouldListen && ! listening.load (std::memory_order_relaxed))
        listeningSince.store (claimed.load (std::memory_order_acquire), std::memory_order_release);

    listening.store (shouldListen, std::memory_order_release);
}

bool TunerInput::isListening() const noexcept
{
    return listening.load (std::memory_order_relaxed);
}

void TunerInput::push (const float* samples, int count) noexcept
{
    if (! listening.load (std::memory_order_relaxed) || count <= 0)
        return;

    const auto start = written.load (std::memory_order_relaxed);
    const auto end = start + (std::uint64_t) count;

    // The claim is visible before any sample of the block, so a reader that
    // copied a slot this block rewrites sees the claim afterwards.
    claimed.store (end, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);

    // A block longer than the ring writes only its last capacity samples, since earlier ones would
    // be overwritten within the same block.
    for (auto i = std::max (0, count - capacity); i < count; ++i)
        ring[(start + (std::uint64_t) i) & mask].store (samples[i], std::memory_order_relaxed);

    written.store (end, std::memory_order_release);
}

int TunerInput::pull (float* destination, int maxCount) noexcept
{
    const auto end = written.load (std::memory_order_acquire);
    const auto from = std::max ({ readPosition, listeningSince.load (std::memory_order_acquire), oldestKept (end) });

    if (from >= end || maxCount <= 0)
        return 0;

    const auto count = (int) std::min (end - from, (std::uint64_t) maxCount);

    for (auto i = 0; i < count; ++i)
        destination[i] = ring[(from + (std::uint64_t) i) & mask].load (std::memory_order_relaxed);

    // Whatever the audio thread claimed meanwhile may have replaced the
    // oldest of the copied samples: those are dropped, the rest stay whole.
    std::atomic_thread_fence (std::memory_order_acquire);
    const auto intactFrom = oldestKept (claimed.load (std::memory_order_relaxed));
    // Example: from 100, 50 copied, intactFrom 120 gives 20 dropped; the last 30 move to the front
    // and are returned, while readPosition still moves to 150.
    const auto overwritten = (int) std::min ((std::uint64_t) count, intactFrom > from ? intactFrom - from : 0);

    std::memmove (destination, destination + overwritten, sizeof (float) * (size_t) (count - overwritten));
    readPosition = from + (std::uint64_t) count;
    return count - overwritten;
}
