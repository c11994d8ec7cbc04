#pragma once

// Counts the heap allocations one thread makes, for tests that hold a hot path to none. Linking it into a test
// program replaces the process's malloc, calloc and realloc (operator new goes through them); under the address
// sanitizer, which owns those functions, nothing is counted.

namespace engine::testing {

/// Counts this thread's allocations from its construction until Stop() or its end.
class AllocationCounter {
public:
    /// False under the address sanitizer: counts stay 0, so a test should skip.
    static bool Available();

    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    /// Ends the count; Count() keeps the figure.
    void Stop();
    /// The allocations counted so far.
    long Count() const;

private:
    long start_ = 0;
    long stopped_ = -1;
    bool wasCounting_ = false;
};

} // namespace engine::testing
