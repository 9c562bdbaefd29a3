#include "support/AllocationCounter.h"

#include <cerrno>
#include <cstddef>

// glibc's own allocator entry points; the test binary's malloc family below
// forwards to them and only adds a per-thread count, so every other test sees
// the ordinary allocator.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace
{
// Plain thread-local data in the executable: reading it never allocates.
thread_local bool counting = false;
thread_local size_t allocations = 0;

void noteAllocation()
{
    if (counting)
        ++allocations;
}
} // namespace

extern "C"
{
    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, size_t size)
    {
        noteAllocation();
        return __libc_realloc (pointer, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        noteAllocation();

        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        *result = __libc_memalign (alignment, size);
        return *result == nullptr && size != 0 ? ENOMEM : 0;
    }

    void free (void* pointer)
    {
        __libc_free (pointer);
    }
}

ScopedAllocationCount::ScopedAllocationCount()
{
    allocations = 0;
    counting = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    counting = false;
}

size_t ScopedAllocationCount::count() const
{
    return allocations;
}
