/*
 * Finds the renderers a camera may see without testing each one. Renderers whose bounds follow
 * their transform are sorted into grid cells over x and z; the others, and very large ones, go to
 * a loose list. A renderer's cullSlot holds its entry index, and the entry holds its cell and its
 * position there, so all three must change together. Refresh re-places what the change list
 * reports, and has to run before CollectRenderers for the grid to match the scene.
 */
#include "engine/render/RenderCulling.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

RenderCulling::RenderCulling()
{
    moved_.reserve(256);
}

RenderCulling::~RenderCulling()
{
    // The slots live in the renderers and batches, so they are reset to -1, which means not
    // listed.
    for (const Entry& entry : entries_)
        entry.renderer->cullSlot.index = -1;
    for (StaticBatch* batch : batches_)
        batch->cullSlot.index = -1;
}

void RenderCulling::Measure(Entry& entry) const
{
    // The sphere encloses the whole bounds box, its radius being the length of the extents: (1, 2,
    // 2) gives 3. The layer is copied too, so collecting need not visit the scene object.
    const Bounds bounds = entry.renderer->WorldBounds();
    entry.centre = bounds.center;
    entry.radius = bounds.extents.Magnitude();
    const SceneObject* object = entry.renderer->GetSceneObject();
    entry.layer = static_cast<std::uint8_t>(object != nullptr ? object->Layer() : 0);
}

void RenderCulling::Add(Renderer& renderer)
{
    if (renderer.cullSlot.index >= 0)
        return;
    renderer.cullSlot.index = static_cast<int>(entries_.size());
    Entry entry;
    entry.renderer = &renderer;
    entry.follows = renderer.BoundsFollowTransform();
    entries_.push_back(entry);
    if (entry.follows && renderer.GetTransform() != nullptr)
        changes_.Watch(*renderer.GetTransform());
    // Place reads the entry through its index, so the entry must already be in entries_.
    Place(renderer.cullSlot.index);
}

void RenderCulling::Remove(Renderer& renderer)
{
    const int index = renderer.cullSlot.index;
    // The slot alone is not trusted: the entry it points at must be this renderer's, or another
    // one would be removed.
    if (index < 0 || index >= static_cast<int>(entries_.size()) || entries_[static_cast<std::size_t>(index)].renderer != &renderer)
        return;
    // This comes before the swap below, while the index still names this entry in its cell or
    // loose list.
    Unplace(index);
    if (entries_[static_cast<std::size_t>(index)].follows && renderer.GetTransform() != nullptr)
        changes_.Unwatch(*renderer.GetTransform());
    // Swap-remove: the last entry takes the place, and its cell or loose list learns its new index.
    const auto last = static_cast<std::int32_t>(entries_.size() - 1);
    if (index != last) {
        // With five entries, removing index 1 moves entry 4 there, and the list element that said
        // 4 must now say 1.
        Entry& moved = entries_[static_cast<std::size_t>(last)];
        if (moved.cell >= 0)
            cells_[static_cast<std::size_t>(moved.cell)].members[static_cast<std::size_t>(moved.inCell)] = index;
        else if (moved.inCell >= 0)
            loose_[static_cast<std::size_t>(moved.inCell)] = index;
        moved.renderer->cullSlot.index = index;
        entries_[static_cast<std::size_t>(index)] = moved;
    }
    entries_.pop_back();
    renderer.cullSlot.index = -1;
}

void RenderCulling::BoundsChanged(Renderer& renderer)
{
    const int index = renderer.cullSlot.index;
    if (index < 0 || index >= static_cast<int>(entries_.size()) || entries_[static_cast<std::size_t>(index)].renderer != &renderer)
        return;
    // Taking the entry out and placing it again measures it anew, so it may land in another cell
    // or in the loose list; its index stays the same.
    Unplace(index);
    Place(index);
}

void RenderCulling::Add(StaticBatch& batch)
{
    if (batch.cullSlot.index >= 0)
        return;
    batch.cullSlot.index = static_cast<int>(batches_.size());
    batches_.push_back(&batch);
    // The members never move, but their layers may change: the change list says when.
    for (const StaticBatch::Member& member : batch.Members())
        if (member.renderer != nullptr && member.renderer->GetTransform() != nullptr)
            changes_.Watch(*member.renderer->GetTransform());
}

void RenderCulling::Remove(StaticBatch& batch)
{
    const int index = batch.cullSlot.index;
    if (index < 0 || index >= static_cast<int>(batches_.size()) || batches_[static_cast<std::size_t>(index)] != &batch)
        return;
    // Mirrors the Watch calls made in Add, so the members and their transforms must still be alive
    // here.
    for (const StaticBatch::Member& member : batch.Members())
        if (member.renderer != nullptr && member.renderer->GetTransform() != nullptr)
            changes_.Unwatch(*member.renderer->GetTransform());
    // When the batch is itself the last one, it is copied onto itself and its slot rewritten, so
    // the slot is set to -1 only at the end.
    batches_[static_cast<std::size_t>(index)] = batches_.back();
    batches_[static_cast<std::size_t>(index)]->cullSlot.index = index;
    batches_.pop_back();
    batch.cullSlot.index = -1;
}

std::int32_t RenderCulling::CellFor(const Vector3& centre)
{
    // Floor, not a cast alone, keeps cells equal in size around zero: -0.5 of a cell falls in cell
    // -1 and 0.5 in cell 0, where a cast would put both in 0. Height is ignored, so a cell is a
    // column.
    const int x = static_cast<int>(std::floor(centre.x / kCellSize));
    const int z = static_cast<int>(std::floor(centre.z / kCellSize));
    // The current size is the index a new cell will get; for a known key it is ignored and the
    // stored index is returned.
    const auto [it, added] = cellIndex_.try_emplace(CellKey(x, z), static_cast<std::int32_t>(cells_.size()));
    if (added) {
        Cell cell;
        cell.min = cell.max = centre;
        cells_.push_back(std::move(cell));
    }
    return it->second;
}

void RenderCulling::Place(std::int32_t index)
{
    Entry& entry = entries_[static_cast<std::size_t>(index)];
    Measure(entry);
    // A large sphere would stretch its cell's box until the box rejects little. The isfinite test
    // also catches NaN, for which the size comparison is false.
    if (!entry.follows || entry.radius > kCellSize || !std::isfinite(entry.radius)) {
        entry.cell = -1;
        entry.inCell = static_cast<std::int32_t>(loose_.size());
        loose_.push_back(index);
        return;
    }
    entry.cell = CellFor(entry.centre);
    // Taken only after CellFor, which may grow cells_ and so move the cells in memory.
    Cell& cell = cells_[static_cast<std::size_t>(entry.cell)];
    const Vector3 reach(entry.radius, entry.radius, entry.radius);
    // An empty cell starts its box afresh, dropping the extent of members that have left;
    // otherwise the box only grows to hold the new sphere.
    if (cell.members.empty()) {
        cell.min = entry.centre - reach;
        cell.max = entry.centre + reach;
    } else {
        cell.min = Vector3::Min(cell.min, entry.centre - reach);
        cell.max = Vector3::Max(cell.max, entry.centre + reach);
    }
    entry.inCell = static_cast<std::int32_t>(cell.members.size());
    cell.members.push_back(index);
}

void RenderCulling::Unplace(std::int32_t index)
{
    Entry& entry = entries_[static_cast<std::size_t>(index)];
    std::vector<std::int32_t>& list = entry.cell >= 0 ? cells_[static_cast<std::size_t>(entry.cell)].members : loose_;
    if (entry.inCell >= 0 && static_cast<std::size_t>(entry.inCell) < list.size()) {
        const std::int32_t last = list.back();
        // The last index fills the gap and its entry learns the new position. If this entry is the
        // last, it writes to itself and is reset below.
        list[static_cast<std::size_t>(entry.inCell)] = last;
        entries_[static_cast<std::size_t>(last)].inCell = entry.inCell;
        list.pop_back();
    }
    if (entry.cell >= 0)
        cells_[static_cast<std::size_t>(entry.cell)].stale = true;
    entry.cell = -1;
    entry.inCell = -1;
}

void RenderCulling::RefitCell(Cell& cell)
{
    cell.stale = false;
    for (std::size_t i = 0; i < cell.members.size(); ++i) {
        const Entry& entry = entries_[static_cast<std::size_t>(cell.members[i])];
        const Vector3 reach(entry.radius, entry.radius, entry.radius);
        cell.min = i == 0 ? entry.centre - reach : Vector3::Min(cell.min, entry.centre - reach);
        cell.max = i == 0 ? entry.centre + reach : Vector3::Max(cell.max, entry.centre + reach);
    }
}

void RenderCulling::OnMoved(Transform& transform)
{
    SceneObject* object = transform.GetSceneObject();
    if (object == nullptr)
        return;
    object->GetComponents<Renderer>(scratch_);
    for (Renderer* renderer : scratch_) {
        // A batched mesh keeps its place, so only its layer is brought up to date.
        if (auto* mesh = dynamic_cast<MeshRenderer*>(renderer); mesh != nullptr && mesh->IsStaticBatched()) {
            mesh->RefreshBatchLayer();
            continue;
        }
        const int index = renderer->cullSlot.index;
        if (index >= 0 && index < static_cast<int>(entries_.size()) && entries_[static_cast<std::size_t>(index)].renderer == renderer) {
            Unplace(index);
            Place(index);
        }
    }
}

void RenderCulling::Refresh()
{
    // The cost follows the number of changed transforms, not the number of renderers.
    if (changes_.Changed().empty())
        return;
    changes_.Drain(moved_);
    for (Transform* transform : moved_)
        OnMoved(*transform);
}

void RenderCulling::CollectRenderers(const Frustum& frustum, std::uint32_t layerMask, std::vector<Renderer*>& out)
{
    // Layer 5 tests bit 5 of the mask; the & 31 keeps the shift within the 32 bits.
    const auto seen = [layerMask](std::uint8_t layer) { return (layerMask & (1u << (layer & 31u))) != 0; };
    for (Cell& cell : cells_) {
        if (cell.members.empty())
            continue;
        if (cell.stale)
            RefitCell(cell);
        const Frustum::Overlap overlap = frustum.TestBox(cell.min, cell.max);
        if (overlap == Frustum::Overlap::Outside)
            continue;
        for (const std::int32_t index : cell.members) {
            const Entry& entry = entries_[static_cast<std::size_t>(index)];
            if (!seen(entry.layer))
                continue;
            // A cell's box holds its members' whole spheres, so when the box is fully inside, the
            // test for each sphere can be skipped.
            if (overlap == Frustum::Overlap::Partly && !frustum.SeesSphere(entry.centre, entry.radius))
                continue;
            out.push_back(entry.renderer);
        }
    }
    // Renderers whose bounds change by themselves are measured now.
    for (const std::int32_t index : loose_) {
        Entry& entry = entries_[static_cast<std::size_t>(index)];
        Measure(entry);
        if (seen(entry.layer) && frustum.SeesSphere(entry.centre, entry.radius))
            out.push_back(entry.renderer);
    }
}

std::size_t RenderCulling::GridRendererCount() const
{
    // Each entry is either in one cell or in the loose list, so 10 entries with 3 loose leave 7 in
    // the grid.
    return entries_.size() - loose_.size();
}

} // namespace engine
