/*
 * Turns scene geometry into world-space triangles for the navigation mesh build.
 * GatherNavBuildSources walks the scene root by root and takes the marked sources first, then, if
 * the settings ask for it, colliders that stay put. Marked sources convert themselves through
 * WorldSource, while ColliderSource picks a conversion by collider type.
 */
#include "engine/navigation/NavMeshSource.h"

#include <cmath>

#include "engine/core/ReflectionMath.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/Collider.h"

namespace engine {

ENGINE_REFLECT(NavMeshSource, "engine.NavMeshSource") {
    ENGINE_FIELD(vertices);
    ENGINE_FIELD(indices);
    ENGINE_FIELD(area);
}

NavBuildSource NavMeshSource::WorldSource() const {
    NavBuildSource source;
    // Indices need no change, since the vertices keep their order.
    source.indices = indices;
    source.area = area;
    source.vertices.reserve(vertices.size());
    const Transform* transform = GetTransform();
    for (const Vector3& v : vertices) source.vertices.push_back(transform ? transform->TransformPoint(v) : v);
    return source;
}

namespace {

// A mesh collider with no mesh yields a source without indices, which the gathering below skips.
NavBuildSource ColliderSource(const Collider& collider, int area) {
    NavBuildSource source;
    source.area = area;
    if (collider.Type() == ColliderType::Box) {
        const auto& box = static_cast<const BoxCollider&>(collider);
        Vector3 position{};
        Quaternion rotation = Quaternion::Identity();
        box.ShapePose(position, rotation);
        const Vector3 scale = collider.GetTransform()->LossyScale();
        const Vector3 half{std::fabs(box.Size().x * scale.x) * 0.5f, std::fabs(box.Size().y * scale.y) * 0.5f,
                           std::fabs(box.Size().z * scale.z) * 0.5f};
        // The rotation goes along, so a turned box keeps its true footprint instead of a larger
        // aligned one.
        source.AddBox(position, half, rotation);
    } else if (collider.Type() == ColliderType::Mesh) {
        const auto& meshCollider = static_cast<const MeshCollider&>(collider);
        if (const auto& mesh = meshCollider.Mesh()) {
            const Transform* transform = collider.GetTransform();
            for (const Vector3& v : mesh->vertices) source.vertices.push_back(transform->TransformPoint(v));
            for (const std::uint32_t i : mesh->indices) source.indices.push_back(static_cast<int>(i));
        }
    } else {
        // The extents are half sizes, like the half vector of the box case.
        const Bounds bounds = collider.GetBounds();
        source.AddBox(bounds.center, bounds.extents);
    }
    return source;
}

} // namespace

// Appends to out without clearing it, so the return value counts this call's additions only.
int GatherNavBuildSources(const Scene& scene, std::vector<NavBuildSource>& out, const NavGatherSettings& settings) {
    int added = 0;
    std::vector<NavMeshSource*> sources;
    std::vector<Collider*> colliders;
    for (SceneObject* root : scene.RootObjects()) {
        root->GetComponentsInChildren<NavMeshSource>(sources, false);
        for (const NavMeshSource* source : sources) {
            if (!source->Enabled()) continue;
            out.push_back(source->WorldSource());
            ++added;
        }
        // Goes on to the next root; the marked sources of this one are already in.
        if (!settings.staticColliders) continue;
        root->GetComponentsInChildren<Collider>(colliders, false);
        for (const Collider* collider : colliders) {
            // Triggers are not solid and a collider with a rigidbody can move, so neither can
            // serve as fixed ground.
            if (!collider->Enabled() || collider->IsTrigger() || collider->AttachedRigidbody()) continue;
            // Bodies that move or cut the mesh at run time are not ground.
            if (collider->GetComponent<NavMeshObstacle>() || collider->GetComponent<NavMeshAgent>()) continue;
            NavBuildSource source = ColliderSource(*collider, settings.colliderArea);
            if (source.indices.empty()) continue;
            out.push_back(std::move(source));
            ++added;
        }
    }
    return added;
}

} // namespace engine
