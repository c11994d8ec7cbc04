/*
 * Runs the pickups lying in the world, from creation to the reward. Scene spawners and outside
 * callers create records, each with a pooled model, or first with a flying body that FlyOutLanded
 * swaps for the model. UpdateProcess then measures the player's distance to each model and
 * collects, hides, shows, respawns or removes it. Collect only marks the record; a later update
 * brings the pickup back or drops it. The record list is shared by all of this, and pickup
 * callbacks may change it, so references and indexes into it are short-lived.
 */
#include "game/npc/pickups/PickupManager.h"

#include "game/framework/container/OptionalBeans.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/framework/events/EventController.h"
#include "game/framework/pool/PoolManager.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/npc/pickups/PickupObjects.h"
#include "game/player/IPlayerManager.h"
#include "game/quests/IQuestAction.h"
#include "game/quests/IQuestManager.h"
#include "game/services/localisation/ILocalizationManager.h"
#include "game/services/meta/StorageManager.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/ui/IMissionUIControllers.h"

#include <string>

ENGINE_REFLECT(Zumbra::Velk::Mission::Pickups::PickupManager, "Zumbra.Velk.Mission.Pickups.PickupManager")
{
    ENGINE_INJECT(context);
    t.Implements<IPickupManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(flyOutTemplate);
    ENGINE_FIELD(pickThreshold);
    ENGINE_FIELD(pickupVisibleRange);
}

namespace Zumbra::Velk::Mission::Pickups {

namespace {

namespace EC = Velk::Common::EventController;
namespace Db = Velk::Common::Database;
using Scenes = Global::Scenes::SceneEventParametrs;

// Room reserved up front, not a cap: a 101st pickup still fits, but the list then reallocates and
// its records move.
constexpr std::size_t PickupsCapacity = 100;

} // namespace

PickupManager::PickupManager() { pickupContainers.reserve(PickupsCapacity); }

// Copies the three settings only. Live records point at pooled models that belong to the source,
// so the copy starts with an empty list.
PickupManager::PickupManager(const PickupManager& other)
    : engine::Component(other), flyOutTemplate(other.flyOutTemplate), pickThreshold(other.pickThreshold),
      pickupVisibleRange(other.pickupVisibleRange)
{
    pickupContainers.reserve(PickupsCapacity);
}

PickupManager::~PickupManager() = default;

void PickupManager::ResolveServices()
{
    if (context == nullptr) {
        return;
    }
    using Corvane::Core::FindOptionalBean;
    // A pointer that is already set is kept, so calling this again only fills gaps. The lookups
    // are optional, and Collect tests the sound, storage, message, translation and quest services
    // before it uses them.
    loadSceneManager = loadSceneManager != nullptr ? loadSceneManager : FindOptionalBean<Global::Scenes::ILoadSceneManager>(context);
    databaseManager = databaseManager != nullptr ? databaseManager : FindOptionalBean<Velk::Common::Database::IDatabaseManager>(context);
    runtimeGeneratorID = runtimeGeneratorID != nullptr ? runtimeGeneratorID : FindOptionalBean<RuntimeID::IRuntimeGeneratorID>(context);
    poolManager = poolManager != nullptr ? poolManager : FindOptionalBean<Velk::Common::Pool::IPoolManager>(context);
    playerManager = playerManager != nullptr ? playerManager : FindOptionalBean<Player::IPlayerManager>(context);
    storageManager = storageManager != nullptr ? storageManager : FindOptionalBean<Global::Storage::IStorageManager>(context);
    soundManager = soundManager != nullptr ? soundManager : FindOptionalBean<Global::Sound::ISoundManager>(context);
    commonGameUIController = commonGameUIController != nullptr ? commonGameUIController : FindOptionalBean<UI::ICommonGameUIController>(context);
    localizationManager = localizationManager != nullptr ? localizationManager : FindOptionalBean<Global::Localization::ILocalizationManager>(context);
    questManager = questManager != nullptr ? questManager : FindOptionalBean<Quests::IQuestManager>(context);
}

void PickupManager::PostResolved()
{
    // Must come first, as the subscription below needs loadSceneManager. Clearing spawnersTaken
    // lets the next scene load place the spawners again, while listening survives, so a repeated
    // call does not subscribe twice.
    ResolveServices();
    pickupContainers.clear();
    spawnersTaken = false;
    if (loadSceneManager != nullptr && !listening) {
        // Bound to this component: the subscription ends with it.
        loadSceneManager->AddListener<Global::Scenes::LoadSceneEvent>(
            EC::Listener<Scenes>::Bind(this, &PickupManager::OnSceneLoad), EC::EventContextType::Global);
        listening = true;
    }
}

void PickupManager::OnDestroy()
{
    if (loadSceneManager != nullptr && listening) {
        // Names the same object and method as the subscription in PostResolved, so that it is that
        // listener which is taken off.
        loadSceneManager->RemoveListener<Global::Scenes::LoadSceneEvent>(
            EC::Listener<Scenes>::Bind(this, &PickupManager::OnSceneLoad), EC::EventContextType::Global);
        listening = false;
    }
}

// Places the scene's spawners once. The flag is set only after a helper has been found, so a load
// event that comes without one leaves the work to a later event.
void PickupManager::OnSceneLoad(const Scenes&)
{
    if (spawnersTaken || GetEngine() == nullptr) {
        return;
    }
    PickupSpawnerHelper* helper = GetEngine()->FindObjectOfType<PickupSpawnerHelper>(true);
    if (helper == nullptr) {
        return;
    }
    spawnersTaken = true;
    for (const engine::Handle<PickupSpawner>& handle : helper->pickupSpawners) {
        PickupSpawner* spawner = handle.Get();
        if (spawner == nullptr) {
            continue;
        }
        // A null from FindInfo stays null through the cast, so only a name that resolves to a
        // CollectionPickup is skipped here.
        if (databaseManager != nullptr &&
            dynamic_cast<CollectionPickup*>(databaseManager->FindInfo(spawner->PickupName)) != nullptr) {
            continue; // the collection system places its own
        }
        const engine::Transform* place = spawner->GetTransform();
        // A RespawnTime above zero makes the pickup come back; zero or less makes it a single one.
        // The false keeps a distant pickup in the list, hidden, instead of removing it.
        CreatePickupConsumable(spawner->PickupName, spawner->Amount, place->Position(), place->Rotation(),
                               spawner->RespawnTime, false, nullptr);
    }
}

// Gets a model from the pool, already posed. PickupObject is added only when the model lacks it,
// so a reused model is not given a second one. Throws when the info has no template or there is no
// pool.
PickupObject* PickupManager::TakeModel(const Db::PickupInfo& info, const engine::Vector3& pos,
                                       const engine::Quaternion& rot)
{
    engine::SceneObject* modelTemplate = info.modelTemplate ? info.modelTemplate->Root() : nullptr;
    if (modelTemplate == nullptr || poolManager == nullptr) {
        throw std::runtime_error("Not found model template for pickup '" + info.GetName() + "'");
    }
    engine::SceneObject& model = poolManager->GetFromPool(*modelTemplate, pos, rot);
    PickupObject* object = model.GetComponent<PickupObject>();
    if (object == nullptr) {
        object = model.AddComponent<PickupObject>();
    }
    return object;
}

int PickupManager::CreatePickupConsumable(const std::string& pickupName, int amount, const engine::Vector3& pos,
                                          const engine::Quaternion& rot, float respawnTime,
                                          bool destroyIfOutVisibleRange, PickupCallback callback)
{
    Db::PickupInfo& info = databaseManager->GetInfo<Db::PickupInfo>(pickupName);
    PickupContainer container;
    container.id = runtimeGeneratorID != nullptr ? runtimeGeneratorID->GetUniqueID() : -1;
    container.Amount = amount;
    container.info = &info;
    // This can throw. The record joins the list only further down, so a failure here leaves no
    // half-made pickup behind.
    container.PickupObjectInstance = TakeModel(info, pos, rot);
    container.RespawnTime = respawnTime;
    container.DestroyIfOutVisible = destroyIfOutVisibleRange;
    container.OnPickupCallback = std::move(callback);
    pickupContainers.push_back(std::move(container));
    // The local record has been moved from, so the id is read back from the stored one.
    return pickupContainers.back().id;
}

int PickupManager::CreatePickupNonConsumable(const std::string& pickupName, int amount, const engine::Vector3& pos,
                                             const engine::Quaternion& rot, bool destroyIfOutVisibleRange,
                                             PickupCallback callback)
{
    // The negative respawn time fails the "> 0" test in UpdateProcess, so once collected the
    // pickup is removed instead of shown again.
    return CreatePickupConsumable(pickupName, amount, pos, rot, -1.0f, destroyIfOutVisibleRange, std::move(callback));
}

// Creates a pickup that starts as a thrown body. Its record has no model until FlyOutLanded
// supplies one, and UpdateProcess skips records without a model, so it can't be collected in the
// air.
int PickupManager::CreatePickupFlyOut(const std::string& pickupName, int amount, const engine::Vector3& pos,
                                      bool destroyIfOutVisibleRange, const engine::Vector3& velocity,
                                      engine::Collider* ignoredCollider, PickupCallback callback)
{
    Db::PickupInfo& info = databaseManager->GetInfo<Db::PickupInfo>(pickupName);
    engine::SceneObject* bodyTemplate = flyOutTemplate ? flyOutTemplate->Root() : nullptr;
    if (bodyTemplate == nullptr || poolManager == nullptr) {
        throw std::runtime_error("Not found fly out template for pickups");
    }
    engine::SceneObject& body = poolManager->GetFromPool(*bodyTemplate, pos, engine::Quaternion::Identity());
    PickupFlyOut* flyOut = body.GetComponent<PickupFlyOut>();
    // Unlike PickupObject in TakeModel, this component is not added on demand: the template has to
    // carry it.
    if (flyOut == nullptr) {
        throw std::runtime_error("Fly out template carries no PickupFlyOut");
    }
    PickupContainer container;
    container.id = runtimeGeneratorID != nullptr ? runtimeGeneratorID->GetUniqueID() : -1;
    container.Amount = amount;
    container.info = &info;
    container.RespawnTime = -1.0f;
    container.DestroyIfOutVisible = destroyIfOutVisibleRange;
    container.OnPickupCallback = std::move(callback);
    container.FlyOutInstance = flyOut;
    pickupContainers.push_back(std::move(container));
    // The record is stored before Launch, so a landing reported under this id finds it. The id is
    // copied out because a reference into the list goes stale as soon as the list changes.
    const int id = pickupContainers.back().id;
    flyOut->Launch(this, id, velocity, ignoredCollider);
    return id;
}

void PickupManager::ReturnFlyOut(PickupFlyOut* flyOut)
{
    // Unlinked before the pool gets the body, since from then on it may be handed out for another
    // pickup.
    flyOut->Unlink();
    if (poolManager != nullptr) {
        poolManager->ReturnToPool(flyOut->GetSceneObject());
    }
}

// Swaps the flying body for the real model at the landing point, upright whatever the body's
// rotation was. An id no longer in the list, such as a pickup removed in flight, does nothing.
void PickupManager::FlyOutLanded(int id, const engine::Vector3& pos)
{
    for (PickupContainer& container : pickupContainers) {
        if (container.id != id) {
            continue;
        }
        if (container.FlyOutInstance != nullptr) {
            ReturnFlyOut(container.FlyOutInstance);
            // Cleared so that RemoveAt doesn't return the same body to the pool a second time.
            container.FlyOutInstance = nullptr;
        }
        container.PickupObjectInstance = TakeModel(*container.info, pos, engine::Quaternion::Identity());
        return;
    }
}

// Gives back whatever the record holds, then erases it. The erase moves later records down by one,
// so after this call the caller must not touch its reference to the record or trust an index above
// it.
void PickupManager::RemoveAt(std::size_t index)
{
    PickupContainer& container = pickupContainers[index];
    if (container.PickupObjectInstance != nullptr && poolManager != nullptr) {
        poolManager->ReturnToPool(container.PickupObjectInstance->GetSceneObject());
    }
    // A body still in the air goes back too, or it would land later for nobody and stay out of the pool.
    if (container.FlyOutInstance != nullptr) {
        ReturnFlyOut(container.FlyOutInstance);
    }
    pickupContainers.erase(pickupContainers.begin() + static_cast<std::ptrdiff_t>(index));
}

bool PickupManager::RemovePickup(int id)
{
    for (std::size_t i = 0; i < pickupContainers.size(); ++i) {
        if (pickupContainers[i].id == id) {
            // The loop ends right after the removal, because its index no longer matches the list.
            RemoveAt(i);
            return true;
        }
    }
    return false;
}

// Also true for a pickup still in the air and for a collected one that waits for its respawn.
bool PickupManager::IsContainsID(int id) const
{
    for (const PickupContainer& container : pickupContainers) {
        if (container.id == id) {
            return true;
        }
    }
    return false;
}

void PickupManager::OnUpdate() { UpdateProcess(engine::Time::DeltaTime()); }

void PickupManager::UpdateProcess(float dt)
{
    const engine::Vector3 player = playerManager != nullptr ? playerManager->GetPlayerPosition() : engine::Vector3::Zero();
    const float now = engine::Time::GameTime();
    // Counts down so that RemoveAt(n) shifts only records already visited: with three records the
    // order is 2, 1, 0, and removing 1 moves just the old 2. The test comes before the decrement,
    // so an empty list never wraps the unsigned index.
    for (std::size_t n = pickupContainers.size(); n-- > 0;) {
        PickupContainer& container = pickupContainers[n];
        PickupObject* model = container.PickupObjectInstance;
        if (model == nullptr) {
            continue;
        }
        const float distance = engine::Vector3::Distance(player, model->GetTransform()->Position());
        if (distance < pickThreshold && !container.IsPickuped) {
            Collect(container);
            // Leaves the loop because the pickup's callback may have changed the list, making n
            // and container stale. So at most one pickup is collected per update, and others
            // within reach wait for the next ones.
            return;
        }
        // Checked before visibility, or a collected model near the player would be switched on
        // again.
        if (container.IsPickuped) {
            if (container.RespawnTime > 0.0f) {
                // Collected at game time 100 with a respawn time of 30, the pickup is released on
                // the first update after 130. Only the flag changes here; the next update shows
                // the model, or collects it at once if the player still stands there.
                if (now > container.PickupTime + container.RespawnTime) {
                    container.IsPickuped = false;
                }
            } else {
                RemoveAt(n);
            }
            continue;
        }
        engine::SceneObject* object = model->GetSceneObject();
        // Models turn only while in visible range. Beyond it the pickup is either removed for good
        // or just switched off until the player comes back.
        if (distance < pickupVisibleRange) {
            if (!object->ActiveSelf()) {
                object->SetActive(true);
            }
            model->Pivot()->Rotate(engine::Vector3::Up(), model->rotateSpeed * dt);
        } else if (container.DestroyIfOutVisible) {
            RemoveAt(n);
        } else if (object->ActiveSelf()) {
            object->SetActive(false);
        }
    }
}

// Hides and marks the pickup, then plays the sound, runs the callback and gives the reward by
// kind. Expects a record that has its model, which UpdateProcess ensures.
void PickupManager::Collect(PickupContainer& container)
{
    container.PickupObjectInstance->GetSceneObject()->SetActive(false);
    // Flag and time are set before the callback runs, so a callback that looks at the list already
    // finds the pickup collected.
    container.IsPickuped = true;
    container.PickupTime = engine::Time::GameTime();
    // The callback may add or remove pickups: keep what is needed out of the record first.
    Db::PickupInfo& info = *container.info;
    const int id = container.id;
    const int amount = container.Amount;
    // A copy, since a callback that removes this pickup would otherwise destroy the function while
    // it runs.
    const PickupCallback callback = container.OnPickupCallback;
    if (soundManager != nullptr) {
        // Reads the position through the record, so it has to stay ahead of the callback.
        soundManager->Play(info.soundType, container.PickupObjectInstance->GetTransform()->Position(), 1.0f);
    }
    if (callback) {
        // From here on container may be gone; the code below uses only the copies and info, which
        // refers to the database's entry and not to the list.
        callback(info, id);
    }
    auto translate = [this](const std::string& key) {
        return localizationManager != nullptr ? localizationManager->Translate(key) : key;
    };
    auto message = [this](const std::string& text, UI::MessageType type, const engine::Sprite* icon) {
        if (commonGameUIController != nullptr) {
            commonGameUIController->CreateInGameMessage(text, type, icon);
        }
    };
    // The first matching kind decides the reward. A kind that matches none of these still gets its
    // sound and callback, but no storage change or message.
    if (auto* ammo = dynamic_cast<AmmoPickup*>(&info)) {
        if (storageManager != nullptr) {
            storageManager->ChangeItemCount(ammo->ammoName, amount);
        }
        // Looked up only for the message: without it the player sees the raw ammo name and no
        // icon, and the ammo is credited all the same.
        auto* ammoInfo = databaseManager != nullptr
                             ? dynamic_cast<Velk::Common::Weapon::AmmoInfo*>(databaseManager->FindInfo(ammo->ammoName))
                             : nullptr;
        message(ammoInfo != nullptr ? translate(ammoInfo->TitleKey()) : ammo->ammoName, UI::MessageType::Ammo,
                ammoInfo != nullptr ? ammoInfo->Icon() : nullptr);
    } else if (auto* currency = dynamic_cast<CurrencyPickup*>(&info)) {
        if (storageManager != nullptr) {
            storageManager->ChangeItemCount(currency->currencyName, amount);
        }
        auto* currencyInfo =
            databaseManager != nullptr
                ? dynamic_cast<Velk::Common::Items::CurrencyInfo*>(databaseManager->FindInfo(currency->currencyName))
                : nullptr;
        // Money shows the amount as its text, so the lookup supplies just the icon.
        message(std::to_string(amount), UI::MessageType::Money,
                currencyInfo != nullptr ? currencyInfo->icon.get() : nullptr);
    } else if (auto* weapon = dynamic_cast<WeaponPickup*>(&info)) {
        if (storageManager != nullptr) {
            // One weapon per pickup, whatever amount the record carries.
            storageManager->ChangeItemCount(weapon->weaponName, 1);
        }
        auto* weaponInfo = databaseManager != nullptr
                               ? dynamic_cast<Velk::Common::Weapon::WeaponInfo*>(databaseManager->FindInfo(weapon->weaponName))
                               : nullptr;
        message(weaponInfo != nullptr ? translate(weaponInfo->TitleKey()) : weapon->weaponName, UI::MessageType::Weapon,
                weaponInfo != nullptr ? weaponInfo->Icon() : nullptr);
    } else if (auto* quest = dynamic_cast<QuestPickup*>(&info)) {
        const std::string text = translate(quest->titleKey);
        if (questManager != nullptr) {
            // Quest items bypass storage: the quest manager is told the item's name and amount
            // instead.
            questManager->GetActionReceiver().PickUpTaskItemAction(quest->pickupName, amount);
        }
        message(text, UI::MessageType::QuestItem, quest->icon.get());
    }
}

} // namespace Zumbra::Velk::Mission::Pickups
