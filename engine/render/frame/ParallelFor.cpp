/*
 * Shares the items of one call among worker threads that stay alive between calls. Run publishes
 * the job under the mutex and raises generation_; the workers wake on that change, and they and
 * the caller claim indices from one atomic counter until it passes the count. Calls to Run must
 * not overlap, since they share the job fields.
 */
#include "engine/render/frame/ParallelFor.h"

#include <algorithm>

#ifdef __linux__
#include <sched.h>
#endif

namespace engine {

namespace {

// The cores this thread may run on (the machine's, unless an affinity mask or a container gives fewer): workers on
// a core the caller shares only take turns with it.
int UsableCores()
{
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
#endif
    // This may return 0 when the count is unknown; the constructor's clamp then gives no workers
    // and Run loops on the caller.
    return static_cast<int>(std::thread::hardware_concurrency());
}

} // namespace

ParallelFor::ParallelFor(int workers)
{
    wanted_ = std::max(0, std::min(workers, UsableCores() - 1));
}

ParallelFor::~ParallelFor()
{
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    start_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void ParallelFor::TakeItems()
{
    for (std::size_t i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1))
        job_(context_, i);
}

void ParallelFor::Work()
{
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // Comparing generations lets a worker that gets here after the notify still take the
            // call.
            start_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_)
                return;
            seen = generation_;
        }
        TakeItems();
        {
            const std::lock_guard lock(mutex_);
            --busy_;
        }
        finished_.notify_one();
    }
}

void ParallelFor::Run(std::size_t count, void (*job)(void*, std::size_t), void* context)
{
    if (count == 0)
        return;
    if (count == 1 || wanted_ == 0) {
        for (std::size_t i = 0; i < count; ++i)
            job(context, i);
        return;
    }
    if (threads_.empty())
        for (int i = 0; i < wanted_; ++i)
            threads_.emplace_back([this] { Work(); });
    {
        const std::lock_guard lock(mutex_);
        job_ = job;
        context_ = context;
        count_ = count;
        next_.store(0);
        // Counts every worker, even one that finds no item left, so that Run returns only when
        // none can still read the job fields.
        busy_ = static_cast<int>(threads_.size());
        ++generation_;
    }
    start_.notify_all();
    TakeItems();
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return busy_ == 0; });
}

} // namespace engine
