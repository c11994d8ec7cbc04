/*
 * Supplies the types that the asset tests read from and write to content files. Info and its
 * subclasses fill the polymorphic lists of Database, which also holds scalars, maths types, nested
 * lists and a link to another Database. Linker does the same for scenes and prefabs, with handles
 * to objects and components of its own tree. The counters in Info and Linker record hook calls for
 * the tests to check.
 */
#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace assettest {

// The values have gaps on purpose: RightToe is third in the list but has the value 220, so a
// position in the list cannot stand in for the value.
enum class Slot { Head = 0, Body = 20, RightToe = 220, BackPack = 250 };
ENGINE_ENUM(Slot, "AssetTest.Slot", {"Head", Slot::Head}, {"Body", Slot::Body}, {"RightToe", Slot::RightToe},
            {"BackPack", Slot::BackPack})

struct Upgrade {
    ENGINE_TYPE(Upgrade, void);

public:
    std::string statName;
    float modifier = 0.0f;
};

/// A sellable record; its subclasses make the polymorphic lists.
class Info : public engine::Asset {
    ENGINE_TYPE(Info, engine::Asset);

public:
    std::string name;
    int price = 0;
    std::string currency = "Currency/Money";
    int loadedHooks = 0;
    void Loaded() { ++loadedHooks; }
};

class WeaponInfo : public Info {
    ENGINE_TYPE(WeaponInfo, Info);

public:
    float damage = 0.0f;
    std::vector<Slot> slots;
    engine::AnimationCurve falloff;
};

class ClothesInfo : public Info {
    ENGINE_TYPE(ClothesInfo, Info);

public:
    Slot slot = Slot::Head;
    engine::Color tint{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<Upgrade> upgrades;
};

class AbstractInfo : public Info {
    ENGINE_TYPE(AbstractInfo, Info);

public:
    // Being pure virtual, this keeps the class from being created, which the tests need for the
    // "cannot be created" error.
    virtual void Use() = 0;
};

class Database : public engine::Asset {
    ENGINE_TYPE(Database, engine::Asset);

public:
    std::string title;
    bool flag = false;
    std::int64_t big = 0;
    std::uint8_t small = 0;
    double precise = 0.0;
    engine::Vector3 origin;
    engine::Quaternion facing;
    engine::Gradient gradient;
    std::vector<engine::AssetRef<Info>> entities;
    std::vector<std::unique_ptr<Info>> owned;
    engine::AssetRef<Database> next;
    std::vector<std::vector<int>> grid;
    int cache = 0; // transient
};

/// A component with references to objects and components of its own file.
class Linker : public engine::Component {
    ENGINE_COMPONENT(Linker, engine::Component)

public:
    engine::Handle<engine::SceneObject> other;
    engine::Handle<Linker> peer;
    engine::Handle<engine::Transform> anchor;
    std::vector<engine::Handle<engine::Transform>> points;
    float speed = 0.0f;
    Slot slot = Slot::Head;
    std::unique_ptr<Info> record;
    int created = 0;
    // Stays 0 on a prefab template and becomes 1 on an activated copy.
    void OnCreate() override { ++created; }
};

} // namespace assettest
