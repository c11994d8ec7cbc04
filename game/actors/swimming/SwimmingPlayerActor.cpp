/*
 * Runs the player while swimming: it takes over the presenter, turns input events into movement,
 * and hands control to another actor when the water ends or the player dies. Play sets up the
 * body, camera, view, sound and listeners, and Stop releases the listeners and sound and gives the
 * body its gravity and high friction back. Input handlers only store values; ProcessUpdate feeds
 * them to the swimming controller and then checks the water, while ProcessFixedUpdate charges
 * stamina. The isStopped flag ties these together, since both step methods do nothing once it is
 * set. PostResolved must come before Play, because it builds the friction materials and the wake
 * object.
 */
#include "game/actors/swimming/SwimmingPlayerActor.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/ActorHelpers.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/records/StatTypes.h"
#include "game/player/ICameraManager.h"
#include "game/player/IInputManager.h"
#include "game/player/bodies/PlayerPresenters.h"
#include "game/services/meta/AchievementManager.h"
#include "game/services/meta/StatsManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/ui/IMissionViews.h"
#include "game/world/IWaterManager.h"

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(Zumbra::Velk::Mission::PlayerActors::SwimmingPlayerActor,
               "Zumbra.Velk.Mission.PlayerActors.SwimmingPlayerActor")
{
    t.Implements<ISwimmingPlayerActor, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(animatorController);
    ENGINE_FIELD(highFriction);
    ENGINE_FIELD(zeroFriction);
    ENGINE_FIELD(exitLayerMask);
    ENGINE_FIELD(avatarTarget);
    ENGINE_FIELD(startNormalizedTime);
    ENGINE_FIELD(targetNormalizedTime);
    ENGINE_FIELD(jumpFromWaterTimeTime);
    ENGINE_FIELD(zeroStaminaDamage);
    // Injected services are listed apart from the authored fields above. The camera manager is
    // absent here because Play looks it up as an optional bean.
    ENGINE_INJECT(currentActorProcessor);
    ENGINE_INJECT(context);
    ENGINE_INJECT(playerManager);
    ENGINE_INJECT(inputManager);
    ENGINE_INJECT(waterManager);
    ENGINE_INJECT(defaultPlayerActor);
    ENGINE_INJECT(ragdollPlayerActor);
    ENGINE_INJECT(defaultView);
    ENGINE_INJECT(vfxManager);
    ENGINE_INJECT(statsManager);
    ENGINE_INJECT(soundManager);
    ENGINE_INJECT(achievementManager);
}

namespace Zumbra::Velk::Mission::PlayerActors {

using Velk::Common::EventController::EventContextType;
using Velk::Common::EventController::Listener;
using Velk::Common::EventController::StatsRecalculateEventParametrs;
using Velk::Common::Input::InputAction;
using Velk::Common::Input::InputType;
using Water::WaterInteractionType;
using namespace ActorHelpers;

namespace {

// Zero friction uses the Minimum rule so that it wins against whatever surface is touched; other
// values use Maximum so that the rougher side wins.
std::shared_ptr<engine::PhysicMaterial> Friction(const char* name, float friction)
{
    auto material = std::make_shared<engine::PhysicMaterial>();
    material->name = name;
    material->dynamicFriction = material->staticFriction = friction;
    material->frictionCombine =
        friction == 0.0f ? engine::PhysicMaterialCombine::Minimum : engine::PhysicMaterialCombine::Maximum;
    return material;
}

} // namespace

SwimmingPlayerActor::SwimmingPlayerActor() = default;

// Copies the authored settings only. Injected services, materials, the wake object and the state
// of a running swim are not carried over, so a copy needs its own PostResolved and Play.
SwimmingPlayerActor::SwimmingPlayerActor(const SwimmingPlayerActor& other)
    : engine::Component(other), animatorController(other.animatorController), highFriction(other.highFriction),
      zeroFriction(other.zeroFriction), exitLayerMask(other.exitLayerMask), avatarTarget(other.avatarTarget),
      startNormalizedTime(other.startNormalizedTime), targetNormalizedTime(other.targetNormalizedTime),
      jumpFromWaterTimeTime(other.jumpFromWaterTimeTime), zeroStaminaDamage(other.zeroStaminaDamage)
{
}

SwimmingPlayerActor::~SwimmingPlayerActor() = default;

void SwimmingPlayerActor::PostResolved()
{
    highFrictionMaterial = Friction("HighFriction", highFriction);
    // An existing wake object is kept, so a repeated call doesn't leave a second one in the scene.
    // The effect is parented to this object rather than to the player, which lets WaterStep hold
    // it at the surface.
    if (wakePoint.Get() == nullptr) {
        engine::SceneObject* point = GetEngine()->CreateObject("SwimWake", GetSceneObject()->GetScene());
        wakePoint = engine::Handle<engine::SceneObject>(point);
        swimVFXParams.Parent = point->GetTransform();
    }
    zeroFrictionMaterial = Friction("ZeroFriction", zeroFriction);
}

void SwimmingPlayerActor::Play()
{
    // Input left from an earlier swim is dropped; otherwise the body could move before a new event
    // arrives.
    keyInput = engine::Vector2();
    diveInput = 0.0f;
    spintInput = false;
    currentActorProcessor->ProcessNewActor(this);
    isStopped = false;

    playerPresenter = playerManager->ChangePlayerPresenter<Player::ComplexPlayerPresenter>();
    if (animatorController && animatorController->controller != nullptr) {
        playerPresenter->SetAnimatorController(animatorController->controller);
    }
    playerPresenter->ResetCameraFollowTarget(false);
    // The lookup is repeated on each Play until a camera manager is found. Without one the swim
    // still runs, just with no camera mode change.
    if (cameraManager == nullptr) {
        cameraManager = Corvane::Core::FindOptionalBean<Camera::ICameraManager>(context);
    }
    if (cameraManager != nullptr) {
        cameraManager->SetMode(Camera::CameraBehaviourNames::SwimmingCameraName, false);
    }
    engine::Rigidbody* body = playerPresenter->GetRigidbody();
    if (body != nullptr) {
        body->SetUseGravity(false);
        // Pitch and roll are locked so the body stays upright, while yaw stays free for the
        // controller's turning.
        body->SetConstraints(engine::kFreezeRotationX | engine::kFreezeRotationZ);
    }
    if (engine::Collider* collider = playerPresenter->GetMainCollider()) {
        collider->SetMaterial(zeroFrictionMaterial);
    }
    // Must follow the presenter change, since it takes the new presenter's body, transform and
    // animator. The body's height at this moment also helps set the limit for rising.
    swimingController.Init(body, playerPresenter->GetTransform(), playerPresenter->GetAnimator(),
                           waterManager->GetWorldOceanLevel());
    Subscribe(true);

    defaultView->Open();
    defaultView->ChangeRightContollPanel(UI::RightControllPanelType::Swimming);
    defaultView->ToggleCrosshair(false);
    defaultView->ToggleJumpInWaterButton(false);
    possibleJump = false;

    addSwimmingSpeed = statsManager->GetStatValue(Velk::Common::Stats::StatTypes::SwimmingSpeed);
    swimingController.SetAdditionalSpeed(addSwimmingSpeed);
    statsManager->AddListener<Velk::Common::EventController::StatsRecalculateEvent>(
        Listener<StatsRecalculateEventParametrs>::Bind(this, &SwimmingPlayerActor::OnStatsRecalculate), EventContextType::Scene);

    swimSoundID = soundManager->Play("Player/Swim", playerPresenter->GetTransform(), 1.0f);
    waterExitPointFinder.Init(playerPresenter->GetTransform(), exitLayerMask);
    // Starting from the current place keeps the first distance report from including the way
    // travelled since the last swim.
    lastPosition = playerPresenter->GetTransform()->Position();
    // The first ProcessUpdate moves the body before it calls WaterStep, so the water type has to
    // be known already.
    currentInteractType = waterManager->GetWaterInteractionType(lastPosition, waterHeight);
}

void SwimmingPlayerActor::Stop()
{
    if (wakePoint.Get() != nullptr) {
        vfxManager->StopEffect(swimVFXParams);
    }
    waterManager->ToggleUnderwaterEffect(false);
    swimingController.DeInit();
    Subscribe(false);
    // The listener is bound again from the same object and method as in Play; the two must stay
    // alike for the removal to match.
    statsManager->RemoveListener<Velk::Common::EventController::StatsRecalculateEvent>(
        Listener<StatsRecalculateEventParametrs>::Bind(this, &SwimmingPlayerActor::OnStatsRecalculate), EventContextType::Scene);
    // The presenter is null until the first Play, so body and collider are reached through checks.
    if (engine::Rigidbody* body = playerPresenter != nullptr ? playerPresenter->GetRigidbody() : nullptr) {
        body->SetUseGravity(true);
    }
    if (engine::Collider* collider = playerPresenter != nullptr ? playerPresenter->GetMainCollider() : nullptr) {
        collider->SetMaterial(highFrictionMaterial);
    }
    defaultView->ToggleJumpInWaterButton(false);
    isStopped = true;
    // An ID of -1 means no sound is playing. Resetting it keeps a second Stop from ending a sound
    // that is no longer ours.
    if (swimSoundID != -1) {
        soundManager->Stop(swimSoundID);
        swimSoundID = -1;
    }
}

// Subscribing and unsubscribing share one table, so a channel added here is released too. The last
// flag matters only when subscribing.
void SwimmingPlayerActor::Subscribe(bool on)
{
    struct Channel {
        InputType type;
        void (SwimmingPlayerActor::*handler)(const float&);
        bool last;
    };
    static constexpr Channel channels[] = {
        {InputType::HorizontalMove, &SwimmingPlayerActor::OnSideInput, true},
        {InputType::VerticalMove, &SwimmingPlayerActor::OnForwardInput, true},
        {InputType::Dive, &SwimmingPlayerActor::OnDiveInput, false},
        {InputType::Sprint, &SwimmingPlayerActor::OnSprintInput, true},
        {InputType::Jump, &SwimmingPlayerActor::OnJumpInput, false},
    };
    for (const Channel& channel : channels) {
        const InputAction action = InputAction::Bind(this, channel.handler);
        if (on) {
            inputManager->SubscribeToInputEvent(channel.type, action, channel.last);
        } else {
            inputManager->UnsubscribeFromInputEvent(channel.type, action);
        }
    }
}

void SwimmingPlayerActor::OnSideInput(const float& value) { keyInput.x = DeadZone(value); }

void SwimmingPlayerActor::OnForwardInput(const float& value) { keyInput.y = DeadZone(value); }

void SwimmingPlayerActor::OnDiveInput(const float& value) { diveInput = value; }

// Only an exact 1 counts as pressed; any other value ends the sprint.
void SwimmingPlayerActor::OnSprintInput(const float& value) { spintInput = value == 1.0f; }

void SwimmingPlayerActor::OnJumpInput(const float& value)
{
    if (value != 1.0f || swimingController.IsJumping() || !possibleJump) {
        return;
    }
    // WaterStep doesn't run during the climb, so the flag is cleared here. Left set, it would keep
    // the jump button on screen until the climb ended.
    possibleJump = false;
    swimingController.Jump(static_cast<engine::AvatarTarget>(avatarTarget), startNormalizedTime, targetNormalizedTime, exitPoint,
                           jumpFromWaterTimeTime);
}

void SwimmingPlayerActor::OnStatsRecalculate(const StatsRecalculateEventParametrs&)
{
    addSwimmingSpeed = statsManager->GetStatValue(Velk::Common::Stats::StatTypes::SwimmingSpeed);
    swimingController.SetAdditionalSpeed(addSwimmingSpeed);
}

// ---- the frame and the physics step ----

void SwimmingPlayerActor::ProcessUpdate()
{
    if (isStopped || playerPresenter == nullptr) {
        return;
    }
    // Sprint swims straight ahead at full input even when the forward axis is at rest or pulled
    // back.
    movementInput.ForwardInput = spintInput ? 1.0f : keyInput.y;
    movementInput.SideInput = keyInput.x;
    // The record is refilled each frame, so when MoveProcess cuts the dive at the ceiling, the
    // held diveInput survives and is tried again next frame.
    movementInput.DiveInput = diveInput;
    movementInput.SprintInput = spintInput;
    movementInput.LookDirection = CameraLookDirection(cameraManager, playerPresenter);
    swimingController.MoveProcess(movementInput, currentInteractType);

    defaultView->ToggleJumpInWaterButton(possibleJump);
    const engine::Vector3 position = playerPresenter->GetTransform()->Position();
    if (keyInput.x != 0.0f || keyInput.y != 0.0f) {
        achievementManager->SendEvent(Global::Achievements::AchievementType::Swimming,
                                      engine::Vector3::Distance(position, lastPosition));
    }
    lastPosition = position;

    // The climb carries the body out of the water. Checking the water meanwhile could hand over to
    // the on-foot actor halfway through the animation.
    if (!swimingController.IsJumping()) {
        WaterStep();
        // Shallow water handed the player to the on-foot actor: nothing more of this frame is ours.
        if (isStopped) {
            return;
        }
        if (swimSoundID != -1) {
            // Pitch follows the larger axis within narrow bounds: input 0 gives 0.9, 0.5 gives 1.0
            // and 1 gives 1.1. Swimming backwards stays at 0.9.
            soundManager->SetPitch(swimSoundID, engine::Mathf::Clamp(2.0f * std::max(keyInput.y, keyInput.x), 0.9f, 1.1f));
        }
    }
}

void SwimmingPlayerActor::WaterStep()
{
    const engine::Vector3 position = playerPresenter->GetTransform()->Position();
    WaterInteractionType type = waterManager->GetWaterInteractionType(position, waterHeight);
    waterManager->ToggleUnderwaterEffect(type == WaterInteractionType::Underwater);
    // The wake shows only while swimming at the surface. It is placed at the water height with no
    // rotation, so it stays level however the body turns.
    if (type == WaterInteractionType::Swiming && wakePoint.Get() != nullptr) {
        wakePoint->GetTransform()->SetPositionAndRotation(
            engine::Vector3(position.x, waterHeight + SwimmingEffectHeightOffset, position.z), engine::Quaternion::Identity());
        vfxManager->PlayEffect(swimVFXParams);
    } else if (wakePoint.Get() != nullptr) {
        vfxManager->StopEffect(swimVFXParams);
    }
    // Walking depth counts as out of the water only near the surface. With water at 10 and an
    // offset of 1, a body at 9.5 leaves the water, while one at 8.9 stays with this actor.
    if (type == WaterInteractionType::Walking && position.y > waterHeight - waterManager->GetOutOffset()) {
        type = WaterInteractionType::None;
    }
    currentInteractType = type;
    if (type == WaterInteractionType::None && !swimingController.IsJumping()) {
        // Stop comes first so that this actor's input handlers and body settings are released
        // before the on-foot actor applies its own.
        Stop();
        defaultPlayerActor->Play();
        return;
    }
    // The ledge search runs first in the condition, so exitPoint is refreshed even when the water
    // type then rules the jump out. OnJumpInput uses the point from the latest step.
    possibleJump = waterExitPointFinder.CheckExitOverWater(waterHeight, exitPoint) && !swimingController.IsJumping() &&
                   type == WaterInteractionType::Swiming;
}

void SwimmingPlayerActor::ProcessFixedUpdate()
{
    if (isStopped) {
        return;
    }
    using Player::StaminaActionType;
    // Each step charges one action at most. Sprinting under water is charged as plain swimming,
    // and a sprint that can't be paid for falls through to the plain charge in the same step.
    if (spintInput && currentInteractType != WaterInteractionType::Underwater) {
        if (playerManager->IsEnoughStaminaForAction(StaminaActionType::FastSwimming)) {
            playerManager->ConfirmStaminaAction(StaminaActionType::FastSwimming);
            return;
        }
        // Out of breath for the fast stroke: sprint stays off until the sprint channel sends 1 again.
        spintInput = false;
    }
    if (playerManager->IsEnoughStaminaForAction(StaminaActionType::Swimming)) {
        playerManager->ConfirmStaminaAction(StaminaActionType::Swimming);
        return;
    }
    // With no stamina left even for plain swimming, the player takes damage in proportion to time:
    // a zeroStaminaDamage of 10 and a delta of 0.02 gives 0.2 for this step.
    playerManager->Hit(playerManager->GetPlayerID(), -1, zeroStaminaDamage * engine::Time::DeltaTime(), DamageType::Water,
                       engine::Vector3::Zero(), engine::Vector3::Zero());
}

// ---- hits, death, answers ----

void SwimmingPlayerActor::PlayerHit(float, DamageType damageType, const engine::Vector3& hitPos, const engine::Vector3& hitDir)
{
    // Other damage, including the water damage dealt in ProcessFixedUpdate, shows no hit effect.
    if (damageType != DamageType::Bullet) {
        return;
    }
    // The direction is reversed so that the effect sprays back along the path of the shot.
    hitVFXParams.Set(hitPos, hitDir * -1.0f);
    vfxManager->EmitEffect(hitVFXParams);
}

void SwimmingPlayerActor::PlayerDie()
{
    // Once the swim has ended, another actor may be in control, so a late or repeated death must
    // not start the ragdoll from here.
    if (isStopped) {
        return;
    }
    Stop();
    ragdollPlayerActor->Play();
}

void SwimmingPlayerActor::PlayerStepOnJumper(const engine::Vector3& force)
{
    if (engine::Rigidbody* body = playerPresenter != nullptr ? playerPresenter->GetRigidbody() : nullptr) {
        // VelocityChange applies the force as a direct change of speed, regardless of the body's
        // mass.
        body->AddForce(force, engine::ForceMode::VelocityChange);
    }
}

engine::Vector3 SwimmingPlayerActor::GetPlayerPosition() const
{
    // The presenter is kept after Stop, so these getters go on answering from it; zero and
    // identity are returned only before there is one.
    return playerPresenter != nullptr ? playerPresenter->GetTransform()->Position() : engine::Vector3::Zero();
}

engine::Quaternion SwimmingPlayerActor::GetPlayerRotation() const
{
    return playerPresenter != nullptr ? playerPresenter->GetTransform()->Rotation() : engine::Quaternion::Identity();
}

engine::Vector3 SwimmingPlayerActor::GetPlayerVelocity() const
{
    engine::Rigidbody* body = playerPresenter != nullptr ? playerPresenter->GetRigidbody() : nullptr;
    return body != nullptr ? body->Velocity() : engine::Vector3::Zero();
}

bool SwimmingPlayerActor::TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool)
{
    return PlayerActorUtils::TeleportPlayer(playerPresenter, pos, rot);
}

} // namespace Zumbra::Velk::Mission::PlayerActors
