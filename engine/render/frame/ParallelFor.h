#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

/// A few worker threads that share out the items of one call and return when all are done; the calling thread
/// works too. The threads start on the first call with more than one item and end with the object. Calls do not
/// allocate once the threads run.
class ParallelFor {
public:
    /// `workers` extra threads at most (the cores the calling thread may run on less one, when fewer).
    explicit ParallelFor(int workers);
    ~ParallelFor();
    ParallelFor(const ParallelFor&) = delete;
    ParallelFor& operator=(const ParallelFor&) = delete;

    /// Calls job(context, i) for every i below count, spread over the threads; returns when all have returned.
    void Run(std::size_t count, void (*job)(void* context, std::size_t index), void* context);

private:
    void Work();
    void TakeItems();

    int wanted_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable finished_;
    std::uint64_t generation_ = 0;
    int busy_ = 0;
    bool stop_ = false;
    std::atomic<std::size_t> next_{0};
    std::size_t count_ = 0;
    void (*job_)(void*, std::size_t) = nullptr;
    void* context_ = nullptr;
};

} // namespace engine
