#pragma once

// An ordered list of siblings (a transform's children, a scene's roots) with constant-time removal: each member
// keeps its index in the list, removal leaves a hole, and the holes are closed the next time the list is read in
// order. Destroying many objects one after another therefore costs each removal O(1), and the one read that follows
// pays for closing the holes once. The order of the remaining members never changes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class SceneObject;
class Transform;

namespace detail {

/// The member's index in the list that holds it (-1: in none). Defined with Transform.
std::int32_t& SiblingSlot(const Transform* member);
std::int32_t& SiblingSlot(const SceneObject* member);

template <class T>
class SiblingList {
public:
    /// The members in order, without holes.
    const std::vector<T*>& Items() const
    {
        Compact();
        return items_;
    }
    std::size_t Size() const { return items_.size() - holes_; }
    bool Empty() const { return Size() == 0; }
    /// The last member; null when empty.
    T* Back() const
    {
        TrimBack();
        return items_.empty() ? nullptr : items_.back();
    }
    /// The member at an index in order; null when out of range.
    T* At(std::size_t index) const
    {
        Compact();
        return index < items_.size() ? items_[index] : nullptr;
    }
    /// Position of a member in order; -1 when it is not in the list.
    int IndexOf(const T* member) const
    {
        Compact();
        const std::int32_t slot = SiblingSlot(member);
        if (slot >= 0 && static_cast<std::size_t>(slot) < items_.size() && items_[static_cast<std::size_t>(slot)] == member)
            return slot;
        return -1;
    }

    void PushBack(T* member)
    {
        SiblingSlot(member) = static_cast<std::int32_t>(items_.size());
        items_.push_back(member);
    }

    /// Removes a member in O(1); nothing when it is not in the list.
    void Remove(T* member)
    {
        std::int32_t& slot = SiblingSlot(member);
        if (slot < 0 || static_cast<std::size_t>(slot) >= items_.size() || items_[static_cast<std::size_t>(slot)] != member)
            return;
        if (static_cast<std::size_t>(slot) + 1 == items_.size()) {
            items_.pop_back();
            TrimBack();
        } else {
            items_[static_cast<std::size_t>(slot)] = nullptr;
            ++holes_;
        }
        slot = -1;
    }

    /// Moves a member to an index in order (clamped).
    void Move(T* member, int index)
    {
        const int from = IndexOf(member);
        if (from < 0)
            return;
        items_.erase(items_.begin() + from);
        const int to = std::clamp(index, 0, static_cast<int>(items_.size()));
        items_.insert(items_.begin() + to, member);
        for (std::size_t i = static_cast<std::size_t>(std::min(from, to)); i < items_.size(); ++i)
            SiblingSlot(items_[i]) = static_cast<std::int32_t>(i);
    }

    /// Calls f(member) for each member in order without closing the holes (f must not add or remove members).
    template <class F>
    void ForEach(F&& f) const
    {
        for (T* member : items_)
            if (member != nullptr)
                f(member);
    }

private:
    void TrimBack() const
    {
        while (holes_ > 0 && !items_.empty() && items_.back() == nullptr) {
            items_.pop_back();
            --holes_;
        }
    }

    void Compact() const
    {
        TrimBack();
        if (holes_ == 0)
            return;
        std::size_t write = 0;
        for (T* member : items_) {
            if (member == nullptr)
                continue;
            SiblingSlot(member) = static_cast<std::int32_t>(write);
            items_[write++] = member;
        }
        items_.resize(write);
        holes_ = 0;
    }

    mutable std::vector<T*> items_;
    mutable std::size_t holes_ = 0;
};

} // namespace detail
} // namespace engine
