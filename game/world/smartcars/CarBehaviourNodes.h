/*
 * Declares the nodes a behaviour graph runs against a car's controller: actions override DoAction,
 * decisions answer GetDecision with a bool. Comparison decisions split that work, with a float
 * base and an int base that turn a tested value into the answer, so their subclasses supply only
 * GetCheckValue. Public fields are the settings an authored node carries, and private vectors are
 * working buffers reserved once so that repeated calls need not allocate. Copying a node that has
 * such a buffer reserves a new one and leaves the points behind.
 */
#pragma once

// The actions and decisions car behaviour graphs are authored from. They are shared by every car that runs a
// graph: scratch buffers are overwritten on each call and nothing of one car is kept in them.

#include "engine/math/Vector.h"
#include "game/framework/common/ZumbraUtils.h"
#include "game/world/IWaterManager.h"
#include "game/world/MapTypes.h"
#include "game/world/smartcars/CarBehaviourGraph.h"

#include <memory>
#include <string>
#include <vector>

namespace Zumbra::Velk::Mission::SmartCars::Behaviour::Actions {

class DrawMapIcon final : public CarAction {
    ENGINE_TYPE(DrawMapIcon, void)
public:
    Velk::Common::Map::MapIconType mapIcon = Velk::Common::Map::MapIconType::None;
    void DoAction(CarBehaviourController& controller) override;
};


/// Gets the living crew out: they climb out after 2 s, or jump out as ragdolls after 0.8 s from a fast car.
class EjectNPCFromCar final : public CarAction {
    ENGINE_TYPE(EjectNPCFromCar, void)
public:
    static constexpr float JumpOutSpeed = 10.0f;
    // SmartCarManager::IsPlayerCanGetInVehicle writes the same 2.0 as a literal: it keeps the
    // player out while the car's EjectProgress runs from 0 up to 2. Changing this duration means
    // changing that test too, or the player is let in too early or too late.
    static constexpr float GoOutDuration = 2.0f;
    static constexpr float JumpOutDuration = 0.8f;
    static constexpr float JumpOutKick = 15.0f;
    void DoAction(CarBehaviourController& controller) override;

private:
    int mirrorHash = -1;
    int exitHash = -1;
    int jumpOutHash = -1;
};

class EnableLightBeacons final : public CarAction {
    ENGINE_TYPE(EnableLightBeacons, void)
public:
    bool isActivation = true;
    void DoAction(CarBehaviourController& controller) override;
};


/// Keeps a target 50 m straight ahead.
class FullThrottleAction final : public CarAction {
    ENGINE_TYPE(FullThrottleAction, void)
public:
    static constexpr float AheadDistance = 50.0f;
    // One slot is enough, because the path handed on is a single target point.
    FullThrottleAction() { points.reserve(1); }
    // A copied vector is not promised the capacity of its source, so the copy constructor starts
    // with an empty buffer and reserves again instead of copying points.
    FullThrottleAction(const FullThrottleAction& other) : CarAction(other) { points.reserve(1); }
    FullThrottleAction& operator=(const FullThrottleAction&) { return *this; }
    void DoAction(CarBehaviourController& controller) override;

private:
    std::vector<engine::Vector3> points;
};

class PlaySpecificCarProcessSound final : public CarAction {
    ENGINE_TYPE(PlaySpecificCarProcessSound, void)
public:
    // The unset value is the text None rather than an empty string, so a test for a missing sound
    // has to compare with that text.
    std::string sound = "None";
    void DoAction(CarBehaviourController& controller) override;
};


class StopCar final : public CarAction {
    ENGINE_TYPE(StopCar, void)
public:
    void DoAction(CarBehaviourController& controller) override;
};


class StopSpecificCarProcessSound final : public CarAction {
    ENGINE_TYPE(StopSpecificCarProcessSound, void)
public:
    void DoAction(CarBehaviourController& controller) override;
};


} // namespace Zumbra::Velk::Mission::SmartCars::Behaviour::Actions

namespace Zumbra::Velk::Mission::SmartCars::Behaviour::Decisions {

enum class OperationsFunc : int { LessThan = 0, GreaterThan = 1, Equal = 2 };
// Pairs each operation with the text it is known by. A new operation needs a line here as well as
// in the enum, and must also be handled in both Check methods, since the float and int decisions
// share the enum.
ENGINE_ENUM(OperationsFunc, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.OperationsFunc",
            {"LessThan", OperationsFunc::LessThan}, {"GreaterThan", OperationsFunc::GreaterThan},
            {"Equal", OperationsFunc::Equal})

/// Compares a float of the car with a value; Equal is approximate.
class CheckFloatValueCarDecision : public CarDecision {
    ENGINE_TYPE(CheckFloatValueCarDecision, void)
public:
    OperationsFunc operationsFunc = OperationsFunc::GreaterThan;
    float value = 0.0f;
    // Reads the value afresh on every call and compares it at once, so nothing is remembered
    // between calls and one node can serve several cars in turn.
    bool GetDecision(CarBehaviourController& controller) override { return Check(GetCheckValue(controller)); }
    // The only part a subclass has to write; operationsFunc, value and the comparison come from
    // this base.
    virtual float GetCheckValue(CarBehaviourController& controller) = 0;
    bool Check(float tested) const;
};

/// Compares an int of the car with a value; Equal is exact.
class CheckIntValueCarDecision : public CarDecision {
    ENGINE_TYPE(CheckIntValueCarDecision, void)
public:
    OperationsFunc operationsFunc = OperationsFunc::GreaterThan;
    int value = 0;
    // Works as the float version does, but keeps the value an int from GetCheckValue to Check, so
    // no rounding enters: with Equal and a value of 4, only 4 passes, not 3 or 5.
    bool GetDecision(CarBehaviourController& controller) override { return Check(GetCheckValue(controller)); }
    virtual int GetCheckValue(CarBehaviourController& controller) = 0;
    bool Check(int tested) const;
};

class AlwaysTrueDecision final : public CarDecision {
    ENGINE_TYPE(AlwaysTrueDecision, void)
public:
    bool GetDecision(CarBehaviourController& controller) override;
};

class CreatePathRequestToCriminalPosition final : public CarDecision {
    ENGINE_TYPE(CreatePathRequestToCriminalPosition, void)
public:
    bool GetDecision(CarBehaviourController& controller) override;
};

class CreatePathRequestToRandomInactiveSector final : public CarDecision {
    ENGINE_TYPE(CreatePathRequestToRandomInactiveSector, void)
public:
    bool GetDecision(CarBehaviourController& controller) override;
};

class DriverIsDead final : public CarDecision {
    ENGINE_TYPE(DriverIsDead, void)
public:
    bool GetDecision(CarBehaviourController& controller) override;
};

class GetPathFromQuestManager final : public CarDecision {
    ENGINE_TYPE(GetPathFromQuestManager, void)
public:
    bool GetDecision(CarBehaviourController& controller) override;
};

class PlayerInPoliceSearchRadius final : public CarDecision {
    ENGINE_TYPE(PlayerInPoliceSearchRadius, void)
public:
    bool GetDecision(CarBehaviourController& controller) override;
};

class RemovePathRequest final : public CarDecision {
    ENGINE_TYPE(RemovePathRequest, void)
public:
    bool GetDecision(CarBehaviourController& controller) override;
};

class RemovePathRequestToPlayer final : public CarDecision {
    ENGINE_TYPE(RemovePathRequestToPlayer, void)
public:
    bool GetDecision(CarBehaviourController& controller) override;
};

class TargetWayPointReached final : public CarDecision {
    ENGINE_TYPE(TargetWayPointReached, void)
public:
    bool GetDecision(CarBehaviourController& controller) override;
};


class CheckVelocityDecision final : public CarDecision {
    ENGINE_TYPE(CheckVelocityDecision, void)
public:
    bool GetDecision(CarBehaviourController& controller) override;

    float minVelocity = 0.0f;
};
class CreatePathRequestToExitPoint final : public CarDecision {
    ENGINE_TYPE(CreatePathRequestToExitPoint, void)
public:
    bool GetDecision(CarBehaviourController& controller) override;

    static constexpr float AheadDistance = 50.0f;
    static constexpr float SampleDistance = 20.0f;
};
class CreatePathRequestToPlayer final : public CarDecision {
    ENGINE_TYPE(CreatePathRequestToPlayer, void)
public:
    bool GetDecision(CarBehaviourController& controller) override;

    // Off by default, while the range below already holds 0 to 5, so an authored node can switch
    // the offset on without setting a range.
    bool useRandomOffsetForward = false;
    RangedFloat randomOffsetForward{0.0f, 5.0f};
};
class DistanceToPlayer final : public CarDecision {
    ENGINE_TYPE(DistanceToPlayer, void)
public:
    bool GetDecision(CarBehaviourController& controller) override;

    float distance = 20.0f;
};
class GetPathFromRequest final : public CarDecision {
    ENGINE_TYPE(GetPathFromRequest, void)
public:
    bool GetDecision(CarBehaviourController& controller) override;

    // Room for 20 points up front: a path of up to 20 fits without allocating, a 21st point makes
    // the vector grow, and a vector keeps its larger capacity when it is cleared for the next
    // path.
    GetPathFromRequest() { points.reserve(20); }
    GetPathFromRequest(const GetPathFromRequest& other) : CarDecision(other) { points.reserve(20); }
    GetPathFromRequest& operator=(const GetPathFromRequest&) { return *this; }

private:
    std::vector<engine::Vector3> points;
};
class GetPathToPlayer final : public CarDecision {
    ENGINE_TYPE(GetPathToPlayer, void)
public:
    bool GetDecision(CarBehaviourController& controller) override;

    // Has a buffer of its own with the same room for 20 points, so fetching a path here does not
    // disturb the points held by a GetPathFromRequest node in the same graph.
    GetPathToPlayer() { points.reserve(20); }
    GetPathToPlayer(const GetPathToPlayer& other) : CarDecision(other) { points.reserve(20); }
    GetPathToPlayer& operator=(const GetPathToPlayer&) { return *this; }

private:
    std::vector<engine::Vector3> points;
};
class IsInWater final : public CarDecision {
    ENGINE_TYPE(IsInWater, void)
public:
    bool GetDecision(CarBehaviourController& controller) override;

    std::vector<Water::WaterInteractionType> InWaterTypes;
};
class MultiDecision final : public CarDecision {
    ENGINE_TYPE(MultiDecision, void)
public:
    bool GetDecision(CarBehaviourController& controller) override;

    // The node owns its children and frees them with itself. Because unique_ptr cannot be copied,
    // a MultiDecision cannot be copied either; a second one has to be built child by child.
    std::vector<std::unique_ptr<CarDecision>> decisions;
};
class PoliceStarsGraterThan final : public CarDecision {
    ENGINE_TYPE(PoliceStarsGraterThan, void)
public:
    bool GetDecision(CarBehaviourController& controller) override;

    int policeStars = 0;
};
class WaitTimeDecision final : public CarDecision {
    ENGINE_TYPE(WaitTimeDecision, void)
public:
    bool GetDecision(CarBehaviourController& controller) override;

    // Only the length of the wait lives here. The time already waited has to come from the
    // controller, because several cars may be waiting on this same node at once.
    float waitTime = 0.0f;
};

class CheckHealthDecision final : public CheckFloatValueCarDecision {
    ENGINE_TYPE(CheckHealthDecision, CheckFloatValueCarDecision)
public:
    float GetCheckValue(CarBehaviourController& controller) override;
};

class CheckPlayerVelocityDecision final : public CheckFloatValueCarDecision {
    ENGINE_TYPE(CheckPlayerVelocityDecision, CheckFloatValueCarDecision)
public:
    float GetCheckValue(CarBehaviourController& controller) override;
};

class CheckTotalTimeStackDecision final : public CheckFloatValueCarDecision {
    ENGINE_TYPE(CheckTotalTimeStackDecision, CheckFloatValueCarDecision)
public:
    float GetCheckValue(CarBehaviourController& controller) override;
};

class CheckUpDotVehicleDecision final : public CheckFloatValueCarDecision {
    ENGINE_TYPE(CheckUpDotVehicleDecision, CheckFloatValueCarDecision)
public:
    float GetCheckValue(CarBehaviourController& controller) override;
};


class CheckGroundedWheelsDecision final : public CheckIntValueCarDecision {
    ENGINE_TYPE(CheckGroundedWheelsDecision, CheckIntValueCarDecision)
public:
    int GetCheckValue(CarBehaviourController& controller) override;
};


} // namespace Zumbra::Velk::Mission::SmartCars::Behaviour::Decisions
