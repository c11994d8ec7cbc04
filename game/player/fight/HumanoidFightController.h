#pragma once

// One melee attack of one humanoid body as a small state machine: pick a target and a move, step towards
// or away from the target, swing, and deal the hit at the move's hit time. NPCs give it their target;
// the player uses PlayerFightController, which picks its own. Hits go by entity id through the dialer.

#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "game/framework/records/WeaponInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class AnimationAssetLibrary;
class Animator;
class Rigidbody;
class Transform;
} // namespace engine
namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}
namespace Zumbra::Velk::Mission::UniversalDialing {
class IUniversalDialer;
}
namespace Zumbra::Velk::Mission::Common {
class ModelHelper;
}
namespace Zumbra::Velk::Mission::NPC {

/// A melee target: the entity id of what is attacked.
struct MeleeTargetnfo {
    int id = -1;
};

class HumanoidFightController {
public:
    enum class PlayerState : int { Chase = 0, ChaseComplete = 1, Idle = 2, Kick = 3 };

    static constexpr float maxChaseDistance = 5.0f;
    static constexpr float StickToGroundPower = 5.0f;
    static constexpr float KickPositionOffset = 0.5f;
    static constexpr float chaseTime = 1.5f;
    static constexpr float chaseSpeed = 2.0f;
    static constexpr float chaseAngleSpeed = 10.0f;
    static constexpr const char* fightAnimStateName = "Fight";
    static constexpr const char* hitIDAnimStateName = "HitID";
    static constexpr const char* hitAnimStateName = "Hit";
    static constexpr const char* forwardAnimStateName = "Forward";
    static constexpr const char* sideAnimStateName = "Side";
    static constexpr const char* AimStateName = "Aim";
    static constexpr const char* weaponLayerName = "Weapon Layer";
    static constexpr const char* PunchOneAnimationName = "PunchStep";
    static constexpr const char* PunchTwoAnimationName = "PunchStraight";
    static constexpr const char* IdleAnimationName = "IdleFist";
    /// Rotation x and z frozen.
    static constexpr int ZeroFrictionConstraints = 80;
    static constexpr float GroundRayLift = 0.1f;
    static constexpr float GroundRayLength = 0.5f;
    static constexpr const char* MeleeSound = "Attack/Melee";

    HumanoidFightController(UniversalDialing::IUniversalDialer* dialer, std::uint32_t groundLayerMask,
                            Global::Sound::ISoundManager* soundManager);
    virtual ~HumanoidFightController();
    HumanoidFightController(const HumanoidFightController&) = delete;
    HumanoidFightController& operator=(const HumanoidFightController&) = delete;

    /// Takes the body that fights (and finds its "Weapon Layer").
    void Init(engine::Rigidbody* rigidbody, engine::Transform* transform, engine::Animator* animator, int presenterID,
              Mission::Common::ModelHelper* modelHelper);
    /// The clips of the moves come from this library (by default one over the engine's mounted content).
    void SetClipLibrary(std::shared_ptr<engine::AnimationAssetLibrary> clips);
    /// The moves an attack chooses from (the list is copied; unloaded entries are skipped).
    void SetMeleeFightMoveInfos(const Velk::Common::Weapon::MeleeFightMoveList& moves);
    void SetMeleeFightMoveInfos(const std::vector<const MeleeFightMoveInfo*>& moves);
    /// The weapon whose damage and damage type the hits carry; nullptr for none.
    void SetWeapon(const Velk::Common::Weapon::IWeapon* weapon) { curWeapon = weapon; }
    const Velk::Common::Weapon::IWeapon* CurrentWeapon() const { return curWeapon; }
    /// The target of an NPC owner and its transform.
    void SetTarget(const MeleeTargetnfo& target, engine::Transform* transform);

    /// One step of the attack (starting one when none runs).
    void MoveProcess();
    bool IsProcessed() const { return isProcessed; }
    bool IsChase() const { return currentPlayerState == PlayerState::Chase; }
    /// Ends a running attack and clears "Fight".
    void Release();
    /// Forgets the attack and the target.
    void Reset();

    // ---- read by the owners and tests
    PlayerState CurrentState() const { return currentPlayerState; }
    const MeleeTargetnfo* CurrentTarget() const { return hasCurrentTarget ? &currentTarget : nullptr; }
    const MeleeFightMoveInfo* CurrentMove() const { return currentMoveInfo; }
    bool IsOnGround() const { return onGround; }
    int OwnerID() const { return id; }

protected:
    /// The transform the attack aims at; nullptr for none.
    virtual engine::Transform* GetTargetTransform();
    /// The hit of the target (aggroOnly: only the warning before the swing).
    virtual void HitTarget(bool aggroOnly);
    /// Chooses the attack's target (NPC owners set theirs).
    virtual void SelectTarget() {}
    /// The rest of the hit: once per attack, the swing's sound.
    virtual void TryOtherHit();

    /// Where the move's attack bone hits.
    engine::Vector3 HitPosition() const;
    void SendHit(int targetID, float damage, const engine::Vector3& hitPosition) const;
    float WeaponDamage() const;

    engine::Transform* controlledTransform = nullptr;
    UniversalDialing::IUniversalDialer* dialer = nullptr;
    const Velk::Common::Weapon::IWeapon* curWeapon = nullptr;
    std::vector<MeleeTargetnfo> targets;
    const MeleeFightMoveInfo* currentMoveInfo = nullptr;
    MeleeTargetnfo currentTarget;
    bool hasCurrentTarget = false;
    Mission::Common::ModelHelper* modelHelper = nullptr;
    int id = -1;
    bool holdSelectedTarget = true;
    bool isTargetHitted = false;
    bool isTryOtherHit = false;
    Global::Sound::ISoundManager* soundManager = nullptr;

private:
    bool ReadyToKick(float stepLength);
    void ChooseMove();
    void TurnToTarget(float stepLength);
    void CheckGround(float stepLength);

    engine::Animator* controlledAnimator = nullptr;
    engine::Rigidbody* controlledRigidbody = nullptr;
    std::vector<const MeleeFightMoveInfo*> movesFightInfos;
    int weaponLayerWeightIndex = -1;
    int hitID = 0;
    int meleeFightMoveInfoID = -1;
    float forwardTimer = 0.0f;
    float animTime = 0.0f;
    float hitTime = 0.0f;
    float currentChaseTime = 0.0f;
    float currentTime = 0.0f;
    bool isProcessed = false;
    bool canTouchTarget = false;
    bool onGround = true;
    std::uint32_t groundLayerMask = 0;
    engine::Handle<engine::Transform> targetTransform;
    PlayerState currentPlayerState = PlayerState::Idle;
    std::shared_ptr<engine::AnimationAssetLibrary> clips_;
};

} // namespace Zumbra::Velk::Mission::NPC
