/*
 * Provides fakes for the player, the police holder, scene loading and the database that NPC
 * managers depend on. A test scripts them through their public fields and reads back what they
 * recorded. Each fake declares its interface in its type block, which lets the engine's type
 * system see it as that interface. Most calls answer straight from the fields or do nothing, but
 * FakeLoads passes real events to its listeners and FakeDatabase owns the entries it hands out.
 */
#pragma once

// Stand-ins for the city around the NPC world: the player, police holders and a database of given entries.

#include "game/framework/data/Databases.h"
#include "game/npc/IPoliceManager.h"
#include "game/npc/IPolicemanHolder.h"
#include "game/player/IPlayerManager.h"
#include "game/framework/events/EventController.h"
#include "game/services/scenes/ILoadSceneManager.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace npc_test {

namespace Db = Zumbra::Velk::Common::Database;
namespace Police = Zumbra::Velk::Mission::Police;

/// A player that stands where the test puts it.
class FakePlayer final : public Zumbra::Velk::Mission::Player::IPlayerManager {
public:
    ENGINE_TYPE_INLINE(FakePlayer, void, "Test.NpcWorld.FakePlayer")
    {
        t.Implements<Zumbra::Velk::Mission::Player::IPlayerManager>();
    }
    using Params = Zumbra::Velk::Common::EventController::PlayerEventParametrs;
    using Context = Zumbra::Velk::Common::EventController::EventContextType;
    // Listeners are dropped, so code under test never receives a player event from this fake.
    void AddListenerOf(std::type_index, const Zumbra::Velk::Common::EventController::Listener<Params>&, Context) override {}
    void RemoveListenerOf(std::type_index, const Zumbra::Velk::Common::EventController::Listener<Params>&, Context) override
    {
    }
    engine::Vector3 GetPlayerPosition() const override { return position; }
    float GetPlayerHP() const override { return hp; }
    int GetPlayerID() const override { return id; }
    // A hit changes nothing: hp stays at the value the test gave it.
    void Hit(int, int, float, Zumbra::Velk::Mission::UniversalDialing::DamageType, const engine::Vector3&,
             const engine::Vector3&) override
    {
    }

    engine::Vector3 position;
    float hp = 100.0f;
    int id = 1;
};

/// Holds the police units the test lists; records activations.
class FakeCopHolder final : public Police::IPolicemanHolder {
public:
    ENGINE_TYPE_INLINE(FakeCopHolder, void, "Test.NpcWorld.FakeCopHolder") { t.Implements<Police::IPolicemanHolder>(); }
    // Replaces whatever the caller's vector held; it does not append to it.
    void GetAlivePolicemansPositions(std::vector<Zumbra::Velk::Mission::RuntimeID::IDPosition>& positions) override { positions = cops; }
    // Records the id and reports success even for an id that is not in cops. A test that cares
    // about membership has to ask IsIDPoliceman.
    bool MakePolicemanActive(int ID) override
    {
        activated.push_back(ID);
        return true;
    }
    bool IsIDPoliceman(int ID) override
    {
        for (const Zumbra::Velk::Mission::RuntimeID::IDPosition& cop : cops) {
            if (cop.ID == ID) {
                return true;
            }
        }
        return false;
    }
    std::vector<Zumbra::Velk::Mission::RuntimeID::IDPosition> cops;
    std::vector<int> activated;
};

/// A scene manager whose loads the test raises.
class FakeLoads final : public Zumbra::Velk::Global::Scenes::ILoadSceneManager {
public:
    ENGINE_TYPE_INLINE(FakeLoads, void, "Test.NpcWorld.FakeLoads")
    {
        t.Implements<Zumbra::Velk::Global::Scenes::ILoadSceneManager>();
    }
    using P = Zumbra::Velk::Global::Scenes::SceneEventParametrs;
    using C = Zumbra::Velk::Common::EventController::EventContextType;
    // Forwarded to a real controller, so listeners are called through the usual event code when
    // Load raises an event.
    void AddListenerOf(std::type_index e, const Zumbra::Velk::Common::EventController::Listener<P>& l, C c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Zumbra::Velk::Common::EventController::Listener<P>& l, C c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    std::string GetCurrentLocationName() const override { return locationName; }
    /// Raises the load of a scene of that type.
    void Load(Zumbra::Velk::Global::Scenes::SceneType type)
    {
        // Only the scene type is filled in; the other parameters keep their defaults, so a
        // listener should not count on them here.
        P p;
        p.SceneContainer.SceneType = type;
        controller.RaiseEvent<Zumbra::Velk::Global::Scenes::LoadSceneEvent>(p);
    }
    std::string locationName = "MainLocation";
    Zumbra::Velk::Common::EventController::EventController<Zumbra::Velk::Global::Scenes::SceneEvent, P> controller;
};

/// A database over entries the test owns.
class FakeDatabase final : public Db::IDatabaseManager {
public:
    ENGINE_TYPE_INLINE(FakeDatabase, void, "Test.NpcWorld.FakeDatabase") { t.Implements<Db::IDatabaseManager>(); }
    // Searches in the order of adding, so the first of two entries with the same name wins. An
    // unknown name gives null.
    Db::IInfo* FindInfo(std::string_view infoName) const override
    {
        for (Db::IInfo* info : infos) {
            if (info->GetName() == infoName) {
                return info;
            }
        }
        return nullptr;
    }
    const std::vector<Db::IInfo*>& IndexedInfos() const override { return infos; }
    template <class T>
    T& Add(std::unique_ptr<T> entry)
    {
        // The reference and the raw pointer are taken before the move, because entry is empty
        // afterwards. Moving a unique_ptr does not move the object it owns, so both stay valid
        // even when the vectors grow.
        T& ref = *entry;
        infos.push_back(entry.get());
        owned.push_back(std::move(entry));
        return ref;
    }
    // Plain views of the objects in owned, in the same order. Entries have to be added through
    // Add, or the two lists drift apart.
    std::vector<Db::IInfo*> infos;
    std::vector<std::unique_ptr<Db::IInfo>> owned;
};

} // namespace npc_test
