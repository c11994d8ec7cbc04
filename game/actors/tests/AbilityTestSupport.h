/*
 * Lets a test play the world around the ability manager without real equipment, actors or UI. The
 * slots and the processor work alike: a public field holds the state, a mutating call changes it
 * and then raises an event, and listeners are kept in an inner EventController. Writing the field
 * directly changes the state silently, which suits setup before the manager starts. The HUD works
 * the other way round and only stores what it is told. MakeAbility ties the parts together by
 * writing registered class names into an ability entry.
 */
#pragma once

// Fakes for the ability tests: slots whose equipment the test sets, a processor whose current actor the test
// switches, a HUD that records the ability buttons, and actors of distinct classes.

#include "game/actors/ICurrentActorProcessor.h"
#include "game/actors/abilities/AbilityManager.h"
#include "game/actors/tests/ActorTestSupport.h"
#include "game/player/tests/ShootingTestSupport.h"
#include "game/framework/records/AbilityInfo.h"
#include "game/ui/IMissionUIControllers.h"

#include <map>
#include <string>
#include <vector>

namespace actors_test {

namespace Ab = Mission::Abilities;
namespace Db = Zumbra::Velk::Common::Database;
using Zumbra::Velk::Common::Input::InputType;

/// Slots that hand out the abilities the test places and announce each change.
class AbilitySlots final : public Global::Slots::ISlotsManager {
public:
    ENGINE_TYPE_INLINE(AbilitySlots, void, "Test.Abilities.AbilitySlots") { t.Implements<Global::Slots::ISlotsManager>(); }
    AbilitySlots() = default;
    // A copy starts empty: neither the placed abilities nor the listeners are carried over.
    AbilitySlots(const AbilitySlots&) : AbilitySlots() {}
    void PostResolved() override {}
    void EquipItem(std::string_view) override {}
    // Equipping by name does nothing here; tests change the equipment through Place and Remove.
    void EquipAbilityInSlot(std::string_view, int) override {}
    void UnequipItem(std::string_view) override {}
    bool IsItemEquipped(std::string_view) const override { return false; }
    void GetAllEquippedItems(std::vector<Db::IInfo*>&, std::string_view) const override {}
    void GetAllEquippedClothes(std::vector<Zumbra::Velk::Common::Clothes::ClothesInfo*>&) const override {}
    Zumbra::Velk::Common::Clothes::ClothesInfo* GetClothInSlot(Zumbra::Velk::Common::Clothes::ClothesSlot) const override
    {
        return nullptr;
    }
    void GetAllEqippedAbilities(std::map<Db::IInfo*, int>& out) const override
    {
        // Adds to the caller's map without clearing it, so entries for abilities that are no
        // longer placed survive unless the caller passes an empty map.
        for (const auto& [info, slot] : placed) {
            out[info] = slot;
        }
    }
    void AddListenerOf(std::type_index e, const Listener<EC::SlotsEquipmentEventParametrs>& l, EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Listener<EC::SlotsEquipmentEventParametrs>& l,
                          EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    /// Places (or moves) an ability and announces it.
    void Place(Db::AbilityInfo& info, int slot)
    {
        // The map changes before the event, so a listener that reads the equipment again sees the
        // new slot. An ability already placed is moved, not duplicated, but nothing stops two
        // abilities from sharing a slot.
        placed[&info] = slot;
        controller.RaiseEvent<EC::SlotsEquipmentEvent>({});
    }
    void Remove(Db::AbilityInfo& info)
    {
        // Removing an ability that is not placed changes nothing, yet the event is still raised.
        placed.erase(&info);
        controller.RaiseEvent<EC::SlotsEquipmentEvent>({});
    }
    // Keyed by the entry's address, so an entry must outlive its place here. Iteration follows the
    // addresses, not the order of placing.
    std::map<Db::IInfo*, int> placed;
    EC::EventController<EC::SlotsEquipmentEvent, EC::SlotsEquipmentEventParametrs> controller;
};

/// A processor whose current actor the test sets; each change is announced.
class SwitchingProcessor final : public PA::ICurrentActorProcessor {
public:
    ENGINE_TYPE_INLINE(SwitchingProcessor, void, "Test.Abilities.SwitchingProcessor")
    {
        t.Implements<PA::ICurrentActorProcessor>();
    }
    // Only records and announces the actor; no method of the old or new actor is called.
    void ProcessNewActor(PA::IPlayerActor* actor) override { Switch(actor); }
    void Switch(PA::IPlayerActor* actor)
    {
        // Stored before the event so that listeners asking for the current actor get the new one.
        // The event is raised even for the same actor or null, which lets tests check repeated
        // announcements.
        current = actor;
        controller.RaiseEvent<EC::PlayerActorChangeEvent>({});
    }
    engine::Vector3 GetPlayerPosition() const override { return {}; }
    engine::Quaternion GetPlayerRotation() const override { return engine::Quaternion::Identity(); }
    engine::Vector3 GetNPCTargetOffset() const override { return {}; }
    bool IsCarIDPlayer(int) const override { return false; }
    bool IsCurrentActorHasVehicle() const override { return false; }
    bool IsCurrentActorHasVehicle(Mission::Vehicle::IPlayerActorWithVehicle*& actor) const override
    {
        // Clears the output as well, so a caller never keeps a stale vehicle actor.
        actor = nullptr;
        return false;
    }
    bool IsPlayerCarDrive() const override { return false; }
    // A fixed answer that does not depend on `current`, even when that is null.
    bool CurrentActorCanShoot() const override { return true; }
    bool CurrentActorCanRegenStamina() const override { return true; }
    void PlayerEnterInCollision(int, int, const engine::Collision&) override {}
    void PlayerTriggerEnter(engine::Collider*) override {}
    void PlayerTriggerExit(engine::Collider*) override {}
    bool TeleportPlayer(const engine::Vector3&, const engine::Quaternion&, bool) override { return true; }
    void PlayerStepOnJumper(const engine::Vector3&) override {}
    void OnRedressFinished() override {}
    engine::Vector3 GetPlayerVelocity() const override { return {}; }
    PA::IPlayerActor* GetCurrentActor() const override { return current; }
    void PlayerHit(float, Mission::UniversalDialing::DamageType, const engine::Vector3&, const engine::Vector3&) override {}
    void PlayerExplode(const engine::Vector3&, Mission::UniversalDialing::DamageType, float, engine::ForceMode) override {}
    void PlayerDie() override {}
    void PlayerResurrect() override {}
    void ProcessPlayerAnimatorIK(int) override {}
    void AddListenerOf(std::type_index e, const Listener<EC::PlayerActorEventParametrs>& l, EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Listener<EC::PlayerActorEventParametrs>& l, EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    // Not owned; null stands for no current actor.
    PA::IPlayerActor* current = nullptr;
    EC::EventController<EC::PlayerActorChangeEvent, EC::PlayerActorEventParametrs> controller;
};

/// The HUD's ability buttons as the manager sets them.
class RecordingHud final : public FakeController<Mission::UI::ICommonGameUIController> {
public:
    ENGINE_TYPE_INLINE(RecordingHud, void, "Test.Abilities.RecordingHud")
    {
        t.Implements<Mission::UI::ICommonGameUIController>();
    }
    // Keeps the bare pointer, so the texture must be kept alive by the test. A null sprite still
    // creates an entry, which tells "cleared" from "never set".
    void ChangeAbilityButtonSprite(InputType type, const engine::TextureAsset* sprite) override { sprites[type] = sprite; }
    void ToggleAbilityButtons(InputType type, bool status) override
    {
        shown[type] = status;
        // Counts repeated calls with an unchanged status too, which the map alone would hide.
        ++toggles;
    }
    bool Shown(InputType type) const
    {
        // A button that was never toggled reads as hidden. Using find also keeps the query from
        // adding an entry, as operator[] would.
        const auto found = shown.find(type);
        return found != shown.end() && found->second;
    }
    std::map<InputType, const engine::TextureAsset*> sprites;
    std::map<InputType, bool> shown;
    int toggles = 0;
};

/// Plain actors of distinct classes (the exact class decides which abilities run).
class WalkerActor : public LoggingActor, public PA::IDefaultPlayerActor {
public:
    ENGINE_TYPE_INLINE(WalkerActor, void, "Test.Abilities.WalkerActor") { t.Implements<PA::IDefaultPlayerActor>(); }
    using LoggingActor::LoggingActor;
};
// Shares no actor class with WalkerActor beyond LoggingActor, so switching between the two changes
// which abilities match.
class FallerActor final : public LoggingActor, public PA::IFreeFallPlayerActor {
public:
    ENGINE_TYPE_INLINE(FallerActor, void, "Test.Abilities.FallerActor") { t.Implements<PA::IFreeFallPlayerActor>(); }
    using LoggingActor::LoggingActor;
    void StartImpactLanding() override { ++impactLandings; }
    int impactLandings = 0;
};
// Registered with WalkerActor as its base, so both C++ and the type registry see a subclass. That
// lets a test tell an exact class match from an "is a" match.
class SpecialWalkerActor final : public WalkerActor {
public:
    ENGINE_TYPE_INLINE(SpecialWalkerActor, WalkerActor, "Test.Abilities.SpecialWalkerActor") {}
    using WalkerActor::WalkerActor;
};

/// An ability entry for a controller class and a list of actor classes.
inline std::unique_ptr<Db::AbilityInfo> MakeAbility(const std::string& name, const std::string& controller,
                                                    std::vector<std::string> actors, bool active,
                                                    std::shared_ptr<Db::BaseAbilityParametrs> parametrs = nullptr)
{
    auto info = std::make_unique<Db::AbilityInfo>();
    info->abilityName = name;
    info->isActiveAbility = active;
    // The class is given by name only; a test can name a type that is no ability and the entry is
    // still built.
    info->controllerType.SetClassRef(controller);
    // An empty list leaves the entry without actors, and such an ability runs under none.
    for (const std::string& actor : actors) {
        info->affectedActors.emplace_back();
        info->affectedActors.back().SetClassRef(actor);
    }
    // Without parameters the reference keeps its default state.
    if (parametrs != nullptr) {
        // Moves only this function's share. A caller that kept its own pointer still reaches the
        // same object and can change the parameters later.
        info->abilityParametrs = engine::AssetRef<Db::BaseAbilityParametrs>("", std::move(parametrs));
    }
    return info;
}

} // namespace actors_test
