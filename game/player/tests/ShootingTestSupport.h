/*
 * Doubles that plug into the game's interfaces, answer from public fields and keep a record of
 * what they are told. A test fills the fields, runs the code under test against the interfaces,
 * then reads the vectors and counters back; the records grow until the test clears them.
 * FakeDialer sorts the test's managers by interface, so that shooting code can find a
 * RecordingReceiver and hand it hits. ShooterPlayer, EventStorage and ItemSlots pass listeners on
 * to an event controller and raise their events through it. Raw pointers are borrowed: the test
 * keeps bodies, transforms, managers and items alive while a double refers to them.
 */
#pragma once

// Stand-ins for the shooting, inventory and fight tests: a camera whose crosshair ray the test sets, a
// dialer over recording receivers, a player manager with a body and its weapon-model event, an input
// manager the test drives, and recorders for explosions, water and noise.

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/framework/data/Dialing.h"
#include "game/npc/IBattlefieldManager.h"
#include "game/npc/IExplosionManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/player/ICameraManager.h"
#include "game/player/IInputManager.h"
#include "game/player/IPlayerManager.h"
#include "game/player/IPlayerPresenter.h"
#include "game/player/IPlayerShootManager.h"
#include "game/player/tests/PlayerTestSupport.h"
#include "game/world/IWaterManager.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace player_test {

namespace Dialing = Mission::UniversalDialing;

/// A camera manager whose crosshair ray the test sets; every other answer is empty.
class FakeCamera final : public Mission::Camera::ICameraManager {
public:
    ENGINE_TYPE_INLINE(FakeCamera, void, "Test.Player.FakeCamera") { t.Implements<Mission::Camera::ICameraManager>(); }
    engine::Transform* SetFollowTarget(engine::Transform*, bool) override { return nullptr; }
    void SetFollowTargetBounds(const engine::Vector3&, const engine::Vector3&) override {}
    void SetMode(std::string_view, bool) override {}
    void SetMode(std::string_view, std::string_view, bool) override {}
    void SetConfig(std::string_view) override {}
    void ResetMode() override {}
    void SetCameraState(bool) override {}
    engine::Transform* GetFollowTarget() const override { return nullptr; }
    Mission::Camera::ICameraBehaviour* GetCurrentMode() const override { return nullptr; }
    // The shoot ray, the camera position and the forward vector all read the same field, so
    // assigning ray moves all three together. The rotation below does not follow: it stays
    // identity wherever the ray points.
    engine::CameraRay GetShootRay() const override { return ray; }
    engine::Vector3 GetGameCameraPosition() const override { return ray.origin; }
    engine::Vector3 GetGameCameraForward() const override { return ray.direction; }
    engine::Quaternion GetGameCameraRotation() const override { return engine::Quaternion::Identity(); }
    engine::Transform* GetGameCameraTransform() const override { return nullptr; }
    void GetNearClipPlaneSize(float& halfWidth, float& halfHeight) const override { halfWidth = halfHeight = 0.0f; }
    // The three projections hand the point back unchanged, so a world point of (3, 1, 2) is also
    // its own viewport and screen point.
    engine::Vector3 WorldToViewportPoint(const engine::Vector3& p) const override { return p; }
    engine::Vector3 ViewportToScreenPoint(const engine::Vector3& p) const override { return p; }
    engine::Vector3 WorldToScreenPoint(const engine::Vector3& p) const override { return p; }
    void SetClearFlags(engine::CameraClearFlags) override {}
    void SetBackgroundColor(const engine::Color&) override {}
    // Returned by reference, so a caller that holds on to the result sees later changes the test
    // makes to focus.
    const Mission::Camera::CameraRayResult& GetCameraFocus() const override { return focus; }
    Mission::Camera::CameraRayResult CastCameraRayByScreenPoint(const engine::Vector3&) const override { return {}; }
    float GetSpeedMultipler() const override { return 1.0f; }
    bool IsCurrentModeForPlayer() const override { return true; }
    // Starts at height 1.5 and z = 2 and looks towards negative z, so it passes through (0, 1.5,
    // 0) after two units.
    engine::CameraRay ray{{0.0f, 1.5f, 2.0f}, {0.0f, 0.0f, -1.0f}};
    Mission::Camera::CameraRayResult focus;
};

/// One hit as a receiver saw it.
struct ReceivedHit {
    // In RecordingReceiver this is the entity that was hit: it is the id put into the dead set.
    // The other id is stored as it came.
    int ownerID = -1;
    int otherID = -1;
    float damage = 0.0f;
    Dialing::DamageType type = Dialing::DamageType::Simple;
    engine::Vector3 position;
    engine::Vector3 direction;
};

/// Owns a set of entity ids and records every ranged, melee and balloon hit of them.
class RecordingReceiver final : public Dialing::IHitReceiverManager,
                                public Dialing::IMeleeHitReceiverManager,
                                public Dialing::IAerostatAttacherManager,
                                public Dialing::IJumperReactableManager {
public:
    ENGINE_TYPE_INLINE(RecordingReceiver, void, "Test.Player.RecordingReceiver")
    {
        t.Implements<Dialing::IHitReceiverManager, Dialing::IMeleeHitReceiverManager, Dialing::IAerostatAttacherManager,
                     Dialing::IJumperReactableManager>();
    }
    // With ids left empty the receiver claims nobody. The hit methods do not consult this set, so
    // they record whatever id the caller passes.
    bool IsContainsID(int id) const override { return ids.count(id) > 0; }
    void Hit(int ownerID, int otherID, float damage, Dialing::DamageType type, const engine::Vector3& hitPos,
             const engine::Vector3& hitDir) override
    {
        // The hit is stored before the death is noted, so the blow that kills is part of the
        // record and of Total().
        hits.push_back({ownerID, otherID, damage, type, hitPos, hitDir});
        if (killOnHit) {
            // From here on the lively question is answered with false for this id. A further hit
            // on it is still recorded, and the set ignores the repeated insert.
            dead.insert(ownerID);
        }
    }
    bool IsHitTargetLivelyAndNotDead(int targetID, const engine::Vector3&, const engine::Vector3&) override
    {
        // Counted on each question, whatever the answer, so a test can tell whether the code asked
        // at all.
        ++livelyAsks;
        // Anyone not in the dead set counts as lively, including an id that is missing from ids.
        // The position and direction play no part.
        return dead.count(targetID) == 0;
    }
    void HitMelee(int ownerID, int otherID, float damage, const engine::Vector3& hitPosition,
                  const engine::Vector3& hitDirection, Dialing::DamageType type) override
    {
        // The damage type comes last in this signature but fourth in ReceivedHit, hence the
        // changed order. Melee hits have their own list, and they neither kill through killOnHit
        // nor count in Total().
        melee.push_back({ownerID, otherID, damage, type, hitPosition, hitDirection});
    }
    void AttachAerostat(int targetID, const engine::Vector3& point) override { balloons.push_back({targetID, point}); }
    void ApplyJumperForce(int id, const engine::Vector3& force) override { jumps.push_back({id, force}); }
    // Sums the ranged hits only, over all targets together. Hits of 10 and 15 give 25, and an
    // empty list gives 0.
    float Total() const
    {
        float sum = 0.0f;
        for (const ReceivedHit& hit : hits) {
            sum += hit.damage;
        }
        return sum;
    }
    std::set<int> ids;
    // The test may fill this beforehand to present a target that is already dead.
    std::set<int> dead;
    // Makes a single ranged hit fatal whatever its damage; no health is kept here.
    bool killOnHit = false;
    int livelyAsks = 0;
    std::vector<ReceivedHit> hits;
    std::vector<ReceivedHit> melee;
    std::vector<std::pair<int, engine::Vector3>> balloons;
    std::vector<std::pair<int, engine::Vector3>> jumps;
};

/// A dialer over the receivers the test lists.
class FakeDialer final : public Dialing::IUniversalDialer {
public:
    ENGINE_TYPE_INLINE(FakeDialer, void, "Test.Player.FakeDialer") { t.Implements<Dialing::IUniversalDialer>(); }
    // The span views the vector itself, so it must be fetched again after the test adds or removes
    // managers.
    std::span<Dialing::IDialableManager* const> Managers() const override { return managers; }
    // Filters the managers with the caller's cast and keeps their listed order. The answer lives
    // in the byKind entry for that kind, so a later call for the same kind rewrites the list a
    // caller still refers to, while calls for other kinds leave it alone.
    const std::vector<void*>& ManagersOfKind(std::type_index kind, void* (*cast)(Dialing::IDialableManager*)) const override
    {
        std::vector<void*>& ofKind = byKind[kind];
        // The entry survives between calls. Without clearing it, a second call would list each
        // match twice, and managers taken off the list would linger.
        ofKind.clear();
        for (Dialing::IDialableManager* manager : managers) {
            // A null result means the manager does not offer this kind. The cast pointer is what
            // gets stored, because in a class with several bases the address of one interface can
            // differ from that of another.
            if (void* typed = cast(manager)) {
                ofKind.push_back(typed);
            }
        }
        return ofKind;
    }
    std::vector<Dialing::IDialableManager*> managers;
    // Mutable because the lookup is const yet has to own the vector it returns by reference.
    // Adding kinds may rehash the map, but references to its elements stay valid.
    mutable std::unordered_map<std::type_index, std::vector<void*>> byKind;
};

/// A body with a muzzle and a sub-shot point the test may set.
class ShooterBody final : public engine::Component, public Mission::Player::IPlayerPresenter {
public:
    ENGINE_TYPE_INLINE(ShooterBody, engine::Component, "Test.Player.ShooterBody") {}
    // Differs from the 7 that ShooterPlayer gives as the player's id, so code that mixes up the
    // presenter's id and the player's id shows up in the recorded hits.
    int ID() const override { return 1; }
    void ReceiveCollisionEnter(const engine::Collision&) override {}
    void Setup(int, Zumbra::Corvane::Core::CorvaneContext*, engine::SceneObject*,
               std::shared_ptr<const engine::HumanoidAvatar>) override
    {
    }
    void DeInit() override {}
    void SetAnimatorController(const std::shared_ptr<engine::RuntimeAnimatorController>&) override {}
    engine::Animator* GetAnimator() const override { return nullptr; }
    // The qualified call reaches the component's own transform. An unqualified one would find this
    // override again and recurse without end.
    engine::Transform* GetTransform() const override { return engine::Component::GetTransform(); }
    engine::Transform* GetTransformForEffects() const override { return engine::Component::GetTransform(); }
    engine::NavMeshAgent* GetNavMeshAgent() const override { return nullptr; }
    engine::Rigidbody* GetRigidbody() const override { return nullptr; }
    engine::Collider* GetMainCollider() const override { return nullptr; }
    Mission::Player::PlayerModelHelper* GetModelHelper() const override { return nullptr; }
    void GetPlayerColliders(std::vector<engine::Collider*>&) const override {}
    void SetIKReactable(Mission::Player::IIKReactable*) override {}
    void ResetCameraFollowTarget(bool) override {}
    engine::Transform* GetSubShootVFXPoint() const override { return subShoot; }
    engine::Transform* GetMuzzleTransform() const override { return muzzle; }
    // Returning false leaves both output parameters untouched, so callers must not read them.
    bool GetBodyPartPosRot(engine::HumanoidBone, engine::Vector3&, engine::Quaternion&) const override { return false; }
    void SetWeaponModel(engine::SceneObject*) override {}
    void SetClothes(const std::vector<Zumbra::Velk::Common::Clothes::ClothesInfo*>&) override {}
    void ShowWeapon(bool) override {}
    void ToggleHatAccessory(bool) override {}
    void ToggleBackpackAccessory(bool) override {}
    void ToggleActiveModel(bool) override {}
    Mission::Player::PlayerModelType UsedModelType() const override { return Mission::Player::PlayerModelType::Simple; }
    // Both points are null until the test sets them, which lets a test cover a body without a
    // muzzle as well as one with it.
    engine::Transform* muzzle = nullptr;
    engine::Transform* subShoot = nullptr;
};

/// A player manager with a body, health figures the test sets and the weapon-model event.
class ShooterPlayer final : public Mission::Player::IPlayerManager {
public:
    ENGINE_TYPE_INLINE(ShooterPlayer, void, "Test.Player.ShooterPlayer") { t.Implements<Mission::Player::IPlayerManager>(); }
    // Null until the test assigns body, so a test that needs a presenter must set it first.
    Mission::Player::IPlayerPresenter* GetCurrentPlayerPresenter() const override { return body; }
    engine::Vector3 GetPlayerPosition() const override { return position; }
    // The same 7 is the only id IsContainsID accepts; change the two together.
    int GetPlayerID() const override { return 7; }
    bool IsAlive() const override { return alive; }
    float GetPlayerHP() const override { return hp; }
    float GetPlayerMaxHP() const override { return maxHp; }
    float GetPlayerArmor() const override { return armor; }
    float GetPlayerMaxArmor() const override { return maxArmor; }
    void HealPlayer(float amount) override
    {
        // Keeps the amount asked for, not the amount gained: healing 30 at 90 of 100 records 30
        // while hp stops at 100.
        heals.push_back(amount);
        hp = std::min(maxHp, hp + amount);
    }
    void AddArmor(float amount) override
    {
        armors.push_back(amount);
        // Capped like the health: 80 plus 50 gives 100 with the default maximum. There is no lower
        // bound, so a negative amount can take it below zero.
        armor = std::min(maxArmor, armor + amount);
    }
    void ApplyGodModeEffect() override { ++godEffects; }
    bool IsContainsID(int id) const override { return id == 7; }
    // Hits on the player are dropped, so hp changes only through HealPlayer or by the test's own
    // hand.
    void Hit(int, int, float, Dialing::DamageType, const engine::Vector3&, const engine::Vector3&) override {}
    // Answers from the same flag as IsAlive and ignores the id, unlike RecordingReceiver, which
    // looks each target up.
    bool IsHitTargetLivelyAndNotDead(int, const engine::Vector3&, const engine::Vector3&) override { return alive; }
    void CollisionEnter(int, int, const engine::Collision&) override {}
    void Explode(int, int, const engine::Vector3&, const engine::Vector3&, float, Dialing::DamageType, float,
                 engine::ForceMode) override
    {
    }
    void HitMelee(int, int, float, const engine::Vector3&, const engine::Vector3&, Dialing::DamageType) override {}
    void ApplyJumperForce(int, const engine::Vector3& force) override { jumps.push_back(force); }
    void AddListenerOf(std::type_index e, const Listener<EC::PlayerEventParametrs>& l, EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Listener<EC::PlayerEventParametrs>& l, EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    /// Raises the weapon-model event with a new muzzle.
    void NewMuzzle(engine::Transform* muzzle)
    {
        EC::PlayerEventParametrs p;
        // Only the event carries the new muzzle. The body's own muzzle field is left alone, so a
        // test that needs GetMuzzleTransform to agree sets that as well.
        p.MuzzleParametrs.NewMuzzle = muzzle;
        controller.RaiseEvent<EC::PlayerChangeWeaponModelEvent>(p);
    }
    ShooterBody* body = nullptr;
    engine::Vector3 position;
    // Independent of hp: setting hp to zero does not make the player dead, the test has to clear
    // this flag too.
    bool alive = true;
    float hp = 100.0f;
    float maxHp = 100.0f;
    float armor = 0.0f;
    float maxArmor = 100.0f;
    std::vector<float> heals;
    std::vector<float> armors;
    std::vector<engine::Vector3> jumps;
    int godEffects = 0;
    EC::EventController<EC::PlayerEvent, EC::PlayerEventParametrs> controller;
};

/// An input manager whose channels the test raises.
class FakeInput final : public Zumbra::Velk::Common::Input::IInputManager {
public:
    using InputType = Zumbra::Velk::Common::Input::InputType;
    using InputAction = Zumbra::Velk::Common::Input::InputAction;
    ENGINE_TYPE_INLINE(FakeInput, void, "Test.Player.FakeInput")
    {
        t.Implements<Zumbra::Velk::Common::Input::IInputManager>();
    }
    bool GetStandaloneInputsStatus() const override { return false; }
    void SetStandaloneInputsStatus(bool) override {}
    // Actions queue up per input type in the order they subscribe. There is no check for
    // duplicates, so an action subscribed twice runs twice for each raise.
    void SubscribeToInputEvent(InputType type, const InputAction& action, bool) override { actions[type].push_back(action); }
    void UnsubscribeFromInputEvent(InputType type, const InputAction& action) override
    {
        auto& list = actions[type];
        // Drops every entry equal to the action, so one call undoes repeated subscriptions, and an
        // action that was not subscribed changes nothing.
        list.erase(std::remove(list.begin(), list.end(), action), list.end());
    }
    void RaiseInputEvent(InputType type, float value) override
    {
        // Runs the handlers at once and in order, before the call returns, so a test can check
        // their effect on its next line. With no subscribers the raise does nothing.
        for (const InputAction& action : actions[type]) {
            action.Invoke(value);
        }
    }
    // Buttons share the channels of the axes: handlers receive 1 for pressed and 0 for released.
    void RaiseLogicalInputEvent(InputType type, bool value) override { RaiseInputEvent(type, value ? 1.0f : 0.0f); }
    std::map<InputType, std::vector<InputAction>> actions;
};

// Notes who set off which explosion and where, in call order. The colliders passed along are not
// kept, and nothing is damaged.
class RecordingExplosions final : public Mission::Explosions::IExplosionManager {
public:
    ENGINE_TYPE_INLINE(RecordingExplosions, void, "Test.Player.RecordingExplosions")
    {
        t.Implements<Mission::Explosions::IExplosionManager>();
    }
    void InitExplosion(int initiatorID, Mission::Explosions::ExplosionType type, const engine::Vector3& point,
                       std::span<engine::Collider* const>) override
    {
        explosions.push_back({initiatorID, type, point});
    }
    struct Record {
        int initiator;
        Mission::Explosions::ExplosionType type;
        engine::Vector3 point;
    };
    std::vector<Record> explosions;
};

// Treats the whole world as one kind of place: the same type is returned for any point until the
// test changes it.
class FakeWater final : public Mission::Water::IWaterManager {
public:
    ENGINE_TYPE_INLINE(FakeWater, void, "Test.Player.FakeWater") { t.Implements<Mission::Water::IWaterManager>(); }
    Mission::Water::WaterInteractionType GetWaterInteractionType(const engine::Vector3&) const override { return type; }
    Mission::Water::WaterInteractionType GetWaterInteractionType(const engine::Vector3&, float& height) const override
    {
        // Written even when the type is None, so the caller's variable is always set; the surface
        // lies at height zero.
        height = 0.0f;
        return type;
    }
    Mission::Water::WaterInteractionType type = Mission::Water::WaterInteractionType::None;
};

/// Noise sources and crimes as the shooting reports them.
class RecordingNoise final : public Mission::Battlefield::IBattlefieldManager {
public:
    ENGINE_TYPE_INLINE(RecordingNoise, void, "Test.Player.RecordingNoise")
    {
        t.Implements<Mission::Battlefield::IBattlefieldManager>();
    }
    void RegisterSource(int creatorID, Mission::Battlefield::BfSourceType type, const engine::Vector3& point,
                        float radius) override
    {
        // Each call adds an entry, so repeated noise from one creator at one point appears as
        // often as it was reported.
        sources.push_back({creatorID, type, point, radius});
    }
    struct Source {
        int creator;
        Mission::Battlefield::BfSourceType type;
        engine::Vector3 point;
        float radius;
    };
    std::vector<Source> sources;
};

// Keeps the kind of crime and the injured id in call order. The position is dropped, so tests
// cannot check where a crime took place.
class RecordingPolice final : public Mission::Police::IPoliceManager {
public:
    ENGINE_TYPE_INLINE(RecordingPolice, void, "Test.Player.RecordingPolice") { t.Implements<Mission::Police::IPoliceManager>(); }
    void PlayerCreateCriminal(Mission::Police::Criminal type, int injuredID, const engine::Vector3&) override
    {
        crimes.push_back({type, injuredID});
    }
    std::vector<std::pair<Mission::Police::Criminal, int>> crimes;
};

// Keeps the full run of scatter values rather than the last one, so a test can follow how the
// crosshair widens and narrows, and counts the hit marks.
class RecordingCrosshair final : public FakeController<Mission::UI::IDefaultUIController> {
public:
    ENGINE_TYPE_INLINE(RecordingCrosshair, void, "Test.Player.RecordingCrosshair")
    {
        t.Implements<Mission::UI::IDefaultUIController>();
    }
    void ToggleInteractButton(bool) override {}
    void ChangeInteractButtonType(Mission::UI::InteractButtonType) override {}
    void SetCrosshairScatter(float value) override { scatters.push_back(value); }
    void ActivateHitMark() override { ++hitMarks; }
    std::vector<float> scatters;
    int hitMarks = 0;
};

/// A storage that tells its listeners of every count change, as the real one does.
class EventStorage final : public Global::Storage::IStorageManager {
public:
    ENGINE_TYPE_INLINE(EventStorage, void, "Test.Player.EventStorage") { t.Implements<Global::Storage::IStorageManager>(); }
    // Bought means a count above zero, so an item that was used up, or driven below zero, reads as
    // not bought.
    bool IsItemBought(std::string_view id) const override { return GetItemCount(id) > 0; }
    int GetItemCount(std::string_view id) const override
    {
        // Uses find because the method is const and must not create entries. An unknown item
        // counts as 0, just like one stored with 0.
        const auto found = counts.find(std::string(id));
        return found != counts.end() ? found->second : 0;
    }
    void SetItemCount(std::string_view id, int count) override
    {
        EC::StorageEventParametrs p;
        p.ItemId = std::string(id);
        // Must be read before the store below, or the old and new values in the event would be
        // equal.
        p.OldValue = GetItemCount(id);
        p.NewValue = count;
        // Stored before the event is raised, so a listener that asks GetItemCount already gets the
        // new count. The event goes out even if the count did not change.
        counts[p.ItemId] = count;
        controller.RaiseEvent<EC::StorageChangeCountEvent>(p);
    }
    // Goes through SetItemCount so that listeners hear of it: a change of -2 on a count of 5
    // raises the event with old value 5 and new value 3. Nothing stops the count from going
    // negative.
    void ChangeItemCount(std::string_view id, int amount) override { SetItemCount(id, GetItemCount(id) + amount); }
    void AddListenerOf(std::type_index e, const Listener<EC::StorageEventParametrs>& l, EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Listener<EC::StorageEventParametrs>& l, EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    std::map<std::string, int> counts;
    EC::EventController<EC::StorageEvent, EC::StorageEventParametrs> controller;
};

} // namespace player_test

namespace player_test {

/// Equipment slots holding the items the test lists; Changed() tells the listeners.
class ItemSlots final : public Global::Slots::ISlotsManager {
public:
    ENGINE_TYPE_INLINE(ItemSlots, void, "Test.Player.ItemSlots") { t.Implements<Global::Slots::ISlotsManager>(); }
    void PostResolved() override {}
    void EquipItem(std::string_view) override {}
    void EquipAbilityInSlot(std::string_view, int) override {}
    void UnequipItem(std::string_view) override {}
    bool IsItemEquipped(std::string_view) const override { return false; }
    void GetAllEquippedItems(std::vector<Zumbra::Velk::Common::Database::IInfo*>& out, std::string_view) const override
    {
        // Appends without clearing, so whatever the caller already had in the vector stays in
        // front. The filter argument is ignored and all listed items are returned.
        out.insert(out.end(), items.begin(), items.end());
    }
    void GetAllEquippedClothes(std::vector<Zumbra::Velk::Common::Clothes::ClothesInfo*>&) const override {}
    Zumbra::Velk::Common::Clothes::ClothesInfo* GetClothInSlot(Zumbra::Velk::Common::Clothes::ClothesSlot) const override
    {
        return nullptr;
    }
    void GetAllEqippedAbilities(std::map<Zumbra::Velk::Common::Database::IInfo*, int>&) const override {}
    void AddListenerOf(std::type_index e, const Listener<EC::SlotsEquipmentEventParametrs>& l, EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Listener<EC::SlotsEquipmentEventParametrs>& l,
                          EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    // Editing items raises nothing by itself. Change the list first and call this afterwards, so
    // that listeners who query the slots find the new contents. The event's parameters are left at
    // their defaults.
    void Changed() { controller.RaiseEvent<EC::SlotsEquipmentEvent>({}); }
    std::vector<Zumbra::Velk::Common::Database::IInfo*> items;
    EC::EventController<EC::SlotsEquipmentEvent, EC::SlotsEquipmentEventParametrs> controller;
};

/// Records the gun slots the inventory fills and empties.
class RecordingShooter final : public Mission::PlayerShoot::IPlayerShootManager {
public:
    ENGINE_TYPE_INLINE(RecordingShooter, void, "Test.Player.RecordingShooter")
    {
        t.Implements<Mission::PlayerShoot::IPlayerShootManager>();
    }
    void EquipSlotWeapon(Zumbra::Velk::Common::Weapon::IWeapon* weapon, const std::vector<engine::Transform*>& muzzles,
                         int slot) override
    {
        // Records the weapon and slot as given, including a null weapon or a slot that is filled a
        // second time; the muzzles are not kept.
        equipped.push_back({weapon, slot});
        (void)muzzles;
    }
    // Only counts the call. The equipped list stays as it was, so it is a history of what was
    // equipped and not the current state.
    void UnequipAllVehicleSlotWeapon() override { ++unequips; }
    std::vector<std::pair<Zumbra::Velk::Common::Weapon::IWeapon*, int>> equipped;
    int unequips = 0;
};

} // namespace player_test
