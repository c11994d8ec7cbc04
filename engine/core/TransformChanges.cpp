#include "engine/core/TransformChanges.h"

#include "engine/core/Transform.h"

namespace engine {

TransformChangeList::~TransformChangeList()
{
    // Nothing may point here once the list is gone.
    while (!watched_.empty()) {
        Transform& transform = *watched_.back();
        Drop(transform, SlotOn(transform));
    }
}

int TransformChangeList::SlotOn(const Transform& transform) const
{
    for (int slot = 0; slot < kListsPerTransform; ++slot) {
        if (transform.watches_[slot].list == this) {
            return slot;
        }
    }
    return -1;
}

bool TransformChangeList::Watch(Transform& transform)
{
    int slot = SlotOn(transform);
    if (slot < 0) {
        for (int free = 0; free < kListsPerTransform && slot < 0; ++free) {
            if (transform.watches_[free].list == nullptr) {
                slot = free;
            }
        }
        if (slot < 0) {
            return false;
        }
        Transform::ChangeWatch& watch = transform.watches_[slot];
        watch.list = this;
        watch.watchIndex = static_cast<std::int32_t>(watched_.size());
        watched_.push_back(&transform);
    }
    ++transform.watches_[slot].count;
    if (transform.watches_[slot].changeIndex < 0) {
        Push(transform, slot);
    }
    return true;
}

void TransformChangeList::Unwatch(Transform& transform)
{
    const int slot = SlotOn(transform);
    if (slot < 0 || --transform.watches_[slot].count > 0) {
        return;
    }
    Drop(transform, slot);
}

bool TransformChangeList::Watches(const Transform& transform) const
{
    return SlotOn(transform) >= 0;
}

void TransformChangeList::Push(Transform& transform, int slot)
{
    transform.watches_[slot].changeIndex = static_cast<std::int32_t>(changed_.size());
    changed_.push_back(&transform);
}

void TransformChangeList::Drop(Transform& transform, int slot)
{
    if (slot < 0) {
        return;
    }
    Transform::ChangeWatch& watch = transform.watches_[slot];
    const auto removeFrom = [&](std::vector<Transform*>& items, std::int32_t Transform::ChangeWatch::*index) {
        const std::int32_t at = watch.*index;
        if (at >= 0 && static_cast<std::size_t>(at) < items.size() && items[static_cast<std::size_t>(at)] == &transform) {
            Transform* last = items.back();
            items[static_cast<std::size_t>(at)] = last;
            last->watches_[SlotOn(*last)].*index = at;
            items.pop_back();
        }
        watch.*index = -1;
    };
    removeFrom(changed_, &Transform::ChangeWatch::changeIndex);
    removeFrom(watched_, &Transform::ChangeWatch::watchIndex);
    watch.list = nullptr;
    watch.count = 0;
}

void TransformChangeList::Drain(std::vector<Transform*>& out)
{
    out.swap(changed_);
    changed_.clear();
    // Every watched transform can change before the next drain: room for all of them, so that a frame in which
    // more of them move than ever before does not allocate (the two buffers trade places on every drain).
    if (changed_.capacity() < watched_.size()) {
        changed_.reserve(watched_.size());
    }
    for (Transform* transform : out) {
        transform->watches_[SlotOn(*transform)].changeIndex = -1;
        // A transform whose world matrix is stale is dirty, and a dirty transform notices no move.
        transform->UpdateWorld();
    }
}

} // namespace engine
