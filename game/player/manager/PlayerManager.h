#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/events/EventController.h"
#include "game/player/IPlayerManager.h"
#include "game/player/manager/PlayerRespawnContext.h"
#include "game/services/presentation/VFXManager.h"
#include "game/services/time/TimeServices.h"
#include "game/world/MapTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class HumanoidAvatar;
}

namespace Zumbra::Corvane::Core {
class CorvaneContext;
}
namespace Zumbra::Velk::Common::Clothes {
class ClothesInfo;
}
namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}
namespace Zumbra::Velk::Common::SectorManager {
class ISectorManager;
}
namespace Zumbra::Velk::Global::Scenes {
class ILoadSceneManager;
}
namespace Zumbra::Velk::Global::Loading {
class ILoadingView;
}
namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}
namespace Zumbra::Velk::Global::Stats {
class IStatsManager;
}
namespace Zumbra::Velk::Global::Slots {
class ISlotsManager;
}
namespace Zumbra::Velk::Global::TimeTracking {
class IGameplayTrackingManager;
}
namespace Zumbra::Velk::Global::Ads {
class IAdsManager;
}
namespace Zumbra::Velk::Global::RemoteConfig {
class IRemoteConfigManager;
}
namespace Zumbra::Velk::Global::Achievements {
class IAchievementManager;
}
namespace Zumbra::Velk::Mission::PlayerActors {
class ICurrentActorProcessor;
}
namespace Zumbra::Velk::Mission::Inventory {
class IInventoryManager;
}
namespace Zumbra::Velk::Mission::Map {
class IMapManager;
}
namespace Zumbra::Velk::Mission::Quests {
class IQuestManager;
}
namespace Zumbra::Velk::Mission::UI {
class ICommonGameUIController;
class IYouDiedView;
class ICommonGameView;
} // namespace Zumbra::Velk::Mission::UI
namespace Zumbra::Velk::Mission::Battlefield {
class IBattlefieldManager;
}
namespace Zumbra::Velk::Mission::NPC {
class INPCManager;
}
namespace Zumbra::Velk::Mission::Player::ExpManager {
class IExpManager;
}

namespace Zumbra::Velk::Mission::Player {

class IDontDieManager;
class PlayerModelHelper;

/// One model template per model type.
struct PlayerModel {
    ENGINE_TYPE(PlayerModel, void)
    PlayerModelType Type = PlayerModelType::None;
    /// The template object (authored inactive in the scene); when empty, TemplatePrefab's root.
    engine::Handle<engine::SceneObject> Template;
    engine::AssetRef<engine::Prefab> TemplatePrefab;

    /// The template to pool; nullptr when neither is set.
    engine::SceneObject* GetTemplate() const;
};

/// The stamina cost of an action, raised by a stat (StatValue comes from the stats).
struct StaminaCost {
    ENGINE_TYPE(StaminaCost, void)
    float StatValue = 0.0f;
    StaminaActionType ActionType = StaminaActionType::Sprint;
    float Cost = 0.0f;
    std::string Stat;
};

/// A share of the damage of some types taken off by a stat (StatValue comes from the stats).
struct DamageReducer {
    ENGINE_TYPE(DamageReducer, void)
    float StatValue = 0.0f;
    std::string Stat;
    std::vector<UniversalDialing::DamageType> DamageTypes;
};

/// The player character of a mission: its id, health, armour, stamina and exhaustion, every kind of
/// damage aimed at its id, death, resurrection at a respawn place, and the body that stands for it. It
/// holds no movement: what the body does about hits and pushes is the current actor's business.
class PlayerManager final : public engine::Component,
                            public IPlayerManager,
                            public Corvane::Core::IPostResolved,
                            public Global::Time::ITimeScaleChanger {
    ENGINE_COMPONENT(PlayerManager, engine::Component)

public:
    static constexpr float LowHealthTresholdPersent = 0.2f;
    static constexpr float DamageToArmorReducer = 3.0f;
    static constexpr float IdleTimeForRestoreStamina = 2.0f;
    static constexpr float IdleTimeForRestoreHP = 2.0f;
    static constexpr float StaminaForExhausted = 0.2f;
    static constexpr float MinStaminaProcentForEndExhausted = 0.2f;
    static constexpr float DefaultMaxHP = 100.0f;
    static constexpr float DefaultMaxStamina = 100.0f;
    static constexpr float DefaultArmorDamageAbsorb = 0.3f;
    static constexpr float LastHitLiveTime = 3.0f;
    static constexpr float RagdollKickForce = 250.0f;

    PlayerManager();
    PlayerManager(const PlayerManager& other);
    ~PlayerManager() override;

    // ---- editor fields
    Velk::Common::Map::PlaceType defaultSpawnPlace = Velk::Common::Map::PlaceType::Home;
    /// Seconds of game clock from death to resurrection.
    float resurrectTime = 5.0f;
    float maxArmor = 100.0f;
    std::vector<PlayerModel> models;
    std::vector<StaminaCost> staminaConfigs;
    /// Prefix of the bone names of the models' rig ("" for the procedural rig's names).
    std::string animatorAvatar;
    std::vector<DamageReducer> damageReducers;
    /// Walkable ground (handed to the actors).
    std::uint32_t groundedLayerMask = 1u;

    // ---- IPlayerManager
    using IPlayerManager::ChangePlayerPresenter;
    IPlayerPresenter* ChangePlayerPresenterOf(std::type_index presenterClass) override;
    IPlayerPresenter* GetCurrentPlayerPresenter() const override { return currentPresenter; }
    engine::Vector3 GetPlayerPosition() const override;
    engine::Vector3 GetPlayerVelocity() const override;
    void HealPlayer(float amount) override { ChangeHP(amount); }
    bool IsEnoughStaminaForAction(StaminaActionType type) const override;
    void ConfirmStaminaAction(StaminaActionType type) override;
    float GetPlayerHP() const override { return currentHP; }
    float GetPlayerMaxHP() const override { return maxHP; }
    float GetPlayerArmor() const override { return currentArmor; }
    float GetPlayerMaxArmor() const override { return maxArmor; }
    float GetPlayerStamina() const override { return currentStamina; }
    void AddArmor(float amount) override { ChangeArmor(amount); }
    bool IsAlive() const override { return !isDead; }
    void CallDie() override;
    void PresenterEnterInTrigger(engine::Collider* collider) override;
    void PresenterExitFromTrigger(engine::Collider* collider) override;
    void PresenterRedress() override;
    int GetPlayerID() const override { return playerID; }
    bool IsCarIDPlayer(int id) const override;
    void SetCarRemovableInactiveSector(int idCar, bool removableInactiveSector) override;
    bool IsPlayerCarDrive() const override;
    bool TeleportPlayer(const engine::Vector3& position, const std::optional<engine::Quaternion>& rotation,
                        bool isForceTeleport) override;
#if VELK_DEVELOPMENT_BUILD
    void FreezeHp(bool isFreeze) override { freezeHp = isFreeze; }
    void FreezeStamina(bool isFreeze) override { freezeStamina = isFreeze; }
#else
    // Developer cheats: compiled out of release builds.
    void FreezeHp(bool) override {}
    void FreezeStamina(bool) override {}
#endif
    std::uint32_t GetGroundedLayerMask() const override { return groundedLayerMask; }
    void ApplyGodModeEffect() override;

    void AddListenerOf(std::type_index eventClass,
                       const Velk::Common::EventController::Listener<Velk::Common::EventController::PlayerEventParametrs>& listener,
                       Velk::Common::EventController::EventContextType context) override;
    void RemoveListenerOf(std::type_index eventClass,
                          const Velk::Common::EventController::Listener<Velk::Common::EventController::PlayerEventParametrs>& listener,
                          Velk::Common::EventController::EventContextType context) override;
    void Hit(int ownerID, int otherID, float damage, UniversalDialing::DamageType damageType,
             const engine::Vector3& hitPos, const engine::Vector3& hitDir) override;
    bool IsHitTargetLivelyAndNotDead(int targetID, const engine::Vector3& hitPos, const engine::Vector3& hitDir) override;
    bool IsContainsID(int id) const override { return id == playerID; }
    void CollisionEnter(int ownerID, int otherID, const engine::Collision& collision) override;
    void Explode(int id, int initiatorID, const engine::Vector3& closestPoint, const engine::Vector3& explosionDirection,
                 float damage, UniversalDialing::DamageType damageType, float force,
                 engine::ForceMode applyForceMode) override;
    void HitMelee(int ownerID, int otherID, float damage, const engine::Vector3& hitPosition,
                  const engine::Vector3& hitDirection, UniversalDialing::DamageType damageType) override;
    void ApplyJumperForce(int id, const engine::Vector3& force) override;

    // ---- the class's own operations
    void PostResolved() override;
    /// Takes the simple model from the pool at the target's pose (the old model goes back first).
    void SpawnPlayerOnTransform(engine::Transform& target);
    float GetPlayerMaxStamina() const { return maxStamina; }
    /// Brings the dead player back at the respawn place of the circumstances.
    void Resurrect();
    /// Dresses the current body in the equipped clothes.
    void DressPlayerModel();
    /// Puts the inventory's current weapon model in the current body's hand.
    void SetWeaponModel();

    // ---- state for the owner's tests and the developer panel
    bool IsExhausted() const { return isExhausted; }
    PlayerModelType CurrentModelType() const { return currentModelType; }
    engine::SceneObject* CurrentPlayerObject() const { return currentPlayerObject.Get(); }
    const PlayerRespawnContext* RespawnContext() const { return respawnContext.get(); }
    /// The damage factor of a type (1 − the first listing reducer's value; 1 when none lists it).
    float GetProcentDamageReduce(UniversalDialing::DamageType damageType) const;
    /// The damage factor of a stat's reducer (1 − its value; 1 when none has that stat).
    float GetProcentDamageReduce(std::string_view stat) const;
    /// The split of a damage into what health and armour lose.
    void CalculateArmorDamageReduce(float damage, float& hpDamage, float& armorDamage) const;
    /// Cost of an action; throws "Not found stamina config for action '{0}'".
    float GetStaminaCostForAction(StaminaActionType type) const;

    void OnUpdate() override;
    void OnDestroy() override;

private:
    void UpdateStatsValues();
    void OnStatsRecalculate(const Velk::Common::EventController::StatsRecalculateEventParametrs&) { UpdateStatsValues(); }
    void OnSceneLoad(const Global::Scenes::SceneEventParametrs& parameters);
    void OnChangeWeapon(const Velk::Common::EventController::InventoryEventParametrs& parameters);
    void OnChangeCloth(const Velk::Common::EventController::InventoryEventParametrs&) { DressPlayerModel(); }
    void OnLevelUp(const Velk::Common::EventController::PlayerEventParametrs& parameters);
    void DecreaseHP(float damage);
    void ChangeArmor(float amount);
    void ChangeHP(float amount);
    void ChangeStamina(float amount);
    void Die();
    void SetCurrentPresenter(IPlayerPresenter* presenter);
    engine::SceneObject& GetModelTemplate(PlayerModelType type) const;
    void ChangeCurrentPlayerModel(engine::SceneObject& modelTemplate);
    void KickRagdoll(PlayerModelHelper* modelHelper);
    void PlayLevelUpEffect();
    void ReturnWeaponModel();
    template <class TEvent>
    void Raise(const Velk::Common::EventController::PlayerEventParametrs& parameters);

    // ---- injected
    Corvane::Core::CorvaneContext* context = nullptr;
    PlayerActors::ICurrentActorProcessor* actorProcessor = nullptr;
    Global::Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    Inventory::IInventoryManager* inventoryManager = nullptr;
    RuntimeID::IRuntimeGeneratorID* generatorID = nullptr;
    Map::IMapManager* mapManager = nullptr;
    Global::Loading::ILoadingView* loadingView = nullptr;
    Global::Time::ITimeScaleManager* timeScaleManager = nullptr;
    ExpManager::IExpManager* expManager = nullptr;
    Global::VFX::IVFXManager* vfxManager = nullptr;
    Quests::IQuestManager* questManager = nullptr;
    UI::ICommonGameUIController* commonGameUiController = nullptr;
    UI::IYouDiedView* youDiedView = nullptr;
    UI::ICommonGameView* commonGameView = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;
    Global::Stats::IStatsManager* statsManager = nullptr;
    Global::Slots::ISlotsManager* slotsManager = nullptr;
    Battlefield::IBattlefieldManager* battlefieldManager = nullptr;
    NPC::INPCManager* npcManager = nullptr;
    Police::IPoliceManager* policeManager = nullptr;
    Global::TimeTracking::IGameplayTrackingManager* gameplayTrackingManager = nullptr;
    Global::Ads::IAdsManager* adsManager = nullptr;
    Global::RemoteConfig::IRemoteConfigManager* remoteConfigManager = nullptr;
    IDontDieManager* dontDieManager = nullptr;
    Velk::Common::SectorManager::ISectorManager* sectorManager = nullptr;
    Global::Achievements::IAchievementManager* achievementManager = nullptr;

    // ---- state
    Global::VFX::ParentedVFXParameters levelUpVFXParams;
    std::unique_ptr<PlayerRespawnContext> respawnContext;
    float maxHP = DefaultMaxHP;
    float maxStamina = DefaultMaxStamina;
    std::unique_ptr<Velk::Common::EventController::EventController<Velk::Common::EventController::PlayerEvent,
                                                             Velk::Common::EventController::PlayerEventParametrs>>
        eventController;
    std::vector<IPlayerPresenter*> presenters;
    IPlayerPresenter* currentPresenter = nullptr;
    float currentHP = 0.0f;
    float currentArmor = 0.0f;
    float currentStamina = 0.0f;
    float staminaRegen = 0.0f;
    float hpRegen = 0.0f;
    bool isExhausted = false;
    bool isDead = false;
    float dieTime = 0.0f;
    float armorProcentDamageAbsorb = DefaultArmorDamageAbsorb;
    engine::Handle<engine::SceneObject> currentPlayerObject;
    PlayerModelType currentModelType = PlayerModelType::None;
    PlayerModelHelper* currentModelHelper = nullptr;
    engine::Handle<engine::SceneObject> currentWeaponModel;
    int playerID = -1;
    float lastStaminaActionTime = 0.0f;
    float lastHitTime = 0.0f;
    std::vector<Velk::Common::Clothes::ClothesInfo*> clothesCache;
    int lowStaminaSoundID = -1;
    int lowHealthSoundID = -1;
    bool freezeHp = false;
    bool freezeStamina = false;
    UniversalDialing::LastHit lastHit;
    std::shared_ptr<const engine::HumanoidAvatar> avatar_;
    std::vector<engine::Rigidbody*> kickBodies_;
    bool subscribed_ = false;
};

} // namespace Zumbra::Velk::Mission::Player
