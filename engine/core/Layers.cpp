/*
 * Holds the process-wide layer names and answers lookups between names, numbers and masks. One
 * state object keeps the names together with two enumerations derived from them, and both
 * installing a table and resetting it rebuild these. Lookups scan the 32 names directly, while
 * loaders read the enumerations.
 */
#include "engine/core/Layers.h"

#include "engine/core/Log.h"

#include <vector>

namespace engine {

namespace {

struct LayerState {
    LayerTable::Names names;
    bool installed = false;
    EnumInfo layers{"engine.Layer", {}};
    EnumInfo masks{"engine.LayerMask", {}};

    LayerState() { Defaults(); }

    void Defaults()
    {
        // Clears every name first so that nothing from an installed table survives, and rebuilds
        // last, once the names are final.
        names = {};
        names[0] = "Default";
        names[LayerMask::kIgnoreRaycastLayer] = "IgnoreRaycast";
        installed = false;
        Rebuild();
    }

    // The enumerations point into `names`, which only changes together with them.
    void Rebuild()
    {
        std::vector<EnumEntry> layerEntries;
        std::vector<EnumEntry> maskEntries;
        for (int i = 0; i < LayerMask::kLayerCount; ++i) {
            if (names[i].empty()) continue;
            layerEntries.push_back({names[i], i});
            // Layer 4 is entered as 4 in the layer list and as 16 in the mask list. The bit is
            // unsigned before it is widened, so layer 31 gives 2147483648 and not a negative
            // value.
            maskEntries.push_back({names[i], static_cast<std::int64_t>(LayerMask::Bit(i))});
        }
        layers = EnumInfo("engine.Layer", std::move(layerEntries));
        masks = EnumInfo("engine.LayerMask", std::move(maskEntries));
    }
};

// Created on first call, so code running during static initialisation can already use the names.
LayerState& State()
{
    static LayerState state;
    return state;
}

bool PlainName(std::string_view name)
{
    // The empty test must come first, since front() and back() need at least one character.
    if (name.empty() || name.size() > 64 || name.front() == ' ' || name.back() == ' ') return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == ' ';
        if (!ok) return false;
    }
    return true;
}

} // namespace

int LayerMask::NameToLayer(std::string_view name)
{
    const LayerTable::Names& names = State().names;
    for (int i = 0; i < kLayerCount; ++i) {
        // Skipping unnamed layers keeps an empty search name from matching one of them; it gives
        // -1.
        if (!names[i].empty() && names[i] == name) return i;
    }
    return -1;
}

std::string_view LayerMask::LayerToName(int layer)
{
    if (layer < 0 || layer >= kLayerCount) return {};
    // The view points into the table's own string, so it must not be kept across an Install or
    // Reset.
    return State().names[layer];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names)
{
    uint32_t mask = 0;
    for (const std::string_view name : names) {
        const int layer = NameToLayer(name);
        // An unknown name adds no bits, so a list of nothing but unknown names gives mask 0.
        if (layer < 0) {
            Log::Error("LayerMask::GetMask: no layer is named '" + std::string(name) + "'");
            continue;
        }
        mask |= Bit(layer);
    }
    return mask;
}

uint32_t LayerMask::GetMask(std::span<const std::string> names)
{
    uint32_t mask = 0;
    for (const std::string& name : names) mask |= GetMask({std::string_view(name)});
    return mask;
}

bool LayerTable::Install(const Names& names, std::string* error)
{
    // Every name is checked before the state is touched, which is why a failed install changes
    // nothing.
    for (int i = 0; i < LayerMask::kLayerCount; ++i) {
        if (names[i].empty()) continue;
        std::string fault;
        if (!PlainName(names[i])) {
            fault = "layer " + std::to_string(i) + ": '" + names[i] +
                    "' is not a layer name (letters, digits, '_', '-' and inner spaces, at most 64)";
        }
        // Comparing with lower layers alone still covers each pair once.
        for (int j = 0; j < i && fault.empty(); ++j) {
            if (names[j] == names[i]) {
                fault = "layers " + std::to_string(j) + " and " + std::to_string(i) + " are both named '" + names[i] + "'";
            }
        }
        if (!fault.empty()) {
            if (error != nullptr) *error = fault;
            return false;
        }
    }
    LayerState& state = State();
    state.names = names;
    state.installed = true;
    // Must follow the assignment, because the entries refer to the strings in state.names.
    state.Rebuild();
    return true;
}

bool LayerTable::Installed() { return State().installed; }

void LayerTable::Reset() { State().Defaults(); }

const LayerTable::Names& LayerTable::Current() { return State().names; }

const EnumInfo& LayerTable::LayerNames() { return State().layers; }

const EnumInfo& LayerTable::MaskNames() { return State().masks; }

} // namespace engine
