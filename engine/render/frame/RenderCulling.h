#pragma once

#include "engine/core/TransformChanges.h"
#include "engine/math/Vector.h"
#include "engine/render/frame/Frustum.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Renderer;
class SkinnedMeshRenderer;
class StaticBatch;
class Transform;

/// Where the cameras look for what they see, so that culling a frame costs about what is in view rather than
/// everything that exists:
/// - renderers whose bounds follow their transform (mesh renderers) sit in a grid of cells over x and z, each cell
///   with the box of its members; they are placed when they join and again when a change list says their transform
///   moved (or their layer changed), or when they say their bounds changed (another mesh);
/// - renderers whose bounds change by themselves (skinned meshes, lines, sprites, particles) are tested one by one;
/// - statically combined renderers are culled and drawn by their batches (StaticBatch), chunk by chunk.
class RenderCulling {
public:
    /// Side of a grid cell in metres; a renderer larger than a cell is tested on its own.
    static constexpr float kCellSize = 64.0f;

    RenderCulling();
    ~RenderCulling();
    RenderCulling(const RenderCulling&) = delete;
    RenderCulling& operator=(const RenderCulling&) = delete;

    void Add(Renderer& renderer);
    void Remove(Renderer& renderer);
    /// A renderer's bounds changed other than by its transform (it draws another mesh).
    void BoundsChanged(Renderer& renderer);
    void Add(StaticBatch& batch);
    void Remove(StaticBatch& batch);
    /// The batches with at least one live member.
    const std::vector<StaticBatch*>& Batches() const { return batches_; }

    /// Places again what moved since the last call; the render system calls it before each camera.
    void Refresh();
    /// Appends the renderers (batched ones excluded) inside the frustum on a layer of the mask.
    void CollectRenderers(const Frustum& frustum, std::uint32_t layerMask, std::vector<Renderer*>& out);
    /// Appends the skinned renderers inside the frustum on a layer of the mask: those the render system skins before
    /// its cameras draw. A body no call of the frame's skinning sees keeps its measure for CollectRenderers until
    /// ForgetMeasures, since nothing moves it meanwhile.
    void CollectSkinned(const Frustum& frustum, std::uint32_t layerMask, std::vector<SkinnedMeshRenderer*>& out);
    /// Ends the frame's kept measures (before the skinning and once the cameras have drawn).
    void ForgetMeasures() { ++measureEpoch_; }

    /// Counters for tests and benchmarks.
    std::size_t GridRendererCount() const;
    std::size_t CellCount() const { return cells_.size(); }

private:
    // A cell's members are a list linked through the entries, so that renderers (cars) moving from cell to cell
    // never grow a per-cell array.
    struct Entry {
        Vector3 centre;
        float radius = 0.0f;
        Renderer* renderer = nullptr;
        std::int32_t cell = -1;   // -1: tested on its own
        std::int32_t inCell = -1; // in a cell: the previous member (-1: the first); loose: the index in loose_
        std::int32_t next = -1;   // in a cell: the next member
        std::uint8_t layer = 0;
        bool follows = false;     // bounds follow the transform: placed in the grid
        bool placed = false;      // in a cell's list or in loose_
        SkinnedMeshRenderer* skinned = nullptr; // the renderer as a skinned one, when it is one (always loose)
        std::uint64_t keptEpoch = 0; // == measureEpoch_: measured by CollectSkinned and not skinned since
        std::uint64_t seenEpoch = 0; // == measureEpoch_: CollectSkinned found it in view (it is skinned)
    };
    struct Cell {
        Vector3 min, max;
        std::int32_t first = -1;
        std::int32_t count = 0;
        bool stale = false; // a member left or shrank: the box is larger than needed
    };
    // Open addressing over the cells' keys, sized ahead, so that a renderer entering a new cell makes no node.
    struct CellSlot {
        std::int64_t key = 0;
        std::int32_t cell = -1;
    };

    void Place(std::int32_t index);
    void Unplace(std::int32_t index);
    void Measure(Entry& entry) const;
    std::int32_t CellFor(const Vector3& centre);
    void GrowCellIndex();
    void Relink(std::int32_t from, std::int32_t to);
    void RefitCell(Cell& cell);
    void OnMoved(Transform& transform);
    static std::int64_t CellKey(int x, int z) { return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z); }

    std::vector<Entry> entries_;
    std::vector<Cell> cells_;
    std::vector<CellSlot> cellIndex_;
    std::vector<std::int32_t> loose_; // entries tested on their own: changing bounds or larger than a cell
    std::vector<StaticBatch*> batches_;
    TransformChangeList changes_;
    std::vector<Transform*> moved_;
    std::vector<Renderer*> scratch_;
    std::uint64_t measureEpoch_ = 1;
};

} // namespace engine
