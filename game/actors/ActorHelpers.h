#pragma once

// Small pieces the free-moving actors share: the stick's dead zone, the camera's look direction, the short
// ground ray under the feet and the hit feedback of a body in the air.

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/components/Camera.h"
#include "game/framework/data/Dialing.h"
#include "game/player/ICameraManager.h"
#include "game/player/IPlayerPresenter.h"
#include "game/services/presentation/VFXManager.h"
#include "game/services/sound/SoundManager.h"

#include <cmath>
#include <cstdint>

namespace Zumbra::Velk::Mission::PlayerActors::ActorHelpers {

/// Stick values below this magnitude count as none.
inline constexpr float InputDeadZone = 0.01f;

inline float DeadZone(float value) { return std::fabs(value) < InputDeadZone ? 0.0f : value; }

/// The vector on the horizontal plane.
inline engine::Vector3 Flat(const engine::Vector3& v) { return engine::Vector3(v.x, 0.0f, v.z); }

/// The game camera's forward; the main camera's until a camera manager runs, the body's without any camera.
inline engine::Vector3 CameraLookDirection(const Camera::ICameraManager* cameraManager, const Player::IPlayerPresenter* body)
{
    if (cameraManager != nullptr) {
        return cameraManager->GetGameCameraRotation() * engine::Vector3::Forward();
    }
    if (engine::Camera* camera = engine::Camera::Main()) {
        return camera->GetTransform()->Rotation() * engine::Vector3::Forward();
    }
    return body != nullptr ? body->GetTransform()->Forward() : engine::Vector3::Forward();
}

/// A ray from 0.1 above the position straight down over 0.5 meets a solid collider of the mask.
inline bool GroundUnder(const engine::Transform& body, std::uint32_t mask)
{
    engine::PhysicsWorld* world = engine::PhysicsWorld::For(body.GetSceneObject()->GetEngine());
    if (world == nullptr) {
        return false;
    }
    engine::QueryFilter filter;
    filter.layerMask = mask;
    filter.triggers = engine::QueryTriggerInteraction::Ignore;
    engine::RaycastHit hit;
    return world->Raycast({body.Position() + engine::Vector3::Up() * 0.1f, engine::Vector3(0.0f, -1.0f, 0.0f)}, 0.5f, &hit,
                          filter) &&
           hit.collider != nullptr && !hit.collider->IsTrigger();
}

/// Blood and the body sound of a melee or bullet hit; other hits show nothing.
inline void PlayBodyHit(UniversalDialing::DamageType damageType, const engine::Vector3& hitPos, const engine::Vector3& hitDir,
                        Global::VFX::SimpleDirectedVFXParameters& blood, Global::VFX::IVFXManager& vfx,
                        Global::Sound::ISoundManager& sound)
{
    const char* name = nullptr;
    if (damageType == UniversalDialing::DamageType::Blunt || damageType == UniversalDialing::DamageType::Slice) {
        name = "Hit/Melee/Body";
    } else if (damageType == UniversalDialing::DamageType::Bullet) {
        name = "Hit/Bullet/Body";
    }
    if (name == nullptr) {
        return;
    }
    sound.Play(name, hitPos, 1.0f);
    blood.Set(hitPos, hitDir * -1.0f);
    vfx.EmitEffect(blood);
}

} // namespace Zumbra::Velk::Mission::PlayerActors::ActorHelpers
