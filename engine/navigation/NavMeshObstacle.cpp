/*
 * Keeps one box-shaped block in the engine's navigation world while the component is enabled.
 * Apply places it and Lift removes it, and a nonzero blockId_ marks that it stands. Each update
 * compares the transform's change count with the one last applied and places the box anew when
 * they differ.
 */
#include "engine/navigation/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/ReflectionMath.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavigationSystem.h"

namespace engine {

ENGINE_REFLECT(NavMeshObstacle, "engine.NavMeshObstacle") {
    ENGINE_FIELD(center);
    ENGINE_FIELD(size);
}

NavMeshObstacle::~NavMeshObstacle() = default;

void NavMeshObstacle::Apply() {
    // Lifting first keeps a component from holding two blocks.
    Lift();
    Engine* engine = GetEngine();
    Transform* transform = GetTransform();
    if (!engine || !transform) return;
    // The box turns with the object about y only (the cut is a footprint); tilts are ignored.
    const Vector3 worldCenter = transform->TransformPoint(center);
    const Vector3 scale = transform->LossyScale();
    // fabs because a mirrored scale is negative: size 2 at scale -3 gives a half extent of 3.
    const Vector3 half{std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f,
                       std::fabs(size.z * scale.z) * 0.5f};
    blockId_ = NavigationSystem::Ensure(*engine).World().Block(worldCenter, half, transform->EulerAngles().y);
    seenChange_ = transform->ChangeCount();
}

void NavMeshObstacle::Lift() {
    if (blockId_ == 0) return;
    if (Engine* engine = GetEngine()) {
        // Of, not Ensure: lifting must not create a navigation system.
        if (NavigationSystem* navigation = NavigationSystem::Of(*engine)) navigation->World().Unblock(blockId_);
    }
    blockId_ = 0;
}

void NavMeshObstacle::OnEnable() { Apply(); }

void NavMeshObstacle::OnUpdate() {
    const Transform* transform = GetTransform();
    if (transform && transform->ChangeCount() != seenChange_) Apply();
}

void NavMeshObstacle::OnDisable() { Lift(); }

} // namespace engine
