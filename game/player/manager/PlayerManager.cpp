/*
 * Keeps the player's health, armour, stamina, body model and weapon model, and turns hits, falls
 * in health and elapsed time into death and resurrection. PostResolved must run first: it creates
 * the respawn context, the id and the first presenter, and holds the game paused until a location
 * scene has loaded. Damage runs from the hit entry points through the armour split to DecreaseHP
 * and ChangeHP, and health reaching zero there leads to Die; OnUpdate later calls Resurrect.
 * Movement and physical reactions are passed on to the actor processor, while the presenter
 * carries the visible model taken from the pool. Changes in these values are announced through an
 * event controller, which is created by whichever comes first, the set-up or the first
 * subscription.
 */
#include "game/player/manager/PlayerManager.h"

#include "engine/animation/HumanoidAvatar.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/framework/pool/PoolManager.h"
#include "game/framework/records/StatTypes.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/npc/IBattlefieldManager.h"
#include "game/npc/INPCManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/player/IDontDieManager.h"
#include "game/player/IExpManager.h"
#include "game/player/IInventoryManager.h"
#include "game/player/IPlayerPresenter.h"
#include "game/player/bodies/PlayerModelHelper.h"
#include "game/player/models/ISourceWithID.h"
#include "game/quests/IQuestManager.h"
#include "game/services/ads/IAdsManager.h"
#include "game/services/meta/AchievementManager.h"
#include "game/services/meta/GameplayTrackingManager.h"
#include "game/services/meta/SlotsManager.h"
#include "game/services/meta/StatsManager.h"
#include "game/services/network/IRemoteConfigManager.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/scenes/ILoadingView.h"
#include "game/services/sound/SoundManager.h"
#include "game/ui/IMissionUIControllers.h"
#include "game/ui/IMissionViews.h"
#include "game/vehicles/IPlayerActorWithVehicle.h"
#include "game/world/IMapManager.h"
#include "game/world/ISectorManager.h"
#include "game/world/MapPlacesHelper.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Mission::Player::PlayerModel, "Zumbra.Velk.Mission.Player.PlayerModel")
{
    ENGINE_FIELD(Type);
    ENGINE_FIELD(Template);
    ENGINE_FIELD(TemplatePrefab);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Player::StaminaCost, "Zumbra.Velk.Mission.Player.StaminaCost")
{
    ENGINE_FIELD(StatValue);
    ENGINE_FIELD(ActionType);
    ENGINE_FIELD(Cost);
    ENGINE_FIELD(Stat);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Player::DamageReducer, "Zumbra.Velk.Mission.Player.DamageReducer")
{
    ENGINE_FIELD(StatValue);
    ENGINE_FIELD(Stat);
    ENGINE_FIELD(DamageTypes);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Player::PlayerManager, "Zumbra.Velk.Mission.Player.PlayerManager")
{
    t.Implements<IPlayerManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    t.Mark<ExpManager::IExpManager>(engine::TypeMark::PostResolveDependency);
    // The fields from here to groundedLayerMask are the configured ones, and the copy constructor
    // copies the same set. A new configured field has to be added in both places, or a copied
    // manager loses its value.
    ENGINE_FIELD(defaultSpawnPlace);
    ENGINE_FIELD(resurrectTime);
    ENGINE_FIELD(maxArmor);
    ENGINE_FIELD(models);
    ENGINE_FIELD(staminaConfigs);
    ENGINE_FIELD(animatorAvatar);
    ENGINE_FIELD(damageReducers);
    ENGINE_FIELD(groundedLayerMask);
    ENGINE_INJECT(context);
    ENGINE_INJECT(actorProcessor);
    ENGINE_INJECT(loadSceneManager);
    ENGINE_INJECT(poolManager);
    ENGINE_INJECT(inventoryManager);
    ENGINE_INJECT(generatorID);
    ENGINE_INJECT(mapManager);
    ENGINE_INJECT(loadingView);
    ENGINE_INJECT(timeScaleManager);
    ENGINE_INJECT(expManager);
    ENGINE_INJECT(vfxManager);
    ENGINE_INJECT(questManager);
    ENGINE_INJECT(commonGameUiController);
    ENGINE_INJECT(youDiedView);
    ENGINE_INJECT(commonGameView);
    ENGINE_INJECT(soundManager);
    ENGINE_INJECT(statsManager);
    ENGINE_INJECT(slotsManager);
    ENGINE_INJECT(battlefieldManager);
    ENGINE_INJECT(npcManager);
    ENGINE_INJECT(policeManager);
    ENGINE_INJECT(gameplayTrackingManager);
    ENGINE_INJECT(adsManager);
    ENGINE_INJECT(remoteConfigManager);
    ENGINE_INJECT(dontDieManager);
    ENGINE_INJECT(sectorManager);
    ENGINE_INJECT(achievementManager);
}

namespace Zumbra::Velk::Mission::Player {

using Velk::Common::EventController::EventContextType;
using Velk::Common::EventController::EventController;
using Velk::Common::EventController::InventoryEventParametrs;
using Velk::Common::EventController::Listener;
using Velk::Common::EventController::PlayerEvent;
using Velk::Common::EventController::PlayerEventParametrs;
using Velk::Common::Stats::StatTypes;
using Global::Scenes::SceneEventParametrs;
using UniversalDialing::DamageType;

namespace {

// An empty name and StatTypes::None both mean that no stat is attached. UpdateStatsValues then
// leaves the entry's StatValue as it was configured.
bool IsStatNamed(const std::string& stat) { return !stat.empty() && stat != StatTypes::None; }

} // namespace

// An object referenced directly wins over the prefab. The result is null when neither is set, so
// callers have to test it.
engine::SceneObject* PlayerModel::GetTemplate() const
{
    if (engine::SceneObject* object = Template.Get()) {
        return object;
    }
    return TemplatePrefab ? TemplatePrefab->Root() : nullptr;
}

PlayerManager::PlayerManager()
{
    clothesCache.reserve(16);
}

// Copies the configuration only. Health, the id, presenters, listeners and pooled models belong to
// one running manager, so a copy builds its own in PostResolved; subscribed_ is not carried over
// either, which lets the copy subscribe for itself.
PlayerManager::PlayerManager(const PlayerManager& other)
    : engine::Component(other),
      defaultSpawnPlace(other.defaultSpawnPlace),
      resurrectTime(other.resurrectTime),
      maxArmor(other.maxArmor),
      models(other.models),
      staminaConfigs(other.staminaConfigs),
      animatorAvatar(other.animatorAvatar),
      damageReducers(other.damageReducers),
      groundedLayerMask(other.groundedLayerMask)
{
    // Reserved again because the cache is not among the copied members.
    clothesCache.reserve(16);
}

// Defined here, where the types held through unique_ptr are complete.
PlayerManager::~PlayerManager() = default;

// Events raised before a controller exists are dropped, so the value-changing methods can run
// without any listener.
template <class TEvent>
void PlayerManager::Raise(const PlayerEventParametrs& parameters)
{
    if (eventController != nullptr) {
        eventController->RaiseEvent<TEvent>(parameters);
    }
}

// ---- set-up ----

void PlayerManager::PostResolved()
{
    // One instance of every available model is prepared in the pool; entries without a template
    // are passed over here and only matter if GetModelTemplate is asked for their type.
    for (const PlayerModel& model : models) {
        if (engine::SceneObject* modelTemplate = model.GetTemplate()) {
            poolManager->InitPoolingTemplate(*modelTemplate, 1);
        }
    }
    respawnContext = std::make_unique<PlayerRespawnContext>(policeManager);
    // Listeners may have subscribed before the set-up; keep them.
    if (eventController == nullptr) {
        eventController = std::make_unique<EventController<PlayerEvent, PlayerEventParametrs>>(loadSceneManager, true);
    }
    avatar_ = std::make_shared<const engine::HumanoidAvatar>("Player", animatorAvatar);

    // UpdateStatsValues scales the present values by the old maximum and gives 0 when there was
    // none. Both values are therefore filled explicitly after it, and the events it raises may
    // still carry the earlier amounts.
    UpdateStatsValues();
    currentHP = maxHP;
    currentStamina = maxStamina;

    // Has to come before SetCurrentPresenter, which hands the id to the presenter's Setup.
    playerID = generatorID->GetUniqueID();

    presenters.clear();
    std::vector<IPlayerPresenter*> found;
    GetSceneObject()->GetComponentsInChildren<IPlayerPresenter>(found, true);
    presenters = found;
    if (presenters.empty()) {
        throw std::runtime_error("Not found any player presenters.");
    }
    // The model must exist before the first presenter is set up. Spawning also records the Simple
    // type, so SetCurrentPresenter swaps the model only if that presenter uses another type.
    SpawnPlayerOnTransform(*GetTransform());
    SetCurrentPresenter(presenters.front());

    // Paused under this manager's own key. OnSceneLoad lifts it once the player stands at the
    // respawn point, and OnDestroy does so if that never happened.
    timeScaleManager->Pause(this);

    // Guards against a second subscription when the set-up runs again, since each handler would
    // otherwise be bound twice and, for example, one level-up could be handled twice.
    if (!subscribed_) {
        loadSceneManager->AddListener<Global::Scenes::LoadSceneEvent>(
            Listener<SceneEventParametrs>::Bind(this, &PlayerManager::OnSceneLoad), EventContextType::Scene);
        inventoryManager->AddListener<Velk::Common::EventController::ChangeCurrentWeaponEvent>(
            Listener<InventoryEventParametrs>::Bind(this, &PlayerManager::OnChangeWeapon), EventContextType::Scene);
        inventoryManager->AddListener<Velk::Common::EventController::ChangeClothEvent>(
            Listener<InventoryEventParametrs>::Bind(this, &PlayerManager::OnChangeCloth), EventContextType::Scene);
        statsManager->AddListener<Velk::Common::EventController::StatsRecalculateEvent>(
            Listener<Velk::Common::EventController::StatsRecalculateEventParametrs>::Bind(this,
                                                                                   &PlayerManager::OnStatsRecalculate),
            EventContextType::Scene);
        expManager->AddListener<Velk::Common::EventController::PlayerLevelUpEvent>(
            Listener<PlayerEventParametrs>::Bind(this, &PlayerManager::OnLevelUp), EventContextType::Scene);
        subscribed_ = true;
    }

    engine::Transform* body = currentPresenter->GetTransform();
    mapManager->SetMapIcon(playerID, Velk::Common::Map::MapIconType::PlayerIcon, body->Position(), body->Rotation());
    mapManager->SetCenterTarget(playerID);

    DressPlayerModel();
    if (engine::SceneObject* model = currentPlayerObject.Get()) {
        gameplayTrackingManager->PlayerPosition(model->GetTransform()->Position());
    }
}

void PlayerManager::OnDestroy()
{
    // Releases whatever this manager still holds on the time scale, either the pause from the
    // set-up or the slowdown from Die. The test covers a manager destroyed before its dependencies
    // were injected.
    if (timeScaleManager != nullptr) {
        timeScaleManager->Resume(this);
    }
}

void PlayerManager::OnSceneLoad(const SceneEventParametrs& parameters)
{
    // Other scene types have no respawn points to read, so they leave the pause and the loading
    // view untouched.
    if (parameters.SceneContainer.SceneType != Global::Scenes::SceneType::Location) {
        return;
    }
    Velk::Common::Map::MapPlacesHelper* placesHelper = nullptr;
    if (parameters.Scene != nullptr) {
        for (engine::SceneObject* root : parameters.Scene->RootObjects()) {
            // The assignment inside the condition keeps the first helper found; inactive objects
            // are searched too. After the loop a null pointer means that no root had one.
            if ((placesHelper = root->GetComponentInChildren<Velk::Common::Map::MapPlacesHelper>(true)) != nullptr) {
                break;
            }
        }
    }
    if (placesHelper == nullptr) {
        throw std::runtime_error("Not found places helper for location scene '" + parameters.SceneContainer.SceneName +
                                 "'");
    }
    respawnContext->Init(*placesHelper, placesHelper->GetMapPlacePoint(defaultSpawnPlace));
    // Without a respawn point the body stays where it was spawned. The move comes before the
    // loading view closes and time resumes, so play starts with the player already in place.
    if (engine::Transform* point = respawnContext->ActualRespawnPoint()) {
        currentPresenter->GetTransform()->SetPositionAndRotation(point->Position(), point->Rotation());
    }
    loadingView->Close();
    timeScaleManager->Resume(this);
    // Done after the move, so that the sectors are chosen for the new position rather than waiting
    // for a later refresh.
    sectorManager->UpdateActiveSectorsNow();
}

void PlayerManager::UpdateStatsValues()
{
    const float oldMaxHP = maxHP;
    maxHP = statsManager->GetStatValue(StatTypes::MaxHP) + DefaultMaxHP;
    // Keeps the share of health, not the amount: 50 of 100 becomes 60 when the maximum rises to
    // 120. A zero old maximum gives 0 instead of a division by zero. Stamina below follows the
    // same rule.
    currentHP = oldMaxHP > 0.0f ? maxHP * (currentHP / oldMaxHP) : 0.0f;
    PlayerEventParametrs hp;
    hp.HPParametrs = {currentHP, maxHP};
    Raise<Velk::Common::EventController::PlayerHPChangeEvent>(hp);

    const float oldMaxStamina = maxStamina;
    maxStamina = statsManager->GetStatValue(StatTypes::MaxStamina) + DefaultMaxStamina;
    currentStamina = oldMaxStamina > 0.0f ? maxStamina * (currentStamina / oldMaxStamina) : 0.0f;
    PlayerEventParametrs stamina;
    stamina.StaminaParametrs = {currentStamina, maxStamina, false};
    Raise<Velk::Common::EventController::PlayerStaminaChangeEvent>(stamina);

    staminaRegen = statsManager->GetStatValue(StatTypes::StaminaRegen);
    hpRegen = statsManager->GetStatValue(StatTypes::HPRegen);
    armorProcentDamageAbsorb = statsManager->GetStatValue(StatTypes::ArmorPower) + DefaultArmorDamageAbsorb;

    // The stat values are cached in the entries, so the damage and stamina lookups read them
    // without asking the stats manager. A changed stat takes effect only after this method has run
    // again.
    for (DamageReducer& reducer : damageReducers) {
        if (IsStatNamed(reducer.Stat)) {
            reducer.StatValue = statsManager->GetStatValue(reducer.Stat);
        }
    }
    for (StaminaCost& cost : staminaConfigs) {
        if (IsStatNamed(cost.Stat)) {
            cost.StatValue = statsManager->GetStatValue(cost.Stat);
        }
    }
}

// ---- damage ----

float PlayerManager::GetProcentDamageReduce(DamageType damageType) const
{
    // Returns the factor that is left of the damage, not the part taken off: a StatValue of 0.25
    // gives 0.75, so 40 damage becomes 30. The first entry listing the type decides and later ones
    // are not added to it; an unlisted type keeps the full damage.
    for (const DamageReducer& reducer : damageReducers) {
        for (DamageType listed : reducer.DamageTypes) {
            if (listed == damageType) {
                return 1.0f - reducer.StatValue;
            }
        }
    }
    return 1.0f;
}

float PlayerManager::GetProcentDamageReduce(std::string_view stat) const
{
    // Same factor as above, found by the reducer's stat name instead of the damage type. It gives
    // 1 when no reducer uses that stat.
    for (const DamageReducer& reducer : damageReducers) {
        if (reducer.Stat == stat) {
            return 1.0f - reducer.StatValue;
        }
    }
    return 1.0f;
}

void PlayerManager::CalculateArmorDamageReduce(float damage, float& hpDamage, float& armorDamage) const
{
    // With no armour left nothing is absorbed and the whole damage goes to health.
    if (currentArmor == 0.0f) {
        armorDamage = 0.0f;
        hpDamage = damage;
        return;
    }
    // Splits the damage and returns what armour cannot cover to health. Suppose a share of 0.5, a
    // DamageToArmorReducer of 2 and 40 damage: 20 is absorbed, costing 10 armour, and 20 reaches
    // health. With only 4 armour, the missing 6 are worth 12 damage, so health loses 32. The
    // armour cost stays at 10 in that case, and ChangeArmor clamps the armour to 0.
    const float absorbed = armorProcentDamageAbsorb * damage;
    hpDamage = damage - absorbed;
    armorDamage = absorbed / DamageToArmorReducer;
    if (armorDamage > currentArmor) {
        hpDamage += (armorDamage - currentArmor) * DamageToArmorReducer;
    }
}

void PlayerManager::Hit(int ownerID, int otherID, float damage, DamageType damageType, const engine::Vector3& hitPos,
                        const engine::Vector3& hitDir)
{
    // Here ownerID is the one who was hit and otherID the source. Hits on somebody else and hits
    // by the player on himself are ignored.
    if (ownerID != playerID || otherID == playerID) {
        return;
    }
    const float reduced = damage * GetProcentDamageReduce(damageType);
    // Stored before the damage is applied: the damage may kill the player, and a change to the
    // ragdoll model would read this hit in KickRagdoll. It is stored for a dead player as well.
    lastHit.SetHit(reduced, engine::Time::GameTime(), hitPos, hitDir, damageType);
    if (!isDead) {
        float hpDamage = 0.0f;
        float armorDamage = 0.0f;
        CalculateArmorDamageReduce(reduced, hpDamage, armorDamage);
        ChangeArmor(-armorDamage);
        DecreaseHP(hpDamage);
    }
    actorProcessor->PlayerHit(reduced, damageType, hitPos, hitDir);
    commonGameUiController->EmitUIBlood();
    // Restarts the idle time that must pass before OnUpdate regenerates health.
    lastHitTime = engine::Time::GameTime();
    respawnContext->RecordPlayerHit(otherID, damageType);
}

void PlayerManager::HitMelee(int ownerID, int otherID, float damage, const engine::Vector3& hitPosition,
                             const engine::Vector3& hitDirection, DamageType damageType)
{
    if (ownerID != playerID || otherID == playerID) {
        return;
    }
    // As in Hit, the record must be in place before DecreaseHP can lead to a death.
    lastHit.SetHit(damage, engine::Time::GameTime(), hitPosition, hitDirection, damageType);
    if (!isDead) {
        float hpDamage = 0.0f;
        float armorDamage = 0.0f;
        CalculateArmorDamageReduce(damage, hpDamage, armorDamage);
        ChangeArmor(-armorDamage);
        DecreaseHP(hpDamage);
    }
    commonGameUiController->EmitUIBlood();
    actorProcessor->PlayerHit(damage, damageType, hitPosition, engine::Vector3::Zero());
    lastHitTime = engine::Time::GameTime();
    respawnContext->RecordPlayerHit(otherID, damageType);
}

void PlayerManager::Explode(int id, int, const engine::Vector3&, const engine::Vector3& explosionDirection, float damage,
                            DamageType damageType, float force, engine::ForceMode applyForceMode)
{
    if (id != playerID) {
        return;
    }
    // The push reaches the actor even when the player is dead; only the loss of armour and health
    // depends on being alive.
    actorProcessor->PlayerExplode(explosionDirection, damageType, force, applyForceMode);
    if (!isDead) {
        // Reduced by the ExplosionDefence stat whatever damage type was passed. The type only goes
        // on to the actor and the respawn context.
        const float reduced = damage * GetProcentDamageReduce(StatTypes::ExplosionDefence);
        float hpDamage = 0.0f;
        float armorDamage = 0.0f;
        CalculateArmorDamageReduce(reduced, hpDamage, armorDamage);
        ChangeArmor(-armorDamage);
        DecreaseHP(hpDamage);
    }
    lastHitTime = engine::Time::GameTime();
    respawnContext->RecordPlayerHit(playerID, damageType);
}

bool PlayerManager::IsHitTargetLivelyAndNotDead(int, const engine::Vector3&, const engine::Vector3&) { return true; }

void PlayerManager::CollisionEnter(int ownerID, int otherID, const engine::Collision& collision)
{
    // A contact between two parts carrying the same id, such as the player touching himself, is
    // not reported.
    if (ownerID != otherID && ownerID == playerID) {
        actorProcessor->PlayerEnterInCollision(ownerID, otherID, collision);
    }
}

// The id is not checked here, so the caller must already have matched it to the player.
void PlayerManager::ApplyJumperForce(int, const engine::Vector3& force) { actorProcessor->PlayerStepOnJumper(force); }

void PlayerManager::DecreaseHP(float damage)
{
    // A dead player takes no damage: health stays at 0 until the resurrection.
    if (isDead || currentHP <= 0.0f || dontDieManager->IsGodMode()) {
        return;
    }
    // Exactly zero counts as death: 30 health and 30 damage gives true. Frozen health cannot fall,
    // so no rescue is asked for then.
    const bool willDie = !freezeHp && currentHP - damage <= 0.0f;
    // When the rescue is accepted the damage is not applied here; the callback carries it, so it
    // can be applied from there instead. The callback captures this manager and must not be run
    // after it is destroyed.
    if (willDie && dontDieManager->TrySavePlayer([this, damage] { ChangeHP(-damage); })) {
        return;
    }
    ChangeHP(-damage);
}

void PlayerManager::ChangeArmor(float amount)
{
    // The clamp lets callers pass more than there is. Die passes -maxArmor to empty the armour
    // whatever its level.
    currentArmor = std::clamp(currentArmor + amount, 0.0f, maxArmor);
    PlayerEventParametrs parameters;
    parameters.ArmorParametrs.CurrentArmor = currentArmor;
    Raise<Velk::Common::EventController::PlayerArmorChangeEvent>(parameters);
}

void PlayerManager::ChangeHP(float amount)
{
    // A freeze blocks healing as well as damage. Clamping lets callers pass maxHP for a full
    // refill: 30 of 100 plus 100 ends at 100.
    currentHP = std::clamp(currentHP + (freezeHp ? 0.0f : amount), 0.0f, maxHP);
    const float lowHealth = LowHealthTresholdPersent * maxHP;
    // An id above 0 means the warning sound is playing. It starts once on reaching the threshold
    // or falling below it and is stopped once above it, so repeated changes on one side do not
    // start it again.
    if (lowHealthSoundID > 0 && currentHP > lowHealth) {
        soundManager->Stop(lowHealthSoundID);
        lowHealthSoundID = -1;
    } else if (lowHealthSoundID <= 0 && currentHP <= lowHealth) {
        lowHealthSoundID = soundManager->Play("Player/HealthLow", 1.0f);
    }
    PlayerEventParametrs parameters;
    parameters.HPParametrs = {currentHP, maxHP};
    Raise<Velk::Common::EventController::PlayerHPChangeEvent>(parameters);
    // Checked after the event, so listeners see health at 0 before the death is announced. The
    // isDead test keeps further changes at zero health from calling Die twice.
    if (currentHP <= 0.0f && !isDead) {
        Die();
    }
}

// ---- stamina ----

float PlayerManager::GetStaminaCostForAction(StaminaActionType type) const
{
    // The stat is added to the cost, so a negative value makes the action cheaper. The floor keeps
    // it from giving stamina back: a cost of 10 with a stat of -12 is 0. An action without an
    // entry is a configuration error and throws.
    for (const StaminaCost& cost : staminaConfigs) {
        if (cost.ActionType == type) {
            return std::max(0.0f, cost.Cost + cost.StatValue);
        }
    }
    throw std::runtime_error("Not found stamina config for action '" + engine::EnumText(type) + "'");
}

bool PlayerManager::IsEnoughStaminaForAction(StaminaActionType type) const
{
    // Exhaustion blocks even an action that costs nothing, until ChangeStamina clears the state.
    // Having exactly the cost is enough.
    return !isExhausted && GetStaminaCostForAction(type) <= currentStamina;
}

void PlayerManager::ConfirmStaminaAction(StaminaActionType type)
{
    // Does not check whether there is enough stamina; the caller asks IsEnoughStaminaForAction
    // first. A shortfall is clamped to 0 and ends in exhaustion if that is below the limit.
    ChangeStamina(-GetStaminaCostForAction(type));
    lastStaminaActionTime = engine::Time::GameTime();
    if (type == StaminaActionType::Jump) {
        achievementManager->SendEvent(Global::Achievements::AchievementType::Jumping, 1);
    }
}

void PlayerManager::ChangeStamina(float amount)
{
    currentStamina = std::clamp(currentStamina + (freezeStamina ? 0.0f : amount), 0.0f, maxStamina);
    // Exhaustion has two separate limits so that it does not flicker. With a lower limit of 1, an
    // end share of 0.3 and a maximum of 100, it starts below 1 and ends only above 30; at 20 the
    // state stays whatever it was.
    if (currentStamina < StaminaForExhausted) {
        if (lowStaminaSoundID <= 0) {
            lowStaminaSoundID = soundManager->Play("Player/StaminaLow", 1.0f);
        }
        isExhausted = true;
    }
    if (isExhausted && currentStamina > MinStaminaProcentForEndExhausted * maxStamina) {
        soundManager->Stop(lowStaminaSoundID);
        lowStaminaSoundID = -1;
        isExhausted = false;
    }
    PlayerEventParametrs parameters;
    parameters.StaminaParametrs = {currentStamina, maxStamina, isExhausted};
    Raise<Velk::Common::EventController::PlayerStaminaChangeEvent>(parameters);
}

// ---- the frame ----

void PlayerManager::OnUpdate()
{
    // Frames can come before the set-up has given the manager an actor processor and a presenter.
    if (actorProcessor == nullptr || currentPresenter == nullptr) {
        return;
    }
    const engine::Vector3 position = actorProcessor->GetPlayerPosition();
    mapManager->SetMapIcon(playerID, Velk::Common::Map::MapIconType::PlayerIcon, position,
                           actorProcessor->GetPlayerRotation());
    const float now = engine::Time::GameTime();
    if (isDead && now - dieTime > resurrectTime) {
        Resurrect();
    }
    const float frame = engine::Time::DeltaTime();
    // Recovery waits for a pause after the last confirmed action and needs the current actor's
    // consent. The rate is per second, hence the frame time.
    if (currentStamina != maxStamina && now - lastStaminaActionTime > IdleTimeForRestoreStamina &&
        actorProcessor->CurrentActorCanRegenStamina()) {
        ChangeStamina(staminaRegen * frame);
    }
    // No regeneration while dead: health above 0 would make the next hit a second death.
    if (!isDead && currentHP != maxHP && now - lastHitTime > IdleTimeForRestoreHP) {
        ChangeHP(hpRegen * frame);
    }
    // Asked again instead of reusing the position above, because Resurrect may have moved the
    // player in this same frame.
    gameplayTrackingManager->PlayerPosition(actorProcessor->GetPlayerPosition());
}

// ---- death and resurrection ----

void PlayerManager::Die()
{
    gameplayTrackingManager->TrackEvent(Global::TimeTracking::TrackingId::PlayerDied, 1);
    // The ids are kept after stopping. The refill in Resurrect finds a positive health id, stops
    // it once more and resets it to -1, which allows the warning to play in the next life.
    soundManager->Stop(lowHealthSoundID);
    soundManager->Stop(lowStaminaSoundID);
    soundManager->Play("Player/Death", 1.0f);
    // Set before the actor, quests and views are told, so that damage arriving during those calls
    // is refused by DecreaseHP and cannot start a second death.
    isDead = true;
    dieTime = engine::Time::GameTime();
    actorProcessor->PlayerDie();
    ChangeArmor(-maxArmor);
    questManager->GetActionReceiver().PlayerWasDie();
    commonGameView->Close();
    youDiedView->Open();
    soundManager->SetPause(true);
    timeScaleManager->ReduceTimeScale(this);
    Raise<Velk::Common::EventController::PlayerDieEvent>({});
}

void PlayerManager::CallDie()
{
    // Goes straight to ChangeHP, so neither god mode nor the rescue in DecreaseHP is consulted.
    // Source id 0 is recorded for this death.
    ChangeArmor(-maxArmor);
    ChangeHP(-maxHP);
    actorProcessor->PlayerHit(maxHP, DamageType::Simple, engine::Vector3::Zero(), engine::Vector3::Zero());
    respawnContext->RecordPlayerHit(0, DamageType::Simple);
}

void PlayerManager::Resurrect()
{
    if (remoteConfigManager->GetBoolValue(Global::RemoteConfig::RemoteConfigParameterName::EnableFSAfterDeath) &&
        adsManager->IsInterstitialReady()) {
        adsManager->ShowInterstitial();
    }
    // Cleared before the refill, so that listeners to the health event already find a living
    // player.
    isDead = false;
    ChangeHP(maxHP);
    ChangeStamina(maxStamina);
    actorProcessor->PlayerResurrect();
    // The presenter is read after PlayerResurrect, which may have switched it. Stopping the body
    // first keeps it from carrying its old speed to the respawn point.
    if (engine::Rigidbody* body = currentPresenter->GetRigidbody()) {
        body->SetVelocity(engine::Vector3::Zero());
    }
    if (engine::Transform* point = respawnContext->ActualRespawnPoint()) {
        currentPresenter->GetTransform()->SetPositionAndRotation(point->Position(), point->Rotation());
    }
    // Undoes the steps of Die: the slowed time, the two views and the paused sound. A step added
    // to Die that lasts beyond the death needs its counterpart here.
    timeScaleManager->Resume(this);
    youDiedView->Close();
    commonGameView->Open();
    soundManager->SetPause(false);
    battlefieldManager->ResetAllBattlefields();
    npcManager->RemoveAllNotQuestActorNPC();
    sectorManager->UpdateActiveSectorsNow();
    Raise<Velk::Common::EventController::PlayerRessurectEvent>({});
}

// ---- bodies and models ----

IPlayerPresenter* PlayerManager::ChangePlayerPresenterOf(std::type_index presenterClass)
{
    // Compares the exact runtime class, so asking for a base class does not find a derived
    // presenter. The early return saves tearing down and setting up a presenter already in use.
    if (currentPresenter != nullptr && std::type_index(typeid(*currentPresenter)) == presenterClass) {
        return currentPresenter;
    }
    for (IPlayerPresenter* presenter : presenters) {
        if (std::type_index(typeid(*presenter)) == presenterClass) {
            SetCurrentPresenter(presenter);
            return presenter;
        }
    }
    const engine::TypeInfo* type = engine::TypeRegistry::Find(presenterClass);
    throw std::runtime_error("Not found presenter with type " +
                             (type != nullptr ? type->Name() : std::string(presenterClass.name())) + ".");
}

void PlayerManager::SetCurrentPresenter(IPlayerPresenter* presenter)
{
    // The old presenter lets go before the model is changed, as its model may be returned to the
    // pool in the next step.
    if (currentPresenter != nullptr) {
        currentPresenter->DeInit();
    }
    if (presenter->UsedModelType() != currentModelType) {
        currentModelType = presenter->UsedModelType();
        ChangeCurrentPlayerModel(GetModelTemplate(currentModelType));
    }
    // Setup receives the model, so the swap has to be finished. The presenter becomes current
    // before dressing and arming, because both methods work on currentPresenter.
    presenter->Setup(playerID, context, currentPlayerObject.Get(), avatar_);
    currentPresenter = presenter;
    DressPlayerModel();
    SetWeaponModel();
    if (currentModelType == PlayerModelType::Ragdoll) {
        KickRagdoll(currentModelHelper);
    }
    PlayerEventParametrs parameters;
    parameters.PresenterParametrs.NewPresenter = currentPresenter;
    Raise<Velk::Common::EventController::PlayerPresenterChangeEvent>(parameters);
}

engine::SceneObject& PlayerManager::GetModelTemplate(PlayerModelType type) const
{
    for (const PlayerModel& model : models) {
        // An entry of the right type without a usable template is skipped, so a later entry of
        // that type can still serve.
        if (model.Type == type) {
            if (engine::SceneObject* modelTemplate = model.GetTemplate()) {
                return *modelTemplate;
            }
        }
    }
    throw std::runtime_error("Can't found player model for type '" + engine::EnumText(type) + "'.");
}

void PlayerManager::SpawnPlayerOnTransform(engine::Transform& target)
{
    if (engine::SceneObject* old = currentPlayerObject.Get()) {
        poolManager->ReturnToPool(old);
    }
    engine::SceneObject& model =
        poolManager->GetFromPool(GetModelTemplate(PlayerModelType::Simple), target.Position(), target.Rotation());
    currentPlayerObject = engine::Handle<engine::SceneObject>(&model);
    currentModelHelper = model.GetComponent<PlayerModelHelper>();
    currentModelType = PlayerModelType::Simple;
}

void PlayerManager::ChangeCurrentPlayerModel(engine::SceneObject& modelTemplate)
{
    engine::SceneObject* old = currentPlayerObject.Get();
    // The new model takes the old one's place; the manager's own transform is used only when there
    // is no model yet.
    const engine::Vector3 position = old != nullptr ? old->GetTransform()->Position() : GetTransform()->Position();
    const engine::Quaternion rotation = old != nullptr ? old->GetTransform()->Rotation() : GetTransform()->Rotation();
    engine::SceneObject& model = poolManager->GetFromPool(modelTemplate, position, rotation);
    PlayerModelHelper* helper = model.GetComponent<PlayerModelHelper>();
    // The pose is copied while the new model is inactive, so it appears already in the pose of the
    // old one. This needs the old model, which is why that goes back to the pool only at the end.
    model.SetActive(false);
    if (currentModelHelper != nullptr && helper != nullptr) {
        Mission::Common::ModelUtils::CopyModelTransforms(*currentModelHelper, *helper);
    }
    model.SetActive(true);
    // Stops the bodies of the outgoing model, so that the pooled instance does not keep its speed
    // for its next use.
    if (currentModelHelper != nullptr) {
        for (const auto& handle : currentModelHelper->Rigidbodies) {
            if (engine::Rigidbody* body = handle.Get()) {
                body->SetVelocity(engine::Vector3::Zero());
                body->SetAngularVelocity(engine::Vector3::Zero());
            }
        }
    }
    if (old != nullptr) {
        poolManager->ReturnToPool(old);
    }
    currentPlayerObject = engine::Handle<engine::SceneObject>(&model);
    currentModelHelper = helper;
}

void PlayerManager::KickRagdoll(PlayerModelHelper* modelHelper)
{
    // Only a recent hit pushes the ragdoll. When the last one is LastHitLiveTime old or older, the
    // bodies keep the motion they have.
    if (modelHelper == nullptr || engine::Time::GameTime() - lastHit.Time >= LastHitLiveTime ||
        modelHelper->Rigidbodies.empty()) {
        return;
    }
    engine::Rigidbody* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    for (const auto& handle : modelHelper->Rigidbodies) {
        engine::Rigidbody* body = handle.Get();
        if (body == nullptr) {
            continue;
        }
        // Squared distances give the same order without a root: 0.3 and 0.5 compare as 0.09 and
        // 0.25.
        const float distance = (body->Position() - lastHit.HitPosition).SqrMagnitude();
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = body;
        }
        body->SetVelocity(engine::Vector3::Zero());
    }
    if (nearest != nullptr) {
        // The impulse goes to the body nearest the hit point. The direction is normalised, so its
        // strength depends on RagdollKickForce and not on the length passed with the hit.
        nearest->AddForceAtPosition(lastHit.HitDirection.Normalized() * RagdollKickForce, lastHit.HitPosition,
                                    engine::ForceMode::Impulse);
    }
}

void PlayerManager::DressPlayerModel()
{
    if (currentPresenter == nullptr) {
        return;
    }
    // The vector is a reused buffer, emptied so that clothes taken off since the last call do not
    // remain in it.
    clothesCache.clear();
    slotsManager->GetAllEquippedClothes(clothesCache);
    currentPresenter->SetClothes(clothesCache);
}

void PlayerManager::ReturnWeaponModel()
{
    if (engine::SceneObject* weapon = currentWeaponModel.Get()) {
        poolManager->ReturnToPool(weapon);
    }
    // Cleared even when the object has already gone, so the same model cannot be returned twice.
    currentWeaponModel = {};
}

void PlayerManager::SetWeaponModel()
{
    if (currentPresenter == nullptr) {
        return;
    }
    // Used on a presenter change, when no weapon event arrives, so the weapon is asked from the
    // inventory. The new presenter needs the model attached anew.
    Velk::Common::Weapon::IWeapon* weapon = inventoryManager->GetCurrentWeapon();
    if (weapon == nullptr) {
        return;
    }
    ReturnWeaponModel();
    if (const auto& modelTemplate = weapon->GameplayModelTemplate(); modelTemplate && modelTemplate->Root() != nullptr) {
        engine::SceneObject& model = poolManager->GetFromPool(*modelTemplate->Root());
        currentWeaponModel = engine::Handle<engine::SceneObject>(&model);
        currentPresenter->SetWeaponModel(&model);
    }
}

void PlayerManager::OnChangeWeapon(const InventoryEventParametrs& parameters)
{
    ReturnWeaponModel();
    Velk::Common::Weapon::IWeapon* weapon = parameters.WeaponParametrs.NewCurrentWeapon;
    // No weapon (an empty equipped list): no model, and the shooting hears of it through the muzzle event.
    if (weapon != nullptr && currentPresenter != nullptr) {
        if (const auto& modelTemplate = weapon->GameplayModelTemplate(); modelTemplate && modelTemplate->Root() != nullptr) {
            engine::SceneObject& model = poolManager->GetFromPool(*modelTemplate->Root());
            currentWeaponModel = engine::Handle<engine::SceneObject>(&model);
            currentPresenter->SetWeaponModel(&model);
        }
    }
    PlayerEventParametrs event;
    // Read after the new model is attached, so listeners get the muzzle of the new weapon.
    event.MuzzleParametrs.NewMuzzle = currentPresenter != nullptr ? currentPresenter->GetMuzzleTransform() : nullptr;
    Raise<Velk::Common::EventController::PlayerChangeWeaponModelEvent>(event);
}

// ---- triggers, vehicles, teleports ----

void PlayerManager::PresenterEnterInTrigger(engine::Collider* collider)
{
    // The actor reacts before the listeners hear of the trigger. The source is null when there is
    // no collider or it carries no id component, and listeners must allow for that.
    actorProcessor->PlayerTriggerEnter(collider);
    PlayerEventParametrs parameters;
    parameters.TriggerParametrs.Collider = collider;
    parameters.TriggerParametrs.SourceWithID =
        collider != nullptr ? collider->GetComponent<Mission::Common::ISourceWithID>() : nullptr;
    Raise<Velk::Common::EventController::PlayerTriggerEnterEvent>(parameters);
}

void PlayerManager::PresenterExitFromTrigger(engine::Collider* collider)
{
    actorProcessor->PlayerTriggerExit(collider);
    PlayerEventParametrs parameters;
    parameters.TriggerParametrs.Collider = collider;
    parameters.TriggerParametrs.SourceWithID =
        collider != nullptr ? collider->GetComponent<Mission::Common::ISourceWithID>() : nullptr;
    Raise<Velk::Common::EventController::PlayerTriggerExitEvent>(parameters);
}

void PlayerManager::PresenterRedress() { actorProcessor->OnRedressFinished(); }

engine::Vector3 PlayerManager::GetPlayerPosition() const
{
    return actorProcessor != nullptr ? actorProcessor->GetPlayerPosition() : engine::Vector3::Zero();
}

engine::Vector3 PlayerManager::GetPlayerVelocity() const
{
    return actorProcessor != nullptr ? actorProcessor->GetPlayerVelocity() : engine::Vector3::Zero();
}

bool PlayerManager::IsCarIDPlayer(int id) const { return actorProcessor->IsCarIDPlayer(id); }

bool PlayerManager::IsPlayerCarDrive() const { return actorProcessor->IsPlayerCarDrive(); }

void PlayerManager::SetCarRemovableInactiveSector(int idCar, bool removableInactiveSector)
{
    Vehicle::IPlayerActorWithVehicle* actor = nullptr;
    // The call fills in actor only for an actor with a vehicle; on foot the request is dropped.
    if (actorProcessor->IsCurrentActorHasVehicle(actor) && actor != nullptr) {
        actor->SetCarRemovableInactiveSector(idCar, removableInactiveSector);
    }
}

bool PlayerManager::TeleportPlayer(const engine::Vector3& position, const std::optional<engine::Quaternion>& rotation,
                                   bool isForceTeleport)
{
    // Without a given rotation the player keeps facing the same way.
    return actorProcessor->TeleportPlayer(position, rotation.value_or(actorProcessor->GetPlayerRotation()),
                                          isForceTeleport);
}

// ---- level-up ----

void PlayerManager::PlayLevelUpEffect()
{
    if (currentPresenter == nullptr) {
        return;
    }
    levelUpVFXParams.Set("LevelUp/Player", currentPresenter->GetTransformForEffects());
    vfxManager->PlayEffect(levelUpVFXParams);
}

void PlayerManager::ApplyGodModeEffect() { PlayLevelUpEffect(); }

void PlayerManager::OnLevelUp(const PlayerEventParametrs&)
{
    PlayLevelUpEffect();
    ChangeHP(maxHP);
}

// ---- the event family ----

void PlayerManager::AddListenerOf(std::type_index eventClass, const Listener<PlayerEventParametrs>& listener,
                                  EventContextType contextType)
{
    // A listener may subscribe before PostResolved, so the controller is created on demand.
    // PostResolved keeps it; replacing it there would lose these early listeners.
    if (eventController == nullptr) {
        eventController = std::make_unique<EventController<PlayerEvent, PlayerEventParametrs>>(loadSceneManager, true);
    }
    eventController->AddListenerOf(eventClass, listener, contextType);
}

void PlayerManager::RemoveListenerOf(std::type_index eventClass, const Listener<PlayerEventParametrs>& listener,
                                     EventContextType contextType)
{
    // No controller means that nobody has subscribed, so there is nothing to remove.
    if (eventController != nullptr) {
        eventController->RemoveListenerOf(eventClass, listener, contextType);
    }
}

} // namespace Zumbra::Velk::Mission::Player
