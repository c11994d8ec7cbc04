/*
 * Flies the player under an open parachute and decides which actor takes over when the glide ends.
 * Play checks the back-pack slot, swaps the body, sets up camera and sounds and starts the
 * movement controller. Input callbacks store the stick values, and ProcessFixedUpdate passes them
 * with the look direction to MoveProcess, then tests for ground and water. The exits call Stop
 * before they start the next actor, because Stop halts the body and drops the input and loop
 * sounds. The isStopped flag makes late callbacks do nothing where they check it.
 */
#include "game/actors/parachute/ParachutePlayerActor.h"

#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/ActorHelpers.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/framework/records/StatTypes.h"
#include "game/player/ICameraManager.h"
#include "game/player/IInputManager.h"
#include "game/player/bodies/PlayerModelHelper.h"
#include "game/player/bodies/PlayerPresenters.h"
#include "game/services/meta/SlotsManager.h"
#include "game/services/meta/StatsManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/world/IWaterManager.h"

#include <cmath>

ENGINE_REFLECT(Zumbra::Velk::Mission::PlayerActors::ParachutePlayerActor,
               "Zumbra.Velk.Mission.PlayerActors.ParachutePlayerActor")
{
    t.Implements<IParachutePlayerActor, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    // PostResolved calls into the player manager, the type named by this mark.
    t.Mark<Player::IPlayerManager>(engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(animatorController);
    ENGINE_INJECT(playerManager);
    ENGINE_INJECT(slotsManager);
    ENGINE_INJECT(statsManager);
    ENGINE_INJECT(waterManager);
    ENGINE_INJECT(currentActorProcessor);
    ENGINE_INJECT(inputManager);
    // Play uses the context to look for the camera manager, which is optional and therefore not in
    // this list.
    ENGINE_INJECT(context);
    ENGINE_INJECT(defaultActor);
    ENGINE_INJECT(freeFallActor);
    ENGINE_INJECT(swimmingActor);
    ENGINE_INJECT(ragdollActor);
    ENGINE_INJECT(vfxManager);
    ENGINE_INJECT(soundManager);
}

namespace Zumbra::Velk::Mission::PlayerActors {

using Velk::Common::Input::InputAction;
using Velk::Common::Input::InputType;
using Velk::Common::Parachute::ParachuteInfo;
using namespace ActorHelpers;

namespace {

// 180 divided by pi.
constexpr float kDegreesPerRadian = 57.29578f;

/// An euler angle in -180..180.
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

} // namespace

// ---- ParachuteMovementController ----

void ParachuteMovementController::Init(engine::Rigidbody* rigidbody, engine::Transform* transform, float yRotationPointOffset,
                                       float glideSkillManeurability)
{
    // The values are copied for the whole glide, so a skill or offset that changes later counts
    // from the next Init.
    controlledRigidbody = rigidbody;
    controlledTransform = transform;
    rotationOffset = yRotationPointOffset;
    glideManeurability = glideSkillManeurability;
    // The skill scales how far the body may bank; in MoveProcess it also scales how quickly it
    // gets there.
    currentMaxAngle = glideSkillManeurability * RotationLimitAngleZ;
    // MoveProcess leaves this flag untouched when it has no body, so a landing of the last glide
    // must not remain in it.
    isOnGround = false;
}

// Stops the body dead. A caller that wants to carry the speed over has to read it before, as
// OnRedressFinished does.
void ParachuteMovementController::DeInit()
{
    if (controlledRigidbody != nullptr) {
        controlledRigidbody->SetVelocity(engine::Vector3::Zero());
    }
}

float ParachuteMovementController::Limit(float delta, float verticalSpeed, float dt) const
{
    // The pivot on the body origin (no offset) turns freely.
    if (rotationOffset <= 0.0f) {
        return delta;
    }
    // Half the distance fallen in this step, scaled by the skill, taken as an arc around the pivot
    // and turned into degrees. With skill 1, a fall of 5 per second, dt 0.02 and offset 5: 0.5 * 5
    // * 0.02 / 5 = 0.01 radians, about 0.57 degrees. Without vertical speed the limit is 0 and the
    // body does not swing.
    const float limit = glideManeurability * kDegreesPerRadian * 0.5f * std::fabs(verticalSpeed) * dt / rotationOffset;
    return engine::Mathf::Clamp(delta, -limit, limit);
}

void ParachuteMovementController::MoveProcess(const ParachuteMovementInput& input)
{
    if (controlledRigidbody == nullptr || controlledTransform == nullptr) {
        return;
    }
    const float g = glideManeurability;
    const float dt = engine::Time::DeltaTime();
    const float vy = controlledRigidbody->Velocity().y;
    // Read before SetForward below, which clears the bank that is needed further down.
    const engine::Vector3 euler = controlledTransform->LocalEulerAngles();
    // Signed, so that easing towards a target of the other sign takes the short way: 350 degrees
    // becomes -10.
    const float bank = Signed(euler.z);
    const float pitch = Signed(euler.x);

    const engine::Vector3 f = Flat(input.LookDirection).Normalized();
    // Forward crossed with down is the right-hand side: (0, 0, 1) gives (1, 0, 0).
    const engine::Vector3 r = engine::Vector3::Cross(f, engine::Vector3(0.0f, -1.0f, 0.0f));
    // Forward input becomes a downward part and not a horizontal one, so only side input steers
    // the heading, and it does so relative to the camera.
    const engine::Vector3 move = engine::Vector3(0.0f, -1.0f, 0.0f) * input.ForwardInput + r * (input.SideInput * g);

    // Setting the forward rebuilds the rotation about the world's up: the bank goes, the nose's slope stays.
    const engine::Vector3 heading = engine::Vector3::Lerp(controlledTransform->Forward(), Flat(move), dt);
    // A vector of almost no length has no direction to face, so the old heading stays.
    if (heading.SqrMagnitude() > 1e-8f) {
        controlledTransform->SetForward(heading);
    }

    const float target = engine::Mathf::Lerp(RelaxedVerticalSpeed, MaxVerticalVelocity, move.Normalized().y * dt);
    // Closes a share of g * dt of the gap per step, 2 percent at skill 1 and dt 0.02, so the fall
    // speed changes gradually.
    const float newVy = engine::Mathf::Lerp(vy, target, g * dt);
    // Read again after SetForward, so the velocity follows the new heading.
    const engine::Vector3 forward = Flat(controlledTransform->Forward()).Normalized();
    const engine::Vector3 right = engine::Vector3::Cross(engine::Vector3::Up(), forward).Normalized();
    // The forward input sets the horizontal speed: 0 gives half of GlideSpeed, 1 gives none
    // because the player dives, and -1 gives all of it.
    engine::Vector3 velocity = engine::Vector3(0.0f, newVy, 0.0f) +
                               forward * ((engine::Vector3::Dot(move, engine::Vector3::Up()) + 1.0f) * 0.5f * GlideSpeed);
    // Caps the whole vector, so a fast fall also takes away from the glide forward.
    velocity = engine::Vector3::ClampMagnitude(velocity, GlideSpeed);
    controlledRigidbody->SetVelocity(velocity);

    // The pivot lies above the body along its own up axis, so the turns below swing the body under
    // it.
    const engine::Vector3 pivot = controlledTransform->Position() + controlledTransform->Up() * rotationOffset;
    // The heading cleared the bank: a bank that has reached its target is put back as it was, so a steady
    // turn does not snap level whenever it gets there.
    const bool bankReached = std::fabs(bank + input.SideInput * currentMaxAngle) <= RotationThreshold;
    // SetForward left the body without bank, so this is the full angle to apply and not a change.
    // Side input 1 with a maximum of 30, skill 1 and dt 0.02 takes a bank of 0 to -0.6 before
    // Limit.
    const float bankAngle =
        bankReached ? bank : engine::Mathf::Lerp(bank, -input.SideInput * currentMaxAngle, g * dt);
    controlledTransform->RotateAround(pivot, forward, Limit(bankAngle, velocity.y, dt));
    const float targetPitch = input.ForwardInput * RotationLimitAngleX;
    // The slope of the nose survived SetForward, so only the difference is applied here, and
    // within the threshold nothing moves.
    if (std::fabs(pitch - targetPitch) > RotationThreshold) {
        const float angle = Limit(engine::Mathf::Lerp(pitch, targetPitch, g * dt) - pitch, velocity.y, dt);
        controlledTransform->RotateAround(pivot, right, angle);
    }
    // ProcessFixedUpdate reads this result right after the call to end the glide.
    isOnGround = GroundUnder(*controlledTransform, ground);
}

// ---- ParachutePlayerActor ----

ParachutePlayerActor::ParachutePlayerActor()
    : openAnimationParamHash(engine::Animator::StringToHash(OpenAnimationParameter)),
      jumpParamHash(engine::Animator::StringToHash(JumpAnimationParameter)),
      onGroundParamHash(engine::Animator::StringToHash(OnGroundAnimatorParameter))
{
}

// Copies the serialized controller and the hashes only. The injected services and the movement
// controller belong to one instance, so a copy needs its own injection and PostResolved.
ParachutePlayerActor::ParachutePlayerActor(const ParachutePlayerActor& other)
    : engine::Component(other), animatorController(other.animatorController),
      openAnimationParamHash(other.openAnimationParamHash), jumpParamHash(other.jumpParamHash),
      onGroundParamHash(other.onGroundParamHash)
{
}

ParachutePlayerActor::~ParachutePlayerActor() = default;

void ParachutePlayerActor::PostResolved()
{
    // Made here and not in the constructor, because the layer mask comes from an injected manager.
    // Play and Stop use the controller unchecked, so this has to run before them.
    movementController = std::make_unique<ParachuteMovementController>(playerManager->GetGroundedLayerMask());
}

// Returns whether a parachute is worn, but also refreshes paracuteInfo and parachuteAnimator and
// opens the canopy. On false paracuteInfo is null and must not be read.
bool ParachutePlayerActor::ReadParachute()
{
    Player::IPlayerPresenter* body = playerManager->GetCurrentPlayerPresenter();
    Player::PlayerModelHelper* model = body != nullptr ? body->GetModelHelper() : nullptr;
    engine::Transform* placeholder = model != nullptr ? model->GetPlaceholder(Velk::Common::Clothes::ClothesSlot::BackPack) : nullptr;
    parachuteAnimator = placeholder != nullptr ? placeholder->GetSceneObject()->GetComponentInChildren<engine::Animator>() : nullptr;
    // The cast gives null for an empty slot as well as for another kind of item.
    paracuteInfo = dynamic_cast<const ParachuteInfo*>(slotsManager->GetClothInSlot(Velk::Common::Clothes::ClothesSlot::BackPack));
    if (paracuteInfo == nullptr) {
        return false;
    }
    if (parachuteAnimator != nullptr) {
        if (!paracuteInfo->animatorController.empty()) {
            if (const auto assets = engine::MountedContent(*GetEngine())) {
                std::string error;
                if (auto asset = assets->Load<engine::AnimatorControllerAsset>(paracuteInfo->animatorController, &error);
                    asset != nullptr && asset->controller != nullptr) {
                    parachuteAnimator->SetRuntimeControllerCopy(*asset->controller);
                } else {
                    // The canopy keeps the controller it has and is still opened below.
                    engine::Log::Warning("Parachute canopy controller not loaded: " + error);
                }
            }
        }
        // Set after the controller may have been replaced, so the flag reaches the one that now
        // runs.
        parachuteAnimator->SetBool(openAnimationParamHash, true);
    }
    return true;
}

void ParachutePlayerActor::Play()
{
    // No parachute on the back: it does not open, and the fall goes on.
    if (dynamic_cast<const ParachuteInfo*>(slotsManager->GetClothInSlot(Velk::Common::Clothes::ClothesSlot::BackPack)) ==
        nullptr) {
        engine::Log::Warning("No parachute worn in the back-pack slot: the parachute does not open.");
        freeFallActor->Play();
        return;
    }
    currentActorProcessor->ProcessNewActor(this);
    isStopped = false;
    // Cleared before subscribing, so the last glide does not steer this one and a value that
    // arrives on subscribing is not wiped.
    keyInput = engine::Vector2();
    Subscribe(true);

    playerPresenter = playerManager->ChangePlayerPresenter<Player::ComplexPlayerPresenter>();
    if (animatorController && animatorController->controller != nullptr) {
        playerPresenter->SetAnimatorController(animatorController->controller);
    }
    if (engine::Animator* animator = playerPresenter->GetAnimator()) {
        // The parameters follow the controller change above, so they are set on the new
        // controller.
        animator->SetBool(onGroundParamHash, false);
        animator->SetFloat(jumpParamHash, JumpParamValue);
    }
    playerPresenter->ShowWeapon(false);
    mainCollider = playerPresenter->GetMainCollider();

    // Looked up again on each Play until it is found; the glide also runs without a camera
    // manager.
    if (cameraManager == nullptr) {
        cameraManager = Corvane::Core::FindOptionalBean<Camera::ICameraManager>(context);
    }
    if (cameraManager != nullptr) {
        cameraManager->SetMode(Camera::CameraBehaviourNames::ParachuteCameraName, "Default", false);
        if (mainCollider != nullptr) {
            const engine::Bounds bounds = mainCollider->GetBounds();
            // The centre is given in the body's own space, so it stays valid while the body moves.
            cameraManager->SetFollowTargetBounds(playerPresenter->GetTransform()->InverseTransformPoint(bounds.center),
                                                 bounds.Size());
        }
    }

    // Has to follow the body swap, because it searches the current body for the canopy. The result
    // can be ignored since the slot was tested above, but the call fills paracuteInfo for the
    // lines below.
    ReadParachute();
    engine::Transform* body = playerPresenter->GetTransform();
    const auto& sounds = paracuteInfo->soundConfig;
    // -1 means that no loop plays, and Stop tests for it. The opening sound is not remembered, so
    // Stop does not cut it off.
    ambientHash = sounds.AmbientSound.empty() ? -1 : soundManager->Play(sounds.AmbientSound, body, 1.0f);
    engineHash = sounds.EngineSound.empty() ? -1 : soundManager->Play(sounds.EngineSound, body, 1.0f);
    if (!sounds.OpenSoundID.empty()) {
        soundManager->Play(sounds.OpenSoundID, body, 1.0f);
    }
    movementController->Init(playerPresenter->GetRigidbody(), body, paracuteInfo->rotationOffset,
                             statsManager->GetStatValue(Velk::Common::Stats::StatTypes::AbilityGlide));
}

// Starts no other actor; that is left to the caller. playerPresenter is kept, so position and
// rotation can still be asked for afterwards.
void ParachutePlayerActor::Stop()
{
    if (playerPresenter != nullptr) {
        playerPresenter->ShowWeapon(true);
    }
    movementController->DeInit();
    if (parachuteAnimator != nullptr) {
        parachuteAnimator->SetBool(openAnimationParamHash, false);
    }
    mainCollider = nullptr;
    Subscribe(false);
    isStopped = true;
    if (ambientHash != -1) {
        soundManager->Stop(ambientHash);
        ambientHash = -1;
    }
    if (engineHash != -1) {
        soundManager->Stop(engineHash);
        engineHash = -1;
    }
}

void ParachutePlayerActor::Subscribe(bool on)
{
    // The actions are bound anew on each call, so unsubscribing relies on a match by object and
    // method and not by the same InputAction instance.
    const InputAction side = InputAction::Bind(this, &ParachutePlayerActor::OnSideInput);
    const InputAction forward = InputAction::Bind(this, &ParachutePlayerActor::OnForwardInput);
    if (on) {
        inputManager->SubscribeToInputEvent(InputType::HorizontalMove, side, true);
        inputManager->SubscribeToInputEvent(InputType::VerticalMove, forward, true);
    } else {
        inputManager->UnsubscribeFromInputEvent(InputType::HorizontalMove, side);
        inputManager->UnsubscribeFromInputEvent(InputType::VerticalMove, forward);
    }
}

// Only stores the value; the body reacts in the next ProcessFixedUpdate.
void ParachutePlayerActor::OnSideInput(const float& value) { keyInput.x = DeadZone(value); }

void ParachutePlayerActor::OnForwardInput(const float& value) { keyInput.y = DeadZone(value); }

void ParachutePlayerActor::OnRedressFinished()
{
    if (isStopped) {
        return;
    }
    // When a parachute is still worn, this call has already found and opened the new canopy, and
    // the glide goes on with the sounds and offset chosen in Play.
    if (!ReadParachute()) {
        // The parachute came off in the air: the glide ends and the fall goes on.
        const engine::Vector3 velocity = GetPlayerVelocity();
        Stop();
        freeFallActor->Play();
        SetBodyVelocity(velocity);
    }
}

void ParachutePlayerActor::SetBodyVelocity(const engine::Vector3& velocity) const
{
    // Asks the manager for the body instead of using playerPresenter, because the actor just
    // started may have changed it.
    Player::IPlayerPresenter* body = playerManager->GetCurrentPlayerPresenter();
    if (engine::Rigidbody* rigidbody = body != nullptr ? body->GetRigidbody() : nullptr) {
        rigidbody->SetVelocity(velocity);
    }
}

void ParachutePlayerActor::ProcessFixedUpdate()
{
    if (isStopped || playerPresenter == nullptr) {
        return;
    }
    movementInput.ForwardInput = keyInput.y;
    movementInput.SideInput = keyInput.x;
    movementInput.LookDirection = CameraLookDirection(cameraManager, playerPresenter);
    movementController->MoveProcess(movementInput);
    if (movementController->IsOnGround()) {
        // Returns after landing, so that ground and water in the same step do not start two
        // actors.
        Stop();
        defaultActor->Play();
        return;
    }
    const Water::WaterInteractionType water = waterManager->GetWaterInteractionType(playerPresenter->GetTransform()->Position());
    if (water == Water::WaterInteractionType::Swiming || water == Water::WaterInteractionType::Underwater) {
        Stop();
        swimmingActor->Play();
    }
}

void ParachutePlayerActor::OnPlayerCollisionEnter(int, int, const engine::Collision& collision)
{
    if (isStopped) {
        return;
    }
    const float speed = collision.relativeVelocity.Magnitude();
    if (speed < MinVelocityToRagdoll) {
        return;
    }
    // Stopped before the damage is dealt: if the hit leads back into PlayerDie, that returns at
    // once and the ragdoll is not started twice.
    Stop();
    // The damage is twice the impact speed, so 15 costs 30.
    playerManager->Hit(playerManager->GetPlayerID(), -1, 2.0f * speed, DamageType::Simple, GetPlayerPosition(),
                       engine::Vector3(0.0f, -1.0f, 0.0f));
    // The hit may already have brought in another actor, which must not be replaced by the
    // ragdoll.
    if (currentActorProcessor->GetCurrentActor() == this) {
        ragdollActor->Play();
    }
}

void ParachutePlayerActor::PlayerStepOnJumper(const engine::Vector3& force)
{
    Stop();
    defaultActor->Play();
    // Passed on after Play, so the force reaches an actor that is already running.
    defaultActor->PlayerStepOnJumper(force);
}

void ParachutePlayerActor::PlayerHit(float, DamageType damageType, const engine::Vector3& hitPos, const engine::Vector3& hitDir)
{
    // Gives only the effects of the hit; the amount of damage is not used and the glide goes on.
    PlayBodyHit(damageType, hitPos, hitDir, hitVFXParams, *vfxManager, *soundManager);
}

void ParachutePlayerActor::PlayerExplode(const engine::Vector3& explosionDirection, DamageType damageType, float force,
                                         engine::ForceMode applyForceMode)
{
    Stop();
    ragdollActor->Play();
    // As with the jumper, the force comes after Play, when the ragdoll has taken over.
    ragdollActor->PlayerExplode(explosionDirection, damageType, force, applyForceMode);
}

void ParachutePlayerActor::PlayerDie()
{
    // Keeps a death reported after the glide has ended from replacing the next actor.
    if (isStopped) {
        return;
    }
    Stop();
    ragdollActor->Play();
}

engine::Vector3 ParachutePlayerActor::GetPlayerPosition() const
{
    // Before the first Play there is no body, and the origin is returned.
    return playerPresenter != nullptr ? playerPresenter->GetTransform()->Position() : engine::Vector3::Zero();
}

engine::Quaternion ParachutePlayerActor::GetPlayerRotation() const
{
    return playerPresenter != nullptr ? playerPresenter->GetTransform()->Rotation() : engine::Quaternion::Identity();
}

engine::Vector3 ParachutePlayerActor::GetPlayerVelocity() const
{
    engine::Rigidbody* body = playerPresenter != nullptr ? playerPresenter->GetRigidbody() : nullptr;
    return body != nullptr ? body->Velocity() : engine::Vector3::Zero();
}

bool ParachutePlayerActor::TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool)
{
    return PlayerActorUtils::TeleportPlayer(playerPresenter, pos, rot);
}

} // namespace Zumbra::Velk::Mission::PlayerActors
