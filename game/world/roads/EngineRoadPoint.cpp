/*
 * Copies a road point's pose, flags and NPC ids both ways between a scene component and the baked
 * record; links are only read back, and ReachRadius crosses in neither direction.
 */
#include "game/world/roads/EngineRoadPoint.h"

#include "engine/core/Transform.h"

ENGINE_REFLECT(Zumbra::Velk::Mission::RoadMapMaker::EngineRoadPoint, "Zumbra.Velk.Mission.RoadMapMaker.EngineRoadPoint")
{
    ENGINE_FIELD(Spawner);
    ENGINE_FIELD(SpeedLimit);
    ENGINE_FIELD(ReachRadius);
    ENGINE_FIELD(Parking);
    ENGINE_FIELD(IsGuard);
    ENGINE_FIELD(NPCsTypes);
    ENGINE_FIELD(LinkedPointIndexes);
    ENGINE_FIELD(IsVehical);
}

namespace Zumbra::Velk::Mission::RoadMapMaker {

void EngineRoadPoint::CreateRoadPoint(RoadSystem::RoadPoint& roadPoint) const
{
    // Starting from a default record means nothing left in a reused one survives. It also puts
    // ReachRadius at the record's default of 1.0, whatever this component holds.
    roadPoint = RoadSystem::RoadPoint();
    roadPoint.Point = GetTransform()->Position();
    roadPoint.Rotation = GetTransform()->Rotation();
    roadPoint.Spawner = Spawner;
    roadPoint.SpeedLimit = SpeedLimit;
    roadPoint.Parking = Parking;
    roadPoint.IsGuard = IsGuard;
    roadPoint.NPCsTypes = NPCsTypes;
    roadPoint.LinkedPointIndexes.clear();
}

void EngineRoadPoint::SetupFromRoadPoint(const RoadSystem::RoadPoint* roadPoint)
{
    if (roadPoint == nullptr) {
        return;
    }
    GetTransform()->SetPosition(roadPoint->Point);
    GetTransform()->SetRotation(roadPoint->Rotation);
    Spawner = roadPoint->Spawner;
    SpeedLimit = roadPoint->SpeedLimit;
    Parking = roadPoint->Parking;
    IsGuard = roadPoint->IsGuard;
    NPCsTypes.clear();
    NPCsTypes.insert(NPCsTypes.end(), roadPoint->NPCsTypes.begin(), roadPoint->NPCsTypes.end());
    // These are positions in the baked map, so they hold only while the edited points keep that
    // map's order.
    LinkedPointIndexes = roadPoint->LinkedPointIndexes;
}

} // namespace Zumbra::Velk::Mission::RoadMapMaker
