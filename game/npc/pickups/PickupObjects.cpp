/*
 * Registers the pickup kinds and their components with the engine's reflection, and carries a
 * thrown pickup from launch to landing. Launch ties the body to a manager and a pickup id,
 * OnTriggerEnter reports the landing point under that id, and Unlink cuts the tie so that the body
 * reports nothing more.
 */
#include "game/npc/pickups/PickupObjects.h"

#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/npc/IPickupManager.h"

namespace Pk = Zumbra::Velk::Mission::Pickups;

ENGINE_REFLECT(Pk::AmmoPickup, "Zumbra.Velk.Mission.Pickups.AmmoPickup") { ENGINE_FIELD(ammoName); }
ENGINE_REFLECT(Pk::CurrencyPickup, "Zumbra.Velk.Mission.Pickups.CurrencyPickup") { ENGINE_FIELD(currencyName); }
ENGINE_REFLECT(Pk::WeaponPickup, "Zumbra.Velk.Mission.Pickups.WeaponPickup") { ENGINE_FIELD(weaponName); }
ENGINE_REFLECT(Pk::QuestPickup, "Zumbra.Velk.Mission.Pickups.QuestPickup") { ENGINE_FIELD(titleKey); }
ENGINE_REFLECT(Pk::CollectionPickup, "Zumbra.Velk.Mission.Pickups.CollectionPickup") { ENGINE_FIELD(collectionName); }
ENGINE_REFLECT(Pk::PickupObject, "Zumbra.Velk.Mission.Pickups.PickupObject")
{
    ENGINE_FIELD(rotatePivot);
    ENGINE_FIELD(rotateSpeed);
}
ENGINE_REFLECT(Pk::PickupFlyOut, "Zumbra.Velk.Mission.Pickups.PickupFlyOut")
{
    ENGINE_FIELD(rBody);
    ENGINE_FIELD(groundLayerMask);
    ENGINE_FIELD(trailRenderer);
}
ENGINE_REFLECT(Pk::PickupSpawner, "Zumbra.Velk.Mission.Pickups.PickupSpawner")
{
    ENGINE_FIELD(PickupName);
    ENGINE_FIELD(RespawnTime);
    ENGINE_FIELD(Amount);
}
ENGINE_REFLECT(Pk::PickupSpawnerHelper, "Zumbra.Velk.Mission.Pickups.PickupSpawnerHelper") { ENGINE_FIELD(pickupSpawners); }

namespace Zumbra::Velk::Mission::Pickups {

engine::Transform* PickupObject::Pivot()
{
    engine::Transform* pivot = rotatePivot.Get();
    return pivot != nullptr ? pivot : GetTransform();
}

// Falls back to a Rigidbody on the same object when rBody is unset; with neither, the body is
// still linked but gets no velocity.
void PickupFlyOut::Launch(IPickupManager* pickupManager, int pickupID, const engine::Vector3& velocity,
                          engine::Collider* ignored)
{
    manager = pickupManager;
    id = pickupID;
    ignoredCollider = ignored;
    engine::Rigidbody* body = rBody.Get() != nullptr ? rBody.Get() : GetSceneObject()->GetComponent<engine::Rigidbody>();
    if (body != nullptr) {
        body->SetVelocity(velocity);
    }
}

// Clearing the trail keeps the streak of one throw from showing in the next if the body is used
// again.
void PickupFlyOut::Unlink()
{
    manager = nullptr;
    id = -1;
    ignoredCollider = nullptr;
    if (engine::TrailRenderer* trail = trailRenderer.Get()) {
        trail->Clear();
    }
}

// A landing needs a linked body and a solid collider on a ground layer. Triggers and the collider
// the pickup came out of are passed over, or it would land where it started.
void PickupFlyOut::OnTriggerEnter(engine::Collider& other)
{
    if (manager == nullptr || id < 0 || other.IsTrigger() || &other == ignoredCollider ||
        !engine::LayerMask::Contains(groundLayerMask, other.GetSceneObject()->Layer())) {
        return;
    }
    manager->FlyOutLanded(id, GetTransform()->Position());
}

} // namespace Zumbra::Velk::Mission::Pickups
