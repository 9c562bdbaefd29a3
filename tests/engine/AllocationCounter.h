#pragma once

#include <cstddef>

// Counts heap allocations (malloc and everything built on it, operator new
// included) made by the calling thread while a ScopedAllocationCount lives.
// Other threads, such as JUCE's convolution loader, are not counted.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    size_t count() const;

    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;
};
