/*
 * Runs the player while the body is a ragdoll. Play switches to the ragdoll presenter, caches its
 * bones and bodies and builds a new controller; the frame, physics and late steps then feed that
 * controller until it reports the end of the stand-up. At that point Stop clears the cached
 * pointers and the next actor takes over. Input arrives through subscriptions and is kept in
 * keyInput, which the physics step turns into rolling and nudging. Hits, blasts and collisions act
 * directly on the bodies or send a rising player back down.
 */
#include "game/actors/ragdoll/RagdollPlayerActor.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/IInputManager.h"
#include "game/player/bodies/PlayerModelHelper.h"
#include "game/player/bodies/PlayerPresenters.h"
#include "game/ui/IMissionViews.h"
#include "game/world/IWaterManager.h"

#include <cmath>

ENGINE_REFLECT(Zumbra::Velk::Mission::PlayerActors::RagdollPlayerActor,
               "Zumbra.Velk.Mission.PlayerActors.RagdollPlayerActor")
{
    t.Implements<IRagdollPlayerActor>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_INJECT(currentActorProcessor);
    ENGINE_INJECT(playerManager);
    ENGINE_INJECT(defaultPlayerActor);
    ENGINE_INJECT(vfxManager);
    ENGINE_INJECT(waterManager);
    ENGINE_INJECT(inputManager);
    ENGINE_INJECT(defaultView);
}

namespace Zumbra::Velk::Mission::PlayerActors {

using Velk::Common::Input::InputAction;
using Velk::Common::Input::InputType;

namespace {

constexpr float kInputDeadZone = 0.01f;

// Small stick noise becomes exactly 0, which lets the other methods test for input with a plain
// comparison. 0.008 gives 0, while 0.01 passes unchanged.
float DeadZone(float value) { return std::fabs(value) < kInputDeadZone ? 0.0f : value; }

engine::Rigidbody* BodyOf(engine::Transform* bone)
{
    return bone != nullptr ? bone->GetSceneObject()->GetComponent<engine::Rigidbody>() : nullptr;
}

} // namespace

// Copies only the component base. The injected pointers and the run-time state start from their
// defaults, and the controller, held by a unique_ptr, stays with its own actor.
RagdollPlayerActor::RagdollPlayerActor(const RagdollPlayerActor& other) : engine::Component(other) {}

RagdollPlayerActor::~RagdollPlayerActor() = default;

// Visits the bodies whose handles still resolve, and does nothing while the actor is stopped,
// because Stop clears modelHelper.
template <class Each>
void RagdollPlayerActor::ForEachBody(Each&& each) const
{
    if (modelHelper == nullptr) {
        return;
    }
    for (const auto& handle : modelHelper->Rigidbodies) {
        if (engine::Rigidbody* body = handle.Get()) {
            each(*body);
        }
    }
}

void RagdollPlayerActor::Play()
{
    currentActorProcessor->ProcessNewActor(this);
    isStopped = false;
    finishedController.reset();

    // The presenter has to change first: the model helper, animator and camera target used below
    // all come from the new one.
    auto* presenter = playerManager->ChangePlayerPresenter<Player::RagdollPlayerPresenter>();
    playerPresenter = presenter;
    presenter->ResetCameraFollowTarget(false);

    modelHelper = presenter->GetModelHelper();
    hipsTransform = modelHelper != nullptr ? modelHelper->GetBoneTransform(engine::HumanoidBone::Hips) : nullptr;
    hipsRigidbody = BodyOf(hipsTransform);
    chestRigidbody = BodyOf(modelHelper != nullptr ? modelHelper->GetBoneTransform(engine::HumanoidBone::Chest) : nullptr);

    // A fresh controller for every knock-down, so the wait before standing starts again.
    ragdollController = std::make_unique<PlayerRagdollController>(*this, presenter->GetAnimator(), presenter->GetTransform(),
                                                                  modelHelper, presenter->GetCameraTarget(),
                                                                  playerManager->GetGroundedLayerMask());
    Subscribe(true);
    // A dead player also plays this actor but gets no ragdoll controls on screen.
    if (playerManager->IsAlive()) {
        defaultView->Open();
        defaultView->ChangeRightContollPanel(UI::RightControllPanelType::Ragdoll);
    }
    // Cleared so that a plain Play leads to the default actor and not to the one left from an
    // earlier knock-down.
    nextActor = nullptr;
}

void RagdollPlayerActor::Play(IPlayerActor* actorAfterStandUp, const engine::Vector3& velocity)
{
    Play();
    // Has to follow Play, which clears nextActor and also finds the hips body used below.
    nextActor = actorAfterStandUp;
    if (hipsRigidbody != nullptr) {
        // Multiplying by the mass cancels it out of the impulse, so heavy and light hips react
        // alike. A velocity of 5 and a mass of 10 give an impulse of 200, a speed change of 20 for
        // the hips taken alone.
        hipsRigidbody->AddForce(velocity * hipsRigidbody->Mass() * RagdollImpulseMultiplier, engine::ForceMode::Impulse);
    }
}

void RagdollPlayerActor::Stop()
{
    isStopped = true;
    // Moved and not destroyed, because Stop can be running inside this controller's own
    // ProcessUpdate. The empty ragdollController also turns the per-frame methods into no-ops.
    finishedController = std::move(ragdollController);
    modelHelper = nullptr;
    hipsTransform = nullptr;
    hipsRigidbody = nullptr;
    chestRigidbody = nullptr;
    waterManager->ToggleUnderwaterEffect(false);
    Subscribe(false);
}

void RagdollPlayerActor::Subscribe(bool on)
{
    // Both actions are built anew from the same object and method on each call, so unsubscribing
    // names the same handlers as subscribing did.
    const InputAction side = InputAction::Bind(this, &RagdollPlayerActor::OnSideInput);
    const InputAction forward = InputAction::Bind(this, &RagdollPlayerActor::OnForwardInput);
    if (on) {
        inputManager->SubscribeToInputEvent(InputType::HorizontalMove, side, true);
        inputManager->SubscribeToInputEvent(InputType::VerticalMove, forward, true);
    } else {
        inputManager->UnsubscribeFromInputEvent(InputType::HorizontalMove, side);
        inputManager->UnsubscribeFromInputEvent(InputType::VerticalMove, forward);
        // No release event arrives after unsubscribing, so a held stick would otherwise still push
        // the body at the next knock-down.
        keyInput = engine::Vector2();
    }
}

void RagdollPlayerActor::OnSideInput(const float& value) { keyInput.x = DeadZone(value); }

void RagdollPlayerActor::OnForwardInput(const float& value) { keyInput.y = DeadZone(value); }

// A dead player stays down: the controller asks this before each attempt to stand.
bool RagdollPlayerActor::IsRagdollCanWakeUp() { return playerManager->IsAlive(); }

void RagdollPlayerActor::RagdollEndStandUp()
{
    // Chosen before Stop and kept in a local, so the handover does not depend on what stopping
    // does to the members.
    IPlayerActor* next = nextActor != nullptr ? static_cast<IPlayerActor*>(nextActor) : defaultPlayerActor;
    Stop();
    next->Play();
}

void RagdollPlayerActor::RagdollFailWakeupAttempt()
{
    // A player who is already steering the body gets neither the jolt nor the damage.
    if (keyInput.x != 0.0f || keyInput.y != 0.0f || hipsTransform == nullptr) {
        return;
    }
    const engine::Vector3 up = hipsTransform->Up();
    // A velocity change ignores mass, so each body gains the same 6 along the hips' up axis and
    // the ragdoll is thrown as a whole. The throw costs the player 15 damage.
    ForEachBody([&](engine::Rigidbody& body) { body.AddForce(up * HardWakeupAttemptForceMultiplier, engine::ForceMode::VelocityChange); });
    playerManager->Hit(playerManager->GetPlayerID(), -1, DamageForHardWakeupAttempt, DamageType::Simple,
                       hipsTransform->Position(), up);
}

// ---- the frame and the physics step ----

void RagdollPlayerActor::ProcessUpdate()
{
    if (ragdollController == nullptr) {
        return;
    }
    if (hipsTransform != nullptr) {
        // Done before the controller update, which can end in Stop; the effect is then switched
        // off last and stays off.
        const Water::WaterInteractionType water = waterManager->GetWaterInteractionType(hipsTransform->Position());
        waterManager->ToggleUnderwaterEffect(water == Water::WaterInteractionType::Swiming ||
                                             water == Water::WaterInteractionType::Underwater);
    }
    // Can end the stand-up and leave ragdollController empty on return, so nothing after it may
    // use the controller.
    ragdollController->ProcessUpdate();
}

void RagdollPlayerActor::ProcessFixedUpdate()
{
    if (ragdollController == nullptr || hipsTransform == nullptr) {
        return;
    }
    const float now = engine::Time::GameTime();
    // Nudges are more than one second apart however long the stick is held. The start value of
    // -1000 for lastForceTime lets the first one through at once.
    const bool push = keyInput.y != 0.0f && now - lastForceTime > MovementForceTimeout;
    const bool roll = keyInput.x != 0.0f;
    const engine::Vector3 up = hipsTransform->Up();
    if (roll) {
        // Rolling acts in every physics step, about the hips' up axis and against the sign of the
        // input: 0.5 gives -100. Acceleration mode makes it independent of each body's mass.
        const engine::Vector3 torque = up * (-keyInput.x * MovementTorqueMultiplier);
        ForEachBody([&](engine::Rigidbody& body) { body.AddTorque(torque, engine::ForceMode::Acceleration); });
    }
    if (push) {
        // The nudge goes along the body and to the hips and chest only, leaving the limbs to be
        // dragged. Half stick gives a speed change of 2.5.
        const engine::Vector3 change = up * (keyInput.y * MovementForceMultiplier);
        if (hipsRigidbody != nullptr) {
            hipsRigidbody->AddForce(change, engine::ForceMode::VelocityChange);
        }
        if (chestRigidbody != nullptr) {
            chestRigidbody->AddForce(change, engine::ForceMode::VelocityChange);
        }
        lastForceTime = now;
    }
    ragdollController->ProcessFixedUpdate();
}

void RagdollPlayerActor::ProcessLateUpdate()
{
    if (ragdollController != nullptr) {
        ragdollController->ProcessLateUpdate();
    }
}

// ---- collisions, hits, death ----

void RagdollPlayerActor::OnPlayerCollisionEnter(int, int, const engine::Collision& collision)
{
    // Contacts with something that has no rigid body, such as fixed scenery, never knock a rising
    // player down.
    if (ragdollController == nullptr || hipsTransform == nullptr || collision.rigidbody == nullptr) {
        return;
    }
    if (Common::ModelUtils::IsEnoughForceForRagdoll(collision, hipsTransform->Forward(), ForceCheckParametrs)) {
        // Has an effect only during a stand-up; a body that is already lying ignores it.
        ragdollController->SetStandUpState(false);
    }
}

void RagdollPlayerActor::PlayerHit(float, DamageType damageType, const engine::Vector3& hitPos,
                                   const engine::Vector3& hitDir)
{
    if (damageType != DamageType::Bullet) {
        return;
    }
    // The effect points back along the shot, out of the wound.
    hitVFXParams.Set(hitPos, hitDir * -1.0f);
    vfxManager->EmitEffect(hitVFXParams);
}

void RagdollPlayerActor::PlayerExplode(const engine::Vector3& explosionDirection, DamageType, float force,
                                       engine::ForceMode applyForceMode)
{
    // The empty list is ruled out here because its size is the divisor below.
    if (modelHelper == nullptr || modelHelper->Rigidbodies.empty()) {
        return;
    }
    // The blast is shared out over the whole body.
    const engine::Vector3 share = explosionDirection * (force / static_cast<float>(modelHelper->Rigidbodies.size()));
    // With a force of 1100 and 11 listed bodies each one gets 100. An empty handle still counts in
    // the divisor, so its share is lost and not spread over the rest.
    ForEachBody([&](engine::Rigidbody& body) { body.AddForce(share, applyForceMode); });
}

void RagdollPlayerActor::PlayerDie()
{
    if (ragdollController != nullptr) {
        // Drops a player who dies halfway up; IsRagdollCanWakeUp then keeps the body down.
        ragdollController->SetStandUpState(false);
    }
}

void RagdollPlayerActor::PlayerResurrect()
{
    // Stopping first removes the input handlers and the underwater effect before the default actor
    // starts.
    Stop();
    defaultPlayerActor->Play();
}

void RagdollPlayerActor::PlayerStepOnJumper(const engine::Vector3& force)
{
    // Replaces the velocity of each body, so the speed of the fall does not weaken the jump. The
    // torque on the hips then sets the body spinning.
    ForEachBody([&](engine::Rigidbody& body) { body.SetVelocity(force); });
    if (hipsRigidbody != nullptr && hipsTransform != nullptr) {
        hipsRigidbody->AddTorque(hipsTransform->Up() * -JumperTorque, engine::ForceMode::VelocityChange);
    }
}

// ---- answers ----

engine::Vector3 RagdollPlayerActor::GetPlayerPosition() const
{
    // Physics moves the bones and leaves the presenter's root behind, so the hips tell where the
    // body really is. The root serves once the actor has stopped.
    if (hipsTransform != nullptr) {
        return hipsTransform->Position();
    }
    return playerPresenter != nullptr ? playerPresenter->GetTransform()->Position() : engine::Vector3::Zero();
}

engine::Quaternion RagdollPlayerActor::GetPlayerRotation() const
{
    if (hipsTransform != nullptr) {
        return hipsTransform->Rotation();
    }
    return playerPresenter != nullptr ? playerPresenter->GetTransform()->Rotation() : engine::Quaternion::Identity();
}

engine::Vector3 RagdollPlayerActor::GetNPCTargetOffset() const
{
    Player::IPlayerPresenter* current = playerManager != nullptr ? playerManager->GetCurrentPlayerPresenter() : nullptr;
    if (hipsTransform == nullptr || current == nullptr) {
        return engine::Vector3::Zero();
    }
    // The way from the presenter's root to the hips. With the root at (1, 0, 0) and the hips at
    // (3, 0.5, 0) it is (2, 0.5, 0).
    return hipsTransform->Position() - current->GetTransform()->Position();
}

bool RagdollPlayerActor::TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool isForceTeleport)
{
    Player::IPlayerPresenter* current = playerManager->GetCurrentPlayerPresenter();
    // Only a forced teleport moves a lying body; the others are refused with false and change
    // nothing.
    if (!isForceTeleport || hipsTransform == nullptr || current == nullptr) {
        return false;
    }
    current->GetTransform()->SetPositionAndRotation(pos, rot);
    // Set after the root, because moving the root carries the hips along and would shift them off
    // the target again.
    hipsTransform->SetPositionAndRotation(pos, rot);
    return true;
}

engine::Vector3 RagdollPlayerActor::GetPlayerVelocity() const
{
    return hipsRigidbody != nullptr ? hipsRigidbody->Velocity() : engine::Vector3::Zero();
}

bool RagdollPlayerActor::IsOnGround() const
{
    // Judged by vertical speed alone, without a ray to the ground; a stopped actor has no hips
    // body and answers false.
    return hipsRigidbody != nullptr && std::fabs(hipsRigidbody->Velocity().y) < 0.1f;
}

} // namespace Zumbra::Velk::Mission::PlayerActors
