#pragma once

#include "game/framework/common/RingQueue.h"

#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace Zumbra {

/// A FIFO queue whose every operation takes the queue's own lock. Dequeue never waits: it throws on
/// an empty queue.
template <class T>
class BlockingQueue {
public:
    /// Number of queued elements.
    int Count() const
    {
        const std::lock_guard lock(mutex_);
        return static_cast<int>(queue_.size());
    }
    /// Appends a value; throws std::invalid_argument naming "data" for a missing (null) value.
    void Enqueue(T data)
    {
        if constexpr (std::is_constructible_v<bool, const T&>) {
            if (!static_cast<bool>(data)) {
                throw std::invalid_argument("Value cannot be null. (Parameter 'data')");
            }
        }
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(data));
    }
    /// Takes the oldest value; throws std::out_of_range "Queue empty." when there is none.
    T Dequeue()
    {
        const std::lock_guard lock(mutex_);
        if (queue_.empty()) {
            throw std::out_of_range("Queue empty.");
        }
        T value = std::move(queue_.front());
        queue_.pop_front();
        return value;
    }
    /// Takes the oldest value into out; false when the queue is empty.
    bool TryDequeue(T& out)
    {
        const std::lock_guard lock(mutex_);
        if (queue_.empty()) {
            return false;
        }
        out = std::move(queue_.front());
        queue_.pop_front();
        return true;
    }
    /// Empties the queue.
    void Clear()
    {
        const std::lock_guard lock(mutex_);
        queue_.clear();
    }

private:
    mutable std::mutex mutex_;
    Velk::Common::RingQueue<T> queue_{16}; // a ring that only grows, with room from the start
};

} // namespace Zumbra
