#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"

namespace engine {

/// A box cut out of the navigation meshes while it is enabled (a prop, a parked car): paths planned while it
/// stands go around it, disabling it opens the way again. It follows its transform (position, yaw, scale).
class NavMeshObstacle : public Component {
    ENGINE_COMPONENT(NavMeshObstacle, engine::Component)

public:
    NavMeshObstacle() = default;
    ~NavMeshObstacle() override;

    /// True while the obstacle blocks polygons.
    bool IsBlocking() const { return blockId_ != 0; }

    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;

    Vector3 center{};                 ///< local centre of the box
    Vector3 size{1.0f, 1.0f, 1.0f};   ///< local size of the box

private:
    void Apply();
    void Lift();

    std::uint32_t blockId_ = 0;
    std::uint64_t seenChange_ = 0;
};

} // namespace engine
