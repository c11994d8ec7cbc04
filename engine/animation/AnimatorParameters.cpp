/*
 * Keeps one animator's parameter values in a list sorted by hashed name, so a lookup is a binary
 * search. The setters and getters by id go through Lookup, which checks the kind and limits
 * warnings; the methods taking an index skip both and rely on an index from Find. Such an index
 * holds until the next Reset, which rebuilds the list.
 */
#include "engine/animation/AnimatorParameters.h"

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

#include <algorithm>

namespace engine {

namespace {

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

} // namespace

// Each byte is mixed in by xor, then multiply, wrapping at 32 bits. The cast to an unsigned byte
// keeps the result the same whether char is signed or not.
int AnimatorStringToHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

// Forgets earlier values and warnings. A declared hash of 0 means not computed yet, so the name is
// hashed here.
void AnimatorParameterSet::Reset(std::span<const AnimatorParameterDesc> declared) {
    entries_.clear();
    warnedMissing_.clear();
    entries_.reserve(declared.size());
    for (const AnimatorParameterDesc& desc : declared) {
        Entry entry;
        entry.id = desc.nameHash != 0 ? desc.nameHash : AnimatorStringToHash(desc.name);
        entry.name = desc.name;
        entry.type = desc.type;
        entry.number = desc.defaultFloat;
        entry.integer = desc.defaultInt;
        // A trigger starts lowered even if its description has defaultBool set.
        entry.flag = desc.type == AnimatorParameterType::Bool && desc.defaultBool;
        entries_.push_back(std::move(entry));
    }
    // Find needs this order. Being stable, the sort leaves the first declared of two equal ids in
    // front, and that is the one Find returns.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
}

int AnimatorParameterSet::Find(int id) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                     [](const Entry& e, int key) { return e.id < key; });
    if (it == entries_.end() || it->id != id) {
        return -1;
    }
    return static_cast<int>(it - entries_.begin());
}

// Missing ids are remembered in a list, kind mismatches by a flag on the entry, so a call repeated
// every frame logs once. The flag covers the entry as a whole: after one mismatch, a different
// wrong kind stays silent too.
const AnimatorParameterSet::Entry* AnimatorParameterSet::Lookup(int id, AnimatorParameterType type,
                                                                const char* operation) const {
    const int index = Find(id);
    if (index < 0) {
        if (std::find(warnedMissing_.begin(), warnedMissing_.end(), id) == warnedMissing_.end()) {
            warnedMissing_.push_back(id);
            Log::Warning(std::string("Animator: ") + operation + ": no parameter with id " + std::to_string(id));
        }
        return nullptr;
    }
    const Entry& entry = entries_[static_cast<std::size_t>(index)];
    if (entry.type != type) {
        if (!entry.warned) {
            entry.warned = true;
            Log::Warning(std::string("Animator: ") + operation + ": parameter '" + entry.name + "' is a " +
                         TypeName(entry.type) + ", not a " + TypeName(type));
        }
        return nullptr;
    }
    return &entry;
}

AnimatorParameterSet::Entry* AnimatorParameterSet::Lookup(int id, AnimatorParameterType type, const char* operation) {
    // Casting away const is sound because this overload runs on a non-const set.
    return const_cast<Entry*>(static_cast<const AnimatorParameterSet*>(this)->Lookup(id, type, operation));
}

bool AnimatorParameterSet::SetFloat(int id, float value) {
    Entry* entry = Lookup(id, AnimatorParameterType::Float, "SetFloat");
    if (entry == nullptr) {
        return false;
    }
    entry->number = value;
    // Drops the speed left from damping, so a later damped move starts from rest.
    entry->dampVelocity = 0.0f;
    return true;
}

// The damping speed stays in the entry between calls, so repeated calls continue one motion.
bool AnimatorParameterSet::SetFloatDamped(int id, float target, float dampTime, float deltaTime) {
    Entry* entry = Lookup(id, AnimatorParameterType::Float, "SetFloat");
    if (entry == nullptr) {
        return false;
    }
    // With no time to step, value and speed stay put; the result is still true because the
    // parameter exists.
    if (deltaTime <= 0.0f) {
        return true;
    }
    entry->number = Mathf::SmoothDamp(entry->number, target, entry->dampVelocity, dampTime, deltaTime);
    return true;
}

bool AnimatorParameterSet::SetInt(int id, int value) {
    Entry* entry = Lookup(id, AnimatorParameterType::Int, "SetInt");
    if (entry == nullptr) {
        return false;
    }
    entry->integer = value;
    return true;
}

bool AnimatorParameterSet::SetBool(int id, bool value) {
    Entry* entry = Lookup(id, AnimatorParameterType::Bool, "SetBool");
    if (entry == nullptr) {
        return false;
    }
    entry->flag = value;
    return true;
}

bool AnimatorParameterSet::SetTrigger(int id) {
    Entry* entry = Lookup(id, AnimatorParameterType::Trigger, "SetTrigger");
    if (entry == nullptr) {
        return false;
    }
    entry->flag = true;
    return true;
}

bool AnimatorParameterSet::ResetTrigger(int id) {
    Entry* entry = Lookup(id, AnimatorParameterType::Trigger, "ResetTrigger");
    if (entry == nullptr) {
        return false;
    }
    entry->flag = false;
    return true;
}

float AnimatorParameterSet::GetFloat(int id) const {
    const Entry* entry = Lookup(id, AnimatorParameterType::Float, "GetFloat");
    return entry != nullptr ? entry->number : 0.0f;
}

int AnimatorParameterSet::GetInt(int id) const {
    const Entry* entry = Lookup(id, AnimatorParameterType::Int, "GetInt");
    return entry != nullptr ? entry->integer : 0;
}

// Asking for a trigger here is a kind mismatch and gives false, even while it is raised.
bool AnimatorParameterSet::GetBool(int id) const {
    const Entry* entry = Lookup(id, AnimatorParameterType::Bool, "GetBool");
    return entry != nullptr && entry->flag;
}

// The index is not checked, so a -1 from Find must be ruled out first.
float AnimatorParameterSet::NumberAt(int index) const {
    const Entry& entry = entries_[static_cast<std::size_t>(index)];
    switch (entry.type) {
    case AnimatorParameterType::Float: return entry.number;
    case AnimatorParameterType::Int: return static_cast<float>(entry.integer);
    case AnimatorParameterType::Bool:
    case AnimatorParameterType::Trigger: return entry.flag ? 1.0f : 0.0f;
    }
    return 0.0f;
}

void AnimatorParameterSet::ConsumeTriggerAt(int index) {
    Entry& entry = entries_[static_cast<std::size_t>(index)];
    // Conditions can test bools as well; those must keep their value when a transition is taken.
    if (entry.type == AnimatorParameterType::Trigger) {
        entry.flag = false;
    }
}

} // namespace engine
