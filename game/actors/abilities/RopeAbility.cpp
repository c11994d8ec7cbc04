#include "game/actors/abilities/RopeAbility.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/components/LineRenderer.h"
#include "engine/render/assets/Material.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/pool/PoolManager.h"
#include "game/player/ICameraManager.h"
#include "game/player/IPlayerManager.h"
#include "game/services/sound/SoundManager.h"

#include <algorithm>
#include <stdexcept>

namespace Ab = Zumbra::Velk::Mission::Abilities;

ENGINE_REFLECT(Ab::RopeParametrs, "Zumbra.Velk.Mission.Abilities.RopeParametrs")
{
    ENGINE_FIELD(targetType);
    ENGINE_FIELD(maxRopeDistance);
    ENGINE_FIELD(force);
}

ENGINE_REFLECT(Ab::RopeAbilityParametrs, "Zumbra.Velk.Mission.Abilities.RopeAbilityParametrs")
{
    ENGINE_FIELD(ropeParametrs);
    ENGINE_FIELD(ropeVisualControllerTemplate);
}

ENGINE_REFLECT(Ab::RopeVisualController, "Zumbra.Velk.Mission.Abilities.RopeVisualController") {}

ENGINE_REFLECT(Ab::RopeAbilityController, "Zumbra.Velk.Mission.Abilities.RopeAbilityController")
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

} // namespace

const RopeParametrs& RopeAbilityParametrs::GetRopeParametrs(EntityType type) const
{
    for (const RopeParametrs& row : ropeParametrs) {
        if (row.targetType == type) {
            return row;
        }
    }
    throw std::runtime_error(std::string("Not found rope parameters for type: '") + EntityTypeName(type) + "'.");
}

// ---- the drawn rope

engine::LineRenderer* RopeVisualController::Line()
{
    return GetSceneObject() != nullptr ? GetSceneObject()->GetComponent<engine::LineRenderer>() : nullptr;
}

void RopeVisualController::OnStart()
{
    if (engine::LineRenderer* line = Line()) {
        material = line->SharedMaterial();
    }
}

void RopeVisualController::StartShot()
{
    state = RopeState::Increasing;
    currentLength = 0.0f;
    if (engine::LineRenderer* line = Line()) {
        line->SetEnabled(true);
    }
    startTime = engine::Time::GameTime();
}

void RopeVisualController::ShootRope(engine::Transform* from, engine::Transform* to, const engine::Vector3& offset,
                                     std::function<void()> reached)
{
    source = from;
    target = to;
    hasTarget = to != nullptr;
    targetOffset = offset;
    onTargetReached = std::move(reached);
    StartShot();
}

void RopeVisualController::ShootRopeFailed(engine::Transform* from, const engine::Vector3& endPoint)
{
    source = from;
    target = nullptr;
    hasTarget = false;
    point = endPoint;
    targetOffset = engine::Vector3::Zero();
    onTargetReached = nullptr;
    StartShot();
}

void RopeVisualController::FollowAttach(engine::Transform* attach)
{
    if (attach != nullptr) {
        target = attach;
        hasTarget = true;
        targetOffset = engine::Vector3::Zero();
        return;
    }
    // Nothing to follow (the entity went during the flight): the end stays where it is.
    point = EndPoint();
    target = nullptr;
    hasTarget = false;
}

void RopeVisualController::ResetRope()
{
    onTargetReached = nullptr;
    source = nullptr;
    target = nullptr;
    hasTarget = false;
    currentLength = 0.0f;
    Disable();
}

void RopeVisualController::Disable()
{
    state = RopeState::Disabled;
    if (engine::LineRenderer* line = Line()) {
        line->SetEnabled(false);
    }
}

engine::Vector3 RopeVisualController::EndPoint()
{
    const engine::Transform* from = source.Get();
    if (hasTarget) {
        const engine::Transform* to = target.Get();
        if (to == nullptr || !to->GetSceneObject()->ActiveInHierarchy()) {
            Disable();
            return from != nullptr ? from->Position() : point;
        }
        return to->Position() + targetOffset;
    }
    return point;
}

void RopeVisualController::Draw(float progress)
{
    if (material != nullptr) {
        material->SetFloat(ProgressProperty, progress);
    }
    const engine::Transform* from = source.Get();
    const engine::Vector3 start = from != nullptr ? from->Position() : point;
    const engine::Vector3 end = EndPoint();
    if (engine::LineRenderer* line = Line()) {
        line->SetPositionCount(2);
        line->SetPosition(0, start);
        line->SetPosition(1, end);
    }
}

void RopeVisualController::OnPhysicsStep()
{
    const float now = engine::Time::GameTime();
    switch (state) {
    case RopeState::Disabled:
        return;
    case RopeState::Increasing:
        currentLength = std::clamp((now - startTime) / IncreasingTime, 0.0f, 1.0f);
        Draw(currentLength);
        if (state == RopeState::Increasing && currentLength >= 1.0f) {
            state = RopeState::Decreasing;
            startTime = now;
            if (onTargetReached) {
                std::function<void()> reached = std::move(onTargetReached);
                onTargetReached = nullptr;
                reached();
            }
        }
        return;
    case RopeState::Decreasing:
        currentLength = std::clamp((now - startTime) / IncreasingTime, 0.0f, 1.0f);
        Draw(1.0f - currentLength);
        if (currentLength >= 1.0f) {
            Disable();
        }
        return;
    }
}

// ---- the ability

// The services may already be gone when the scene ends: the subscriptions die with the controller's lifetime.
RopeAbilityController::~RopeAbilityController() = default;

void RopeAbilityController::Init(Corvane::Core::CorvaneContext* context, BaseAbilityParametrs* abilityParametrs,
                                 Global::Sound::ISoundManager* sound)
{
    parametrs = &AbilityParametrsAs<RopeAbilityParametrs>(abilityParametrs, "RopeAbilityController");
    cameraManager = FindOptionalBean<Camera::ICameraManager>(context);
    poolManager = FindOptionalBean<Velk::Common::Pool::IPoolManager>(context);
    universalDialer = FindOptionalBean<UniversalDialing::IUniversalDialer>(context);
    playerManager = FindOptionalBean<Player::IPlayerManager>(context);
    currentActorProcessor = FindOptionalBean<PlayerActors::ICurrentActorProcessor>(context);
    soundManager = sound;
}

void RopeAbilityController::TakeBody()
{
    body = playerManager != nullptr ? playerManager->GetCurrentPlayerPresenter() : nullptr;
    animator = body != nullptr ? body->GetAnimator() : nullptr;
}

void RopeAbilityController::Activate()
{
    TakeBody();
    currentActor = currentActorProcessor != nullptr ? currentActorProcessor->GetCurrentActor() : nullptr;
    if (poolManager != nullptr && parametrs->ropeVisualControllerTemplate &&
        parametrs->ropeVisualControllerTemplate->Root() != nullptr) {
        engine::SceneObject& instance = poolManager->GetFromPool(*parametrs->ropeVisualControllerTemplate->Root());
        rope = instance.GetComponent<RopeVisualController>();
        if (RopeVisualController* visual = rope.Get()) {
            visual->ResetRope();
        }
    }
    Listen(true);
}

void RopeAbilityController::Deactivate(bool)
{
    body = nullptr;
    animator = nullptr;
    if (RopeVisualController* visual = rope.Get()) {
        // A pooled rope must not carry the pull of this shot into its next take.
        visual->ResetRope();
        if (poolManager != nullptr) {
            poolManager->ReturnToPool(visual);
        }
    }
    rope = nullptr;
    Listen(false);
}

void RopeAbilityController::Listen(bool on)
{
    if (on == listening) {
        return;
    }
    listening = on;
    const auto actorListener = Listener<PlayerActorEventParametrs>::Bind(this, &RopeAbilityController::OnActorChange,
                                                                         lifetime);
    const auto presenterListener = Listener<PlayerEventParametrs>::Bind(this, &RopeAbilityController::OnPresenterChange,
                                                                        lifetime);
    if (on) {
        if (currentActorProcessor != nullptr) {
            currentActorProcessor->AddListener<PlayerActorChangeEvent>(actorListener, EventContextType::Scene);
        }
        if (playerManager != nullptr) {
            playerManager->AddListener<PlayerPresenterChangeEvent>(presenterListener, EventContextType::Scene);
        }
    } else {
        if (currentActorProcessor != nullptr) {
            currentActorProcessor->RemoveListener<PlayerActorChangeEvent>(actorListener, EventContextType::Scene);
        }
        if (playerManager != nullptr) {
            playerManager->RemoveListener<PlayerPresenterChangeEvent>(presenterListener, EventContextType::Scene);
        }
    }
}

void RopeAbilityController::OnActorChange(const PlayerActorEventParametrs&)
{
    currentActor = currentActorProcessor != nullptr ? currentActorProcessor->GetCurrentActor() : nullptr;
}

void RopeAbilityController::OnPresenterChange(const PlayerEventParametrs&)
{
    TakeBody();
}

bool RopeAbilityController::IsCanUseAbility()
{
    const bool onGround = currentActor != nullptr && currentActor->IsOnGround();
    const bool stamina =
        playerManager != nullptr && playerManager->IsEnoughStaminaForAction(Player::StaminaActionType::Rope);
    return onGround && stamina && engine::Time::GameTime() - shootRopeStartTime > Cooldown;
}

void RopeAbilityController::ProcessUpdate()
{
    switch (currentState) {
    case ShootRopeState::Waiting:
        if (shootRopeInput && IsCanUseAbility()) {
            if (animator != nullptr) {
                animator->SetTrigger(ShootRopeTriggerName);
            }
            shootRopeStartTime = engine::Time::GameTime();
            currentState = ShootRopeState::ShootRopeAnim;
        }
        break;
    case ShootRopeState::ShootRopeAnim: {
        const engine::AnimatorStateInfo state =
            animator != nullptr ? animator->GetCurrentAnimatorStateInfo(0) : engine::AnimatorStateInfo{};
        if (state.valid && state.tagHash == engine::Animator::StringToHash(ShootRopeTriggerName)) {
            currentState = ShootRopeState::ApplyShootRope;
            ApplyShootRope();
        } else if (engine::Time::GameTime() - shootRopeStartTime > AnimationStartTimeout) {
            if (animator != nullptr) {
                animator->ResetTrigger(ShootRopeTriggerName);
            }
            currentState = ShootRopeState::Waiting;
        }
        break;
    }
    case ShootRopeState::ApplyShootRope:
        ApplyShootRope();
        break;
    }
}

void RopeAbilityController::TurnTo(const engine::Vector3& point)
{
    engine::Transform* bodyTransform = body != nullptr ? body->GetTransform() : nullptr;
    if (bodyTransform == nullptr) {
        return;
    }
    engine::Vector3 direction = point - bodyTransform->Position();
    direction.y = 0.0f;
    if (direction.SqrMagnitude() > 1e-8f) {
        bodyTransform->SetForward(direction);
    }
}

void RopeAbilityController::ApplyShootRope()
{
    currentState = ShootRopeState::Waiting;
    engine::Transform* muzzle = body != nullptr ? body->GetMuzzleTransform() : nullptr;
    if (muzzle == nullptr && body != nullptr) {
        muzzle = body->GetTransform();
    }
    source = muzzle;
    const engine::Vector3 muzzlePosition = muzzle != nullptr ? muzzle->Position() : engine::Vector3::Zero();
    Camera::CameraRayResult focus;
    if (cameraManager != nullptr) {
        focus = cameraManager->GetCameraFocus();
    }
    const engine::Vector3 hitPoint = focus.RaycastHit.point;
    const float distance = engine::Vector3::Distance(muzzlePosition, hitPoint);

    UniversalDialing::IRopeDraggableManager& draggable =
        universalDialer != nullptr ? universalDialer->Dial<UniversalDialing::IRopeDraggableManager>(focus.HittedId)
                                   : static_cast<UniversalDialing::IRopeDraggableManager&>(
                                         UniversalDialing::DialerNullWrapper::Instance());
    const RopeParametrs& row = parametrs->GetRopeParametrs(draggable.GetTargetType());
    RopeVisualController* visual = rope.Get();

    const bool caught = focus.GotObject && distance <= row.maxRopeDistance && focus.HittedId != -1;
    if (caught) {
        TurnTo(hitPoint);
        if (playerManager != nullptr) {
            playerManager->ConfirmStaminaAction(Player::StaminaActionType::Rope);
        }
        const engine::Vector3 direction = (muzzlePosition - hitPoint).Normalized();
        engine::Collider* collider = focus.ObjectCollider.Get();
        engine::Transform* target = collider != nullptr ? collider->GetTransform()->Root() : nullptr;
        const engine::Vector3 offset = target != nullptr ? hitPoint - target->Position() : engine::Vector3::Zero();
        if (visual != nullptr) {
            const int id = focus.HittedId;
            const float force = row.force;
            UniversalDialing::IRopeDraggableManager* receiver = &draggable;
            engine::Handle<RopeVisualController> ropeHandle = visual;
            visual->ShootRope(muzzle, target, offset, [receiver, id, direction, force, ropeHandle] {
                engine::Transform* attach = nullptr;
                receiver->Drag(id, direction, force, attach);
                if (RopeVisualController* drawn = ropeHandle.Get()) {
                    drawn->FollowAttach(attach);
                }
            });
        } else {
            engine::Transform* attach = nullptr;
            draggable.Drag(focus.HittedId, direction, row.force, attach);
        }
    } else {
        const engine::Vector3 point = cameraManager != nullptr
                                          ? cameraManager->GetShootRay().GetPoint(row.maxRopeDistance)
                                          : muzzlePosition;
        TurnTo(point);
        if (visual != nullptr) {
            visual->ShootRopeFailed(muzzle, point);
        }
    }
    if (soundManager != nullptr) {
        soundManager->Play(ShootRopeSound, muzzlePosition, 1.0f);
    }
}

} // namespace Zumbra::Velk::Mission::Abilities
