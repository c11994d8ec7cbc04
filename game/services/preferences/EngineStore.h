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
    /// The store put in place by Override; nullptr when the default one is used.
    static engine::KeyValueStore* Overridden();

    /// Puts a store in place for its own lifetime and then restores what was in place before, so a
    /// store that goes away is never left behind as the services' store.
    class ScopedOverride {
    public:
        explicit ScopedOverride(engine::KeyValueStore* store);
        ~ScopedOverride();
        ScopedOverride(const ScopedOverride&) = delete;
        ScopedOverride& operator=(const ScopedOverride&) = delete;

    private:
        engine::KeyValueStore* previous_;
    };
};

} // namespace Zumbra::Velk::Global
