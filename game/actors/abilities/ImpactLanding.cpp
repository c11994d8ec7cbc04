/*
 * Runs the slam in two stages that share one downward ray test, GroundBelow. While the ability is
 * active, the controller probes below the current body every fixed step and asks the free-fall
 * actor to start the landing on the first hit. The slam actor, once played, measures the height
 * again for itself, drives the animation from it, and sets off the blast on the way down. It
 * leaves by timer, water, explosion or death, and each of these calls Stop before the next actor's
 * Play.
 */
#include "game/actors/abilities/ImpactLanding.h"

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/npc/IExplosionManager.h"
#include "game/player/IPlayerManager.h"
#include "game/player/bodies/PlayerPresenters.h"
#include "game/services/sound/SoundManager.h"
#include "game/world/IWaterManager.h"

namespace Ab = Zumbra::Velk::Mission::Abilities;
namespace PA = Zumbra::Velk::Mission::PlayerActors;

ENGINE_REFLECT(Ab::ImpactLandingAbilityParameters, "Zumbra.Velk.Mission.Abilities.ImpactLandingAbilityParameters")
{
    ENGINE_FIELD(impactType);
}

ENGINE_REFLECT(Ab::ImpactLandingAbilityController, "Zumbra.Velk.Mission.Abilities.ImpactLandingAbilityController")
{
    t.Implements<Ab::IAbility>();
}

ENGINE_REFLECT(PA::ImpactLandingPlayerActor, "Zumbra.Velk.Mission.PlayerActors.ImpactLandingPlayerActor")
{
    t.Implements<PA::IImpactLandingPlayerActor, Zumbra::Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(animatorController);
    // The player manager, the actor processor and the three other actors are used without null
    // checks, so they must resolve. Water, effects and sound are checked before use. The explosion
    // manager is not injected: PostResolved looks it up through context, which therefore has to be
    // filled by then.
    ENGINE_INJECT(currentActorProcessor);
    ENGINE_INJECT(playerManager);
    ENGINE_INJECT(defaultPlayerActor);
    ENGINE_INJECT(swimmingPlayerActor);
    ENGINE_INJECT(ragdollPlayerActor);
    ENGINE_INJECT(context);
    ENGINE_INJECT(waterManager);
    ENGINE_INJECT(vfxManager);
    ENGINE_INJECT(soundManager);
}

namespace {

/// The first collider straight below a point, within a distance; false for none or a trigger.
bool GroundBelow(const engine::Vector3& position, float maxDistance, std::uint32_t mask, float& distance)
{
    engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    if (world == nullptr) {
        return false;
    }
    engine::QueryFilter filter;
    filter.layerMask = mask;
    // Triggers take part in the query, so one lying above the floor is the first hit and makes the
    // whole test fail, even with solid ground in range beneath it.
    filter.triggers = engine::QueryTriggerInteraction::Collide;
    engine::RaycastHit hit;
    // The ray starts 0.1 above the point, so a body resting exactly on the surface still finds it.
    // The reported distance includes that lift: a point 2.4 above the floor yields 2.5, and a
    // reach of 5 covers only 4.9 below the point.
    if (!world->Raycast(engine::PhysicsRay{position + engine::Vector3::Up() * 0.1f, engine::Vector3::Down()}, maxDistance,
                        &hit, filter)) {
        return false;
    }
    if (hit.collider == nullptr || hit.collider->IsTrigger()) {
        return false;
    }
    // Written only on success, so the caller's value survives a miss.
    distance = hit.distance;
    return true;
}

} // namespace

// ---- the ability

namespace Zumbra::Velk::Mission::Abilities {

using namespace Velk::Common::EventController;
using Corvane::Core::FindOptionalBean;

// The services may already be gone when the scene ends: the subscriptions die with the controller's lifetime.
ImpactLandingAbilityController::~ImpactLandingAbilityController() = default;

void ImpactLandingAbilityController::Init(Corvane::Core::CorvaneContext* context, BaseAbilityParametrs* abilityParametrs,
                                          Global::Sound::ISoundManager*)
{
    // Each lookup may come back null, and the later methods check for that, so the ability stays
    // idle instead of failing in a scene that lacks these services.
    playerManager = FindOptionalBean<Player::IPlayerManager>(context);
    freeFallPlayerActor = FindOptionalBean<PlayerActors::IFreeFallPlayerActor>(context);
    impactLandingPlayerActor = FindOptionalBean<PlayerActors::IImpactLandingPlayerActor>(context);
    groundedLayerMask = playerManager != nullptr ? playerManager->GetGroundedLayerMask() : 0u;
    // Parameters of another class, or none, are tolerated here, unlike with AbilityParametrsAs,
    // which throws. The actor then keeps the explosion type it already has.
    if (auto* parameters = dynamic_cast<ImpactLandingAbilityParameters*>(abilityParametrs);
        parameters != nullptr && impactLandingPlayerActor != nullptr) {
        impactLandingPlayerActor->SetExplosionType(parameters->ImpactType());
    }
}

void ImpactLandingAbilityController::Activate()
{
    // The listener reports only later changes, so the presenter in use right now has to be fetched
    // by hand.
    body = playerManager != nullptr ? playerManager->GetCurrentPlayerPresenter() : nullptr;
    Listen(true);
}

// Both kinds of deactivation are treated alike. Clearing the flag arms the next activation, and
// with listening ended no presenter event can set body again in the meantime.
void ImpactLandingAbilityController::Deactivate(bool)
{
    isTriggered = false;
    Listen(false);
    body = nullptr;
}

void ImpactLandingAbilityController::Listen(bool on)
{
    // A repeated call with the same value does nothing, so two activations in a row still leave a
    // single subscription.
    if (playerManager == nullptr || on == listening) {
        return;
    }
    listening = on;
    // The listener is not stored but bound anew for adding and for removing. Both must use the
    // same object, method, lifetime and event context for the removal to match.
    const auto listener =
        Listener<PlayerEventParametrs>::Bind(this, &ImpactLandingAbilityController::OnPresenterChange, lifetime);
    if (on) {
        playerManager->AddListener<PlayerPresenterChangeEvent>(listener, EventContextType::Scene);
    } else {
        playerManager->RemoveListener<PlayerPresenterChangeEvent>(listener, EventContextType::Scene);
    }
}

void ImpactLandingAbilityController::OnPresenterChange(const PlayerEventParametrs& parameters)
{
    body = parameters.PresenterParametrs.NewPresenter;
}

void ImpactLandingAbilityController::ProcessFixedUpdate()
{
    if (isTriggered || body == nullptr || body->GetTransform() == nullptr) {
        return;
    }
    float distance = 0.0f;
    if (GroundBelow(body->GetTransform()->Position(), CheckDistance, groundedLayerMask, distance)) {
        // One landing per activation: the flag stays until the next deactivation.
        isTriggered = true;
        // The flag is raised before this call. Should the handover lead straight into Deactivate,
        // its reset to false is then the last write and the next fall can trigger again.
        if (freeFallPlayerActor != nullptr) {
            freeFallPlayerActor->StartImpactLanding();
        }
    }
}

} // namespace Zumbra::Velk::Mission::Abilities

// ---- the actor

namespace Zumbra::Velk::Mission::PlayerActors {

void ImpactLandingPlayerActor::PostResolved()
{
    // Explosions come from the NPC world; a scene without them still lands, silently.
    explosionManager = Corvane::Core::FindOptionalBean<Explosions::IExplosionManager>(context);
}

// Registers this actor as the current one, switches the player to the complex presenter and resets
// the state of the previous slam. The animator is fetched after the controller asset is set, and
// clearing isStopped comes last because it lets the update steps run.
void ImpactLandingPlayerActor::Play()
{
    currentActorProcessor->ProcessNewActor(this);
    body = playerManager->ChangePlayerPresenterOf(typeid(Player::ComplexPlayerPresenter));
    if (body != nullptr && animatorController && animatorController->controller != nullptr) {
        body->SetAnimatorController(animatorController->controller);
    }
    animator = body != nullptr ? body->GetAnimator() : nullptr;
    groundedLayerMask = playerManager->GetGroundedLayerMask();
    // Starting at the full 7 makes the first animation value 0 even before any ground has been
    // measured.
    distance = ImpactStartDistance;
    groundedTime = 0.0f;
    isGrounded = false;
    isStopped = false;
}

// Makes both update steps return early and drops the body, after which the position getter falls
// back to the player manager. The distance is left alone, as Play resets it.
void ImpactLandingPlayerActor::Stop()
{
    groundedTime = 0.0f;
    isGrounded = false;
    isStopped = true;
    body = nullptr;
    animator = nullptr;
}

void ImpactLandingPlayerActor::ProcessUpdate()
{
    if (isStopped) {
        return;
    }
    if (animator != nullptr) {
        // Maps the height to animation progress: 7 gives 0, 2.5 gives 1 - 2 / 6.5, about 0.69, and
        // 0.5 gives 1. The result is not clamped, so a height below 0.5 goes slightly above 1.
        animator->SetFloat("ImpactDistance", 1.0f - (distance - GroundedDistance) / AnimationNormalizingDistance);
        animator->SetBool("Impact", isGrounded);
    }
    if (isGrounded) {
        groundedTime += engine::Time::DeltaTime();
        // Counts frame time from the slam, so at 0.02 s a frame the handover comes after about
        // fifteen updates.
        if (groundedTime >= MaxStayGroundedTime) {
            Stop();
            defaultPlayerActor->Play();
        }
    }
}

void ImpactLandingPlayerActor::ProcessFixedUpdate()
{
    if (isStopped || body == nullptr) {
        return;
    }
    engine::Transform* transform = body->GetTransform();
    // Measuring ends once isGrounded is set, which limits the blast to one per Play and freezes
    // the distance the animation sees.
    if (!isGrounded && transform != nullptr) {
        float measured = 0.0f;
        if (GroundBelow(transform->Position(), ImpactStartDistance, groundedLayerMask, measured)) {
            distance = measured;
            // True well before the feet touch: with the ray's 0.1 lift, it happens when the body's
            // origin is at most 2.4 above the ground.
            isGrounded = distance <= ExplosionDistance;
            if (isGrounded) {
                if (explosionManager != nullptr) {
                    // The player's own main collider goes on the ignore list so that the blast
                    // passes over it. The vector is a member and keeps its storage between slams.
                    ignored_.clear();
                    if (engine::Collider* own = body->GetMainCollider()) {
                        ignored_.push_back(own);
                    }
                    explosionManager->InitExplosion(playerManager->GetPlayerID(), explosionType, transform->Position(),
                                                    ignored_);
                }
                if (engine::Rigidbody* rigidbody = body->GetRigidbody()) {
                    rigidbody->SetVelocity(engine::Vector3::Zero());
                }
            }
        }
    }
    // Checked on every fixed step, grounded or not, and after the ground test, so a slam in
    // shallow water can explode and turn into swimming in the same step.
    if (waterManager != nullptr && transform != nullptr) {
        const Water::WaterInteractionType water = waterManager->GetWaterInteractionType(transform->Position());
        if (water == Water::WaterInteractionType::Swiming || water == Water::WaterInteractionType::Underwater) {
            Stop();
            swimmingPlayerActor->Play();
        }
    }
}

engine::Vector3 ImpactLandingPlayerActor::GetPlayerPosition() const
{
    return body != nullptr ? body->GetTransform()->Position() : playerManager->GetPlayerPosition();
}

engine::Quaternion ImpactLandingPlayerActor::GetPlayerRotation() const
{
    return body != nullptr ? body->GetTransform()->Rotation() : engine::Quaternion::Identity();
}

engine::Vector3 ImpactLandingPlayerActor::GetPlayerVelocity() const
{
    engine::Rigidbody* rigidbody = body != nullptr ? body->GetRigidbody() : nullptr;
    return rigidbody != nullptr ? rigidbody->Velocity() : engine::Vector3::Zero();
}

bool ImpactLandingPlayerActor::TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool)
{
    return PlayerActorUtils::TeleportPlayer(body, pos, rot);
}

// Only shows the hit: the damage amount is ignored. Damage other than blunt, slice or bullet has
// no sound here and returns before the blood effect too.
void ImpactLandingPlayerActor::PlayerHit(float, DamageType damageType, const engine::Vector3& hitPos,
                                         const engine::Vector3& hitDir)
{
    const char* sound = nullptr;
    if (damageType == DamageType::Blunt || damageType == DamageType::Slice) {
        sound = "Hit/Melee/Body";
    } else if (damageType == DamageType::Bullet) {
        sound = "Hit/Bullet/Body";
    }
    if (sound == nullptr) {
        return;
    }
    if (vfxManager != nullptr) {
        // The direction is reversed so that the blood flies back towards where the hit came from.
        hitBlood.Set(hitPos, hitDir * -1.0f);
        hitBlood.EffectType = "Hit/Blood";
        vfxManager->EmitEffect(hitBlood);
    }
    if (soundManager != nullptr) {
        soundManager->Play(sound, hitPos, 1.0f);
    }
}

void ImpactLandingPlayerActor::PlayerExplode(const engine::Vector3& explosionDirection, DamageType damageType,
                                             float force, engine::ForceMode applyForceMode)
{
    Stop();
    ragdollPlayerActor->Play();
    // The blast is passed on unchanged, and only after the ragdoll has taken over, so that it
    // reaches the actor now in charge of the body.
    ragdollPlayerActor->PlayerExplode(explosionDirection, damageType, force, applyForceMode);
}

void ImpactLandingPlayerActor::PlayerDie()
{
    Stop();
    ragdollPlayerActor->Play();
}

} // namespace Zumbra::Velk::Mission::PlayerActors
