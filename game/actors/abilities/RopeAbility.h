#pragma once

// The rope: the player fires a rope from the weapon muzzle at what the crosshair points at; a caught entity is
// yanked toward him 0.3 s later, when the rope arrives, through the manager that owns it.

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "game/actors/abilities/IAbility.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/events/EventCore.h"
#include "game/framework/events/EventFamilies.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Animator;
class LineRenderer;
class Material;
class Transform;
} // namespace engine
namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}
namespace Zumbra::Velk::Mission::Camera {
class ICameraManager;
}
namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
class IPlayerPresenter;
} // namespace Zumbra::Velk::Mission::Player
namespace Zumbra::Velk::Mission::PlayerActors {
class ICurrentActorProcessor;
class IPlayerActor;
} // namespace Zumbra::Velk::Mission::PlayerActors

namespace Zumbra::Velk::Mission::Abilities {

using Velk::Common::EntityType;

/// The rope's reach and pull for one kind of target.
struct RopeParametrs {
    ENGINE_TYPE(RopeParametrs, void)
    EntityType targetType = EntityType::NPC;
    float maxRopeDistance = 0.0f;
    float force = 0.0f;
};

class RopeAbilityParametrs final : public BaseAbilityParametrs {
    ENGINE_TYPE(RopeAbilityParametrs, BaseAbilityParametrs)

public:
    std::vector<RopeParametrs> ropeParametrs;
    /// The rope's visual; its root carries a RopeVisualController.
    engine::AssetRef<engine::Prefab> ropeVisualControllerTemplate;
    const engine::AssetRef<engine::Prefab>& RopeVisualControllerTemplate() const { return ropeVisualControllerTemplate; }
    /// The row of a kind; throws "Not found rope parameters for type: '{0}'." when there is none.
    const RopeParametrs& GetRopeParametrs(EntityType type) const;
};

enum class RopeState : int { Disabled = 0, Increasing = 1, Decreasing = 2 };

/// The drawn rope: flies out for 0.3 s, runs the arrival callback, then shrinks back for 0.3 s.
class RopeVisualController final : public engine::Component {
    ENGINE_COMPONENT(RopeVisualController, engine::Component)

public:
    static constexpr float IncreasingTime = 0.3f;
    static constexpr float Length = 1.0f;
    static constexpr const char* ProgressProperty = "_Progress";

    RopeVisualController() = default;
    RopeVisualController(const RopeVisualController& other) : engine::Component(other) {}

    /// Shoots at a target; onTargetReached runs when the rope has fully extended.
    void ShootRope(engine::Transform* source, engine::Transform* target, const engine::Vector3& targetOffset,
                   std::function<void()> onTargetReached);
    /// Shoots at a point with no target (a miss).
    void ShootRopeFailed(engine::Transform* source, const engine::Vector3& point);
    void ChangeTargetTransform(engine::Transform* newTarget) { target = newTarget; }
    /// The rope end follows a new transform; with none, it stays where it is now.
    void FollowAttach(engine::Transform* attach);
    /// Back to the disabled state with nothing pending, as a pooled rope must be before its next take.
    void ResetRope();

    RopeState State() const { return state; }
    float CurrentLength() const { return currentLength; }
    bool HasPendingCallback() const { return static_cast<bool>(onTargetReached); }
    engine::Transform* Target() const { return target.Get(); }

    void OnStart() override;
    void OnPhysicsStep() override;

private:
    void StartShot();
    void Draw(float progress);
    void Disable();
    engine::Vector3 EndPoint();
    engine::LineRenderer* Line();

    RopeState state = RopeState::Disabled;
    std::shared_ptr<engine::Material> material;
    float currentLength = 0.0f;
    float startTime = 0.0f;
    engine::Handle<engine::Transform> source;
    engine::Handle<engine::Transform> target;
    bool hasTarget = false;
    engine::Vector3 point;
    engine::Vector3 targetOffset;
    std::function<void()> onTargetReached;
};

enum class ShootRopeState : int { Waiting = 0, ShootRopeAnim = 1, ApplyShootRope = 2 };

class RopeAbilityController final : public IAbility {
    ENGINE_TYPE(RopeAbilityController, void)

public:
    static constexpr const char* ShootRopeTriggerName = "ShootRope";
    static constexpr const char* ShootRopeSound = "Attack/Aerostat/ShootRope";
    static constexpr float Cooldown = 1.5f;
    static constexpr float AnimationStartTimeout = 0.5f;

    RopeAbilityController() = default;
    ~RopeAbilityController() override;

    void Init(Corvane::Core::CorvaneContext* context, BaseAbilityParametrs* abilityParametrs,
              Global::Sound::ISoundManager* soundManager) override;
    void Activate() override;
    void Deactivate(bool completely) override;
    void ProcessUpdate() override;
    void ProcessFixedUpdate() override {}
    void InactiveUpdate() override {}
    void InactiveFixedUpdate() override {}
    bool IsCanUseAbility() override;
    void SetInput(float value) override { shootRopeInput = value >= 1.0f; }

    ShootRopeState CurrentState() const { return currentState; }
    RopeVisualController* Rope() const { return rope.Get(); }

private:
    void OnActorChange(const Velk::Common::EventController::PlayerActorEventParametrs& parameters);
    void OnPresenterChange(const Velk::Common::EventController::PlayerEventParametrs& parameters);
    void Listen(bool on);
    void TakeBody();
    void ApplyShootRope();
    void TurnTo(const engine::Vector3& point);

    RopeAbilityParametrs* parametrs = nullptr;
    engine::Handle<RopeVisualController> rope;
    ShootRopeState currentState = ShootRopeState::Waiting;
    bool shootRopeInput = false;
    float shootRopeStartTime = -1e9f;
    engine::Handle<engine::Transform> source;
    Player::IPlayerPresenter* body = nullptr;
    engine::Animator* animator = nullptr;
    PlayerActors::IPlayerActor* currentActor = nullptr;
    bool listening = false;

    Camera::ICameraManager* cameraManager = nullptr;
    Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    UniversalDialing::IUniversalDialer* universalDialer = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    PlayerActors::ICurrentActorProcessor* currentActorProcessor = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;
    Velk::Common::EventController::ListenerLifetime lifetime;
};

} // namespace Zumbra::Velk::Mission::Abilities
