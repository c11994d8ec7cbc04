#pragma once

// Makes the on-foot player hold a ranged weapon with both hands: the weapon's IK points follow a body
// bone, the pivot turns towards the look direction within the weapon's limits, shots kick it back, the
// left hand lets go while reloading and the animator's weapon layer fades in around shots and reloads.

#include "engine/animation/AnimatorController.h"
#include "engine/core/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <limits>
#include <memory>
#include <vector>

namespace engine {
class Animator;
class SceneObject;
class Transform;
} // namespace engine
namespace Zumbra::Corvane::Core {
class CorvaneContext;
}
namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}
namespace Zumbra::Velk::Common::Weapon {
class IRangeWeapon;
class WeaponIKPoints;
struct WeaponIKSettings;
} // namespace Zumbra::Velk::Common::Weapon
namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
class IPlayerPresenter;
} // namespace Zumbra::Velk::Mission::Player

namespace Zumbra::Velk::Mission::PlayerActors {

class DefaultPlayerActorIKController {
public:
    static constexpr float BodyIKWeight = 0.4f;
    static constexpr float LookAtPointDistance = 100.0f;
    static constexpr float CurveUpTime = 0.15f;
    static constexpr float CurveDownTime = 0.2f;
    static constexpr float CurveReloadUpDownTime = 0.1f;
    static constexpr const char* WeaponReloadAnimationName = "WeaponReload";
    static constexpr const char* ItemUseAnimationName = "ItemUse";
    static constexpr const char* WeaponLayerName = "Weapon Layer";
    static constexpr const char* WeaponReloadSpeedName = "WeaponReloadSpeed";
    /// "Long ago": the start of a timer that has not run yet.
    static constexpr float LongAgo = -std::numeric_limits<float>::max();

    /// Fetches the pool and player managers from the owner's context.
    explicit DefaultPlayerActorIKController(Corvane::Core::CorvaneContext* context);
    /// The same with the managers given (tests).
    DefaultPlayerActorIKController(Velk::Common::Pool::IPoolManager* pool, Player::IPlayerManager* player);
    ~DefaultPlayerActorIKController();
    DefaultPlayerActorIKController(const DefaultPlayerActorIKController&) = delete;
    DefaultPlayerActorIKController& operator=(const DefaultPlayerActorIKController&) = delete;

    /// Takes the current body; its animator must run an override controller (std::runtime_error otherwise).
    void Init();
    /// Loads a ranged weapon: overrides, timings, the IK points taken from the pool.
    void SetRangeWeaponConfig(Velk::Common::Weapon::IRangeWeapon& weapon);
    /// One frame while a ranged weapon is held: weights and IK targets.
    void ProcessUpdate();
    /// The animator's IK pass: sets the goals.
    void ProcessPlayerAnimatorIK(int layerIndex);
    /// Aim correction towards where the last shot hit.
    void SetHitPostion(const engine::Vector3& hitPosition);
    void PlayerShoot();
    void PlayerRecharge();
    void SetIKWeight(float value) { ikWeight = value; }
    void SetPlayerLookAtDirection(const engine::Vector3& direction) { lookAtDirection = direction; }
    /// Forgets the body's controller (the owner stops).
    void DeInit();

    // ---- read by the owner and tests
    float IKWeight() const { return ikWeight; }
    float ReloadIKWeight() const { return reloadIKWeight; }
    float DoActionWeight() const { return doActionWeight; }
    float WeaponLayerWeight() const { return weaponLayerWeight; }
    engine::SceneObject* IKPointsObject() const;
    const engine::AnimationCurve& ReloadCurve() const { return reloadWeightSmoothCurve; }
    const engine::AnimationCurve& WeaponLayerCurve() const { return weaponLayerWeightSmoothCurve; }
    float WeaponLayerStart() const { return lastUpdateweaponLayerWeightTime; }
    const engine::Vector3& RightHandTarget() const { return rightHandPosition; }
    const engine::Vector3& LookPosition() const { return lookPosition; }

    /// Moves keys 2 and 3 of a four-key weight curve to stayTime + upTime and that + downTime (in the order
    /// that keeps them from crossing); curveTime gets the new time of key 3.
    static void UpdateCurve(float stayTime, engine::AnimationCurve& curve, float& curveTime, float upTime,
                            float downTime);
    /// The four-key curve with zero tangents: (0, 0), (0.15, 1), (1.15, 1), (1.35, 0).
    static engine::AnimationCurve MakeWeightCurve();

private:
    void RestartWeaponLayer(float stayTime);

    Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    std::vector<engine::AnimationClipOverride> clipOverrides;
    int weaponReloadSpeedHash = 0;
    Player::IPlayerPresenter* currentPresenter = nullptr;
    engine::Animator* animator = nullptr;
    engine::Transform* currentTransform = nullptr;
    engine::AnimatorOverrideController* animatorController = nullptr;
    float ikWeight = 0.0f;
    float reloadIKWeight = 1.0f;
    float doActionWeight = 0.0f;
    engine::Handle<engine::SceneObject> ikPointsObject;
    engine::Handle<engine::Transform> ikPointsTransform;
    Velk::Common::Weapon::WeaponIKSettings* weaponIKSettings = nullptr;
    engine::Handle<engine::Transform> weaponIKPointsParent;
    Velk::Common::Weapon::WeaponIKPoints* ikPoints = nullptr;
    engine::Vector3 rightHandPosition;
    engine::Vector3 leftHandPosition;
    engine::Vector3 rightElbowPosition;
    engine::Vector3 lookPosition;
    engine::Quaternion rightHandRotation = engine::Quaternion::Identity();
    engine::Quaternion leftHandRotation = engine::Quaternion::Identity();
    engine::Vector3 lookAtDirection = engine::Vector3::Forward();
    engine::Vector3 lastHitPostion;
    engine::Vector3 lookAtDirectionOffset;
    // Timers that have not run count as long ago, so nothing of them shows at the start of play.
    float lastShootTime = LongAgo;
    float lastRechargeTime = std::numeric_limits<float>::max();
    engine::AnimationCurve weaponLayerWeightSmoothCurve;
    engine::AnimationCurve reloadWeightSmoothCurve;
    engine::AnimationCurve itemUseWeightSmoothCurve;
    float weaponLayerWeightReloadTime = 1.0f;
    float weaponLayerWeightShootTime = 1.0f;
    float lastUpdateweaponLayerWeightTime = 0.0f;
    float weaponLayerWeight = 0.0f;
    int weaponLayerWeightIndex = -1;
    float itemUseWeightSmoothTime = 0.0f;
    float itemUseWeightSmoothStartTime = LongAgo;
    float weaponLayerWeightSmoothTime = 1.0f;
    engine::Quaternion updRotation = engine::Quaternion::Identity();
    std::shared_ptr<void> overrideSource_;
};

} // namespace Zumbra::Velk::Mission::PlayerActors
