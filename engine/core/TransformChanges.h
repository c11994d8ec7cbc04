#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Transform;

/// The transforms of a watched set whose world pose changed since the list was last drained (their own pose, an
/// ancestor's, or their parent), each once; a layer change of their object counts too. A consumer (the physics
/// world, the renderers' culling) reacts to what moved instead of visiting everything it watches. One transform
/// may be watched by kListsPerTransform lists at once (a car's body and its renderers). Main thread only.
class TransformChangeList {
public:
    static constexpr int kListsPerTransform = 2;

    TransformChangeList() = default;
    /// Stops watching everything it watches.
    ~TransformChangeList();
    TransformChangeList(const TransformChangeList&) = delete;
    TransformChangeList& operator=(const TransformChangeList&) = delete;

    /// Starts watching (counted: as many Unwatch calls end it); a newly watched transform counts as changed.
    /// False when kListsPerTransform other lists watch it already.
    bool Watch(Transform& transform);
    /// Ends one Watch; the last one drops a pending change.
    void Unwatch(Transform& transform);
    /// True while this list watches the transform.
    bool Watches(const Transform& transform) const;

    /// The changed transforms, in no particular order.
    std::span<Transform* const> Changed() const { return changed_; }
    /// Hands the changed transforms over (out is replaced; its capacity is reused) and starts afresh; changes made
    /// while the caller works through them are kept for the next drain. Each handed transform's world matrix is
    /// brought up to date, which is what lets its next move be noticed.
    void Drain(std::vector<Transform*>& out);

private:
    friend class Transform;
    /// Transform's side: the watch slot this list has on the transform, or -1.
    int SlotOn(const Transform& transform) const;
    void Push(Transform& transform, int slot);
    void Drop(Transform& transform, int slot);

    std::vector<Transform*> watched_;
    std::vector<Transform*> changed_;
};

} // namespace engine
