#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace Zumbra::Velk::Mission::World {

/// Marks a root of static scenery: when it starts, the meshes under it are combined per material
/// (engine::StaticBatching), so a city of thousands of parts draws in a few calls. Its objects must not move.
class StaticBatchRoot final : public engine::Component {
    ENGINE_COMPONENT(StaticBatchRoot, engine::Component)

public:
    /// Renderers combined at start; 0 before.
    int CombinedCount() const { return combined_; }

    void OnStart() override;

private:
    int combined_ = 0;
};

} // namespace Zumbra::Velk::Mission::World
