#pragma once

#include "engine/platform/KeyValueStore.h"

namespace Zumbra::Velk::Global {

/// The engine's key/value preference store shared by the services: opened in the data folder on
/// first use, or the one a test put in place.
class EngineStore {
public:
    /// The store; nullptr (logged by the platform) when it cannot be opened.
    static engine::KeyValueStore* Get();
    /// Uses `store` (not owned) instead of the default one; nullptr goes back to the default.
    static void Override(engine::KeyValueStore* store);
};

} // namespace Zumbra::Velk::Global
