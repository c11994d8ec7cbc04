#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

#include <vector>

namespace Zumbra::Velk::Mission::World {

/// Takes layers out of the physics collision matrix while its scene is loaded: colliders on them touch no body
/// (the street signals' blockers), yet overlap queries that ask for those layers still find them.
class IgnoredLayerCollisions final : public engine::Component {
    ENGINE_COMPONENT(IgnoredLayerCollisions, engine::Component)

public:
    std::vector<int> layers;

    void OnCreate() override;
    void OnDestroy() override;
};

} // namespace Zumbra::Velk::Mission::World
