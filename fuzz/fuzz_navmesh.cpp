// Navigation meshes read from the files beside scenes: a damaged mesh is refused, and one that is accepted
// answers queries and takes obstacles without reading outside its data.
#include "FuzzSupport.h"

#include "engine/navigation/NavMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::string error;
    const std::unique_ptr<engine::NavMesh> mesh = engine::NavMesh::Load({data, size}, &error);
    if (!mesh) return 0;
    const engine::Vector3 lo = mesh->BoundsMin();
    const engine::Vector3 hi = mesh->BoundsMax();
    const engine::Vector3 mid = (lo + hi) * 0.5f;
    engine::NavMeshHit hit;
    mesh->SamplePosition(mid, 5.0f, engine::NavQueryFilter{}, hit);
    engine::NavMeshPath path;
    mesh->CalculatePath(lo, hi, engine::NavQueryFilter{}, path);
    mesh->CalculatePath(hi, mid, engine::NavQueryFilter{}, path);
    const std::uint32_t obstacle = mesh->AddObstacle(mid, {1.0f, 1.0f, 1.0f}, 30.0f);
    mesh->CalculatePath(lo, hi, engine::NavQueryFilter{}, path);
    mesh->RemoveObstacle(obstacle);
    (void)mesh->Save();
    return 0;
}
