#pragma once

#include <cstddef>

namespace quorvel::test
{
/** Counts the heap allocations made by the current thread while it is alive.

    The test executables replace the global operator new; while a guard exists on a thread, every
    allocation on that thread is counted. Other threads (JUCE's timers, the message thread) are
    not counted. Guards may not nest on one thread.

    @code
    quorvel::test::AllocationGuard guard;
    block.process (buffer);
    EXPECT_EQ (guard.count(), 0u);
    @endcode
*/
class AllocationGuard
{
public:
    AllocationGuard() noexcept;

    /** Counts only the allocations that the shared library holding `addressInModule` makes: those
        whose nearest caller outside the C++ and C runtimes lies in that library. For a plug-in
        loaded as a host loads it; the executable must export its operator new (-rdynamic), so
        that the library's calls reach it. */
    explicit AllocationGuard (const void* addressInModule) noexcept;

    ~AllocationGuard() noexcept;

    AllocationGuard (const AllocationGuard&) = delete;
    AllocationGuard& operator= (const AllocationGuard&) = delete;

    /** Allocations made on this thread since the guard was created. */
    std::size_t count() const noexcept;
};

/** Runs fn and returns how many heap allocations it made on the calling thread. */
template <typename Fn>
std::size_t countAllocations (Fn&& fn)
{
    AllocationGuard guard;
    fn();
    return guard.count();
}
} // namespace quorvel::test
