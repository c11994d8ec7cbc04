#pragma once

// Layers: 32 numbered groups of scene objects that physics pairs, queries and cameras filter by.
// The names come from one table in content (Layers.asset.json at the content root, installed when
// the content is mounted); code and content name layers and masks by name, and a field of type
// Layer or LayerMask is written in files as a name (or a list of names) as well as a number.
//
// The game's table (content/Layers.asset.json) and the masks its systems use:
//
//   0 Default        anything not placed elsewhere
//   1 Ground         roads, sidewalks, squares, grass, paths, piers, sea bed: what one stands and drives on
//   2 Buildings      buildings, roofs, trees, port structures: fixed obstacles that also shield
//   3 Water          water surfaces and volumes
//   4 IgnoreRaycast  outside every query mask by default; explosions park the colliders they ignore here
//   5 UI             canvases and their elements
//   6 Player         the player's bodies, colliders and ragdoll bones
//   7 PlayerSensor   the player's collision sensor triggers
//   8 CameraDummy    the camera collision dummy (a trigger that touches world geometry only)
//   9 Vehicle        vehicle bodies: the player's, traffic, special vehicles, wrecks
//  10 Trigger        gameplay trigger zones (jump pads, toxic zones, quest and start zones)
//  11 Projectile     bullets fired as bodies, rockets, grenades
//  12 Prop           pseudo-dynamic props (benches, lamps, hydrants, boxes)
//  13 Pickup         pickups and thrown loot with their landing triggers
//  14 NPCSensor      smart NPCs' collision sensor triggers
//  15 NPC            NPC models and ragdolls (the NPC layer the NPC database fixes)
//  16 Map            the full-screen map's plane, model and marks (drawn by the map camera only)
//  17 Preview        the shop's model preview (drawn by the preview camera only)
//
// The collision matrix (content/Physics.asset.json): sensors, the camera dummy and trigger zones touch
// neither each other nor what they must not report; render-only layers (UI, Map, Preview) touch
// nothing; projectiles pass through each other.
//
// Masks the systems use (names as in the table):
//   shooting (player)        Default Ground Buildings Water Vehicle Prop NPC
//   shooting (NPC)           Default Ground Buildings Water Vehicle Prop NPC Player
//   focus                    Default Ground Buildings Vehicle Prop NPC Pickup
//   grounded / ground        Default Ground Buildings Vehicle Prop
//   wheel casts              Default Ground Buildings Prop
//   camera obstacles         Default Ground Buildings Prop
//   explosion reach          Default Player Vehicle Prop NPC Pickup
//   explosion shielding      Ground Buildings
//   spawn checks             Default Buildings Player Vehicle Prop NPC   (never Ground: spots stand on it)
//   traffic sensors          Default Player Vehicle Prop NPC
//   obstacles (walkers, car exits, avoidance)   Default Buildings Player Vehicle Prop NPC
//   battlefields, area cleaning                 Player Vehicle NPC Prop
//   teleport, ledges         Default Ground Buildings

#include "engine/core/TypeRegistry.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace engine {


/// A set of layers as 32 bits; converts to and from the raw bits.
struct LayerMask {
    static constexpr int kLayerCount = 32;
    static constexpr uint32_t kEverything = 0xFFFFFFFFu;
    static constexpr uint32_t kNothing = 0u;
    /// The layer that queries leave out unless a mask names it.
    static constexpr int kIgnoreRaycastLayer = 4;
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(uint32_t bits) : value(bits) {}  // NOLINT: masks are bits
    constexpr operator uint32_t() const { return value; }  // NOLINT

    /// The bit of a layer; the layer is taken modulo 32.
    static constexpr uint32_t Bit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }
    /// True when the mask holds the layer (layer taken modulo 32).
    static constexpr bool Contains(uint32_t mask, int layer) { return (mask & Bit(layer)) != 0; }

    /// The layer of a name in the installed table; -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    /// The name of a layer; empty for an unnamed layer or a number outside 0..31.
    static std::string_view LayerToName(int layer);
    /// The mask of the named layers; unknown names are logged and left out.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static uint32_t GetMask(std::span<const std::string> names);
};

/// One layer number, for fields that pick a layer.
struct Layer {
    int value = 0;

    constexpr Layer() = default;
    constexpr Layer(int layer) : value(layer) {}  // NOLINT: a layer is its number
    constexpr operator int() const { return value; }  // NOLINT
};

/// The process's layer names. The engine alone knows "Default" (0) and "IgnoreRaycast" (4); the
/// content's table replaces them all when it is installed.
class LayerTable {
public:
    using Names = std::array<std::string, LayerMask::kLayerCount>;

    /// Content-relative path of the table a content folder carries.
    static constexpr const char* kContentPath = "Layers.asset.json";

    /// Replaces the names; false (and nothing changed) with *error set when a name repeats, is
    /// not a plain word (letters, digits, '_', '-', ' ') or is longer than 64 characters.
    static bool Install(const Names& names, std::string* error = nullptr);
    /// True once a table was installed (the engine's own two names do not count).
    static bool Installed();
    /// Back to the engine's own names (tests).
    static void Reset();
    /// The current names, unnamed layers empty.
    static const Names& Current();

    /// Names of layers as an enumeration (value = layer number) and of bits (value = 1 << layer),
    /// for the loaders of Layer and LayerMask fields.
    static const EnumInfo& LayerNames();
    static const EnumInfo& MaskNames();
};

/// Puts back, when it ends, the layer names that were in place when it began (tests that install
/// their own table, or none).
class ScopedLayerTable {
public:
    ScopedLayerTable() : names_(LayerTable::Current()), installed_(LayerTable::Installed()) {}
    ~ScopedLayerTable()
    {
        if (installed_) LayerTable::Install(names_);
        else LayerTable::Reset();
    }
    ScopedLayerTable(const ScopedLayerTable&) = delete;
    ScopedLayerTable& operator=(const ScopedLayerTable&) = delete;

private:
    LayerTable::Names names_;
    bool installed_ = false;
};

/// A layer field reads a name or a number.
template <> struct ValueTraits<Layer> {
    static ValueType Make()
    {
        ValueType v = reflection_detail::Basic<Layer>(ValueKind::Enum);
        v.cppName = "engine::Layer";
        v.getInt = [](const void* p) { return static_cast<std::int64_t>(static_cast<const Layer*>(p)->value); };
        v.setInt = [](void* p, std::int64_t i) { static_cast<Layer*>(p)->value = static_cast<int>(i); };
        v.minInt = 0;
        v.maxInt = LayerMask::kLayerCount - 1;
        v.enumInfo = []() -> const EnumInfo* { return &LayerTable::LayerNames(); };
        return v;
    }
};

/// A mask field reads a list of layer names, one name, or the bits as a number.
template <> struct ValueTraits<LayerMask> {
    static ValueType Make()
    {
        ValueType v = reflection_detail::Basic<LayerMask>(ValueKind::Enum);
        v.cppName = "engine::LayerMask";
        v.getInt = [](const void* p) { return static_cast<std::int64_t>(static_cast<const LayerMask*>(p)->value); };
        v.setInt = [](void* p, std::int64_t i) { static_cast<LayerMask*>(p)->value = static_cast<uint32_t>(i); };
        v.minInt = -1; // -1 is everything
        v.maxInt = LayerMask::kEverything;
        v.enumInfo = []() -> const EnumInfo* { return &LayerTable::MaskNames(); };
        v.flags = true;
        return v;
    }
};

} // namespace engine
