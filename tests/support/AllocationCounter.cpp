#include "support/AllocationCounter.h"
#include "support/HeapPeak.h"
#include "support/SanitizerBuild.h"

#include <cerrno>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace
{
// Plain zero-initialised thread-local storage of the executable: reading it
// calls nothing and allocates nothing, so the allocation functions can use it.
thread_local std::size_t allocationsOnThisThread = 0;
} // namespace

AllocationCounter::AllocationCounter() : start (allocationsOnThisThread) {}

std::size_t AllocationCounter::count() const { return allocationsOnThisThread - start; }

void AllocationCounter::reset() { start = allocationsOnThisThread; }

std::size_t AllocationCounter::totalForThisThread() { return allocationsOnThisThread; }

//==============================================================================
#if defined(KORVANI_TEST_ADDRESS_SANITIZER) || defined(KORVANI_TEST_THREAD_SANITIZER)

// The sanitizer's runtime intercepts the C allocation functions; defining them
// here would take the heap away from it. Its allocator calls these hooks for
// every block it hands out instead: malloc, calloc, realloc, the aligned forms
// and operator new alike.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, std::size_t),
                                                          void (*freeHook) (const volatile void*));
extern "C" int __sanitizer_get_ownership (const volatile void* block);
extern "C" std::size_t __sanitizer_get_allocated_size (const volatile void* block);

namespace
{
#if defined(KORVANI_TEST_THREAD_SANITIZER)
__attribute__ ((no_sanitize ("thread")))
#endif
void countSanitizerAllocation (const volatile void*, std::size_t size)
{
    ++allocationsOnThisThread;
    HeapPeak::added (size);
}

// Called while the block is still allocated; a block that is not (a double
// free) is left to the sanitizer's own report.
#if defined(KORVANI_TEST_THREAD_SANITIZER)
__attribute__ ((no_sanitize ("thread")))
#endif
void countSanitizerFree (const volatile void* block)
{
    if (block != nullptr && __sanitizer_get_ownership (block) != 0)
        HeapPeak::removed (__sanitizer_get_allocated_size (block));
}

// Installed before main, before any test runs.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (countSanitizerAllocation, countSanitizerFree);
} // namespace

#else

// glibc lets a program define its own allocation functions; these count and
// hand the work to glibc's own allocator, which every other part of the C
// library keeps using, so blocks move freely between the two.
extern "C"
{
    void* __libc_malloc (std::size_t size);
    void* __libc_calloc (std::size_t count, std::size_t size);
    void* __libc_realloc (void* block, std::size_t size);
    void* __libc_memalign (std::size_t alignment, std::size_t size);
    void* __libc_valloc (std::size_t size);
    void* __libc_pvalloc (std::size_t size);
    void __libc_free (void* block);
}

namespace
{
/** A block glibc handed out, counted in the heap HeapPeak watches; an
    allocation HeapPeak refuses fails as glibc's would, before it is made.
*/
void* heldBlock (void* block) noexcept
{
    if (block != nullptr)
        HeapPeak::added (malloc_usable_size (block));

    return block;
}

bool refusedBlock (std::size_t size) noexcept
{
    if (! HeapPeak::refuses (size))
        return false;

    errno = ENOMEM;
    return true;
}
} // namespace

extern "C"
{
    void* malloc (std::size_t size) noexcept
    {
        ++allocationsOnThisThread;
        return refusedBlock (size) ? nullptr : heldBlock (__libc_malloc (size));
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        ++allocationsOnThisThread;
        const auto total = size != 0 && count > (std::size_t) -1 / size ? (std::size_t) -1 : count * size;
        return refusedBlock (total) ? nullptr : heldBlock (__libc_calloc (count, size));
    }

    void* realloc (void* block, std::size_t size) noexcept
    {
        // realloc (block, 0) frees the block; any other call may move it.
        if (block == nullptr || size != 0)
            ++allocationsOnThisThread;

        if (refusedBlock (size))
            return nullptr;

        const auto before = block != nullptr ? malloc_usable_size (block) : 0;
        auto* moved = __libc_realloc (block, size);

        if (moved != nullptr || size == 0)
            HeapPeak::removed (before);

        return heldBlock (moved);
    }

    void free (void* block) noexcept
    {
        if (block != nullptr)
            HeapPeak::removed (malloc_usable_size (block));

        __libc_free (block);
    }

    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        ++allocationsOnThisThread;
        return refusedBlock (size) ? nullptr : heldBlock (__libc_memalign (alignment, size));
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        ++allocationsOnThisThread;
        return refusedBlock (size) ? nullptr : heldBlock (__libc_memalign (alignment, size));
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        ++allocationsOnThisThread;

        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
            return EINVAL;

        if (refusedBlock (size))
            return ENOMEM;

        if (void* block = heldBlock (__libc_memalign (alignment, size)))
        {
            *result = block;
            return 0;
        }

        return ENOMEM;
    }

    void* valloc (std::size_t size) noexcept
    {
        ++allocationsOnThisThread;
        return refusedBlock (size) ? nullptr : heldBlock (__libc_valloc (size));
    }

    void* pvalloc (std::size_t size) noexcept
    {
        ++allocationsOnThisThread;
        return refusedBlock (size) ? nullptr : heldBlock (__libc_pvalloc (size));
    }
}

#endif

//==============================================================================
// The global operator new of the whole test executable goes through malloc and
// aligned_alloc, where the allocation is counted (once).
namespace
{
void* allocateOrThrow (std::size_t size)
{
    if (size == 0)
        size = 1;

    for (;;)
    {
        if (void* p = std::malloc (size))
            return p;

        if (auto handler = std::get_new_handler())
            handler();
        else
            throw std::bad_alloc();
    }
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    const auto align = static_cast<std::size_t> (alignment);
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

    if (void* p = std::aligned_alloc (align, rounded))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateOrThrow (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateOrThrow (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a); }

#if ! defined(__cpp_sized_deallocation)
// <new> declares the sized forms only with sized deallocation on (GCC's
// default, not clang's); their definitions below still replace the library's.
void operator delete (void* p, std::size_t) noexcept;
void operator delete[] (void* p, std::size_t) noexcept;
void operator delete (void* p, std::size_t, std::align_val_t) noexcept;
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept;
#endif

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
