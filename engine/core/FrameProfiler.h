#pragma once

// Where a frame's time goes: wall time per type of whatever the engine calls in a frame (each component type's
// update, physics-step and late callbacks, each subsystem's passes, the routine passes). Off unless an engine is
// given a profiler; benchmarks and tools read it. Recording allocates only when a type is seen for the first time.

#include <chrono>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class FrameProfiler {
public:
    struct Entry {
        const std::type_info* type = nullptr;
        std::int64_t nanoseconds = 0;
        std::int64_t calls = 0;
    };

    /// Adds one call of a type's callback that took `nanoseconds`.
    void Add(const std::type_info& type, std::int64_t nanoseconds)
    {
        Entry& entry = EntryOf(type);
        entry.nanoseconds += nanoseconds;
        ++entry.calls;
    }
    /// Zeroes every count; the types seen so far keep their entries.
    void Reset();
    /// Every type seen, in the order first seen.
    const std::vector<Entry>& Entries() const { return entries_; }
    /// A type's readable name ("engine::PhysicsWorld").
    static std::string NameOf(const std::type_info& type);

    static std::int64_t Now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

private:
    Entry& EntryOf(const std::type_info& type);

    std::vector<Entry> entries_;
    std::unordered_map<const std::type_info*, std::size_t> index_;
};

/// Times one call into the profiler when there is one.
template <class Fn>
void ProfiledCall(FrameProfiler* profiler, const std::type_info& type, Fn&& fn)
{
    if (profiler == nullptr) {
        fn();
        return;
    }
    const std::int64_t start = FrameProfiler::Now();
    fn();
    profiler->Add(type, FrameProfiler::Now() - start);
}

} // namespace engine
