#pragma once

// The power kick: while its button is held and a target is in reach, the player kicks the nearest NPC, vehicle
// or prop, with a damage and a force chosen by the kind of target.

#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "game/actors/abilities/IAbility.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/events/EventCore.h"
#include "game/framework/events/EventFamilies.h"
#include "game/player/ICameraManager.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
class Collider;
class Transform;
} // namespace engine
namespace Zumbra::Velk::Global::TimeTracking {
class IGameplayTrackingManager;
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

/// The kick of one kind of target.
struct KickParametrs {
    ENGINE_TYPE(KickParametrs, void)
    std::string SoundType;
    EntityType TargetType = EntityType::NPC;
    float Damage = 0.0f;
    float Force = 0.0f;
};

class KickAbilityParametrs final : public BaseAbilityParametrs {
    ENGINE_TYPE(KickAbilityParametrs, BaseAbilityParametrs)

public:
    std::vector<KickParametrs> kickParametrs;
    /// The row of a kind; throws "Not fout kick parametrs for type: '{0}'." when there is none.
    const KickParametrs& GetKickParametrs(EntityType type) const;
};

struct KickTarget {
    int ID = -1;
    engine::Handle<engine::Collider> Collider;
    engine::Handle<engine::Transform> Transform;
    /// -1 while touched or aimed at, otherwise when contact was lost.
    float LostTargetTime = -1.0f;
};

enum class KickState : int { Waiting = 0, KickAnim = 1, ApplyKick = 2 };

class KickAbilityController final : public IAbility {
    ENGINE_TYPE(KickAbilityController, void)

public:
    static constexpr const char* KickTriggerName = "ForceKick";
    static constexpr float KickReach = 2.6f;
    static constexpr float KickCooldown = 1.5f;
    static constexpr float LostTargetKeepTime = 2.0f;
    static constexpr float MaxTargetDistance = 5.0f;
    static constexpr float KickMomentNormalizedTime = 0.42f;
    static constexpr float AnimationStartTimeout = 0.5f;

    KickAbilityController();
    ~KickAbilityController() override;

    void Init(Corvane::Core::CorvaneContext* context, BaseAbilityParametrs* abilityParametrs,
              Global::Sound::ISoundManager* soundManager) override;
    void Activate() override;
    void Deactivate(bool completely) override;
    void ProcessUpdate() override;
    void ProcessFixedUpdate() override {}
    void InactiveUpdate() override {}
    void InactiveFixedUpdate() override {}
    bool IsCanUseAbility() override;
    void SetInput(float value) override { kickInput = value >= 1.0f; }

    const std::vector<KickTarget>& PotentialTargets() const { return potentialTargets; }
    KickState CurrentState() const { return currentState; }

private:
    using PlayerParams = Velk::Common::EventController::PlayerEventParametrs;
    void OnActorChange(const Velk::Common::EventController::PlayerActorEventParametrs& parameters);
    void OnPresenterChange(const PlayerParams& parameters);
    void OnTriggerEnter(const PlayerParams& parameters);
    void OnTriggerExit(const PlayerParams& parameters);
    void Listen(bool on);
    void TakeBody();
    void CollectTargets();
    void AddOrUpdate(int id, engine::Collider* collider, engine::Transform* transform);
    void Sort();
    float SortKey(const KickTarget& target) const;
    float DistanceTo(const KickTarget& target) const;
    static bool IsTargetActive(const KickTarget& target);
    bool IsFirstInReach() const;
    void FaceFirstTarget();
    void ApplyKick();

    KickAbilityParametrs* parametrs = nullptr;
    std::vector<KickTarget> potentialTargets;
    KickState currentState = KickState::Waiting;
    bool kickInput = false;
    float kickStartTime = -1e9f;
    Camera::CameraRayResult lastFocus;
    Player::IPlayerPresenter* body = nullptr;
    engine::Animator* animator = nullptr;
    PlayerActors::IPlayerActor* currentActor = nullptr;
    bool listening = false;

    UniversalDialing::IUniversalDialer* universalDialer = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    Camera::ICameraManager* cameraManager = nullptr;
    Global::TimeTracking::IGameplayTrackingManager* gameplayTrackingManager = nullptr;
    PlayerActors::ICurrentActorProcessor* currentActorProcessor = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;
    Velk::Common::EventController::ListenerLifetime lifetime;
};

} // namespace Zumbra::Velk::Mission::Abilities
