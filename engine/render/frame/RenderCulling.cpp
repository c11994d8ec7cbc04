/*
 * Keeps the renderers in a flat array of entries and finds those a frustum can see. An entry is
 * either linked into the list of a grid cell or held in loose_, and the renderer's cullSlot.index
 * points back at it. Changes go through Unplace and then Place, which measures the bounds afresh
 * and picks the home again. Refresh has to run before a collection for moved transforms to count.
 * Collecting tests a cell's box first and its members' spheres after, while loose entries are
 * tested singly.
 */
#include "engine/render/frame/RenderCulling.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/components/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

RenderCulling::RenderCulling()
{
    moved_.reserve(256);
    // A city of a few kilometres a side in 64 m cells: made once, before any renderer moves.
    cells_.reserve(1024);
    // The size must be a power of two, because size - 1 serves as the probe mask; GrowCellIndex
    // keeps this by doubling.
    cellIndex_.resize(2048);
}

RenderCulling::~RenderCulling()
{
    // Add ignores a renderer whose index is not negative, so the slots are reset to let the
    // renderers join another instance.
    for (const Entry& entry : entries_)
        entry.renderer->cullSlot.index = -1;
    for (StaticBatch* batch : batches_)
        batch->cullSlot.index = -1;
}

void RenderCulling::Measure(Entry& entry) const
{
    const Bounds bounds = entry.renderer->WorldBounds();
    entry.centre = bounds.center;
    // The sphere reaches the corners of the bounds: extents of (3, 4, 0) give a radius of 5.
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
    // The cast is made once here, so that CollectSkinned only compares a pointer for each loose
    // entry.
    entry.skinned = dynamic_cast<SkinnedMeshRenderer*>(&renderer);
    entries_.push_back(entry);
    if (entry.follows && renderer.GetTransform() != nullptr)
        changes_.Watch(*renderer.GetTransform());
    Place(renderer.cullSlot.index);
}

void RenderCulling::Remove(Renderer& renderer)
{
    const int index = renderer.cullSlot.index;
    // The index alone proves nothing, so the entry must also point back at this renderer; one that
    // is not registered here is left alone.
    if (index < 0 || index >= static_cast<int>(entries_.size()) || entries_[static_cast<std::size_t>(index)].renderer != &renderer)
        return;
    Unplace(index);
    // Uses the answer stored by Add, so that watching and unwatching stay paired, and reads it
    // before the swap below overwrites the entry.
    if (entries_[static_cast<std::size_t>(index)].follows && renderer.GetTransform() != nullptr)
        changes_.Unwatch(*renderer.GetTransform());
    // Swap-remove: the last entry takes the place, and its cell's list or loose_ learns its new index.
    const auto last = static_cast<std::int32_t>(entries_.size() - 1);
    if (index != last) {
        // Relinking comes after Unplace, which may have changed the last entry's own links, and
        // before the copy, so that the copy and its neighbours agree.
        Relink(last, index);
        Entry& moved = entries_[static_cast<std::size_t>(last)];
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
    for (const StaticBatch::Member& member : batch.Members())
        if (member.renderer != nullptr && member.renderer->GetTransform() != nullptr)
            changes_.Unwatch(*member.renderer->GetTransform());
    batches_[static_cast<std::size_t>(index)] = batches_.back();
    batches_[static_cast<std::size_t>(index)]->cullSlot.index = index;
    batches_.pop_back();
    // Has to follow the swap: when the batch is itself the last one, the line that updates the
    // moved batch writes its old index back.
    batch.cullSlot.index = -1;
}

namespace {

// Mixes the key before masking. x sits in the high 32 bits of the key, so without the shifts cells
// that differ only in x, such as (1, 0) and (2, 0), would all start at the same slot.
std::size_t SlotOf(std::int64_t key, std::size_t mask)
{
    auto h = static_cast<std::uint64_t>(key);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<std::size_t>(h) & mask;
}

} // namespace

// Doubles the table and inserts each used slot again, since the wider mask changes where a key
// starts. Keys are unique, so probing only looks for a free slot, and the cell numbers held by
// entries stay valid.
void RenderCulling::GrowCellIndex()
{
    std::vector<CellSlot> slots(cellIndex_.size() * 2);
    const std::size_t mask = slots.size() - 1;
    for (const CellSlot& slot : cellIndex_) {
        if (slot.cell < 0)
            continue;
        std::size_t at = SlotOf(slot.key, mask);
        while (slots[at].cell >= 0)
            at = (at + 1) & mask;
        slots[at] = slot;
    }
    cellIndex_.swap(slots);
}

// Finds the cell of a position by linear probing, or makes it. Cells are not erased when they
// empty, so a probe may stop at the first free slot.
std::int32_t RenderCulling::CellFor(const Vector3& centre)
{
    // floor rather than a plain cast keeps cells equally wide across zero: x = -10 gives cell -1,
    // where truncation would give 0 and merge it with its neighbour.
    const int x = static_cast<int>(std::floor(centre.x / kCellSize));
    const int z = static_cast<int>(std::floor(centre.z / kCellSize));
    const std::int64_t key = CellKey(x, z);
    // Keeps the table at most half full, so that a free slot ends every probe. With 2048 slots,
    // 1024 cells fit, and the next lookup after that doubles the table.
    if ((cells_.size() + 1) * 2 > cellIndex_.size())
        GrowCellIndex();
    const std::size_t mask = cellIndex_.size() - 1;
    std::size_t at = SlotOf(key, mask);
    while (cellIndex_[at].cell >= 0) {
        if (cellIndex_[at].key == key)
            return cellIndex_[at].cell;
        at = (at + 1) & mask;
    }
    cellIndex_[at] = CellSlot{key, static_cast<std::int32_t>(cells_.size())};
    Cell cell;
    cell.min = cell.max = centre;
    cells_.push_back(cell);
    return cellIndex_[at].cell;
}

// Points whatever refers to entry `from` at `to`, ahead of the entry being copied there: its place
// in loose_, or its list neighbours and the cell's head. The entry itself is not changed.
void RenderCulling::Relink(std::int32_t from, std::int32_t to)
{
    const Entry& entry = entries_[static_cast<std::size_t>(from)];
    if (!entry.placed)
        return;
    if (entry.cell < 0) {
        loose_[static_cast<std::size_t>(entry.inCell)] = to;
        return;
    }
    if (entry.inCell >= 0)
        entries_[static_cast<std::size_t>(entry.inCell)].next = to;
    else
        cells_[static_cast<std::size_t>(entry.cell)].first = to;
    if (entry.next >= 0)
        entries_[static_cast<std::size_t>(entry.next)].inCell = to;
}

// Measures an entry and links it into a cell or loose_. The entry must not be placed already,
// because its old links are overwritten without being undone.
void RenderCulling::Place(std::int32_t index)
{
    Entry& entry = entries_[static_cast<std::size_t>(index)];
    Measure(entry);
    entry.placed = true;
    entry.next = -1;
    // A radius of exactly 64 still goes in the grid. The finite test also catches NaN, which
    // passes the size comparison and would spoil the cell's box.
    if (!entry.follows || entry.radius > kCellSize || !std::isfinite(entry.radius)) {
        entry.cell = -1;
        entry.inCell = static_cast<std::int32_t>(loose_.size());
        loose_.push_back(index);
        return;
    }
    const std::int32_t cellIndex = CellFor(entry.centre);
    Entry& placed = entries_[static_cast<std::size_t>(index)];
    placed.cell = cellIndex;
    // Taken only after CellFor, which may grow cells_ and move its elements.
    Cell& cell = cells_[static_cast<std::size_t>(cellIndex)];
    const Vector3 reach(placed.radius, placed.radius, placed.radius);
    // An emptied cell still has its old box, so the first member replaces it instead of extending
    // it.
    if (cell.count == 0) {
        cell.min = placed.centre - reach;
        cell.max = placed.centre + reach;
    } else {
        cell.min = Vector3::Min(cell.min, placed.centre - reach);
        cell.max = Vector3::Max(cell.max, placed.centre + reach);
    }
    // New members go in at the head, which takes constant time however long the list is.
    placed.inCell = -1;
    placed.next = cell.first;
    if (cell.first >= 0)
        entries_[static_cast<std::size_t>(cell.first)].inCell = index;
    cell.first = index;
    ++cell.count;
}

// Unlinks an entry and clears its links. In loose_ the last index fills the gap, and the entry it
// names learns its new position.
void RenderCulling::Unplace(std::int32_t index)
{
    Entry& entry = entries_[static_cast<std::size_t>(index)];
    if (entry.placed && entry.cell >= 0) {
        Cell& cell = cells_[static_cast<std::size_t>(entry.cell)];
        if (entry.inCell >= 0)
            entries_[static_cast<std::size_t>(entry.inCell)].next = entry.next;
        else
            cell.first = entry.next;
        if (entry.next >= 0)
            entries_[static_cast<std::size_t>(entry.next)].inCell = entry.inCell;
        --cell.count;
        // The box is still large enough for the remaining members, so the refit waits until a
        // collection needs it; many departures then cost one walk.
        cell.stale = true;
    } else if (entry.placed && entry.inCell >= 0 && static_cast<std::size_t>(entry.inCell) < loose_.size()) {
        const std::int32_t last = loose_.back();
        loose_[static_cast<std::size_t>(entry.inCell)] = last;
        entries_[static_cast<std::size_t>(last)].inCell = entry.inCell;
        loose_.pop_back();
    }
    entry.placed = false;
    entry.cell = -1;
    entry.inCell = -1;
    entry.next = -1;
}

void RenderCulling::RefitCell(Cell& cell)
{
    cell.stale = false;
    bool first = true;
    for (std::int32_t index = cell.first; index >= 0; index = entries_[static_cast<std::size_t>(index)].next) {
        const Entry& entry = entries_[static_cast<std::size_t>(index)];
        const Vector3 reach(entry.radius, entry.radius, entry.radius);
        cell.min = first ? entry.centre - reach : Vector3::Min(cell.min, entry.centre - reach);
        cell.max = first ? entry.centre + reach : Vector3::Max(cell.max, entry.centre + reach);
        first = false;
    }
}

void RenderCulling::OnMoved(Transform& transform)
{
    SceneObject* object = transform.GetSceneObject();
    if (object == nullptr)
        return;
    object->GetComponents<Renderer>(scratch_);
    for (Renderer* renderer : scratch_) {
        // Batched members are drawn by their StaticBatch and not from the grid, so only their
        // layer needs refreshing.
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
    if (changes_.Changed().empty())
        return;
    changes_.Drain(moved_);
    for (Transform* transform : moved_)
        OnMoved(*transform);
}

void RenderCulling::CollectRenderers(const Frustum& frustum, std::uint32_t layerMask, std::vector<Renderer*>& out)
{
    // Masking with 31 keeps the shift within the 32 bits of the mask.
    const auto seen = [layerMask](std::uint8_t layer) { return (layerMask & (1u << (layer & 31u))) != 0; };
    for (Cell& cell : cells_) {
        if (cell.count == 0)
            continue;
        // Refitting before the box test keeps space that departed members left behind from making
        // the cell look visible.
        if (cell.stale)
            RefitCell(cell);
        std::uint32_t crossed = 0;
        if (frustum.TestBox(cell.min, cell.max, crossed) == Frustum::Overlap::Outside)
            continue;
        // The members' spheres lie inside the cell's box: only the planes the box crosses can leave one out.
        for (std::int32_t index = cell.first; index >= 0; index = entries_[static_cast<std::size_t>(index)].next) {
            const Entry& entry = entries_[static_cast<std::size_t>(index)];
            if (!seen(entry.layer))
                continue;
            // With no plane crossed the whole box is inside, so its members need no sphere test.
            if (crossed != 0 && !frustum.SeesSphere(entry.centre, entry.radius, crossed))
                continue;
            out.push_back(entry.renderer);
        }
    }
    // Renderers whose bounds change by themselves are measured now, unless the skinning's look kept the measure.
    for (const std::int32_t index : loose_) {
        Entry& entry = entries_[static_cast<std::size_t>(index)];
        // A kept measure is used only if no skinning call of this epoch saw the body. If one view
        // sees it and another does not, both epochs match and it is measured again.
        if (entry.keptEpoch != measureEpoch_ || entry.seenEpoch == measureEpoch_)
            Measure(entry);
        if (seen(entry.layer) && frustum.SeesSphere(entry.centre, entry.radius))
            out.push_back(entry.renderer);
    }
}

void RenderCulling::CollectSkinned(const Frustum& frustum, std::uint32_t layerMask,
                                   std::vector<SkinnedMeshRenderer*>& out)
{
    for (const std::int32_t index : loose_) {
        Entry& entry = entries_[static_cast<std::size_t>(index)];
        if (entry.skinned == nullptr)
            continue;
        if (entry.keptEpoch != measureEpoch_ || entry.seenEpoch == measureEpoch_)
            Measure(entry);
        if ((layerMask & (1u << (entry.layer & 31u))) != 0 && frustum.SeesSphere(entry.centre, entry.radius)) {
            entry.seenEpoch = measureEpoch_;
            out.push_back(entry.skinned);
        } else {
            entry.keptEpoch = measureEpoch_;
        }
    }
}

std::size_t RenderCulling::GridRendererCount() const
{
    // Each registered entry is placed between calls, so those not in loose_ are in the grid.
    return entries_.size() - loose_.size();
}

} // namespace engine
