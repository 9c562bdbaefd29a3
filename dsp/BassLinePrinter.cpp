/*
 * Runs a fixed ring of slots between any number of posting threads and the printer thread. post
 * claims a slot and fills it; run polls, and writePending drains the ring and counts what it
 * wrote. waitUntilWritten compares that count with the number posted.
 */
#include "dsp/BassLinePrinter.h"

#include <iostream>
#include <string>

namespace
{
// Nothing wakes the thread on post, so a line can wait up to this long before it is written.
constexpr auto idleMilliseconds = 5;
}

BassLinePrinter::BassLinePrinter()
    : juce::Thread ("Bass line printer")
{
    // Each slot starts with its own index as its sequence, which marks it free for the poster at
    // that position on the first lap.
    static_assert ((capacity & (capacity - 1)) == 0, "the slot index is taken with a mask");

    for (std::size_t i = 0; i < capacity; ++i)
        slots[i].sequence.store (i, std::memory_order_relaxed);

    startThread();
}

BassLinePrinter::~BassLinePrinter()
{
    signalThreadShouldExit();
    // notify cuts the idle wait short, and the wait with no limit lets the final drain finish
    // before the slots are destroyed.
    notify();
    waitForThreadToExit (-1);
}

// A bounded queue after Dmitry Vyukov's: each slot's sequence number says
// whether it is free for the poster whose turn it is, or full for the writer.
void BassLinePrinter::post (float frequency) noexcept
{
    auto position = nextToPost.load (std::memory_order_relaxed);

    for (;;)
    {
        auto& slot = slots[position & (capacity - 1)];
        const auto sequence = slot.sequence.load (std::memory_order_acquire);
        const auto difference = (std::ptrdiff_t) sequence - (std::ptrdiff_t) position;

        // A negative difference means the slot still holds a line from the previous lap, so the
        // ring is full and the line is dropped. Dropped lines never count toward posted.
        if (difference < 0)
            return;

        if (difference > 0)
        {
            // Another poster took this position first, so the loop retries with the newer one.
            position = nextToPost.load (std::memory_order_relaxed);
            continue;
        }

        if (nextToPost.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
        {
            slot.frequency = frequency;
            // position + 1 marks the slot full for pop. For example, slot 0 goes from 0 to 1, pop
            // sets it to 1024, and that is free again for position 1024, since 1024 & 1023 is 0.
            slot.sequence.store (position + 1, std::memory_order_release);
            posted.fetch_add (1, std::memory_order_release);
            return;
        }
    }
}

bool BassLinePrinter::pop (float& frequency) noexcept
{
    // Only the printer thread pops, so nextToWrite needs no compare-exchange.
    const auto position = nextToWrite.load (std::memory_order_relaxed);
    auto& slot = slots[position & (capacity - 1)];

    if (slot.sequence.load (std::memory_order_acquire) != position + 1)
        return false;

    frequency = slot.frequency;
    slot.sequence.store (position + capacity, std::memory_order_release);
    nextToWrite.store (position + 1, std::memory_order_relaxed);
    return true;
}

// The lines go out in one write, so that another thread's output (the
// renderer's reports) falls between whole lines, never inside one.
void BassLinePrinter::writePending()
{
    std::size_t count = 0;
    std::string lines;

    for (float frequency; pop (frequency); ++count)
        lines += "new bass freq: " + juce::String (frequency).toStdString() + "\n";

    if (count > 0)
    {
        std::cout << lines << std::flush;
        written.fetch_add (count, std::memory_order_release);
    }
}

void BassLinePrinter::run()
{
    for (;;)
    {
        // The exit flag is read before draining, so lines posted before the destructor signalled
        // are still written.
        const auto exiting = threadShouldExit();
        writePending();

        if (exiting)
            return;

        wait (idleMilliseconds);
    }
}

bool BassLinePrinter::waitUntilWritten (int timeoutMilliseconds)
{
    // Only lines posted before this call are awaited; later posts do not extend the wait.
    const auto target = posted.load (std::memory_order_acquire);
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (written.load (std::memory_order_acquire) < target)
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;

        juce::Thread::sleep (1);
    }

    return true;
}
