/*
 * Works out the IK targets and weights that put the player's hands on a ranged weapon and passes
 * them to the animator. Init has to run first, since it finds the body's animator and transform;
 * SetRangeWeaponConfig then swaps clips, derives the timings and takes the weapon's IK points from
 * the pool. PlayerShoot and PlayerRecharge stamp start times and resize the layer curve, and
 * ProcessUpdate turns the elapsed times into weights. ProcessUpdate leaves its targets in fields,
 * from which ProcessPlayerAnimatorIK feeds the animator.
 */
#include "game/actors/onfoot/DefaultPlayerActorIKController.h"

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/pool/PoolManager.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/player/IPlayerManager.h"
#include "game/player/IPlayerPresenter.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

namespace Zumbra::Velk::Mission::PlayerActors {

using Velk::Common::Weapon::IRangeWeapon;
using Velk::Common::Weapon::WeaponIKPoints;

namespace {

// A missing animator and an animator without an override controller end in the same exception, so
// a caller that gets past this may use both the animator and the result without a null check.
engine::AnimatorOverrideController* RequireOverride(engine::Animator* animator)
{
    engine::AnimatorOverrideController* controller = animator != nullptr ? animator->OverrideController() : nullptr;
    if (controller == nullptr) {
        throw std::runtime_error("The player's animator runs no animator override controller");
    }
    return controller;
}

/// Seconds of one cycle of a rate; a rate of 0 or less (a record without the value) counts as once a second.
float PeriodOf(float perSecond) { return perSecond > 0.0f ? 1.0f / perSecond : 1.0f; }

} // namespace

// Matches UpdateCurve with a stay of 1 second: full weight at 0.15, level until 0.15 + 1 = 1.15,
// back to zero at 1.15 + 0.2 = 1.35.
engine::AnimationCurve DefaultPlayerActorIKController::MakeWeightCurve()
{
    return engine::AnimationCurve({engine::Keyframe(0.0f, 0.0f, 0.0f, 0.0f), engine::Keyframe(0.15f, 1.0f, 0.0f, 0.0f),
                                   engine::Keyframe(1.15f, 1.0f, 0.0f, 0.0f), engine::Keyframe(1.35f, 0.0f, 0.0f, 0.0f)});
}

void DefaultPlayerActorIKController::UpdateCurve(float stayTime, engine::AnimationCurve& curve, float& curveTime,
                                                 float upTime, float downTime)
{
    // Keys 2 and 3 are addressed by index below, so a curve with fewer keys is replaced first.
    if (curve.Length() < 4) {
        curve = MakeWeightCurve();
    }
    const float t2 = stayTime + upTime;
    const float t3 = t2 + downTime;
    engine::Keyframe key2 = curve[2];
    engine::Keyframe key3 = curve[3];
    key2.time = t2;
    key3.time = t3;
    // Move the keys in the order that never lets them pass each other.
    if (curve[3].time > t3) {
        // Shrinking: with the old keys at 1.15 and 1.35, a stay of 0.5 gives t2 = 0.65 and t3 =
        // 0.85. Key 3 moved first would land at 0.85, in front of key 2 at 1.15.
        curve.MoveKey(2, key2);
        curve.MoveKey(3, key3);
    } else {
        // Growing: a stay of 2 gives t2 = 2.15, beyond the old key 3 at 1.35, so key 3 has to make
        // room first.
        curve.MoveKey(3, key3);
        curve.MoveKey(2, key2);
    }
    curveTime = curve[3].time;
}

DefaultPlayerActorIKController::DefaultPlayerActorIKController(Corvane::Core::CorvaneContext* context)
    : DefaultPlayerActorIKController(Corvane::Core::FindOptionalBean<Velk::Common::Pool::IPoolManager>(context),
                                     Corvane::Core::FindOptionalBean<Player::IPlayerManager>(context))
{
}

DefaultPlayerActorIKController::DefaultPlayerActorIKController(Velk::Common::Pool::IPoolManager* pool,
                                                               Player::IPlayerManager* player)
    : poolManager(pool),
      playerManager(player),
      weaponReloadSpeedHash(engine::Animator::StringToHash(WeaponReloadSpeedName)),
      weaponLayerWeightSmoothCurve(MakeWeightCurve()),
      reloadWeightSmoothCurve(MakeWeightCurve()),
      itemUseWeightSmoothCurve(MakeWeightCurve())
{
    clipOverrides.reserve(16);
}

DefaultPlayerActorIKController::~DefaultPlayerActorIKController() = default;

void DefaultPlayerActorIKController::Init()
{
    currentPresenter = playerManager != nullptr ? playerManager->GetCurrentPlayerPresenter() : nullptr;
    // Without a presenter the animator is null and RequireOverride throws, which is why
    // currentPresenter can be dereferenced unchecked at the end.
    animator = currentPresenter != nullptr ? currentPresenter->GetAnimator() : nullptr;
    animatorController = RequireOverride(animator);
    weaponLayerWeightSmoothCurve = MakeWeightCurve();
    itemUseWeightSmoothCurve = MakeWeightCurve();
    reloadWeightSmoothCurve = MakeWeightCurve();
    // A negative length counts as 0. For a clip of 1 second the curve ends at 0.15 + 1 + 0.2 =
    // 1.35, and that end goes to itemUseWeightSmoothTime.
    const float itemUseLength = std::max(0.0f, animatorController->ClipLength(ItemUseAnimationName));
    UpdateCurve(itemUseLength, itemUseWeightSmoothCurve, itemUseWeightSmoothTime, CurveUpTime, CurveDownTime);
    currentTransform = currentPresenter->GetTransform();
}

// The animator and transform stay set, and SetRangeWeaponConfig looks the controller up again
// through the animator.
void DefaultPlayerActorIKController::DeInit() { animatorController = nullptr; }

engine::SceneObject* DefaultPlayerActorIKController::IKPointsObject() const { return ikPointsObject.Get(); }

void DefaultPlayerActorIKController::SetRangeWeaponConfig(IRangeWeapon& weapon)
{
    // 1. The weapon's animation set over the body's own controller.
    animatorController = RequireOverride(animator);
    // Emptied first, so a weapon without a usable animation set applies an empty list and not the
    // clips of the weapon held before.
    clipOverrides.clear();
    const std::string& overridePath = weapon.AnimatorOverrideControllerForPlayer();
    if (!overridePath.empty() && currentTransform != nullptr) {
        const std::shared_ptr<engine::AssetDatabase> assets = engine::MountedContent(*currentTransform->GetEngine());
        std::string error;
        auto asset = assets != nullptr ? assets->Load<engine::AnimatorControllerAsset>(overridePath, &error) : nullptr;
        auto* source = asset != nullptr && asset->controller != nullptr && asset->controller->IsOverride()
                           ? static_cast<engine::AnimatorOverrideController*>(asset->controller.get())
                           : nullptr;
        if (source != nullptr) {
            source->GetOverrides(clipOverrides);
            // Shares ownership of the asset, so it outlives this method while the clips read from
            // it are in use.
            overrideSource_ = asset;
        } else {
            // A set that fails to load is not fatal: the timings and IK points below are still set
            // up.
            engine::Log::Warning("Weapon animation set " + overridePath + " could not be used: " + error);
        }
    }
    // A negative index makes ProcessUpdate leave the layer weight alone.
    weaponLayerWeightIndex = animator->GetLayerIndex(WeaponLayerName);
    animatorController->ApplyOverrides(clipOverrides);

    // 2.-4. Timings.
    const float reloadTime = PeriodOf(weapon.ReloadSpeed());
    weaponLayerWeightReloadTime = reloadTime;
    weaponLayerWeightShootTime = PeriodOf(weapon.FireRate());
    float reloadCurveTime = 0.0f;
    // The rise and the fall each take a tenth of the reload. For 2 seconds the stay is 2 - 0.4 =
    // 1.6, so t2 = 1.8 and t3 = 2.0, and the curve ends together with the reload.
    UpdateCurve(reloadTime - 2.0f * CurveReloadUpDownTime * reloadTime, reloadWeightSmoothCurve, reloadCurveTime,
                CurveReloadUpDownTime * reloadTime, CurveReloadUpDownTime * reloadTime);
    const float reloadClip = std::max(0.0f, animatorController->ClipLength(WeaponReloadAnimationName));
    // The factor that fits the clip into the reload: a clip of 3 seconds over a reload of 2 gives
    // 1.5. PeriodOf never returns 0, so the division holds.
    animator->SetFloat(weaponReloadSpeedHash, reloadClip / reloadTime);

    // 5.-8. The IK points of this weapon, following their bone.
    weaponIKSettings = weapon.GetWeaponIKSettings();
    // The old points go back before new ones are taken, and the fields are cleared so that an
    // early return below leaves nothing pointing at a pooled object.
    if (engine::SceneObject* previous = ikPointsObject.Get()) {
        poolManager->ReturnToPool(previous);
    }
    ikPointsObject = {};
    ikPointsTransform = {};
    ikPoints = nullptr;
    if (weaponIKSettings == nullptr || !weaponIKSettings->IKPointsTemplate ||
        weaponIKSettings->IKPointsTemplate->Root() == nullptr) {
        // Null settings close the gate in ProcessUpdate, so a weapon without a template moves no
        // IK targets.
        weaponIKSettings = nullptr;
        return;
    }
    engine::SceneObject& points = poolManager->GetFromPool(*weaponIKSettings->IKPointsTemplate->Root());
    // Stored before the checks below that can throw, so the next call still finds this object and
    // returns it to the pool.
    ikPointsObject = engine::Handle<engine::SceneObject>(&points);
    ikPointsTransform = engine::Handle<engine::Transform>(points.GetTransform());
    const auto bone = static_cast<engine::HumanoidBone>(weaponIKSettings->IKParent);
    engine::Transform* parent = animator->GetBoneTransform(bone);
    if (parent == nullptr) {
        throw std::runtime_error(engine::EnumText(bone) + " not found");
    }
    weaponIKPointsParent = engine::Handle<engine::Transform>(parent);
    points.GetTransform()->SetLocalPosition(parent->Position());
    points.GetTransform()->SetRotation(engine::Quaternion::Identity());
    ikPoints = points.GetComponent<WeaponIKPoints>();
    if (ikPoints == nullptr) {
        throw std::runtime_error("IKPoints object doesn't have WeaponIKPoints");
    }
}

void DefaultPlayerActorIKController::ProcessUpdate()
{
    const float now = engine::Time::GameTime();
    weaponLayerWeight = weaponLayerWeightSmoothCurve.Evaluate(now - lastUpdateweaponLayerWeightTime);
    if (animator != nullptr && weaponLayerWeightIndex >= 0) {
        // doActionWeight is the value of the previous frame here, because it is updated at the end
        // of this method.
        animator->SetLayerWeight(weaponLayerWeightIndex, weaponLayerWeight + doActionWeight);
    }

    engine::Transform* points = ikPointsTransform.Get();
    engine::Transform* parent = weaponIKPointsParent.Get();
    engine::Transform* pivot = ikPoints != nullptr ? ikPoints->WeaponPivot.Get() : nullptr;
    if (weaponIKSettings != nullptr && points != nullptr && parent != nullptr && pivot != nullptr) {
        const engine::Vector3 bonePosition = parent->Position();
        points->SetPosition(bonePosition);
        // The inverse of the reload curve: 1 outside a reload, 0 on its plateau, and 0.75 where
        // the curve stands at 0.25.
        reloadIKWeight = 1.0f - reloadWeightSmoothCurve.Evaluate(now - lastRechargeTime);

        const float sinceShot = now - lastShootTime;
        // Before the first shot lastShootTime is LongAgo, so sinceShot is huge and the plain look
        // rotation below is used.
        if (sinceShot < weaponIKSettings->GetScatterIKWeightCurveLength()) {
            const float s = weaponIKSettings->ScatterIKWeightCurve.Evaluate(sinceShot);
            const engine::Vector3 aim = engine::Vector3::LerpUnclamped(
                lookAtDirection.Normalized(), lookAtDirection + lookAtDirectionOffset, s);
            updRotation = engine::Quaternion::LookRotation(aim, engine::Vector3::Up());
            // The recoil point lies IKRecoilShift behind the bone along the aim. With a shift of
            // 0.1 and s = 0.5 the pivot sits 0.05 back; the unclamped lerp lets curve values above
            // 1 push it further.
            const engine::Vector3 back = bonePosition - (updRotation * engine::Vector3::Forward()) * weaponIKSettings->IKRecoilShift;
            pivot->SetPosition(engine::Vector3::LerpUnclamped(bonePosition, back, s));
        } else {
            updRotation = engine::Quaternion::LookRotation(lookAtDirection, engine::Vector3::Up());
        }
        bool isClampedY = false;
        // Limits the weapon relative to the body's rotation, and has to come before the pivot is
        // turned, since the hand points are read afterwards.
        weaponIKSettings->RotationLimiter.ClampRotation(currentTransform->Rotation(), updRotation, isClampedY);
        pivot->SetRotation(updRotation);

        // Taken from the raw look direction, so neither the scatter nor the rotation limit changes
        // where the player looks.
        lookPosition = pivot->Position() + lookAtDirection * LookAtPointDistance;
        // A point the weapon does not have keeps its target from before.
        if (engine::Transform* right = ikPoints->RightHandPoint.Get()) {
            rightHandPosition = right->Position();
            rightHandRotation = right->Rotation();
        }
        if (engine::Transform* left = ikPoints->LeftHandPoint.Get()) {
            leftHandPosition = left->Position();
            leftHandRotation = left->Rotation();
        }
        if (engine::Transform* elbow = ikPoints->RightElbowPoint.Get()) {
            rightElbowPosition = elbow->Position();
        }
    }

    if (now <= itemUseWeightSmoothStartTime + itemUseWeightSmoothTime) {
        doActionWeight = itemUseWeightSmoothCurve.Evaluate(now - itemUseWeightSmoothStartTime);
    }
}

void DefaultPlayerActorIKController::ProcessPlayerAnimatorIK(int)
{
    if (animator == nullptr) {
        return;
    }
    // Written back to the field, so IKWeight() also reports the clamped value after this pass.
    ikWeight = engine::Mathf::Clamp01(ikWeight);
    // A reload scales both hands and the elbow hint: ikWeight 0.8 at reloadIKWeight 0.5 gives 0.4.
    // The look-at below uses ikWeight alone, so the player keeps looking ahead while reloading.
    const float w = ikWeight * reloadIKWeight;
    using engine::AvatarIKGoal;
    using engine::AvatarIKHint;
    animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, (1.0f - doActionWeight) * w);
    animator->SetIKRotationWeight(AvatarIKGoal::LeftHand, (1.0f - doActionWeight) * w);
    animator->SetIKHintPositionWeight(AvatarIKHint::RightElbow, w);
    animator->SetIKPositionWeight(AvatarIKGoal::RightHand, w);
    animator->SetIKRotationWeight(AvatarIKGoal::RightHand, w);
    animator->SetLookAtWeight(ikWeight, ikWeight * BodyIKWeight);
    animator->SetIKPosition(AvatarIKGoal::RightHand, rightHandPosition);
    animator->SetIKRotation(AvatarIKGoal::RightHand, rightHandRotation);
    animator->SetIKPosition(AvatarIKGoal::LeftHand, leftHandPosition);
    animator->SetIKRotation(AvatarIKGoal::LeftHand, leftHandRotation);
    animator->SetIKHintPosition(AvatarIKHint::RightElbow, rightElbowPosition);
    animator->SetLookAtPosition(lookPosition);
}

void DefaultPlayerActorIKController::SetHitPostion(const engine::Vector3& hitPosition)
{
    lastHitPostion = hitPosition;
    engine::Transform* pivot = ikPoints != nullptr ? ikPoints->WeaponPivot.Get() : nullptr;
    // Without a pivot the earlier offset stays. ProcessUpdate reads the offset only while the
    // scatter curve of a shot runs.
    if (pivot != nullptr) {
        lookAtDirectionOffset = lookAtDirection.Normalized() - (hitPosition - pivot->Position()).Normalized();
    }
}

void DefaultPlayerActorIKController::RestartWeaponLayer(float stayTime)
{
    const float now = engine::Time::GameTime();
    // A new rise only when the last one has not reached full weight; otherwise the curve resumes at full weight.
    lastUpdateweaponLayerWeightTime = now - lastUpdateweaponLayerWeightTime < CurveUpTime ? now : now - CurveUpTime;
    // With a stay of 0.5, a shot at 10.5 that resumes at full weight sets the start to 10.35. The
    // plateau ends at 0.65 on the curve, which is time 11.0, just when the next shot of steady
    // fire is due, so the layer does not sink in between.
    UpdateCurve(stayTime, weaponLayerWeightSmoothCurve, weaponLayerWeightSmoothTime, CurveUpTime, CurveDownTime);
}

void DefaultPlayerActorIKController::PlayerShoot()
{
    // Restarts the scatter and recoil in ProcessUpdate, which measure their progress from this
    // time.
    lastShootTime = engine::Time::GameTime();
    RestartWeaponLayer(weaponLayerWeightShootTime);
}

void DefaultPlayerActorIKController::PlayerRecharge()
{
    // Restarts the reload curve, which takes the hands off the weapon and puts them back.
    lastRechargeTime = engine::Time::GameTime();
    RestartWeaponLayer(weaponLayerWeightReloadTime);
}

} // namespace Zumbra::Velk::Mission::PlayerActors
