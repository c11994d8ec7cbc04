/*
 * Gives each object an id and a handle slot, and keeps the source-to-copy table that redirects
 * references in a copied tree. Construction claims a slot; release empties it, raises its
 * generation and queues the index for reuse, so old handles stop matching. The remap table is
 * appended to freely and sorted by the first lookup that needs it.
 */
#include "engine/core/EngineObject.h"

#include "engine/core/Handle.h"

#include <algorithm>
#include <functional>

namespace engine {

namespace {

int g_nextInstanceId = 1;
std::vector<std::uint32_t> g_freeSlots;

std::uint32_t AcquireSlot(EngineObject* object, std::uint32_t& generation)
{
    auto& slots = detail::g_handleSlots;
    if (slots.empty()) {
        slots.push_back(detail::HandleSlot{nullptr, 1});  // slot 0 is never handed out
    }
    std::uint32_t index = 0;
    // A reused slot keeps the generation raised at its release: a handle holding slot 5,
    // generation 1 does not match the next occupant at generation 2.
    if (!g_freeSlots.empty()) {
        index = g_freeSlots.back();
        g_freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.push_back(detail::HandleSlot{});
    }
    slots[index].object = object;
    generation = slots[index].generation;
    return index;
}

} // namespace

EngineObject::EngineObject() : instanceId_(g_nextInstanceId++) { slot_ = AcquireSlot(this, generation_); }

// Delegates instead of copying fields; a shared slot would be released twice.
EngineObject::EngineObject(const EngineObject&) : EngineObject() {}

EngineObject::~EngineObject() { ReleaseIdentity(); }

void EngineObject::ReleaseIdentity()
{
    // A repeated call stops here, so the slot is never queued twice.
    if (slot_ == 0) {
        return;
    }
    ++detail::g_componentChanges;
    auto& slots = detail::g_handleSlots;
    if (slot_ < slots.size()) {
        slots[slot_].object = nullptr;
        ++slots[slot_].generation;
        if (slots[slot_].generation == 0) {
            slots[slot_].generation = 1;  // never match a default (generation 0) handle
        }
        g_freeSlots.push_back(slot_);
    }
    slot_ = 0;
}

void ReferenceRemap::Add(const EngineObject* source, EngineObject* copy)
{
    if (source == nullptr) {
        return;
    }
    // Sources added in ascending address order keep the flag set and spare the sort. std::less
    // orders unrelated pointers, which plain < does not guarantee.
    if (!pairs_.empty() && std::less<const EngineObject*>{}(source, pairs_.back().first)) {
        sorted_ = false;
    }
    pairs_.emplace_back(source, copy);
}

EngineObject* ReferenceRemap::Find(const EngineObject* source) const
{
    if (source == nullptr || pairs_.empty()) {
        return nullptr;
    }
    if (!sorted_) {
        std::sort(pairs_.begin(), pairs_.end(),
                  [](const auto& a, const auto& b) { return std::less<const EngineObject*>{}(a.first, b.first); });
        sorted_ = true;
    }
    const auto it = std::lower_bound(pairs_.begin(), pairs_.end(), source,
                                     [](const auto& pair, const EngineObject* key) { return std::less<const EngineObject*>{}(pair.first, key); });
    return it != pairs_.end() && it->first == source ? it->second : nullptr;
}

void ReferenceRemap::Clear()
{
    pairs_.clear();
    sorted_ = true;
}

} // namespace engine
