#pragma once

// The player's melee: the fight controller choosing its own target among the NPCs and pedestrians near
// the player (preferring those in front), warning the target when the swing starts, and also hitting the
// vehicles and props the player stands in front of. MeleeTargetManager finds the targets.

#include "engine/core/Component.h"
#include "game/framework/container/Corvane.h"
#include "game/player/fight/HumanoidFightController.h"

#include <unordered_map>
#include <vector>

namespace engine {
class Transform;
}
namespace Zumbra::Velk::Mission::NPC {
class INPCManager;
class INPCPresenter;
}
namespace Zumbra::Velk::Mission::Pedestrians {
class IPedestrianManager;
}
namespace Zumbra::Velk::Mission::Common {
class ISourceWithID;
}

namespace Zumbra::Velk::Mission::Player {

/// The melee targets near a point; the player's fight controller asks it.
class IMeleeTargetManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IMeleeTargetManager, "Zumbra.Velk.Mission.Player.IMeleeTargetManager", Corvane::Core::IBean)
    /// Empties the list, then adds the living NPCs and pedestrians within the distance (inclusive).
    virtual void GetTargetsInRange(const engine::Vector3& position, float distance,
                                   std::vector<NPC::MeleeTargetnfo>& result) = 0;
    /// The target's transform; nullptr when no manager holds the id.
    virtual engine::Transform* GetTargetTransform(int id) = 0;
};

class MeleeTargetManager final : public engine::Component, public IMeleeTargetManager {
    ENGINE_COMPONENT(MeleeTargetManager, engine::Component)

public:
    void GetTargetsInRange(const engine::Vector3& position, float distance,
                           std::vector<NPC::MeleeTargetnfo>& result) override;
    engine::Transform* GetTargetTransform(int id) override;
    /// The distance from the position to the target; positive infinity for an unknown id or transform.
    float GetDistanceToTarget(int id, const engine::Vector3& position);

private:
    NPC::INPCManager* npcManager = nullptr;
    Pedestrians::IPedestrianManager* pedestrianManager = nullptr;
    // One map per manager: each keeps its entries between calls, so a steady fight allocates nothing.
    std::unordered_map<int, NPC::INPCPresenter*> npcTargets;
    std::unordered_map<int, NPC::INPCPresenter*> pedestrianTargets;
};

class PlayerFightController final : public NPC::HumanoidFightController {
public:
    static constexpr float SelectTargetAngle = 30.0f;
    static constexpr float MaxSourceDistance = 3.0f;

    PlayerFightController(UniversalDialing::IUniversalDialer* dialer, std::uint32_t groundLayerMask,
                          Global::Sound::ISoundManager* soundManager, IMeleeTargetManager* meleeTargetManager = nullptr);

    /// Where the targets come from; without one the player swings at no NPC or pedestrian.
    void SetMeleeTargetManager(IMeleeTargetManager* manager) { meleeTargetManager = manager; }
    /// The melee weapon (a record or the inventory's resulting weapon): its damage and its moves; nullptr
    /// for none.
    void SetWeapon(const Velk::Common::Weapon::IWeapon* weapon);

    /// A trigger with a source was entered: vehicles and props are kept (once) to be hit too.
    void SourceInFrontPlayer(Mission::Common::ISourceWithID* source);
    void SourceOutFrontPlayer(Mission::Common::ISourceWithID* source);
    std::size_t SourcesInFront() const { return targetsInFrontPlayer.size(); }

protected:
    engine::Transform* GetTargetTransform() override;
    void HitTarget(bool aggroOnly) override;
    void SelectTarget() override;
    void TryOtherHit() override;

private:
    std::vector<NPC::MeleeTargetnfo> selectedTargets;
    IMeleeTargetManager* meleeTargetManager = nullptr;
    std::vector<Mission::Common::ISourceWithID*> targetsInFrontPlayer;
};

} // namespace Zumbra::Velk::Mission::Player
