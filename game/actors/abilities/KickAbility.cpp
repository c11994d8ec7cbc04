#include "game/actors/abilities/KickAbility.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/player/IPlayerManager.h"
#include "game/player/models/ISourceWithID.h"
#include "game/services/meta/GameplayTrackingManager.h"
#include "game/services/sound/SoundManager.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Ab = Zumbra::Velk::Mission::Abilities;

ENGINE_REFLECT(Ab::KickParametrs, "Zumbra.Velk.Mission.Abilities.KickParametrs")
{
    ENGINE_FIELD(SoundType);
    ENGINE_FIELD(TargetType);
    ENGINE_FIELD(Damage);
    ENGINE_FIELD(Force);
}

ENGINE_REFLECT(Ab::KickAbilityParametrs, "Zumbra.Velk.Mission.Abilities.KickAbilityParametrs")
{
    ENGINE_FIELD(kickParametrs);
}

ENGINE_REFLECT(Ab::KickAbilityController, "Zumbra.Velk.Mission.Abilities.KickAbilityController")
{
    t.Implements<Ab::IAbility>();
}

namespace Zumbra::Velk::Mission::Abilities {

using namespace Velk::Common::EventController;
using Corvane::Core::FindOptionalBean;

namespace {

const char* EntityTypeName(EntityType type)
{
    switch (type) {
    case EntityType::NPC:
        return "NPC";
    case EntityType::Vehicle:
        return "Vehicle";
    case EntityType::PDO:
        return "PDO";
    }
    return "Unknown";
}

/// The body's forward along the horizontal part of the way to a point.
void FaceHorizontally(engine::Transform* bodyTransform, const engine::Vector3& point)
{
    if (bodyTransform == nullptr) {
        return;
    }
    engine::Vector3 direction = point - bodyTransform->Position();
    direction.y = 0.0f;
    if (direction.SqrMagnitude() > 1e-8f) {
        bodyTransform->SetForward(direction);
    }
}

} // namespace

const KickParametrs& KickAbilityParametrs::GetKickParametrs(EntityType type) const
{
    for (const KickParametrs& row : kickParametrs) {
        if (row.TargetType == type) {
            return row;
        }
    }
    throw std::runtime_error(std::string("Not fout kick parametrs for type: '") + EntityTypeName(type) + "'.");
}

KickAbilityController::KickAbilityController()
{
    potentialTargets.reserve(5);
}

// The services may already be gone when the scene ends: the subscriptions die with the controller's lifetime.
KickAbilityController::~KickAbilityController() = default;

void KickAbilityController::Init(Corvane::Core::CorvaneContext* context, BaseAbilityParametrs* abilityParametrs,
                                 Global::Sound::ISoundManager* sound)
{
    parametrs = &AbilityParametrsAs<KickAbilityParametrs>(abilityParametrs, "KickAbilityController");
    universalDialer = FindOptionalBean<UniversalDialing::IUniversalDialer>(context);
    playerManager = FindOptionalBean<Player::IPlayerManager>(context);
    cameraManager = FindOptionalBean<Camera::ICameraManager>(context);
    gameplayTrackingManager = FindOptionalBean<Global::TimeTracking::IGameplayTrackingManager>(context);
    currentActorProcessor = FindOptionalBean<PlayerActors::ICurrentActorProcessor>(context);
    soundManager = sound;
}

void KickAbilityController::TakeBody()
{
    body = playerManager != nullptr ? playerManager->GetCurrentPlayerPresenter() : nullptr;
    animator = body != nullptr ? body->GetAnimator() : nullptr;
}

void KickAbilityController::Activate()
{
    TakeBody();
    currentActor = currentActorProcessor != nullptr ? currentActorProcessor->GetCurrentActor() : nullptr;
    Listen(true);
}

void KickAbilityController::Deactivate(bool)
{
    body = nullptr;
    animator = nullptr;
    Listen(false);
}

void KickAbilityController::Listen(bool on)
{
    if (on == listening) {
        return;
    }
    listening = on;
    const auto actorListener = Listener<PlayerActorEventParametrs>::Bind(this, &KickAbilityController::OnActorChange,
                                                                         lifetime);
    const auto presenterListener = Listener<PlayerEventParametrs>::Bind(this, &KickAbilityController::OnPresenterChange,
                                                                        lifetime);
    const auto enterListener = Listener<PlayerEventParametrs>::Bind(this, &KickAbilityController::OnTriggerEnter, lifetime);
    const auto exitListener = Listener<PlayerEventParametrs>::Bind(this, &KickAbilityController::OnTriggerExit, lifetime);
    if (on) {
        if (currentActorProcessor != nullptr) {
            currentActorProcessor->AddListener<PlayerActorChangeEvent>(actorListener, EventContextType::Scene);
        }
        if (playerManager != nullptr) {
            playerManager->AddListener<PlayerPresenterChangeEvent>(presenterListener, EventContextType::Scene);
            playerManager->AddListener<PlayerTriggerEnterEvent>(enterListener, EventContextType::Scene);
            playerManager->AddListener<PlayerTriggerExitEvent>(exitListener, EventContextType::Scene);
        }
    } else {
        if (currentActorProcessor != nullptr) {
            currentActorProcessor->RemoveListener<PlayerActorChangeEvent>(actorListener, EventContextType::Scene);
        }
        if (playerManager != nullptr) {
            playerManager->RemoveListener<PlayerPresenterChangeEvent>(presenterListener, EventContextType::Scene);
            playerManager->RemoveListener<PlayerTriggerEnterEvent>(enterListener, EventContextType::Scene);
            playerManager->RemoveListener<PlayerTriggerExitEvent>(exitListener, EventContextType::Scene);
        }
    }
}

void KickAbilityController::OnActorChange(const PlayerActorEventParametrs&)
{
    currentActor = currentActorProcessor != nullptr ? currentActorProcessor->GetCurrentActor() : nullptr;
}

void KickAbilityController::OnPresenterChange(const PlayerEventParametrs&)
{
    TakeBody();
}

void KickAbilityController::OnTriggerEnter(const PlayerEventParametrs& parameters)
{
    Mission::Common::ISourceWithID* source = parameters.TriggerParametrs.SourceWithID;
    if (source == nullptr) {
        return;
    }
    AddOrUpdate(source->GetID(), source->GetSourceCollider(), source->GetMainObjectTransform());
    Sort();
}

void KickAbilityController::OnTriggerExit(const PlayerEventParametrs& parameters)
{
    Mission::Common::ISourceWithID* source = parameters.TriggerParametrs.SourceWithID;
    if (source == nullptr) {
        return;
    }
    const int id = source->GetID();
    for (KickTarget& target : potentialTargets) {
        if (target.ID == id) {
            target.LostTargetTime = engine::Time::GameTime();
        }
    }
}

void KickAbilityController::AddOrUpdate(int id, engine::Collider* collider, engine::Transform* transform)
{
    for (KickTarget& target : potentialTargets) {
        if (target.ID == id) {
            target.Collider = collider;
            target.Transform = transform;
            target.LostTargetTime = -1.0f;
            return;
        }
    }
    potentialTargets.push_back({id, collider, transform, -1.0f});
}

bool KickAbilityController::IsTargetActive(const KickTarget& target)
{
    const engine::Collider* collider = target.Collider.Get();
    return collider != nullptr && collider->GetSceneObject() != nullptr && collider->GetSceneObject()->ActiveInHierarchy();
}

float KickAbilityController::DistanceTo(const KickTarget& target) const
{
    const engine::Collider* collider = target.Collider.Get();
    engine::Transform* bodyTransform = body != nullptr ? body->GetTransform() : nullptr;
    if (collider == nullptr || bodyTransform == nullptr) {
        return std::numeric_limits<float>::infinity();
    }
    const engine::Vector3 position = bodyTransform->Position();
    return engine::Vector3::Distance(position, collider->ClosestPoint(position));
}

float KickAbilityController::SortKey(const KickTarget& target) const
{
    if (!IsTargetActive(target)) {
        return std::numeric_limits<float>::infinity();
    }
    const float distance = DistanceTo(target);
    const bool aimed = lastFocus.GotObject && lastFocus.HittedId != -1 && lastFocus.HittedId == target.ID;
    return aimed && distance <= KickReach ? 0.0f : distance;
}

void KickAbilityController::Sort()
{
    // Insertion sort: stable, allocation-free, and the list holds a handful of targets.
    for (std::size_t i = 1; i < potentialTargets.size(); ++i) {
        KickTarget moving = potentialTargets[i];
        const float key = SortKey(moving);
        std::size_t j = i;
        while (j > 0 && SortKey(potentialTargets[j - 1]) > key) {
            potentialTargets[j] = potentialTargets[j - 1];
            --j;
        }
        potentialTargets[j] = moving;
    }
}

void KickAbilityController::CollectTargets()
{
    const float now = engine::Time::GameTime();
    if (cameraManager != nullptr) {
        const Camera::CameraRayResult& focus = cameraManager->GetCameraFocus();
        if (lastFocus.GotObject && lastFocus.HittedId != -1 && lastFocus.HittedId != focus.HittedId) {
            for (KickTarget& target : potentialTargets) {
                if (target.ID == lastFocus.HittedId) {
                    target.LostTargetTime = now;
                }
            }
        }
        lastFocus = focus;
        if (focus.GotObject && focus.HittedId != -1) {
            engine::Collider* collider = focus.ObjectCollider.Get();
            AddOrUpdate(focus.HittedId, collider, collider != nullptr ? collider->GetTransform() : nullptr);
            Sort();
        }
    }
    engine::Transform* bodyTransform = body != nullptr ? body->GetTransform() : nullptr;
    for (std::size_t i = potentialTargets.size(); i-- > 0;) {
        const KickTarget& target = potentialTargets[i];
        const engine::Transform* transform = target.Transform.Get();
        const bool lost = target.LostTargetTime >= 0.0f && now - target.LostTargetTime > LostTargetKeepTime;
        const bool far = transform == nullptr ||
                         (bodyTransform != nullptr &&
                          engine::Vector3::Distance(transform->Position(), bodyTransform->Position()) > MaxTargetDistance);
        if (lost || !IsTargetActive(target) || far) {
            potentialTargets.erase(potentialTargets.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

bool KickAbilityController::IsFirstInReach() const
{
    return !potentialTargets.empty() && IsTargetActive(potentialTargets.front()) &&
           DistanceTo(potentialTargets.front()) <= KickReach;
}

bool KickAbilityController::IsCanUseAbility()
{
    const bool onGround = currentActor != nullptr && currentActor->IsOnGround();
    const bool stamina =
        playerManager != nullptr && playerManager->IsEnoughStaminaForAction(Player::StaminaActionType::Kick);
    return onGround && stamina && engine::Time::GameTime() - kickStartTime > KickCooldown && IsFirstInReach();
}

void KickAbilityController::FaceFirstTarget()
{
    if (potentialTargets.empty() || body == nullptr) {
        return;
    }
    if (const engine::Transform* transform = potentialTargets.front().Transform.Get()) {
        FaceHorizontally(body->GetTransform(), transform->Position());
    }
}

void KickAbilityController::ProcessUpdate()
{
    CollectTargets();
    switch (currentState) {
    case KickState::Waiting:
        if (kickInput && IsCanUseAbility()) {
            if (animator != nullptr) {
                animator->SetTrigger(KickTriggerName);
            }
            FaceFirstTarget();
            kickStartTime = engine::Time::GameTime();
            currentState = KickState::KickAnim;
        }
        break;
    case KickState::KickAnim: {
        const engine::AnimatorStateInfo state =
            animator != nullptr ? animator->GetCurrentAnimatorStateInfo(0) : engine::AnimatorStateInfo{};
        if (state.valid && state.tagHash == engine::Animator::StringToHash(KickTriggerName)) {
            if (state.normalizedTime >= KickMomentNormalizedTime) {
                FaceFirstTarget();
                currentState = KickState::ApplyKick;
            }
        } else if (engine::Time::GameTime() - kickStartTime > AnimationStartTimeout) {
            if (animator != nullptr) {
                animator->ResetTrigger(KickTriggerName);
            }
            currentState = KickState::Waiting;
        }
        break;
    }
    case KickState::ApplyKick:
        if (IsFirstInReach()) {
            ApplyKick();
        }
        currentState = KickState::Waiting;
        break;
    }
}

void KickAbilityController::ApplyKick()
{
    const KickTarget& target = potentialTargets.front();
    engine::Transform* bodyTransform = body != nullptr ? body->GetTransform() : nullptr;
    engine::Vector3 footPosition = bodyTransform != nullptr ? bodyTransform->Position() : engine::Vector3::Zero();
    engine::Quaternion footRotation;
    if (body != nullptr) {
        body->GetBodyPartPosRot(engine::HumanoidBone::RightFoot, footPosition, footRotation);
    }
    const engine::Transform* targetTransform = target.Transform.Get();
    engine::Vector3 direction;
    if (targetTransform != nullptr && bodyTransform != nullptr) {
        direction = (targetTransform->Position() - bodyTransform->Position()).Normalized();
    }
    UniversalDialing::IKickableManager& kickable =
        universalDialer != nullptr ? universalDialer->Dial<UniversalDialing::IKickableManager>(target.ID)
                                   : static_cast<UniversalDialing::IKickableManager&>(
                                         UniversalDialing::DialerNullWrapper::Instance());
    const KickParametrs& row = parametrs->GetKickParametrs(kickable.GetTargetType());
    kickable.Kick(target.ID, row.Damage, row.Force, footPosition, direction);
    if (gameplayTrackingManager != nullptr) {
        gameplayTrackingManager->TrackEvent(Global::TimeTracking::TrackingId::Kick, 1);
    }
    if (playerManager != nullptr) {
        playerManager->ConfirmStaminaAction(Player::StaminaActionType::Kick);
    }
    if (soundManager != nullptr) {
        soundManager->Play(row.SoundType, footPosition, 1.0f);
    }
}

} // namespace Zumbra::Velk::Mission::Abilities
