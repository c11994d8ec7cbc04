/*
 * Hands out one key-value store, either a borrowed override that this code does not delete or a
 * default store opened on first request and then kept.
 */
#include "game/services/preferences/EngineStore.h"

#include <memory>

namespace Zumbra::Velk::Global {

namespace {
engine::KeyValueStore* overrideStore = nullptr;
std::unique_ptr<engine::KeyValueStore>& DefaultStore()
{
    static std::unique_ptr<engine::KeyValueStore> store;
    return store;
}
} // namespace

engine::KeyValueStore* EngineStore::Get()
{
    if (overrideStore != nullptr) {
        return overrideStore;
    }
    auto& store = DefaultStore();
    // If opening yields null, the next call tries again.
    if (store == nullptr) {
        store = engine::KeyValueStore::OpenDefault();
    }
    return store.get();
}

void EngineStore::Override(engine::KeyValueStore* store)
{
    overrideStore = store;
}

engine::KeyValueStore* EngineStore::Overridden()
{
    return overrideStore;
}

EngineStore::ScopedOverride::ScopedOverride(engine::KeyValueStore* store) : previous_(overrideStore)
{
    overrideStore = store;
}

// Restores whatever was set before, so nested overrides must end in reverse order.
EngineStore::ScopedOverride::~ScopedOverride()
{
    overrideStore = previous_;
}

} // namespace Zumbra::Velk::Global
