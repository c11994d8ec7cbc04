#pragma once

// Every live pickup of the mission: the location's spawners (they come back after their respawn time), drops of
// the dead and of quests, and loot thrown out of props, which flies until it lands. Once per frame each pickup is
// shown and spun, hidden or removed by its distance to the player, and the one the player touches is collected.

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/framework/data/Databases.h"
#include "game/framework/events/EventCore.h"
#include "game/npc/IPickupManager.h"

#include <string>
#include <vector>

namespace engine {
class Collider;
}
namespace Zumbra::Velk::Global::Scenes {
class ILoadSceneManager;
struct SceneEventParametrs;
} // namespace Zumbra::Velk::Global::Scenes
namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}
namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
}
namespace Zumbra::Velk::Global::Storage {
class IStorageManager;
}
namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}
namespace Zumbra::Velk::Mission::UI {
class ICommonGameUIController;
}
namespace Zumbra::Velk::Global::Localization {
class ILocalizationManager;
}
namespace Zumbra::Velk::Mission::Quests {
class IQuestManager;
}

namespace Zumbra::Velk::Mission::Pickups {

class PickupObject;
class PickupFlyOut;

/// One live pickup.
struct PickupContainer {
    int id = -1;
    int Amount = 0;
    Velk::Common::Database::PickupInfo* info = nullptr;
    /// The model in the world; none while the pickup still flies.
    PickupObject* PickupObjectInstance = nullptr;
    /// Seconds until a collected pickup comes back; not above 0: removed once collected.
    float RespawnTime = -1.0f;
    float PickupTime = 0.0f;
    bool IsPickuped = false;
    bool DestroyIfOutVisible = false;
    PickupCallback OnPickupCallback;
    PickupFlyOut* FlyOutInstance = nullptr;
};

class PickupManager final : public engine::Component, public IPickupManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(PickupManager, engine::Component)

public:
    PickupManager();
    PickupManager(const PickupManager& other);
    ~PickupManager() override;

    /// The thrown body (carries a PickupFlyOut).
    engine::AssetRef<engine::Prefab> flyOutTemplate;
    float pickThreshold = 1.0f;
    float pickupVisibleRange = 100.0f;

    int CreatePickupNonConsumable(const std::string& pickupName, int amount, const engine::Vector3& pos,
                                  const engine::Quaternion& rot, bool destroyIfOutVisibleRange,
                                  PickupCallback callback) override;
    int CreatePickupFlyOut(const std::string& pickupName, int amount, const engine::Vector3& pos,
                           bool destroyIfOutVisibleRange, const engine::Vector3& velocity,
                           engine::Collider* ignoredCollider, PickupCallback callback) override;
    bool RemovePickup(int id) override;
    void FlyOutLanded(int id, const engine::Vector3& pos) override;
    bool IsContainsID(int id) const override;
    /// A pickup that comes back respawnTime seconds after each collection.
    int CreatePickupConsumable(const std::string& pickupName, int amount, const engine::Vector3& pos,
                               const engine::Quaternion& rot, float respawnTime, bool destroyIfOutVisibleRange,
                               PickupCallback callback);

    void PostResolved() override;
    void OnUpdate() override;
    void OnDestroy() override;
    /// One pass over the pickups, dt seconds after the last.
    void UpdateProcess(float dt);

    const std::vector<PickupContainer>& Pickups() const { return pickupContainers; }
    /// True once the location's spawners were taken.
    bool SpawnersTaken() const { return spawnersTaken; }

private:
    void ResolveServices();
    void OnSceneLoad(const Global::Scenes::SceneEventParametrs& parameters);
    PickupObject* TakeModel(const Velk::Common::Database::PickupInfo& info, const engine::Vector3& pos,
                            const engine::Quaternion& rot);
    void Collect(PickupContainer& container);
    void RemoveAt(std::size_t index);
    void ReturnFlyOut(PickupFlyOut* flyOut);

    // Services are looked up in the context: a scene without one plays on without it.

    Corvane::Core::CorvaneContext* context = nullptr;

    Global::Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    Velk::Common::Database::IDatabaseManager* databaseManager = nullptr;
    RuntimeID::IRuntimeGeneratorID* runtimeGeneratorID = nullptr;
    Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    Global::Storage::IStorageManager* storageManager = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;
    UI::ICommonGameUIController* commonGameUIController = nullptr;
    Global::Localization::ILocalizationManager* localizationManager = nullptr;
    Quests::IQuestManager* questManager = nullptr;

    std::vector<PickupContainer> pickupContainers;
    bool spawnersTaken = false;
    bool listening = false;
};

} // namespace Zumbra::Velk::Mission::Pickups
