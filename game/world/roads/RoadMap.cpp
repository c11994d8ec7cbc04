/*
 * Gives the baked graphs checked access by index, turning a bad index into std::out_of_range
 * before the list is touched.
 */
#include "game/world/roads/RoadMap.h"

#include <stdexcept>
#include <string>

ENGINE_REFLECT(Zumbra::Velk::Mission::RoadSystem::RoadPoint, "Zumbra.Velk.Mission.RoadSystem.RoadPoint")
{
    ENGINE_FIELD(Spawner);
    ENGINE_FIELD(Parking);
    ENGINE_FIELD(Point);
    ENGINE_FIELD(Rotation);
    ENGINE_FIELD(SpeedLimit);
    ENGINE_FIELD(ReachRadius);
    ENGINE_FIELD(IsGuard);
    ENGINE_FIELD(NPCsTypes);
    // Links are positions in points, so inserting or removing a point shifts the later ones and
    // the links to them need renumbering.
    ENGINE_FIELD(LinkedPointIndexes);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::RoadSystem::RoadMap, "Zumbra.Velk.Mission.RoadSystem.RoadMap")
{
    ENGINE_FIELD(points);
}

namespace Zumbra::Velk::Mission::RoadSystem {

namespace {
[[noreturn]] void OutOfRange(int index, int count)
{
    throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection. "
                            "Parameter name: index (" + std::to_string(index) + " of " + std::to_string(count) + ")");
}
} // namespace

RoadPoint& RoadMap::operator[](int index)
{
    // The negative test has to precede the cast, since -1 as std::size_t is a huge number and the
    // vector's own operator[] does not check. On an empty map every index throws.
    if (index < 0 || index >= Count()) {
        OutOfRange(index, Count());
    }
    return points[static_cast<std::size_t>(index)];
}

const RoadPoint& RoadMap::operator[](int index) const
{
    if (index < 0 || index >= Count()) {
        OutOfRange(index, Count());
    }
    return points[static_cast<std::size_t>(index)];
}

} // namespace Zumbra::Velk::Mission::RoadSystem
