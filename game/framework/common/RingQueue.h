#pragma once

// A first-in first-out queue over one reused buffer. Queues that rotate their items every frame (take the front,
// put it back at the end) allocate nothing once the buffer has grown to the largest count, where std::deque
// allocates a block each time the rotation crosses a block boundary.

#include <cstddef>
#include <utility>
#include <vector>

namespace Zumbra::Velk::Common {

template <class T>
class RingQueue {
public:
    RingQueue() = default;
    /// Room for that many items from the start, so that a queue's first use in play allocates nothing.
    explicit RingQueue(std::size_t room) : items_(room) {}

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    T& front() { return items_[head_]; }
    const T& front() const { return items_[head_]; }

    void push_back(T value)
    {
        if (count_ == items_.size()) {
            Grow();
        }
        items_[(head_ + count_) % items_.size()] = std::move(value);
        ++count_;
    }

    void pop_front()
    {
        items_[head_] = T{};
        head_ = (head_ + 1) % items_.size();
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
    void Grow()
    {
        std::vector<T> grown(items_.empty() ? 8 : items_.size() * 2);
        for (std::size_t i = 0; i < count_; ++i) {
            grown[i] = std::move(items_[(head_ + i) % items_.size()]);
        }
        items_ = std::move(grown);
        head_ = 0;
    }

    std::vector<T> items_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

} // namespace Zumbra::Velk::Common
