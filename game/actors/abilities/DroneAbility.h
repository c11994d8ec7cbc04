/*
 * Splits the companion drone into a body component that plays the shot and flip animations, a
 * parameter set with the tuning, and a controller that ties them together. The controller is set
 * up once through Init and then driven by the manager's calls, its fixed step going straight to
 * Flight. The firing input has its own handler, OnShootInput, and does not come through the
 * ability's button. State between calls lives in flags such as inited, appearing, disappearing and
 * shooting, which the getters expose.
 */
#pragma once

// The companion drone: while the player's actor is one of the ability's actors it flies beside him, changes
// its place and flips now and then, and fires its own weapon at the crosshair while the fire button is held.

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/actors/abilities/IAbility.h"
#include "game/framework/events/EventCore.h"
#include "game/npc/core/NPCRecords.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
class Transform;
} // namespace engine
namespace Zumbra::Velk::Common::Database {
// The controller holds these services only as raw pointers, so forward declarations are enough.
// The weapon record is held by value, which is why its header has to be included in full.
class IDatabaseManager;
}
namespace Zumbra::Velk::Common::Input {
class IInputManager;
}
namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}
namespace Zumbra::Velk::Mission::Camera {
class ICameraManager;
}
namespace Zumbra::Velk::Mission::NPC {
class INPCShootManager;
}
namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
}

namespace Zumbra::Velk::Mission::Abilities {

/// The drone's body: its muzzle and its animator.
class DronePresenter final : public engine::Component {
    ENGINE_COMPONENT(DronePresenter, engine::Component)

public:
    // These strings name states and a parameter in the drone's animator, so renaming one means
    // changing the animator asset along with it.
    static constexpr const char* ShootAnimationStateName = "shoot";
    static constexpr const char* FlipAnimationStateName = "flip";
    static constexpr const char* ShootRateAnimationParametrName = "shootRate";

    DronePresenter() = default;
    // Copies the two handles as they are, so straight after construction the copy refers to the
    // same muzzle and animator as its source. Declaring this constructor suppresses the implicit
    // default one, hence the explicit default above.
    DronePresenter(const DronePresenter& other) : engine::Component(other), muzzle(other.muzzle), animator(other.animator)
    {
    }

    engine::Handle<engine::Transform> muzzle;
    engine::Handle<engine::Animator> animator;

    /// Speeds the shot animation up when the weapon fires faster than it plays.
    void SetShootAnimationSpeed(float fireRate, float shootAnimationLength);
    void ShootAnim();
    void Flip();
    void Init(float fireRate, float shootAnimationLength) { SetShootAnimationSpeed(fireRate, shootAnimationLength); }
    engine::Transform* GetMuzzle() const { return muzzle.Get(); }
};

// Inside this class the name DronePresenter means the prefab field, which hides the component
// class of the same name. FollowOffsets has no default entries and starts empty.
class DroneAbilityParametrs final : public BaseAbilityParametrs {
    ENGINE_TYPE(DroneAbilityParametrs, BaseAbilityParametrs)

public:
    std::string WeaponName = "Weapon/Vehicle/AbramsMiniGun";
    /// The drone's body; its root carries a DronePresenter.
    engine::AssetRef<engine::Prefab> DronePresenter;
    /// Offsets beside the player in his axes (right, up, forward).
    std::vector<engine::Vector3> FollowOffsets;
    /// Offset in the camera's axes while leaving.
    engine::Vector3 CameraOffset;
    float MoveSpeed = 3.0f;
    float RotateSpeed = 3.0f;
    float ChangePositionPeriod = 5.0f;
    float FlipPeriod = 10.0f;
    float AppearanceDelay = 0.5f;
    float DisappearanceDelay = 1.0f;
    // In seconds, like the other times here. At 0.2 a shot animation fits five times into a second
    // (1 / 0.2), so a weapon firing faster than that needs it sped up.
    float ShootAnimationLength = 0.2f;
    float ShootStateTime = 1.0f;
};

class DroneAbilityController final : public IAbility {
    ENGINE_TYPE(DroneAbilityController, void)

public:
    static constexpr float ShootDistance = 100.0f;
    static constexpr float FollowRefreshPeriod = 0.01f;

    DroneAbilityController() = default;
    ~DroneAbilityController() override;

    void Init(Corvane::Core::CorvaneContext* context, BaseAbilityParametrs* abilityParametrs,
              Global::Sound::ISoundManager* soundManager) override;
    void Activate() override;
    void Deactivate(bool completely) override;
    void ProcessUpdate() override;
    void ProcessFixedUpdate() override { Flight(); }
    void InactiveUpdate() override;
    void InactiveFixedUpdate() override;
    // The drone has no button of its own: this keeps it hidden, and SetInput drops whatever value
    // the button channel sends.
    bool IsCanUseAbility() override { return false; }
    void SetInput(float) override {}

    DronePresenter* Drone() const { return drone.Get(); }
    bool IsOut() const { return inited; }
    bool IsAppearing() const { return appearing; }
    bool IsDisappearing() const { return disappearing; }
    bool IsShooting() const { return shooting; }
    bool IsShootSubscribed() const { return shootSubscribed; }
    // Returns a reference into the controller, as Weapon does. It shows later changes and must not
    // be kept beyond the controller's life.
    const engine::Vector3& FollowOffset() const { return followOffset; }
    const NPC::NPCWeaponConfig& Weapon() const { return weapon; }

private:
    void OnShootInput(const float& value);
    void Subscribe(bool on);
    float Scatter(float period) const;
    void Appear();
    void ChooseFollowTarget();
    bool MayFire() const;
    void Fire();
    void Flight();
    void Remove();
    engine::Vector3 FollowedPosition() const;
    engine::Quaternion FollowedRotation() const;

    // Null until Init, like the service pointers below, so nothing that needs the parameters may
    // run before it.
    DroneAbilityParametrs* parametrs = nullptr;
    bool inited = false;
    bool appearing = false;
    bool disappearing = false;
    bool followPlayer = false;
    bool shooting = false;
    bool shootInput = false;
    bool shootSubscribed = false;
    float appearanceTimer = 0.0f;
    float disappearanceTimer = 0.0f;
    float changePositionTimer = 0.0f;
    float flipTimer = 0.0f;
    float shootStateTimer = 0.0f;
    engine::Vector3 followOffset;
    engine::Handle<engine::Transform> playerTransform;
    engine::Handle<DronePresenter> drone;
    engine::Vector3 moveTarget;
    float lastFollowTime = -1.0f;
    float moveSpeed = 0.0f;
    float rotateSpeed = 0.0f;
    NPC::NPCWeaponConfig weapon;
    std::uint32_t shootLayerMask = 0;

    Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    Camera::ICameraManager* cameraManager = nullptr;
    NPC::INPCShootManager* npcShootManager = nullptr;
    Velk::Common::Database::IDatabaseManager* databaseManager = nullptr;
    Velk::Common::Input::IInputManager* inputManager = nullptr;
    // Declared last, so it is destroyed before the other members. Listeners bound to it end with
    // the controller even if nobody unsubscribes them first.
    Velk::Common::EventController::ListenerLifetime lifetime;
};

} // namespace Zumbra::Velk::Mission::Abilities
