#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace Zumbra {

/// A first-in first-out queue in one ring of slots that doubles when full and is never given back: a queue
/// that is filled and emptied every frame stops allocating once it has seen its busiest frame (a deque
/// allocates and frees its blocks as the queue moves through them). Not thread-safe.
template <class T>
class RingQueue {
public:
    /// Room for a few values from the start (as a deque has), so a queue's first use in play allocates nothing.
    RingQueue() : slots_(kFirstRoom) {}

    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    T& front() { return slots_[head_]; }

    void push_back(T value)
    {
        if (count_ == slots_.size()) {
            Grow();
        }
        slots_[(head_ + count_) % slots_.size()] = std::move(value);
        ++count_;
    }
    /// Drops the oldest value; its slot is reset, so nothing it holds outlives it.
    void pop_front()
    {
        slots_[head_] = T{};
        head_ = (head_ + 1) % slots_.size();
        --count_;
    }
    void clear()
    {
        while (!empty()) {
            pop_front();
        }
        head_ = 0;
    }

private:
    static constexpr std::size_t kFirstRoom = 16;

    void Grow()
    {
        std::vector<T> grown(slots_.empty() ? kFirstRoom : slots_.size() * 2);
        for (std::size_t i = 0; i < count_; ++i) {
            grown[i] = std::move(slots_[(head_ + i) % slots_.size()]);
        }
        slots_ = std::move(grown);
        head_ = 0;
    }

    std::vector<T> slots_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

} // namespace Zumbra
