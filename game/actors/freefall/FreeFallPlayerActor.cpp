/*
 * Runs the player's free fall, from taking over the body to handing it to the actor that follows.
 * Play claims the body, binds input and shows the fall camera; each fixed step then feeds the
 * stored stick values to the movement controller and checks for ground and water. Every way out
 * goes through Stop, which unbinds input and zeroes the body's velocity, so a speed that must
 * survive is read before Stop and written back after the next actor's Play. The isStopped flag
 * keeps the step, collision, parachute, slam and death handlers from acting once the body is
 * handed over.
 */
#include "game/actors/freefall/FreeFallPlayerActor.h"

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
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

#include <cmath>

ENGINE_REFLECT(Zumbra::Velk::Mission::PlayerActors::FreeFallPlayerActor,
               "Zumbra.Velk.Mission.PlayerActors.FreeFallPlayerActor")
{
    t.Implements<IFreeFallPlayerActor, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    // PostResolved reads the ground mask from the player manager, so the manager is named here as
    // a dependency of that step.
    t.Mark<Player::IPlayerManager>(engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(animatorController);
    ENGINE_INJECT(playerManager);
    ENGINE_INJECT(statsManager);
    ENGINE_INJECT(waterManager);
    ENGINE_INJECT(currentActorProcessor);
    ENGINE_INJECT(inputManager);
    ENGINE_INJECT(context);
    ENGINE_INJECT(parachutePlayerActor);
    ENGINE_INJECT(swimingPlayerActor);
    ENGINE_INJECT(ragdollPlayerActor);
    ENGINE_INJECT(vfxManager);
    ENGINE_INJECT(soundManager);
    ENGINE_INJECT(defaultView);
    ENGINE_INJECT(defaultPlayerActor);
    ENGINE_INJECT(achievementManager);
}

namespace Zumbra::Velk::Mission::PlayerActors {

using Velk::Common::EventController::EventContextType;
using Velk::Common::EventController::Listener;
using Velk::Common::EventController::StatsRecalculateEventParametrs;
using Velk::Common::Input::InputAction;
using Velk::Common::Input::InputType;
using namespace ActorHelpers;

// ---- FreeFallMovementController ----

FreeFallMovementController::FreeFallMovementController(std::uint32_t groundLayerMask)
    : forwardInputHash(engine::Animator::StringToHash(ForwardInputName)),
      sideInputHash(engine::Animator::StringToHash(SideInputName)), ground(groundLayerMask)
{
}

// Has to run on each Play, since the body comes from the presenter chosen there. Clearing
// isOnGround keeps the landing that ended the previous fall from counting in this one.
void FreeFallMovementController::Init(engine::Rigidbody* rigidbody, engine::Transform* transform, engine::Collider* collider,
                                      engine::Animator* animator)
{
    controlledRigidbody = rigidbody;
    controlledTransform = transform;
    mainCollider = collider;
    controlledAnimator = animator;
    isOnGround = false;
}

// The pointers are kept, so only the owner's isStopped check keeps later steps from steering this
// body. The null check covers a call before any Init.
void FreeFallMovementController::DeInit()
{
    if (controlledRigidbody != nullptr) {
        controlledRigidbody->SetVelocity(engine::Vector3::Zero());
    }
}

void FreeFallMovementController::MoveProcess(const FreeFallMovementInput& input)
{
    if (controlledRigidbody == nullptr || controlledTransform == nullptr) {
        return;
    }
    const float dt = engine::Time::DeltaTime();
    // The vertical speed is carried over unchanged, because the velocity is rebuilt from scratch
    // below and gravity's pull would otherwise be lost each step.
    const float vy = controlledRigidbody->Velocity().y;
    // Looking up or down must not change the steering, so only the horizontal part of the look
    // direction counts.
    const engine::Vector3 f = Flat(input.LookDirection).Normalized();
    // Crossing with down gives the right-hand side: for f = (0, 0, 1) the result is (1, 0, 0), so
    // positive side input steers right.
    const engine::Vector3 r = engine::Vector3::Cross(f, engine::Vector3(0.0f, -1.0f, 0.0f));
    const engine::Vector3 move = f * input.ForwardInput + r * input.SideInput;

    // The step time is the blend factor, so turning is gradual: at dt = 0.02, a forward of (0, 0,
    // 1) with a move of (1, 0, 0) becomes (0.02, 0, 0.98). With no stick the forward only shrinks
    // and its direction stays.
    const engine::Vector3 turned = engine::Vector3::Lerp(controlledTransform->Forward(), move, dt);
    // A body facing nowhere keeps its facing (no stick and a whole second's step would give a zero forward).
    if (turned.SqrMagnitude() > 1e-8f) {
        controlledTransform->SetForward(turned);
    }
    const engine::Vector3 facing = Flat(controlledTransform->Forward()).Normalized();
    const float along = engine::Vector3::Dot(facing, move.Normalized());
    // Glide speed depends on how well the stick agrees with the facing: 20 when along is 1, 10
    // when it is 0, and 0 when the stick points straight back. Pulling back therefore brakes while
    // the body is still turning round.
    engine::Vector3 velocity = engine::Vector3(0.0f, vy, 0.0f) + facing * (GlideSpeed * (along + 1.0f) * 0.5f);
    // The cap covers the whole vector, so gliding also slows the drop: 20 forward with 20 down has
    // a length of about 28.3 and is scaled to about 14.1 each.
    velocity = engine::Vector3::ClampMagnitude(velocity, MaxVelocity);
    controlledRigidbody->SetVelocity(velocity);

    if (controlledAnimator != nullptr) {
        controlledAnimator->SetFloat(forwardInputHash, input.ForwardInput, animationDampTime, dt);
        controlledAnimator->SetFloat(sideInputHash, input.SideInput, animationDampTime, dt);
    }
    // The result is only stored here; the actor reads it right after this call and does the
    // landing itself.
    isOnGround = GroundUnder(*controlledTransform, ground);
}

// ---- FreeFallPlayerActor ----

FreeFallPlayerActor::FreeFallPlayerActor(const FreeFallPlayerActor& other)
    : engine::Component(other), animatorController(other.animatorController)
{
}

FreeFallPlayerActor::~FreeFallPlayerActor() = default;

void FreeFallPlayerActor::PostResolved()
{
    // The mask is known only once the player manager is injected, so the controller is built here
    // and not in the constructor. Play and Stop use it without a check, so this must come first.
    movementController = std::make_unique<FreeFallMovementController>(playerManager->GetGroundedLayerMask());
}

void FreeFallPlayerActor::Play()
{
    currentActorProcessor->ProcessNewActor(this);
    isStopped = false;
    // Stick values left from an earlier fall would steer this one until new input arrived.
    keyInput = engine::Vector2();
    const InputAction side = InputAction::Bind(this, &FreeFallPlayerActor::OnSideInput);
    const InputAction forward = InputAction::Bind(this, &FreeFallPlayerActor::OnForwardInput);
    inputManager->SubscribeToInputEvent(InputType::HorizontalMove, side, true);
    inputManager->SubscribeToInputEvent(InputType::VerticalMove, forward, true);

    // The presenter must be switched before the movement controller's Init below, which takes the
    // rigidbody, transform and animator from it.
    playerPresenter = playerManager->ChangePlayerPresenter<Player::ComplexPlayerPresenter>();
    if (animatorController && animatorController->controller != nullptr) {
        playerPresenter->SetAnimatorController(animatorController->controller);
    }
    movementController->Init(playerPresenter->GetRigidbody(), playerPresenter->GetTransform(),
                             playerPresenter->GetMainCollider(), playerPresenter->GetAnimator());

    // Both optional beans are cached once found; one that is still missing is looked up again at
    // the next Play, and the fall works without it.
    if (cameraManager == nullptr) {
        cameraManager = Corvane::Core::FindOptionalBean<Camera::ICameraManager>(context);
    }
    if (impactActor == nullptr) {
        impactActor = Corvane::Core::FindOptionalBean<IImpactPlayerActor>(context);
    }
    if (cameraManager != nullptr) {
        cameraManager->SetMode(Camera::CameraBehaviourNames::FreeFallCameraName, false);
    }
    defaultView->ChangeRightContollPanel(UI::RightControllPanelType::Ragdoll);
    ToggleParachuteButton();

    statsManager->AddListener<Velk::Common::EventController::StatsRecalculateEvent>(
        Listener<StatsRecalculateEventParametrs>::Bind(this, &FreeFallPlayerActor::OnStatsRecalculate), EventContextType::Scene);
    inputManager->SubscribeToInputEvent(InputType::Parachute, InputAction::Bind(this, &FreeFallPlayerActor::OnParachuteInput),
                                        false);
    // Starts the fall distance at the current height; otherwise the first step would report the
    // gap from where the last fall ended.
    lastPosition = playerPresenter->GetTransform()->Position();
}

// Undoes the bindings made in Play, so a handler added there needs its match here. It does not
// tell the actor processor anything: this actor stays current until another takes over, which the
// checks after Hit rely on.
void FreeFallPlayerActor::Stop()
{
    movementController->DeInit();
    inputManager->UnsubscribeFromInputEvent(InputType::HorizontalMove, InputAction::Bind(this, &FreeFallPlayerActor::OnSideInput));
    inputManager->UnsubscribeFromInputEvent(InputType::VerticalMove, InputAction::Bind(this, &FreeFallPlayerActor::OnForwardInput));
    inputManager->UnsubscribeFromInputEvent(InputType::Parachute, InputAction::Bind(this, &FreeFallPlayerActor::OnParachuteInput));
    statsManager->RemoveListener<Velk::Common::EventController::StatsRecalculateEvent>(
        Listener<StatsRecalculateEventParametrs>::Bind(this, &FreeFallPlayerActor::OnStatsRecalculate), EventContextType::Scene);
    defaultView->ToggleParachuteButton(false);
    isStopped = true;
}

void FreeFallPlayerActor::ToggleParachuteButton()
{
    // Uses the same threshold as OnParachuteInput, so the button shows only when pressing it would
    // work.
    defaultView->ToggleParachuteButton(statsManager->GetStatValue(Velk::Common::Stats::StatTypes::AbilityGlide) >=
                                       MinGlideStatValueToParachute);
}

// The glide stat can change in mid-fall, so the button is worked out again each time.
void FreeFallPlayerActor::OnStatsRecalculate(const StatsRecalculateEventParametrs&) { ToggleParachuteButton(); }

void FreeFallPlayerActor::OnSideInput(const float& value) { keyInput.x = DeadZone(value); }

void FreeFallPlayerActor::OnForwardInput(const float& value) { keyInput.y = DeadZone(value); }

void FreeFallPlayerActor::OnParachuteInput(const float&)
{
    if (isStopped ||
        statsManager->GetStatValue(Velk::Common::Stats::StatTypes::AbilityGlide) < MinGlideStatValueToParachute) {
        return;
    }
    // Read before Stop, which zeroes the body, so that the parachute opens at the speed of the
    // fall.
    const engine::Vector3 velocity = GetPlayerVelocity();
    Stop();
    parachutePlayerActor->Play();
    SetBodyVelocity(velocity);
}

void FreeFallPlayerActor::StartImpactLanding()
{
    // Without an impact actor the request is dropped and the fall simply goes on.
    if (isStopped || impactActor == nullptr) {
        return;
    }
    const engine::Vector3 velocity = GetPlayerVelocity();
    Stop();
    impactActor->Play();
    SetBodyVelocity(velocity);
}

// Asks the manager for the current presenter instead of using playerPresenter, because the actor
// that has just started may have switched to another body. With no body or no rigidbody nothing is
// set.
void FreeFallPlayerActor::SetBodyVelocity(const engine::Vector3& velocity) const
{
    Player::IPlayerPresenter* body = playerManager->GetCurrentPlayerPresenter();
    if (engine::Rigidbody* rigidbody = body != nullptr ? body->GetRigidbody() : nullptr) {
        rigidbody->SetVelocity(velocity);
    }
}

engine::Vector3 FreeFallPlayerActor::CameraLookDirection() const
{
    return ActorHelpers::CameraLookDirection(cameraManager, playerPresenter);
}

void FreeFallPlayerActor::ProcessFixedUpdate()
{
    if (isStopped || playerPresenter == nullptr) {
        return;
    }
    // Taken before MoveProcess, whose speed cap may shrink it, and before Landing stops the body:
    // a fall at -30 still counts as 30 for the damage.
    const float vy = GetPlayerVelocity().y;
    if (cameraManager != nullptr) {
        cameraManager->SetConfig("Default");
    }
    FreeFallMovementInput input;
    input.ForwardInput = keyInput.y;
    input.SideInput = keyInput.x;
    input.LookDirection = CameraLookDirection();
    movementController->MoveProcess(input);
    if (movementController->IsOnGround()) {
        Landing(vy);
        // The ragdoll has the body now: nothing more of this step is ours.
        return;
    }
    const engine::Vector3 position = playerPresenter->GetTransform()->Position();
    // Reports the height change of this step alone, so the receiver gets the fall in small pieces:
    // going from 100 to 99.6 sends 0.4.
    achievementManager->SendEvent(Global::Achievements::AchievementType::FreeFall, std::fabs(lastPosition.y - position.y));
    lastPosition = position;
    const Water::WaterInteractionType water = waterManager->GetWaterInteractionType(position);
    // Other kinds of water contact leave the player falling. Unlike the parachute hand-over, the
    // fall speed is not written back here.
    if (water == Water::WaterInteractionType::Swiming || water == Water::WaterInteractionType::Underwater) {
        Stop();
        swimingPlayerActor->Play();
    }
}

void FreeFallPlayerActor::Landing(float vy)
{
    // Stopping before the hit matters: if the damage kills the player, PlayerDie sees isStopped
    // and returns, so the ragdoll is not started from there as well.
    Stop();
    // Damage is twice the downward speed, so landing at vy = -15 costs 30.
    playerManager->Hit(playerManager->GetPlayerID(), -1, -2.0f * vy, DamageType::Simple, GetPlayerPosition(),
                       engine::Vector3(0.0f, -1.0f, 0.0f));
    // A deadly landing has already put the body in the ragdoll.
    if (currentActorProcessor->GetCurrentActor() == this) {
        ragdollPlayerActor->Play();
    }
}

void FreeFallPlayerActor::OnPlayerCollisionEnter(int, int, const engine::Collision& collision)
{
    if (isStopped) {
        return;
    }
    // A first contact whose normal is within about 26 degrees of straight up is floor, which the
    // ground check in the fixed step handles as a landing. Walls and ceilings go on to the speed
    // test.
    if (collision.contactCount > 0 &&
        engine::Vector3::Dot(collision.GetContact(0).normal, engine::Vector3::Up()) >= DotResultForIgnoreCollision) {
        return;
    }
    const float speed = collision.relativeVelocity.Magnitude();
    // Slower bumps leave the fall running; at exactly 15 it is already a crash, with 30 damage.
    if (speed < MinVelocityToRagdoll) {
        return;
    }
    Stop();
    playerManager->Hit(playerManager->GetPlayerID(), -1, 2.0f * speed, DamageType::Simple, GetPlayerPosition(),
                       engine::Vector3(0.0f, -1.0f, 0.0f));
    if (currentActorProcessor->GetCurrentActor() == this) {
        ragdollPlayerActor->Play();
    }
}

// The jump force is passed on only after the default actor has started, since Stop has just zeroed
// the body.
void FreeFallPlayerActor::PlayerStepOnJumper(const engine::Vector3& force)
{
    Stop();
    defaultPlayerActor->Play();
    defaultPlayerActor->PlayerStepOnJumper(force);
}

// Only the hit effects are played here; the damage value is ignored and the fall continues.
void FreeFallPlayerActor::PlayerHit(float, DamageType damageType, const engine::Vector3& hitPos, const engine::Vector3& hitDir)
{
    PlayBodyHit(damageType, hitPos, hitDir, hitVFXParams, *vfxManager, *soundManager);
}

void FreeFallPlayerActor::PlayerExplode(const engine::Vector3& explosionDirection, DamageType damageType, float force,
                                        engine::ForceMode applyForceMode)
{
    // The ragdoll has to be playing before it is given the blast, which acts on the body it takes
    // over.
    Stop();
    ragdollPlayerActor->Play();
    ragdollPlayerActor->PlayerExplode(explosionDirection, damageType, force, applyForceMode);
}

void FreeFallPlayerActor::PlayerDie()
{
    // Death in the middle of a landing or crash: that hand-over plays the ragdoll itself.
    if (isStopped) {
        return;
    }
    Stop();
    ragdollPlayerActor->Play();
}

// Stop keeps the presenter, so this still answers during a hand-over; before the first Play it
// gives the origin.
engine::Vector3 FreeFallPlayerActor::GetPlayerPosition() const
{
    return playerPresenter != nullptr ? playerPresenter->GetTransform()->Position() : engine::Vector3::Zero();
}

engine::Quaternion FreeFallPlayerActor::GetPlayerRotation() const
{
    return playerPresenter != nullptr ? playerPresenter->GetTransform()->Rotation() : engine::Quaternion::Identity();
}

engine::Vector3 FreeFallPlayerActor::GetPlayerVelocity() const
{
    engine::Rigidbody* body = playerPresenter != nullptr ? playerPresenter->GetRigidbody() : nullptr;
    return body != nullptr ? body->Velocity() : engine::Vector3::Zero();
}

// The force flag makes no difference during a fall.
bool FreeFallPlayerActor::TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool)
{
    return PlayerActorUtils::TeleportPlayer(playerPresenter, pos, rot);
}

} // namespace Zumbra::Velk::Mission::PlayerActors
