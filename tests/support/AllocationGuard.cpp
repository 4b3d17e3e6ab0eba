#include "tests/support/AllocationGuard.h"

#include <cstdlib>
#include <new>

#include <dlfcn.h>
#include <execinfo.h>

namespace
{
thread_local bool counting = false;
thread_local std::size_t allocations = 0;
thread_local const void* countedModule = nullptr; // a library's base address; null counts all
thread_local bool attributing = false;

const void* moduleOf (const void* address)
{
    Dl_info info {};
    return dladdr (address, &info) != 0 ? info.dli_fbase : nullptr;
}

bool isRuntime (const void* module)
{
    static const void* const cppRuntime = moduleOf (reinterpret_cast<const void*> (&std::get_new_handler));
    static const void* const cRuntime = moduleOf (reinterpret_cast<const void*> (&std::malloc));
    return module == cppRuntime || module == cRuntime;
}

/** Whether the code that asked for memory lies in the counted module: the caller of operator
    new, or, when that is the C++ or C runtime (a std::string growing, say), the first caller
    above it outside the runtimes. */
bool madeByCountedModule (const void* caller)
{
    const auto* module = moduleOf (caller);

    if (! isRuntime (module))
        return module == countedModule;

    void* frames[32];
    const int numFrames = backtrace (frames, 32);
    int i = 0;

    while (i < numFrames && frames[i] != caller)
        ++i;

    while (i < numFrames && isRuntime (moduleOf (frames[i])))
        ++i;

    return i < numFrames && moduleOf (frames[i]) == countedModule;
}

void count (const void* caller)
{
    if (! counting || attributing)
        return;

    if (countedModule == nullptr)
    {
        ++allocations;
        return;
    }

    // backtrace and dladdr allocate nothing once backtrace has run on the thread; the flag keeps
    // anything they might allocate from being counted.
    attributing = true;

    if (madeByCountedModule (caller))
        ++allocations;

    attributing = false;
}

void* allocate (std::size_t size, const void* caller)
{
    count (caller);

    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment, const void* caller)
{
    count (caller);

    const auto align = static_cast<std::size_t> (alignment);
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

    if (void* p = std::aligned_alloc (align, rounded))
        return p;

    throw std::bad_alloc();
}
} // namespace

namespace quorvel::test
{
AllocationGuard::AllocationGuard() noexcept
{
    allocations = 0;
    counting = true;
}

AllocationGuard::AllocationGuard (const void* addressInModule) noexcept
{
    // The first backtrace on a thread loads the unwinder, which allocates: not while counting.
    void* frames[1];
    backtrace (frames, 1);

    countedModule = moduleOf (addressInModule);
    allocations = 0;
    counting = true;
}

AllocationGuard::~AllocationGuard() noexcept
{
    counting = false;
    countedModule = nullptr;
}

std::size_t AllocationGuard::count() const noexcept { return allocations; }
} // namespace quorvel::test

// Each operator new passes on its own caller, which the attribution above needs.
#define QUORVEL_CALLER __builtin_return_address (0)

void* operator new (std::size_t size) { return allocate (size, QUORVEL_CALLER); }
void* operator new[] (std::size_t size) { return allocate (size, QUORVEL_CALLER); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size, QUORVEL_CALLER); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size, QUORVEL_CALLER); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a, QUORVEL_CALLER); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a, QUORVEL_CALLER); }

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
