/*
 * Supplies the surroundings a player or actor test needs without the real services: fakes that
 * implement the service interfaces and a way to put them into the code under test. Fakes reach
 * their user through SetInjected, field by field, or through a BeanContext that is asked by type.
 * Their public members work in both directions: a test sets the answers beforehand and reads the
 * recorded calls afterwards. Fakes with an event controller accept real listeners, and the test
 * raises the event itself; several others accept listeners and drop them, so nothing is ever
 * announced from there. The pointers handed in are borrowed, so the test has to keep the objects
 * alive for as long as they are used.
 */
#pragma once

// Recording stand-ins for the services around the player character, shared by the player and the actors
// tests: each counts or keeps what it is told and answers what the test sets.

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/framework/events/EventController.h"
#include "game/npc/IBattlefieldManager.h"
#include "game/npc/INPCManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/player/IDontDieManager.h"
#include "game/player/IExpManager.h"
#include "game/player/IInventoryManager.h"
#include "game/quests/IQuestManager.h"
#include "game/services/ads/IAdsManager.h"
#include "game/services/meta/AchievementManager.h"
#include "game/services/meta/GameplayTrackingManager.h"
#include "game/services/meta/SlotsManager.h"
#include "game/services/meta/StatsManager.h"
#include "game/services/meta/StorageManager.h"
#include "game/services/network/IRemoteConfigManager.h"
#include "game/services/presentation/VFXManager.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/services/time/TimeServices.h"
#include "game/ui/IMissionUIControllers.h"
#include "game/ui/IMissionViews.h"
#include "game/world/IMapManager.h"
#include "game/world/ISectorManager.h"

#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace player_test {

namespace EC = Zumbra::Velk::Common::EventController;
namespace Global = Zumbra::Velk::Global;
namespace Mission = Zumbra::Velk::Mission;
using EC::EventContextType;
using EC::Listener;

/// Sets the registered Inject field `name` of `object` (class T) to `bean`, as the container would.
template <class T, class B>
void SetInjected(T& object, std::string_view name, B* bean)
{
    // Looked up by its registered name, so a renamed field still compiles here and shows up when
    // the test runs.
    const engine::FieldInfo* field = engine::TypeOf<T>().FindField(name);
    if (field == nullptr) {
        // Throws instead of returning, so that a misspelled name ends the test at its cause and
        // not later at a pointer that was never set.
        throw std::logic_error("no such field: " + std::string(name));
    }
    const engine::ObjectView view = engine::ObjectView::From(bean);
    // The field may be registered by a base class of T. The address is therefore converted to the
    // owner's part of the object, which need not begin where the object begins.
    void* owner = engine::TypeOf<T>().CastTo(&object, field->Owner());
    // The setter takes a span of beans; a single field gets a span of one over the local view,
    // which lives until the call returns. A false result means that the bean was not accepted.
    if (!field->SetInjected(owner, std::span<const engine::ObjectView>(&view, 1))) {
        throw std::logic_error("bean does not fit the field: " + std::string(name));
    }
}

/// A context that hands out the beans the test gives it.
class BeanContext final : public Zumbra::Corvane::Core::CorvaneContext {
public:
    // Compares the addresses of type records, so a bean is found just under the exact type it was
    // added as, not under a base or derived one. The first match wins: adding a second bean for
    // the same type does not replace the first. The second argument plays no part in the search.
    Zumbra::Corvane::Core::IBean* GetBean(const engine::TypeInfo& type, Zumbra::Corvane::Core::IBean*) override
    {
        for (auto& [wanted, bean] : beans) {
            if (wanted == &type) {
                return bean;
            }
        }
        // An absent bean is an exception and not a null result, so a test has to add each service
        // the code under test asks for.
        throw Zumbra::Corvane::Core::NoSuchBeanException("none");
    }
    bool IsTest() const override { return false; }
    template <class T>
    void Add(T* bean)
    {
        // T decides the key, so name the interface explicitly: Add<IThing>(&fake) is found by a
        // request for IThing, while a deduced Add(&fake) files it under the fake's own class. T
        // has to convert to IBean for the stored pointer.
        beans.emplace_back(&engine::TypeOf<T>(), bean);
    }
    std::vector<std::pair<const engine::TypeInfo*, Zumbra::Corvane::Core::IBean*>> beans;
};

/// A controller for fakes that own an event family.
template <class T, class TS>
class FamilyOwner : public virtual EC::IEventController<T, TS> {
public:
    // Virtual inheritance lets a fake that also gets this interface virtually through its service
    // interface share one base, so these overrides serve both.
    void AddListenerOf(std::type_index e, const Listener<TS>& l, EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Listener<TS>& l, EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    // Public so that the test can raise events of the family straight to the registered listeners.
    EC::EventController<T, TS> controller;
};

class FakeSceneManager final : public Global::Scenes::ILoadSceneManager {
public:
    ENGINE_TYPE_INLINE(FakeSceneManager, void, "Test.Player.FakeSceneManager")
    {
        t.Implements<Global::Scenes::ILoadSceneManager>();
    }
    FakeSceneManager() = default;
    // Delegates to the default constructor, so a copy starts empty: neither the listeners nor
    // anything else of the source is taken over. The fakes below that declare a copy constructor
    // do the same, so settings made before a copy are lost in it.
    FakeSceneManager(const FakeSceneManager&) : FakeSceneManager() {}
    void AddListenerOf(std::type_index e, const Listener<Global::Scenes::SceneEventParametrs>& l,
                       EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Listener<Global::Scenes::SceneEventParametrs>& l,
                          EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    /// Announces the load of a scene of a kind.
    void Loaded(engine::Scene* scene, Global::Scenes::SceneType type, std::string name = "Location")
    {
        // The event is raised synchronously from a local parameter object. A listener that needs
        // the name or the scene later has to keep its own copy; no scene is really loaded.
        Global::Scenes::SceneEventParametrs p;
        p.Scene = scene;
        p.SceneContainer.SceneName = std::move(name);
        p.SceneContainer.SceneType = type;
        controller.RaiseEvent<Global::Scenes::LoadSceneEvent>(p);
    }
    EC::EventController<Global::Scenes::SceneEvent, Global::Scenes::SceneEventParametrs> controller;
};

class FakeStats final : public Global::Stats::IStatsManager {
public:
    ENGINE_TYPE_INLINE(FakeStats, void, "Test.Player.FakeStats") { t.Implements<Global::Stats::IStatsManager>(); }
    FakeStats() = default;
    FakeStats(const FakeStats&) : FakeStats() {}
    float GetStatValue(std::string_view statType) const override
    {
        // The map has no transparent comparison, so the view has to become a string for the
        // lookup. An unset stat reads as 0 and is not added.
        const auto found = values.find(std::string(statType));
        return found != values.end() ? found->second : 0.0f;
    }
    float GetStatMaxValue(std::string_view) const override { return 0.0f; }
    void AddListenerOf(std::type_index e, const Listener<EC::StatsRecalculateEventParametrs>& l,
                       EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Listener<EC::StatsRecalculateEventParametrs>& l,
                          EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    // Raises the event with default parameters and changes no value itself. Set values first, then
    // call this, so that listeners read the new numbers through GetStatValue.
    void Recalculated() { controller.RaiseEvent<EC::StatsRecalculateEvent>({}); }
    std::map<std::string, float> values;
    EC::EventController<EC::StatsRecalculateEvent, EC::StatsRecalculateEventParametrs> controller;
};

class FakeSlots final : public Global::Slots::ISlotsManager {
public:
    ENGINE_TYPE_INLINE(FakeSlots, void, "Test.Player.FakeSlots") { t.Implements<Global::Slots::ISlotsManager>(); }
    FakeSlots() = default;
    FakeSlots(const FakeSlots&) : FakeSlots() {}
    void PostResolved() override {}
    void EquipItem(std::string_view) override {}
    void EquipAbilityInSlot(std::string_view, int) override {}
    void UnequipItem(std::string_view) override {}
    bool IsItemEquipped(std::string_view) const override { return false; }
    void GetAllEquippedItems(std::vector<Zumbra::Velk::Common::Database::IInfo*>&, std::string_view) const override {}
    void GetAllEquippedClothes(std::vector<Zumbra::Velk::Common::Clothes::ClothesInfo*>& out) const override
    {
        // Appends and does not clear, so a caller that reuses its list gets the clothes added
        // behind what is already there.
        out.insert(out.end(), clothes.begin(), clothes.end());
    }
    Zumbra::Velk::Common::Clothes::ClothesInfo* GetClothInSlot(Zumbra::Velk::Common::Clothes::ClothesSlot) const override
    {
        return nullptr;
    }
    void GetAllEqippedAbilities(std::map<Zumbra::Velk::Common::Database::IInfo*, int>&) const override {}
    // Listeners are dropped, so a change of clothes in a test reaches nobody by itself; the code
    // under test has to ask for the list again.
    void AddListenerOf(std::type_index, const Listener<EC::SlotsEquipmentEventParametrs>&, EventContextType) override {}
    void RemoveListenerOf(std::type_index, const Listener<EC::SlotsEquipmentEventParametrs>&, EventContextType) override
    {
    }
    std::vector<Zumbra::Velk::Common::Clothes::ClothesInfo*> clothes;
};

class FakeSound final : public Global::Sound::ISoundManager {
public:
    ENGINE_TYPE_INLINE(FakeSound, void, "Test.Player.FakeSound") { t.Implements<Global::Sound::ISoundManager>(); }
    FakeSound() = default;
    FakeSound(const FakeSound&) : FakeSound() {}
    void PostResolved() override {}
    // The three overloads end in one record of the type, so the place or the transform a sound was
    // attached to cannot be checked with this fake.
    int Play(std::string_view type, float) override { return Record(type); }
    int Play(std::string_view type, const engine::Vector3&, float) override { return Record(type); }
    int Play(std::string_view type, engine::Transform*, float) override { return Record(type); }
    // Not recorded in plays, and no playback id is used up. The -1 cannot collide with an id from
    // Play, since those start at 1.
    int CrossfadeTo(int, std::string_view, float) override { return -1; }
    void Stop(int playbackId) override { stopped.push_back(playbackId); }
    void SetPitch(int, float) override {}
    void SetVolume(int, float) override {}
    void SetPause(bool isPaused) override { paused = isPaused; }
    float GetMusicVolume() const override { return 1.0f; }
    float GetSoundVolume() const override { return 1.0f; }
    float GetRadioVolume() const override { return 1.0f; }
    float GetVoicesVolume() const override { return 1.0f; }
    float GetEffectVolume() const override { return 1.0f; }
    bool GetEnableSoundStatus() const override { return true; }
    void SetMusicVolume(float) override {}
    void SetSoundVolume(float) override {}
    void SetRadioVolume(float) override {}
    void SetVoicesVolume(float) override {}
    void SetEffectVolume(float) override {}
    void SetEnableSoundsStatus(bool) override {}
    /// How many times a sound type was played.
    int Count(std::string_view type) const
    {
        int n = 0;
        for (const std::string& played : plays) {
            // Whole names are compared, case included: a search for a prefix such as a sound's
            // folder counts nothing.
            n += played == type ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> plays;
    std::vector<int> stopped;
    bool paused = false;

private:
    // Hands out 1, 2, 3 and so on, so a test can match an entry in stopped to the play that began
    // it. The id advances even when plays are not kept, so callers see the same ids in both modes.
    int Record(std::string_view type)
    {
        if (keep) {
            plays.emplace_back(type);
        }
        return ++lastId;
    }

public:
    /// False: plays are not kept (benchmarks count allocations).
    bool keep = true;

private:
    int lastId = 0;
};

class FakeTimeScale final : public Global::Time::ITimeScaleManager {
public:
    ENGINE_TYPE_INLINE(FakeTimeScale, void, "Test.Player.FakeTimeScale")
    {
        t.Implements<Global::Time::ITimeScaleManager>();
    }
    FakeTimeScale() = default;
    FakeTimeScale(const FakeTimeScale&) : FakeTimeScale() {}
    void Pause(Global::Time::ITimeScaleChanger*) override { ++pauses; }
    void Resume(Global::Time::ITimeScaleChanger*) override { ++resumes; }
    void ReduceTimeScale(Global::Time::ITimeScaleChanger*) override { ++reductions; }
    // Judged by totals and not by who asked: after two pauses and one resume it still reports a
    // pause, even to a changer that has resumed. A resume without a pause leaves a debt that the
    // next pause merely evens out.
    bool IsPause(Global::Time::ITimeScaleChanger*) const override { return pauses > resumes; }
    bool IsPause() const override { return pauses > resumes; }
    int pauses = 0;
    int resumes = 0;
    int reductions = 0;
};

class FakeVfx final : public Global::VFX::IVFXManager {
public:
    ENGINE_TYPE_INLINE(FakeVfx, void, "Test.Player.FakeVfx") { t.Implements<Global::VFX::IVFXManager>(); }
    FakeVfx() = default;
    FakeVfx(const FakeVfx&) : FakeVfx() {}
    // Keeps the effect type and drops the rest of the parameters. Emitted and played effects go to
    // separate lists, so a test can tell which of the two calls was used, but not how they were
    // interleaved.
    void EmitEffect(const Global::VFX::VFXParameters& p) override { emitted.push_back(p.EffectType); }
    void PlayEffect(const Global::VFX::VFXParameters& p) override { played.push_back(p.EffectType); }
    void StopEffect(const Global::VFX::VFXParameters&) override {}
    std::vector<std::string> emitted;
    std::vector<std::string> played;
};

class FakeTracking final : public Global::TimeTracking::IGameplayTrackingManager {
public:
    ENGINE_TYPE_INLINE(FakeTracking, void, "Test.Player.FakeTracking")
    {
        t.Implements<Global::TimeTracking::IGameplayTrackingManager>();
    }
    FakeTracking() = default;
    FakeTracking(const FakeTracking&) : FakeTracking() {}
    void ActiveActor(std::string_view actorClass) override
    {
        // Copies the characters, because the view may refer to text that is gone by the time the
        // test looks.
        lastActor.assign(actorClass);
        ++activeActorCalls;
    }
    void PlayerPosition(const engine::Vector3& position) override { lastPosition = position; }
    // Adds up the counts for an id and does not count calls: two events of 3 and 4 leave 7. The
    // first use of an id starts from 0.
    void TrackEvent(Global::TimeTracking::TrackingId id, int count) override { events[static_cast<int>(id)] += count; }
    std::string lastActor;
    int activeActorCalls = 0;
    engine::Vector3 lastPosition;
    std::map<int, int> events;
};

class FakeAchievements final : public Global::Achievements::IAchievementManager {
public:
    ENGINE_TYPE_INLINE(FakeAchievements, void, "Test.Player.FakeAchievements")
    {
        t.Implements<Global::Achievements::IAchievementManager>();
    }
    FakeAchievements() = default;
    FakeAchievements(const FakeAchievements&) : FakeAchievements() {}
    void PostResolved() override {}
    void SendEvent(Global::Achievements::AchievementType type, int count) override
    {
        // Both overloads feed the same total, so whole and fractional progress mix: a count of 2
        // followed by 0.5 gives 2.5.
        sent[static_cast<int>(type)] += static_cast<float>(count);
    }
    void SendEvent(Global::Achievements::AchievementType type, float count) override
    {
        sent[static_cast<int>(type)] += count;
    }
    void IncreaseLevel(Global::Achievements::AchievementType, int) override {}
    void IncreaseRate(Global::Achievements::AchievementType, float) override {}
    void GetAchievements(const std::vector<const Global::Achievements::AchievementInfo*>*& list) const override
    {
        // Sets the caller's pointer to null instead of leaving it as it was; there is no
        // achievement list to walk through.
        list = nullptr;
    }
    void CollectReward(Global::Achievements::AchievementType, std::vector<Global::Achievements::AchievementReward>&) override
    {
    }
    void AddListenerOf(std::type_index, const Listener<EC::AchievementEventParametrs>&, EventContextType) override {}
    void RemoveListenerOf(std::type_index, const Listener<EC::AchievementEventParametrs>&, EventContextType) override {}
    // Reads without inserting, so asking for a type that was never sent gives 0 and leaves the map
    // as it was.
    float Sent(Global::Achievements::AchievementType type) const
    {
        const auto found = sent.find(static_cast<int>(type));
        return found != sent.end() ? found->second : 0.0f;
    }
    std::map<int, float> sent;
};

class FakeAds final : public Global::Ads::IAdsManager {
public:
    ENGINE_TYPE_INLINE(FakeAds, void, "Test.Player.FakeAds") { t.Implements<Global::Ads::IAdsManager>(); }
    FakeAds() = default;
    FakeAds(const FakeAds&) : FakeAds() {}
    bool getIsTesting() const override { return true; }
    void ShowBanner(bool) override {}
    // Counts the request even while interstitialReady is false; the fake does not enforce that
    // callers ask first.
    void ShowInterstitial() override { ++interstitials; }
    bool IsInterstitialReady() const override { return interstitialReady; }
    // The callback is dropped and never called, so a reward flow that waits for it does not go on.
    void RunRewardAds(Global::Ads::AdsCallback) override {}
    bool IsRewardReady() const override { return false; }
    void MakeAdsFree() override {}
    bool IsShowAds() const override { return true; }
    int interstitials = 0;
    bool interstitialReady = false;
};

class FakeRemoteConfig final : public Global::RemoteConfig::IRemoteConfigManager {
public:
    ENGINE_TYPE_INLINE(FakeRemoteConfig, void, "Test.Player.FakeRemoteConfig")
    {
        t.Implements<Global::RemoteConfig::IRemoteConfigManager>();
    }
    FakeRemoteConfig() = default;
    FakeRemoteConfig(const FakeRemoteConfig&) : FakeRemoteConfig() {}
    bool GetBoolValue(Global::RemoteConfig::RemoteConfigParameterName name) const override
    {
        // One parameter can be switched on by the test. All other names read as false, also when
        // adsAfterDeath is set.
        return name == Global::RemoteConfig::RemoteConfigParameterName::EnableFSAfterDeath && adsAfterDeath;
    }
    void AddListenerOf(std::type_index, const Listener<EC::OnLoadRemoteConfigEventParametrs>&, EventContextType) override {}
    void RemoveListenerOf(std::type_index, const Listener<EC::OnLoadRemoteConfigEventParametrs>&,
                          EventContextType) override
    {
    }
    bool adsAfterDeath = false;
};

class FakeStorage final : public Global::Storage::IStorageManager {
public:
    ENGINE_TYPE_INLINE(FakeStorage, void, "Test.Player.FakeStorage") { t.Implements<Global::Storage::IStorageManager>(); }
    FakeStorage() = default;
    FakeStorage(const FakeStorage&) : FakeStorage() {}
    // Bought means a count above zero, so an item that was set to 0 or driven below it is not
    // bought, although its key stays in the map.
    bool IsItemBought(std::string_view id) const override { return GetItemCount(id) > 0; }
    int GetItemCount(std::string_view id) const override
    {
        const auto found = counts.find(std::string(id));
        return found != counts.end() ? found->second : 0;
    }
    void SetItemCount(std::string_view id, int count) override { counts[std::string(id)] = count; }
    // No lower limit: taking 3 from an item that was never stored leaves -3. No storage event is
    // raised for it.
    void ChangeItemCount(std::string_view id, int amount) override { counts[std::string(id)] += amount; }
    void AddListenerOf(std::type_index, const Listener<EC::StorageEventParametrs>&, EventContextType) override {}
    void RemoveListenerOf(std::type_index, const Listener<EC::StorageEventParametrs>&, EventContextType) override {}
    std::map<std::string, int> counts;
};

class FakeDontDie final : public Mission::Player::IDontDieManager {
public:
    ENGINE_TYPE_INLINE(FakeDontDie, void, "Test.Player.FakeDontDie") { t.Implements<Mission::Player::IDontDieManager>(); }
    FakeDontDie() = default;
    FakeDontDie(const FakeDontDie&) : FakeDontDie() {}
    bool TrySavePlayer(std::function<void()> noAction) override
    {
        // Counted before the decision, so refused offers show up as well.
        ++offers;
        if (!offerOpens) {
            return false;
        }
        // The action is kept and not run. The test plays the user who says no by calling decline,
        // and a later offer overwrites it. When the offer does not open, the action is dropped and
        // the caller has to act on the false result.
        decline = std::move(noAction);
        return true;
    }
    bool IsGodMode() const override { return godMode; }
    int offers = 0;
    bool offerOpens = false;
    bool godMode = false;
    std::function<void()> decline;
};

class FakeInventory final : public Mission::Inventory::IInventoryManager {
public:
    ENGINE_TYPE_INLINE(FakeInventory, void, "Test.Player.FakeInventory")
    {
        t.Implements<Mission::Inventory::IInventoryManager>();
    }
    FakeInventory() = default;
    FakeInventory(const FakeInventory&) : FakeInventory() {}
    // The weapon and its info are two independent settings. A test that needs them to agree has to
    // set both, and setting them raises no event; for that it uses the controller.
    Zumbra::Velk::Common::Weapon::IWeapon* GetCurrentWeapon() const override { return weapon; }
    Zumbra::Velk::Common::Weapon::WeaponInfo* GetCurrentWeaponInfo() const override { return info; }
    void AddListenerOf(std::type_index e, const Listener<EC::InventoryEventParametrs>& l, EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Listener<EC::InventoryEventParametrs>& l, EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    Zumbra::Velk::Common::Weapon::IWeapon* weapon = nullptr;
    Zumbra::Velk::Common::Weapon::WeaponInfo* info = nullptr;
    EC::EventController<EC::InventoryEvent, EC::InventoryEventParametrs> controller;
};

class FakeMap final : public Mission::Map::IMapManager {
public:
    ENGINE_TYPE_INLINE(FakeMap, void, "Test.Player.FakeMap") { t.Implements<Mission::Map::IMapManager>(); }
    FakeMap() = default;
    FakeMap(const FakeMap&) : FakeMap() {}
    void SetMapIcon(int id, Zumbra::Velk::Common::Map::MapIconType type, const engine::Vector3& position,
                    const engine::Quaternion&) override
    {
        // Keeps the last icon in full and the earlier ones just in the count, so a test with
        // several icons sees the details of the final call. The rotation is not kept.
        lastId = id;
        lastType = type;
        lastPosition = position;
        ++icons;
    }
    void SetCenterTarget(int id) override { centre = id; }
    int lastId = 0;
    Zumbra::Velk::Common::Map::MapIconType lastType = Zumbra::Velk::Common::Map::MapIconType::None;
    engine::Vector3 lastPosition;
    int icons = 0;
    int centre = 0;
};

class FakeQuestAction final : public Mission::QuestManager::IQuestAction {
public:
    void PlayerWasDie() override { ++deaths; }
    int deaths = 0;
};

class FakeQuests final : public Mission::Quests::IQuestManager {
public:
    ENGINE_TYPE_INLINE(FakeQuests, void, "Test.Player.FakeQuests") { t.Implements<Mission::Quests::IQuestManager>(); }
    FakeQuests() = default;
    FakeQuests(const FakeQuests&) : FakeQuests() {}
    // Hands out the member itself, so the code under test and the test count on the same object,
    // for as long as this fake lives.
    Mission::QuestManager::IQuestAction& GetActionReceiver() override { return action; }
    FakeQuestAction action;
};

/// A view that counts its opens and closes.
template <class I>
class FakeView : public I {
public:
    void Open() override
    {
        // Counts calls and not transitions: opening an already open view raises opens again. The
        // open flag shows the last of the two calls, which is what IsActive returns.
        ++opens;
        open = true;
    }
    void Close() override
    {
        ++closes;
        open = false;
    }
    void OnFocus() override {}
    void OnFocusLost() override {}
    // There is no scene object behind the view, so code that works on one has to cope with null.
    engine::SceneObject* GetSceneObject() const override { return nullptr; }
    Zumbra::Velk::Common::PanelManager::UI::ViewType GetViewType() const override
    {
        return Zumbra::Velk::Common::PanelManager::UI::ViewType::Content;
    }
    bool IsOverlapFocus() const override { return false; }
    bool IsActive() const override { return open; }
    void ResetInputCallers() override {}
    int opens = 0;
    int closes = 0;
    bool open = false;
};

class FakeYouDied final : public FakeView<Mission::UI::IYouDiedView> {
public:
    ENGINE_TYPE_INLINE(FakeYouDied, void, "Test.Player.FakeYouDied") { t.Implements<Mission::UI::IYouDiedView>(); }
};
class FakeCommonView final : public FakeView<Mission::UI::ICommonGameView> {
public:
    ENGINE_TYPE_INLINE(FakeCommonView, void, "Test.Player.FakeCommonView") { t.Implements<Mission::UI::ICommonGameView>(); }
};

class FakeDefaultView final : public FakeView<Mission::UI::IDefaultView> {
public:
    ENGINE_TYPE_INLINE(FakeDefaultView, void, "Test.Player.FakeDefaultView")
    {
        t.Implements<Mission::UI::IDefaultView>();
    }
    void ChangeRightContollPanel(Mission::UI::RightControllPanelType type) override { panel = type; }
    void ToggleCrosshair(bool status) override { crosshair = status; }
    void ToggleParachuteButton(bool status) override { parachuteButton = status; }
    // Begins at Ragdoll, so a change to another panel type is visible as a difference. The flags
    // below likewise begin at false and hold the last value told.
    Mission::UI::RightControllPanelType panel = Mission::UI::RightControllPanelType::Ragdoll;
    bool crosshair = false;
    bool parachuteButton = false;
};

/// A controller with the UI controller hooks doing nothing.
template <class I>
class FakeController : public I {
public:
    // The hooks have empty bodies here so that each controller fake has to write just the calls
    // its tests look at.
    void OnOpen() override {}
    void OnClose() override {}
    void OnFocus() override {}
    void OnFocusLost() override {}
};

class FakeCommonController final : public FakeController<Mission::UI::ICommonGameUIController> {
public:
    ENGINE_TYPE_INLINE(FakeCommonController, void, "Test.Player.FakeCommonController")
    {
        t.Implements<Mission::UI::ICommonGameUIController>();
    }
    void EmitUIBlood() override { ++blood; }
    // The number of requests; the fake never lowers it, so a test compares it before and after or
    // uses a fresh fake.
    int blood = 0;
};

class FakeDefaultController final : public FakeController<Mission::UI::IDefaultUIController> {
public:
    ENGINE_TYPE_INLINE(FakeDefaultController, void, "Test.Player.FakeDefaultController")
    {
        t.Implements<Mission::UI::IDefaultUIController>();
    }
    // Holds the last status and no history. The button type is stored apart from it, so hiding the
    // button does not reset the type.
    void ToggleInteractButton(bool status) override { interact = status; }
    void ChangeInteractButtonType(Mission::UI::InteractButtonType type) override { interactType = type; }
    bool interact = false;
    Mission::UI::InteractButtonType interactType = Mission::UI::InteractButtonType::None;
};

class FakeBattlefields final : public Mission::Battlefield::IBattlefieldManager {
public:
    ENGINE_TYPE_INLINE(FakeBattlefields, void, "Test.Player.FakeBattlefields")
    {
        t.Implements<Mission::Battlefield::IBattlefieldManager>();
    }
    // Counts the request and does nothing else, which is enough to check that a reset was asked
    // for, and how often.
    void ResetAllBattlefields() override { ++resets; }
    int resets = 0;
};

class FakeNpcs final : public Mission::NPC::INPCManager {
public:
    ENGINE_TYPE_INLINE(FakeNpcs, void, "Test.Player.FakeNpcs") { t.Implements<Mission::NPC::INPCManager>(); }
    void RemoveAllNotQuestActorNPC() override { ++removals; }
    int removals = 0;
};

class FakePolice final : public Mission::Police::IPoliceManager {
public:
    ENGINE_TYPE_INLINE(FakePolice, void, "Test.Player.FakePolice") { t.Implements<Mission::Police::IPoliceManager>(); }
    bool IsIDCop(int id) const override
    {
        // A plain search through the ids the test listed. With an empty list nobody is a cop, and
        // a repeated id makes no difference.
        for (int cop : cops) {
            if (cop == id) {
                return true;
            }
        }
        return false;
    }
    std::vector<int> cops;
};

class FakeSectors final : public Zumbra::Velk::Common::SectorManager::ISectorManager {
public:
    ENGINE_TYPE_INLINE(FakeSectors, void, "Test.Player.FakeSectors")
    {
        t.Implements<Zumbra::Velk::Common::SectorManager::ISectorManager>();
    }
    void UpdateActiveSectorsNow() override { ++updates; }
    int updates = 0;
};

/// An experience manager whose level-up the test raises.
class FakeExp final : public Mission::Player::ExpManager::IExpManager {
public:
    ENGINE_TYPE_INLINE(FakeExp, void, "Test.Player.FakeExp") { t.Implements<Mission::Player::ExpManager::IExpManager>(); }
    // Gained experience is ignored, so no amount of it leads to a level. LevelUp is the one way to
    // a level event here.
    void AddExperience(float) override {}
    void AddExperience(Mission::Player::ExpManager::ExperienceGainEventType) override {}
    float GetLevelProgress() const override { return 0.0f; }
    void AddListenerOf(std::type_index e, const Listener<EC::PlayerEventParametrs>& l, EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Listener<EC::PlayerEventParametrs>& l, EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    void LevelUp(int from, int to)
    {
        EC::PlayerEventParametrs p;
        // The old level goes first and the new one second. They are passed on unchecked, so a test
        // may skip levels, as with LevelUp(1, 4), and listeners get one event for the whole jump.
        p.LevelParametrs = {from, to};
        controller.RaiseEvent<EC::PlayerLevelUpEvent>(p);
    }
    EC::EventController<EC::PlayerEvent, EC::PlayerEventParametrs> controller;
};

/// Records what a player manager passes on to the current actor.
class FakeActorProcessor final : public Mission::PlayerActors::ICurrentActorProcessor {
public:
    using DamageType = Mission::UniversalDialing::DamageType;
    ENGINE_TYPE_INLINE(FakeActorProcessor, void, "Test.Player.FakeActorProcessor")
    {
        t.Implements<Mission::PlayerActors::ICurrentActorProcessor>();
    }
    void ProcessNewActor(Mission::PlayerActors::IPlayerActor*) override {}
    // Returns whatever the test last put into position; teleports and jumps reported to this fake
    // do not move it.
    engine::Vector3 GetPlayerPosition() const override { return position; }
    engine::Quaternion GetPlayerRotation() const override { return engine::Quaternion::Identity(); }
    engine::Vector3 GetNPCTargetOffset() const override { return engine::Vector3::Zero(); }
    bool IsCarIDPlayer(int) const override { return false; }
    bool IsCurrentActorHasVehicle() const override { return false; }
    bool IsCurrentActorHasVehicle(Mission::Vehicle::IPlayerActorWithVehicle*& actor) const override
    {
        // Cleared before the false result, so a caller that looks at the pointer without checking
        // the result finds null and not an old value.
        actor = nullptr;
        return false;
    }
    bool IsPlayerCarDrive() const override { return false; }
    // Fixed at true, so a shot held back in a test that uses this fake has some other cause than
    // the actor.
    bool CurrentActorCanShoot() const override { return true; }
    bool CurrentActorCanRegenStamina() const override { return canRegen; }
    void PlayerEnterInCollision(int, int, const engine::Collision&) override { ++collisions; }
    void PlayerTriggerEnter(engine::Collider*) override { ++triggerEnters; }
    void PlayerTriggerExit(engine::Collider*) override { ++triggerExits; }
    // Claims success without keeping the target, so the caller takes its success path while
    // position stays as it was.
    bool TeleportPlayer(const engine::Vector3&, const engine::Quaternion&, bool) override { return true; }
    void PlayerStepOnJumper(const engine::Vector3& force) override { jumperForce = force; }
    void OnRedressFinished() override { ++redresses; }
    engine::Vector3 GetPlayerVelocity() const override { return engine::Vector3::Zero(); }
    Mission::PlayerActors::IPlayerActor* GetCurrentActor() const override { return nullptr; }
    void PlayerHit(float damage, DamageType type, const engine::Vector3&, const engine::Vector3&) override
    {
        // Keeps the damage and its type in order of arrival and drops the two vectors. Explosions
        // are counted separately and add nothing to this list, even though they carry damage of
        // their own.
        hits.push_back({damage, type});
    }
    void PlayerExplode(const engine::Vector3&, DamageType, float, engine::ForceMode) override { ++explosions; }
    // Death and resurrection are counted independently and change none of the answers above: after
    // PlayerDie the fake still says that the actor can shoot.
    void PlayerDie() override { ++deaths; }
    void PlayerResurrect() override { ++resurrections; }
    void ProcessPlayerAnimatorIK(int) override {}
    void AddListenerOf(std::type_index, const Listener<EC::PlayerActorEventParametrs>&, EventContextType) override {}
    void RemoveListenerOf(std::type_index, const Listener<EC::PlayerActorEventParametrs>&, EventContextType) override {}

    engine::Vector3 position;
    // On by default, so stamina may recover unless a test clears it to stand for an actor that
    // blocks this.
    bool canRegen = true;
    std::vector<std::pair<float, DamageType>> hits;
    int explosions = 0;
    int deaths = 0;
    int resurrections = 0;
    int collisions = 0;
    int triggerEnters = 0;
    int triggerExits = 0;
    int redresses = 0;
    engine::Vector3 jumperForce;
};

} // namespace player_test
