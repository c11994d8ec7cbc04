#pragma once

// The small look-ups the AI car and helicopter managers answer alike over containers of their own (each holds a
// vehicle record as Status and a pooled body as Presenter): the pose, a distance, the crew's ids, the get-in test,
// clearing an area, the body's rigid body and the damage effect.

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/npc/core/NPCRecords.h"
#include "game/player/IPlayerManager.h"
#include "game/player/models/ModelHelper.h"
#include "game/services/presentation/VFXManager.h"
#include "game/vehicles/IVehicleManager.h"
#include "game/vehicles/helpers/VehicleUtils.h"

#include <limits>
#include <vector>

namespace Zumbra::Velk::Mission::World::VehicleOwner {

/// The pose of a held vehicle and true; zero, identity and false for none.
template <class Container>
bool PoseOf(const Container* held, engine::Vector3& pos, engine::Quaternion& rot)
{
    if (held == nullptr) {
        pos = engine::Vector3::Zero();
        rot = engine::Quaternion::Identity();
        return false;
    }
    pos = held->Presenter->GetPosition();
    rot = held->Presenter->GetRotation();
    return true;
}

/// The distance from pos to a held vehicle and true; the largest float and false for none.
template <class Container>
bool DistanceOf(const Container* held, const engine::Vector3& pos, float& distance)
{
    if (held == nullptr) {
        distance = std::numeric_limits<float>::max();
        return false;
    }
    distance = engine::Vector3::Distance(pos, held->Presenter->GetPosition());
    return true;
}

/// The ids of a held vehicle's crew records in seat order (a new list each call); true when there are any.
template <class Container>
bool CrewIdsOf(const Container* held, std::vector<int>& ids)
{
    ids = std::vector<int>();
    if (held != nullptr) {
        for (const auto& npc : held->Status->NpcStatus) {
            if (npc != nullptr) {
                ids.push_back(npc->NPCID);
            }
        }
    }
    return !ids.empty();
}

/// Whether the player's body stands so that it may get into a held vehicle (no balloon, up axes in range).
template <class Container>
bool PlayerMayGetIn(const Container* held, const Player::IPlayerManager* playerManager)
{
    if (held == nullptr || playerManager == nullptr || playerManager->GetCurrentPlayerPresenter() == nullptr) {
        return false;
    }
    return Vehicle::VehicleUtils::PossibleGetInInteract(*held->Presenter, *playerManager->GetCurrentPlayerPresenter(),
                                                       *held->Status);
}

/// Takes a held vehicle out of the sphere: released by its owner when removable, else set down on the rim.
template <class Container>
void ClearArea(Container* held, const engine::Vector3& worldPos, float radius, Vehicle::IVehicleManager& owner)
{
    if (held != nullptr) {
        Vehicle::VehicleUtils::ClearAreaFromVehicle(worldPos, radius, *held->Status, *held->Presenter, owner);
    }
}

/// The rigid body of a body that has one; nullptr otherwise.
template <class Presenter>
engine::Rigidbody* RigidBodyOf(Presenter* presenter)
{
    auto* withBody = dynamic_cast<Mission::Common::IRigidBody*>(presenter);
    return withBody != nullptr ? withBody->GetRigidBody() : nullptr;
}

/// Shows the smoke or fire that the vehicle's health calls for at its body's damage point.
template <class Container>
void RefreshDamageEffect(Container& held, Global::VFX::IVFXManager* vfxManager)
{
    if (vfxManager != nullptr && held.Presenter != nullptr) {
        Vehicle::VehicleUtils::ProcessDamageEffect(*held.Status, held.DamageVFXParameters, *vfxManager,
                                                   held.Presenter->GetDamageParticlePoint());
    }
}

} // namespace Zumbra::Velk::Mission::World::VehicleOwner
