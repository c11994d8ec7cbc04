/*
 * Declares the graph nodes as small final classes whose public fields hold the graph's settings
 * and whose DoAction or GetDecision does the work. Nodes that use managers own a private
 * NPCGraphBeans; Prepare fills it ahead of time and the run method resolves it again, so a skipped
 * Prepare only moves the lookup to the first run. A node keeps no progress of a particular NPC,
 * since that lives in the behaviour controller passed to each call.
 */
#pragma once

// The node kinds behaviour graphs are authored from: nine actions and twelve decisions. They act on the
// NPC through its controller and ask the NPC manager for targets; beans are looked up again whenever a
// node is run with another context than the last one.

#include "game/framework/common/ZumbraUtils.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/npc/behaviour/NPCBehaviourGraph.h"
#include "game/world/MapTypes.h"

namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
}
namespace Zumbra::Velk::Mission::PlayerActors {
class ICurrentActorProcessor;
}
namespace Zumbra::Velk::Mission::Police {
class IPoliceManager;
}

namespace Zumbra::Velk::Mission::NPC {

class INPCManager;

// ChaseAction treats a value outside these two as an order to stop.
enum class ChaseTargetType : int { Player = 0, ClosestEnemy = 1 };
ENGINE_ENUM(ChaseTargetType, "Zumbra.Velk.Mission.NPC.ChaseTargetType", {"Player", ChaseTargetType::Player},
            {"ClosestEnemy", ChaseTargetType::ClosestEnemy})

enum class AttackTargetType : int { None = 0, Player = 1, ClosestEnemy = 2 };
// None takes 0 here, so Player is 1, while in ChaseTargetType Player is 0. The numbers of the two
// enums are not interchangeable.
ENGINE_ENUM(AttackTargetType, "Zumbra.Velk.Mission.NPC.AttackTargetType", {"None", AttackTargetType::None},
            {"Player", AttackTargetType::Player}, {"ClosestEnemy", AttackTargetType::ClosestEnemy})

enum class SelectIconType : int { Prefered = 0, Selected = 1 };
ENGINE_ENUM(SelectIconType, "Zumbra.Velk.Mission.NPC.SelectIconType", {"Prefered", SelectIconType::Prefered},
            {"Selected", SelectIconType::Selected})

/// The target a range check measures to.
enum class RangeTargetType : int { Player = 0, BestTarget = 1, SelectedShootTarget = 2 };
// Registered under the name TargetType, which differs from the C++ name; a search for the
// registered name leads here.
ENGINE_ENUM(RangeTargetType, "Zumbra.Velk.Mission.NPC.TargetType", {"Player", RangeTargetType::Player},
            {"BestTarget", RangeTargetType::BestTarget}, {"SelectedShootTarget", RangeTargetType::SelectedShootTarget})

/// The target a sight check looks at.
enum class VisionTargetType : int { ShootTarget = 0, BestTarget = 1 };
ENGINE_ENUM(VisionTargetType, "Zumbra.Velk.Mission.NPC.VisionTargetType", {"ShootTarget", VisionTargetType::ShootTarget},
            {"BestTarget", VisionTargetType::BestTarget})

/// The beans a node needs, looked up again when the context changes.
struct NPCGraphBeans {
    // Has to run before any of the pointers below is read; with an unchanged context it returns at
    // once.
    void Resolve(Corvane::Core::CorvaneContext* context);

    // The context of the last lookup, meaningful only once resolved is true.
    Corvane::Core::CorvaneContext* context = nullptr;
    // Tells "looked up with a null context" from "not looked up yet".
    bool resolved = false;
    // These are borrowed pointers and each may be null, so the nodes test them before use.
    Player::IPlayerManager* playerManager = nullptr;
    INPCManager* npcManager = nullptr;
    PlayerActors::ICurrentActorProcessor* currentActorProcessor = nullptr;
    Police::IPoliceManager* policeManager = nullptr;
};

// ---- actions

class ChangeWeaponAction final : public NPCAction {
    ENGINE_TYPE(ChangeWeaponAction, void)
public:
    // The NPC must carry a weapon of this type, or running the node throws.
    Velk::Common::Weapon::WeaponType needWeapon = Velk::Common::Weapon::WeaponType::Melee;
    void DoAction(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
};

class ChaseAction final : public NPCAction {
    ENGINE_TYPE(ChaseAction, void)
public:
    ChaseTargetType targetType = ChaseTargetType::Player;
    // Copied into the NPC as its forward input, where it stays after this node stops running until
    // another node writes it.
    float MoveInput = 1.0f;
    void DoAction(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
    // Does the lookup before the first run, so that DoAction normally finds its managers cached.
    void Prepare(Corvane::Core::CorvaneContext* context) override { beans.Resolve(context); }

private:
    NPCGraphBeans beans;
};

class DrawMapIcon final : public NPCAction {
    ENGINE_TYPE(DrawMapIcon, void)
public:
    SelectIconType selectIconType = SelectIconType::Prefered;
    // Read only when selectIconType is Selected.
    Velk::Common::Map::MapIconType mapIcon = Velk::Common::Map::MapIconType::RedDot;
    void DoAction(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
    void Prepare(Corvane::Core::CorvaneContext* context) override { beans.Resolve(context); }

private:
    NPCGraphBeans beans;
};

class MeleeFight final : public NPCAction {
    ENGINE_TYPE(MeleeFight, void)
public:
    void DoAction(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
};

class RunAwayAction final : public NPCAction {
    ENGINE_TYPE(RunAwayAction, void)
public:
    // How far behind the NPC the flight point is placed.
    static constexpr float RunPointDistance = 100.0f;
    // Closer than this, the flight point counts as reached. It must stay below RunPointDistance,
    // or a new point would count as reached right after being picked.
    static constexpr float MinDistanceForNewWaypoint = 5.0f;
    float MoveInput = 1.0f;
    void DoAction(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
};

class SetMeleeFightAction final : public NPCAction {
    ENGINE_TYPE(SetMeleeFightAction, void)
public:
    // The default makes the node clear the melee target, which also resets the fight controller.
    AttackTargetType targetType = AttackTargetType::None;
    void DoAction(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
    void Prepare(Corvane::Core::CorvaneContext* context) override { beans.Resolve(context); }

private:
    NPCGraphBeans beans;
};

class SetShootTargetAction final : public NPCAction {
    ENGINE_TYPE(SetShootTargetAction, void)
public:
    // With None the node clears the shoot target. The NPC then stops aiming as well, because its
    // aim input follows the presence of that target.
    AttackTargetType targetType = AttackTargetType::None;
    void DoAction(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
    void Prepare(Corvane::Core::CorvaneContext* context) override { beans.Resolve(context); }

private:
    NPCGraphBeans beans;
};

// Has no target of its own: it shoots at whatever SetShootTargetAction stored on the NPC earlier.
class ShootAction final : public NPCAction {
    ENGINE_TYPE(ShootAction, void)
public:
    void DoAction(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
};

// Affects movement only; shoot and melee targets stay set.
class StopMoveAction final : public NPCAction {
    ENGINE_TYPE(StopMoveAction, void)
public:
    void DoAction(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
};

// ---- decisions

class CurrentWeaponIsRange final : public NPCDecision {
    ENGINE_TYPE(CurrentWeaponIsRange, void)
public:
    bool GetDecision(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
};

class HaveTargetDecision final : public NPCDecision {
    ENGINE_TYPE(HaveTargetDecision, void)
public:
    bool GetDecision(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
    void Prepare(Corvane::Core::CorvaneContext* context) override { beans.Resolve(context); }

private:
    NPCGraphBeans beans;
};

class HaveWeaponTypeDecision final : public NPCDecision {
    ENGINE_TYPE(HaveWeaponTypeDecision, void)
public:
    // Looked for among all weapons the NPC carries, not just the one in its hand.
    Velk::Common::Weapon::WeaponType weaponType = Velk::Common::Weapon::WeaponType::Melee;
    bool GetDecision(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
};

class PlayerInVehicleDecision final : public NPCDecision {
    ENGINE_TYPE(PlayerInVehicleDecision, void)
public:
    bool GetDecision(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
    void Prepare(Corvane::Core::CorvaneContext* context) override { beans.Resolve(context); }

private:
    NPCGraphBeans beans;
};

class PoliceStarsGraterThanDecision final : public NPCDecision {
    ENGINE_TYPE(PoliceStarsGraterThanDecision, void)
public:
    // An exclusive limit: the star count must be above it, so the default of 0 passes from the
    // first star on.
    int policeStars = 0;
    bool GetDecision(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
    void Prepare(Corvane::Core::CorvaneContext* context) override { beans.Resolve(context); }

private:
    NPCGraphBeans beans;
};

class RandomDecision final : public NPCDecision {
    ENGINE_TYPE(RandomDecision, void)
public:
    // The part of the 0 to 1 draw that counts as true; its width is the probability. The default
    // always passes, {0, 0.3} passes about 30 percent, and whatever lies outside 0 to 1 adds
    // nothing: {0.5, 2} is about one half.
    RangedFloat minMaxRandom{0.0f, 1.0f};
    bool GetDecision(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
};

class RangeToTargetDecision final : public NPCDecision {
    ENGINE_TYPE(RangeToTargetDecision, void)
public:
    RangeTargetType targetType = RangeTargetType::Player;
    // A distance in world units, compared with the distance from the NPC to the chosen target.
    float targetRange = 0.0f;
    // Switches between "farther than" and "at most" targetRange. Two nodes that differ only in
    // this flag give opposite answers for the same distance, with no gap between them.
    bool isGreater = false;
    // Measures on the horizontal plane only, for example to ignore that the target stands on
    // another floor.
    bool excludeYCoord = false;
    bool GetDecision(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
    void Prepare(Corvane::Core::CorvaneContext* context) override { beans.Resolve(context); }

private:
    NPCGraphBeans beans;
};

class TargetInVehicleDecision final : public NPCDecision {
    ENGINE_TYPE(TargetInVehicleDecision, void)
public:
    bool GetDecision(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
    void Prepare(Corvane::Core::CorvaneContext* context) override { beans.Resolve(context); }

private:
    NPCGraphBeans beans;
};

class TargetInVisionDecision final : public NPCDecision {
    ENGINE_TYPE(TargetInVisionDecision, void)
public:
    // ShootTarget needs a target set on the NPC beforehand; BestTarget asks the manager and works
    // without one.
    VisionTargetType targetType = VisionTargetType::ShootTarget;
    bool GetDecision(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
    void Prepare(Corvane::Core::CorvaneContext* context) override { beans.Resolve(context); }

private:
    NPCGraphBeans beans;
};

// Serves where a graph needs a condition but the step should be taken unconditionally.
class TrueDecision final : public NPCDecision {
    ENGINE_TYPE(TrueDecision, void)
public:
    bool GetDecision(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
};

// Unlike the other decisions it acts on the world, so how often it is evaluated decides how often
// the NPC tries to shoot.
class VisionCheckAndShootDecision final : public NPCDecision {
    ENGINE_TYPE(VisionCheckAndShootDecision, void)
public:
    bool GetDecision(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
};

class WaitTimeDecision final : public NPCDecision {
    ENGINE_TYPE(WaitTimeDecision, void)
public:
    // Game time that must be exceeded, counted from the first evaluation. The start is stored in
    // the behaviour controller, so NPCs with their own controllers can share one node and still
    // wait separately.
    float waitTime = 2.0f;
    bool GetDecision(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) override;
};

/// Registers every node kind and the graph file loader.
void RegisterNPCGraphNodes();

} // namespace Zumbra::Velk::Mission::NPC
