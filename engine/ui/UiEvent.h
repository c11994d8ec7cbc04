#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// A list of listeners a widget raises (click, value changed). Listeners may add or remove listeners while the
/// event is raised; those changes take effect from the next Invoke.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Adds a listener; returns an id for RemoveListener (never 0).
    int AddListener(Listener listener)
    {
        listeners_.push_back({++nextId_, std::move(listener)});
        return nextId_;
    }
    /// Removes the listener with that id; false when none has it.
    bool RemoveListener(int id)
    {
        for (std::size_t i = 0; i < listeners_.size(); ++i) {
            if (listeners_[i].id == id) {
                listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }
    /// Drops every listener.
    void RemoveAllListeners() { listeners_.clear(); }
    /// Number of listeners.
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }
    /// Calls every listener in the order they were added.
    void Invoke(Args... args)
    {
        const auto snapshot = listeners_;
        for (const auto& entry : snapshot) {
            if (entry.fn) {
                entry.fn(args...);
            }
        }
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 0;
};

} // namespace engine
