#include "support/AllocationCounter.h"

#include <cerrno>
#include <cstddef>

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

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

// A sanitizer owns the allocator (operator new included) and reports every
// allocation to a hook, so the count comes from there. (GCC ships no header
// for the hook, so it is declared here.)
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onAllocation) (const volatile void*, size_t),
                                                          void (*onFree) (const volatile void*));

namespace
{
void onAllocation (const volatile void*, size_t)
{
    noteAllocation();
}

void onFree (const volatile void*) { }

[[maybe_unused]] const auto hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onAllocation, onFree);
} // namespace

#else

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

#endif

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
