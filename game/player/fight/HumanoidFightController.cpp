/*
 * Runs one melee attack as a state machine that advances with each MoveProcess call: pick target
 * and move, step into reach, start the animation, then wait for the move's hit time and end time.
 * Init has to come first, as it supplies the transform that the distance, turning and hit steps
 * read; the animator, rigidbody, dialer and sound manager may be null. Choosing the target,
 * finding its transform and dealing the hit are virtual, so a subclass can replace them without
 * touching the states. isProcessed marks a running attack, and a call made while it is false
 * starts a new one.
 */
#include "game/player/fight/HumanoidFightController.h"

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/records/MeleeFightMoveInfo.h"
#include "game/player/models/ModelHelper.h"
#include "game/services/sound/SoundManager.h"

#include <exception>

namespace Zumbra::Velk::Mission::NPC {

namespace {
// Hashed once when the program loads, so the animator calls made on each step pass an int instead
// of a string.
const int kFightHash = engine::Animator::StringToHash(HumanoidFightController::fightAnimStateName);
const int kHitIDHash = engine::Animator::StringToHash(HumanoidFightController::hitIDAnimStateName);
const int kHitHash = engine::Animator::StringToHash(HumanoidFightController::hitAnimStateName);
const int kForwardHash = engine::Animator::StringToHash(HumanoidFightController::forwardAnimStateName);
const int kSideHash = engine::Animator::StringToHash(HumanoidFightController::sideAnimStateName);
const int kAimHash = engine::Animator::StringToHash(HumanoidFightController::AimStateName);
} // namespace

HumanoidFightController::HumanoidFightController(UniversalDialing::IUniversalDialer* dialer_,
                                                 std::uint32_t groundLayerMask_,
                                                 Global::Sound::ISoundManager* soundManager_)
    : dialer(dialer_), soundManager(soundManager_), groundLayerMask(groundLayerMask_)
{
    // Room set aside to avoid regrowth during a fight; 16 and 4 are not limits.
    targets.reserve(16);
    movesFightInfos.reserve(4);
}

HumanoidFightController::~HumanoidFightController() = default;

void HumanoidFightController::Init(engine::Rigidbody* rigidbody, engine::Transform* transform, engine::Animator* animator,
                                   int presenterID, Mission::Common::ModelHelper* modelHelper_)
{
    controlledRigidbody = rigidbody;
    controlledTransform = transform;
    controlledAnimator = animator;
    id = presenterID;
    modelHelper = modelHelper_;
    // -1 stands for no such layer, and MoveProcess then leaves the layer weight alone.
    weaponLayerWeightIndex = animator != nullptr ? animator->GetLayerIndex(weaponLayerName) : -1;
    // A library handed over through SetClipLibrary before Init is kept. A second Init also keeps
    // the first library, even for another rigidbody.
    if (clips_ == nullptr) {
        // The moves' clips come from the content the engine has mounted (built-in clips without one).
        const auto assets = rigidbody != nullptr && rigidbody->GetEngine() != nullptr
                                ? engine::MountedContent(*rigidbody->GetEngine())
                                : nullptr;
        clips_ = std::make_shared<engine::AnimationAssetLibrary>(assets != nullptr ? assets->ContentRoot()
                                                                                   : std::filesystem::path());
    }
}

void HumanoidFightController::SetClipLibrary(std::shared_ptr<engine::AnimationAssetLibrary> clips) { clips_ = std::move(clips); }

void HumanoidFightController::SetMeleeFightMoveInfos(const Velk::Common::Weapon::MeleeFightMoveList& moves)
{
    movesFightInfos.clear();
    for (const auto& move : moves) {
        if (const MeleeFightMoveInfo* loaded = move.Get()) {
            // Just the pointer is stored, so the move data has to outlive its use by this
            // controller.
            movesFightInfos.push_back(loaded);
        }
    }
    // -1 matches no index, so the next choice may fall on any move of the new list. A running
    // attack keeps the move it started with.
    meleeFightMoveInfoID = -1;
}

// An empty list is allowed: the attack then runs without a move, with a reach and times of 0.
void HumanoidFightController::SetMeleeFightMoveInfos(const std::vector<const MeleeFightMoveInfo*>& moves)
{
    movesFightInfos.clear();
    for (const MeleeFightMoveInfo* move : moves) {
        if (move != nullptr) {
            movesFightInfos.push_back(move);
        }
    }
    meleeFightMoveInfoID = -1;
}

void HumanoidFightController::SetTarget(const MeleeTargetnfo& target, engine::Transform* transform)
{
    currentTarget = target;
    hasCurrentTarget = true;
    targetTransform = engine::Handle<engine::Transform>(transform);
}

engine::Transform* HumanoidFightController::GetTargetTransform() { return targetTransform.Get(); }

float HumanoidFightController::WeaponDamage() const { return curWeapon != nullptr ? curWeapon->Damage() : 0.0f; }

engine::Vector3 HumanoidFightController::HitPosition() const
{
    // The bone can be looked up only with both a model helper and a move. Otherwise the hit lands
    // at the body's own position.
    engine::Transform* bone = modelHelper != nullptr && currentMoveInfo != nullptr
                                  ? modelHelper->GetBoneTransform(currentMoveInfo->GetAttackBone())
                                  : nullptr;
    if (bone == nullptr) {
        return controlledTransform->Position();
    }
    // The offset is given in the bone's own axes, so it is turned with the bone before it is
    // added.
    return bone->Position() + bone->Rotation() * currentMoveInfo->GetAttackBoneOffset();
}

void HumanoidFightController::SendHit(int targetID, float damage, const engine::Vector3& hitPosition) const
{
    if (dialer == nullptr) {
        return;
    }
    // Bare hands hit with type Simple, and WeaponDamage gives 0 for them.
    const auto type = curWeapon != nullptr ? curWeapon->DmgType() : UniversalDialing::DamageType::Simple;
    dialer->Dial<UniversalDialing::IMeleeHitReceiverManager>(targetID).HitMelee(
        targetID, id, damage, hitPosition, controlledTransform->Forward(), type);
}

// In this base version the warning sends nothing and the real hit goes out at most once per
// attack, as MoveProcess lowers isTargetHitted when an attack starts.
void HumanoidFightController::HitTarget(bool aggroOnly)
{
    if (!hasCurrentTarget || isTargetHitted) {
        return;
    }
    // A warning leaves the flag down, so the real hit can still follow it.
    isTargetHitted = !aggroOnly;
    if (!aggroOnly) {
        SendHit(currentTarget.id, WeaponDamage(), HitPosition());
    }
}

void HumanoidFightController::TryOtherHit()
{
    // MoveProcess calls this on each Kick step past the hit time; the flag keeps the sound to one
    // per attack, whether or not the target was struck.
    if (isTryOtherHit) {
        return;
    }
    isTryOtherHit = true;
    if (soundManager != nullptr) {
        soundManager->Play(MeleeSound, controlledTransform, 1.0f);
    }
}

void HumanoidFightController::ChooseMove()
{
    const int n = static_cast<int>(movesFightInfos.size());
    if (n == 0) {
        currentMoveInfo = nullptr;
        return;
    }
    int index = 0;
    if (n >= 2) {
        // The result is used as an index, so this relies on n itself not being drawn.
        index = engine::GlobalRandom().Range(0, n);
        if (index == meleeFightMoveInfoID) {
            // A repeated draw moves to a neighbour: with three moves, 2 after 2 becomes 1, and 0
            // after 0 becomes 1. With two or more moves, the same one is therefore not chosen
            // twice running.
            index = index == 0 ? 1 : index - 1;
        }
    }
    meleeFightMoveInfoID = index;
    currentMoveInfo = movesFightInfos[static_cast<std::size_t>(index)];

    engine::AnimatorOverrideController* overrides =
        controlledAnimator != nullptr ? controlledAnimator->OverrideController() : nullptr;
    if (overrides != nullptr && clips_ != nullptr) {
        // A clip that throws is logged and the attack goes on, with the slot's override left as it
        // was.
        try {
            if (!currentMoveInfo->IdleAnimation().empty()) {
                overrides->SetOverride(IdleAnimationName, clips_->Clip(currentMoveInfo->IdleAnimation()));
            }
            if (!currentMoveInfo->HitAnimation().empty()) {
                // The slot follows hitID before the flip below, while the animator gets the value
                // after it. With hitID 0 the clip goes into "PunchStraight" and MoveProcess then
                // sends 1, so the flip must stay after this step.
                overrides->SetOverride(hitID > 0 ? PunchOneAnimationName : PunchTwoAnimationName,
                                       clips_->Clip(currentMoveInfo->HitAnimation()));
            }
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("Melee move clips: ") + error.what());
        }
    }
    hitID = hitID == 0 ? 1 : 0;
}

// Returns true once the swing may start, and until then walks the body into reach.
bool HumanoidFightController::ReadyToKick(float stepLength)
{
    // Cleared first so that the early returns leave the body standing; the chase below sets
    // Forward again.
    if (controlledAnimator != nullptr) {
        controlledAnimator->SetFloat(kForwardHash, 0.0f);
        controlledAnimator->SetFloat(kSideHash, 0.0f);
        controlledAnimator->SetBool(kAimHash, false);
    }
    // In the air there is no swing, and the chase clock stands still.
    if (!onGround) {
        return false;
    }
    engine::Transform* target = hasCurrentTarget ? GetTargetTransform() : nullptr;
    if (target == nullptr) {
        return true;
    }
    const float shift = currentMoveInfo != nullptr ? currentMoveInfo->GetShift() : 0.0f;
    const float d = engine::Vector3::Distance(target->Position(), controlledTransform->Position());
    // The body has to stand in a band below the move's shift. With a shift of 1.2 and the offset
    // of 0.5, a target at 1.5 is too far, one at 0.6 too close, and one at 1.0 is right.
    const bool tooFar = d > shift;
    const bool tooClose = d + KickPositionOffset < shift;
    if (tooFar || tooClose) {
        currentChaseTime += stepLength;
        // After more than 1.5 seconds of chasing, the swing starts out of reach. canTouchTarget
        // stays false, so no warning goes out, but the Kick state measures the distance afresh and
        // can still hit.
        if (currentChaseTime > chaseTime) {
            return true; // swing anyway
        }
        // Grows by 2 per second, so the walk blends in over half a second. The sign makes the body
        // step back when it is too close.
        forwardTimer += chaseSpeed * stepLength;
        if (controlledAnimator != nullptr) {
            controlledAnimator->SetFloat(kForwardHash, engine::Mathf::Lerp(0.0f, 1.0f, forwardTimer) * (tooFar ? 1.0f : -1.0f));
            controlledAnimator->SetApplyRootMotion(onGround);
        }
        return false;
    }
    canTouchTarget = true;
    return true;
}

void HumanoidFightController::TurnToTarget(float stepLength)
{
    engine::Transform* target = hasCurrentTarget ? GetTargetTransform() : nullptr;
    if (target == nullptr) {
        return;
    }
    engine::Vector3 to = (target->Position() - controlledTransform->Position()).Normalized();
    // Flattened so the body turns about the vertical axis without tilting. A target straight above
    // or below leaves almost no direction, and the check below then keeps the rotation.
    to.y = 0.0f;
    if (to.SqrMagnitude() < 1e-8f) {
        return;
    }
    // Turns by a share of the remaining angle, about 0.17 per step at 60 frames a second, so the
    // turn slows as it nears the target.
    const engine::Vector3 forward =
        engine::Vector3::Slerp(controlledTransform->Forward(), to, stepLength * chaseAngleSpeed);
    if (forward.SqrMagnitude() > 1e-8f) {
        controlledTransform->SetRotation(engine::Quaternion::LookRotation(forward, engine::Vector3::Up()));
    }
}

void HumanoidFightController::CheckGround(float stepLength)
{
    onGround = false;
    if (controlledRigidbody == nullptr) {
        return;
    }
    const engine::Vector3 position = controlledTransform->Position();
    engine::PhysicsWorld* world = engine::PhysicsWorld::For(controlledRigidbody->GetEngine());
    engine::RaycastHit hit;
    // Starting 0.1 above the feet lets the ray find ground level with them or slightly higher;
    // with a length of 0.5 it reaches 0.4 below them.
    const engine::PhysicsRay ray{position + engine::Vector3::Up() * GroundRayLift, engine::Vector3(0.0f, -1.0f, 0.0f)};
    engine::QueryFilter filter;
    filter.layerMask = groundLayerMask;
    if (world != nullptr && world->Raycast(ray, GroundRayLength, &hit, filter) && hit.collider != nullptr &&
        !hit.collider->IsTrigger()) {
        // Eases the body onto the ground at up to 5 units per second: a gap of 0.2 closes in 0.04
        // seconds.
        controlledRigidbody->SetPosition(engine::Vector3::MoveTowards(position, hit.point, stepLength * StickToGroundPower));
        onGround = true;
    }
    // Gravity is on exactly while no ground was found, so it doesn't work against the easing
    // above. The setter is called just on a change.
    if (controlledRigidbody->UseGravity() != !onGround) {
        controlledRigidbody->SetUseGravity(!onGround);
    }
}

void HumanoidFightController::MoveProcess()
{
    const float step = engine::Time::DeltaTime();
    // The set-up runs straight on into the switch, so the first Chase step happens in the same
    // call.
    if (!isProcessed) {
        SelectTarget();
        ChooseMove();
        currentPlayerState = PlayerState::Chase;
        currentChaseTime = 0.0f;
        isTargetHitted = false;
        isTryOtherHit = false;
        canTouchTarget = false;
        isProcessed = true;
        forwardTimer = 0.0f;
        if (controlledRigidbody != nullptr) {
            controlledRigidbody->SetConstraints(ZeroFrictionConstraints);
        }
        if (controlledAnimator != nullptr) {
            controlledAnimator->SetBool(kAimHash, false);
        }
    }

    switch (currentPlayerState) {
    case PlayerState::Chase:
        if (ReadyToKick(step)) {
            currentPlayerState = PlayerState::ChaseComplete;
            if (canTouchTarget) {
                HitTarget(true);
            }
            if (controlledAnimator != nullptr) {
                // The trigger comes last, so "Fight" and "HitID" already hold their values for
                // this swing when "Hit" is raised.
                controlledAnimator->SetBool(kFightHash, true);
                controlledAnimator->SetInteger(kHitIDHash, hitID);
                controlledAnimator->SetTrigger(kHitHash);
            }
        }
        break;
    // This state and Idle take one call each between the trigger and the first Kick step, and
    // their time is not counted in currentTime.
    case PlayerState::ChaseComplete:
        currentPlayerState = PlayerState::Idle;
        break;
    case PlayerState::Idle:
        currentTime = 0.0f;
        forwardTimer = 0.0f;
        if (currentMoveInfo != nullptr && clips_ != nullptr) {
            animTime = currentMoveInfo->GetAnimationEndTime(*clips_);
            hitTime = currentMoveInfo->GetHitTime(*clips_);
        } else {
            // Zero times end the swing on the first Kick step with a positive delta time.
            animTime = 0.0f;
            hitTime = 0.0f;
        }
        currentPlayerState = PlayerState::Kick;
        break;
    case PlayerState::Kick:
        currentTime += step;
        if (controlledAnimator != nullptr) {
            controlledAnimator->SetApplyRootMotion(true);
        }
        // Tested on each step until the end, so a target that comes into reach late is still hit:
        // with a hit time of 0.3 and an end of 0.8, one arriving at 0.5 is struck then. Standing
        // before the end test, it also lets a long step that passes both times deal its hit.
        if (currentTime > hitTime) {
            if (engine::Transform* target = hasCurrentTarget ? GetTargetTransform() : nullptr) {
                const float shift = currentMoveInfo != nullptr ? currentMoveInfo->GetShift() : 0.0f;
                canTouchTarget = engine::Vector3::Distance(target->Position(), controlledTransform->Position()) <= shift;
                if (canTouchTarget) {
                    HitTarget(false);
                }
            }
            TryOtherHit();
        }
        if (currentTime > animTime) {
            if (controlledAnimator != nullptr) {
                controlledAnimator->SetBool(kFightHash, false);
                controlledAnimator->SetInteger(kHitIDHash, hitID);
            }
            // The next call would begin a new attack, so an owner that wants a single one has to
            // check IsProcessed before calling again.
            isProcessed = false;
        }
        break;
    }

    // Turning and grounding run in all states. As they follow the switch, ReadyToKick works with
    // the ground result of the step before.
    TurnToTarget(step);
    CheckGround(step);
    if (controlledAnimator != nullptr && weaponLayerWeightIndex >= 0) {
        controlledAnimator->SetLayerWeight(weaponLayerWeightIndex, 0.0f);
    }
}

// Keeps the target, so a subclass may hold on to it for the next attack.
void HumanoidFightController::Release()
{
    if (!isProcessed) {
        return;
    }
    isProcessed = false;
    if (controlledAnimator != nullptr) {
        controlledAnimator->SetBool(kFightHash, false);
    }
}

// Leaves the animator alone. To clear "Fight" as well, call Release first, since it returns early
// once isProcessed is false.
void HumanoidFightController::Reset()
{
    isProcessed = false;
    hasCurrentTarget = false;
    targetTransform = {};
}

} // namespace Zumbra::Velk::Mission::NPC
