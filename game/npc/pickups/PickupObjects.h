#pragma once

// The pickups' configuration kinds and the scene components they live in: the lying model, the thrown body,
// the location's spawners and their list.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/LineRenderer.h"
#include "game/framework/data/Databases.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Collider;
class Rigidbody;
class Sprite;
class TrailRenderer;
class Transform;
} // namespace engine

namespace Zumbra::Velk::Mission::Pickups {

class IPickupManager;

/// Ammunition of an item id, by the pickup's amount.
class AmmoPickup final : public Velk::Common::Database::PickupInfo {
    ENGINE_TYPE(AmmoPickup, Velk::Common::Database::PickupInfo)
public:
    std::string ammoName;
};

/// A currency, by the pickup's amount.
class CurrencyPickup final : public Velk::Common::Database::PickupInfo {
    ENGINE_TYPE(CurrencyPickup, Velk::Common::Database::PickupInfo)
public:
    std::string currencyName;
};

/// One weapon, whatever the amount.
class WeaponPickup final : public Velk::Common::Database::PickupInfo {
    ENGINE_TYPE(WeaponPickup, Velk::Common::Database::PickupInfo)
public:
    std::string weaponName;
};

/// An item the running quest asks for.
class QuestPickup final : public Velk::Common::Database::PickupInfo {
    ENGINE_TYPE(QuestPickup, Velk::Common::Database::PickupInfo)
public:
    std::shared_ptr<const engine::Sprite> icon;
    std::string titleKey;
};

/// A piece of a collection; the collection acts in its callback.
class CollectionPickup final : public Velk::Common::Database::PickupInfo {
    ENGINE_TYPE(CollectionPickup, Velk::Common::Database::PickupInfo)
public:
    std::string collectionName;
};

/// The model of a lying pickup: it spins about its pivot.
class PickupObject final : public engine::Component {
    ENGINE_COMPONENT(PickupObject, engine::Component)
public:
    /// The transform that spins (the object's own when unset).
    engine::Handle<engine::Transform> rotatePivot;
    /// Degrees per second.
    float rotateSpeed = 20.0f;
    engine::Transform* Pivot();
};

/// The thrown body of a pickup until it lands.
class PickupFlyOut final : public engine::Component, public engine::ITriggerHandler {
    ENGINE_COMPONENT(PickupFlyOut, engine::Component)
public:
    engine::Handle<engine::Rigidbody> rBody;
    std::uint32_t groundLayerMask = 1u;
    engine::Handle<engine::TrailRenderer> trailRenderer;

    /// Links the body to its pickup, throws it and keeps it off the collider it came out of.
    void Launch(IPickupManager* manager, int pickupID, const engine::Vector3& velocity, engine::Collider* ignored);
    /// Forgets the pickup (id -1) and clears the trail.
    void Unlink();
    int PickupID() const { return id; }
    void OnTriggerEnter(engine::Collider& other) override;

private:
    IPickupManager* manager = nullptr;
    int id = -1;
    engine::Collider* ignoredCollider = nullptr;
};

/// A pickup placed in the location; it comes back after its respawn time.
class PickupSpawner final : public engine::Component {
    ENGINE_COMPONENT(PickupSpawner, engine::Component)
public:
    std::string PickupName;
    float RespawnTime = 30.0f;
    int Amount = 10;
};

/// The location's list of spawners.
class PickupSpawnerHelper final : public engine::Component {
    ENGINE_COMPONENT(PickupSpawnerHelper, engine::Component)
public:
    std::vector<engine::Handle<PickupSpawner>> pickupSpawners;
};

} // namespace Zumbra::Velk::Mission::Pickups
