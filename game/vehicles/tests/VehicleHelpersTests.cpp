// The helpers owners and actors share: crash throws, crew ejection, the get-in test, area clearing, guns on the
// panel and the damage smoke.

#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "game/framework/data/Databases.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/framework/views/Views.h"
#include "game/npc/INPCManager.h"
#include "game/npc/core/NPCPresenters.h"
#include "game/player/IInventoryManager.h"
#include "game/player/IPlayerShootManager.h"
#include "game/services/presentation/VFXManager.h"
#include "game/actors/IAerostatManager.h"
#include "game/vehicles/IVehicleManager.h"
#include "game/vehicles/helpers/VehicleUtils.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/vehicles/tests/BodyFixture.h"

#include <cmath>

namespace {

using namespace vehicle_test;
using engine::Quaternion;
using engine::Vector3;
using VU = V::VehicleUtils;

// Adds nothing to BodyFixture; it gives the tests below a common name. What they use without
// declaring it, such as Model, Take, pool and context, comes from that base or from vehicle_test.
class VehicleHelpers : public BodyFixture {};

// Builds a collision with the impulse along z, so its length equals the number passed for the
// non-negative values used here. The contact stays the caller's: the collision keeps a pointer to
// it, so the contact has to live as long as the collision is read. Without a contact the contact
// fields keep their defaults, which is how the "no contacts" rows are made.
engine::Collision Hit(float impulse, engine::Collider* own = nullptr, engine::ContactPoint* contact = nullptr)
{
    engine::Collision collision;
    collision.impulse = Vector3(0, 0, impulse);
    if (contact != nullptr) {
        contact->thisCollider = own;
        collision.contacts = contact;
        collision.contactCount = 1;
    }
    return collision;
}

TEST_F(VehicleHelpers, HardHitsThrowThePeopleInsideOutByTheTwoThresholds)
{
    std::shared_ptr<engine::Prefab> car = Model("TestCar");
    V::ComplexCarPresenter* body = Take(Template<V::ComplexCarPresenter>("Car"), *car, 1);
    // The rows depend on these two being different colliders: one from the list that marks ragdoll
    // drops, the other from the general list. If the model's first collider were also in the drop
    // list, the "untagged" row would lose its meaning.
    engine::Collider* tagged = body->VehicleModelInstance->DropRagdollColliders[0].Get();
    engine::Collider* plain = body->VehicleModelInstance->AllColliders[0].Get();
    // Declared before the table because the rows store their addresses. The tagged and the plain
    // collider need separate contacts, since Hit writes thisCollider into the contact and a shared
    // one would keep the last collider written.
    engine::ContactPoint onTagged;
    engine::ContactPoint onPlain;
    struct Case {
        const char* name;
        float threshold;
        float tagThreshold;
        engine::Collision collision;
        bool thrown;
    };
    // A threshold of 0 switches that check off, so even an impulse of 1e6 throws nobody in the
    // first row. The comparison is strict: 6000 against 5000 throws, 5000 against 5000 does not.
    // The tagged threshold also needs a contact on a drop collider, so 3000 against 2000 throws
    // with the tagged one and not with the plain one. Either check is enough alone: in the last
    // row 3000 passes the plain 2500 without contacts.
    const Case cases[] = {
        {"both thresholds off", 0, 0, Hit(1e6f, tagged, &onTagged), false},
        {"above the plain threshold", 5000, 0, Hit(6000), true},
        {"at the plain threshold", 5000, 0, Hit(5000), false},
        {"tagged collider above its threshold", 0, 2000, Hit(3000, tagged, &onTagged), true},
        {"untagged collider, tagged threshold only", 0, 2000, Hit(3000, plain, &onPlain), false},
        {"no contacts: the tagged threshold cannot fire", 0, 2000, Hit(3000), false},
        {"no contacts: the plain threshold still can", 2500, 2000, Hit(3000), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V::CarInfo info;
        info.dropRagdollImpulseThreshold = c.threshold;
        info.dropRagdollWithTagImpulseThreshold = c.tagThreshold;
        EXPECT_EQ(VU::NeedDropToRagdoll(c.collision, info, *body), c.thrown);
    }
}

// Stands in for the NPC manager and records the calls instead of acting on them, so the test can
// see which models and records were handed over and which ids were dropped with what force.
class CrewTaker final : public Zumbra::Velk::Mission::NPC::INPCManager {
public:
    using INPCManager::TakeControllAboveNPC;
    // An override hides base functions of the same name with other parameters; the
    // using-declaration above keeps them visible in this class.
    void TakeControllAboveNPC(engine::SceneObject* npcModel, std::shared_ptr<Zumbra::Velk::Mission::NPC::NPCStatus> status) override
    {
        taken.push_back({npcModel, status});
    }
    void DropNPCToRagdoll(int id, const Vector3& kickForce) override
    {
        dropped.push_back(id);
        forces.push_back(kickForce);
    }
    // Holds the records by shared pointer, so a passenger handed over stays alive after the
    // vehicle's own list is cleared.
    std::vector<std::pair<engine::SceneObject*, std::shared_ptr<Zumbra::Velk::Mission::NPC::NPCStatus>>> taken;
    std::vector<int> dropped;
    std::vector<Vector3> forces;
};

// Seats one NPC in the second place with the first place empty, drops the crew and follows the
// passenger from the seat to the NPC manager, then repeats the call with nobody aboard.
TEST_F(VehicleHelpers, APassengerAloneIsThrownOutAndTheWholeCrewRecordCleared)
{
    namespace NPC = Zumbra::Velk::Mission::NPC;
    std::shared_ptr<engine::Prefab> car = Model("TestCar");
    V::ComplexCarPresenter* body = Take(Template<V::ComplexCarPresenter>("Car"), *car, 1);
    engine::SceneObject* sitTemplate = engine::SceneObject::Create("SitNpc");
    sitTemplate->SetActive(false);
    sitTemplate->AddComponent<NPC::TransportNPCPresenter>();
    auto* sit = pool->GetFromPool(*sitTemplate).GetComponent<NPC::TransportNPCPresenter>();
    sit->GetTransform()->SetParent(body->GetSceneObject()->GetTransform(), false);
    engine::SceneObject* npcModel = engine::SceneObject::Create("NpcModel");
    npcModel->AddComponent<Zumbra::Velk::Mission::Common::ModelHelper>();
    // The seated body gets the same 88 as the status record below, and 88 is the id
    // DropNPCToRagdoll is expected to receive.
    sit->Setup(&context, npcModel, nullptr, 88);
    auto passenger = std::make_shared<NPC::NPCStatus>();
    passenger->NPCID = 88;
    // Seat 1 borrows the damage collider of seat 0 so that it has one to toggle. It is switched on
    // here because the check after the drop expects it inactive, which would prove nothing if it
    // had been off from the start.
    body->GetSeats()[1].damageCheckSitPosition = body->GetSeats()[0].damageCheckSitPosition;
    body->GetSeats()[1].ToggleDamageCollider(true);

    V::CarStatus record;
    // The record's list and the seat list below are matched by index: slot 0 is empty in both and
    // slot 1 holds the passenger in both. The helper has to skip the empty pair and still reach
    // the second.
    record.NpcStatus = {nullptr, passenger};
    std::vector<std::optional<NPC::SitNPC>> seats = {std::nullopt, NPC::SitNPC(&body->GetSeats()[1], sit)};
    CrewTaker npcs;
    // Moves the game clock on before the drop, so NPCDieTime is not compared with a clock still at
    // its start.
    engine.Step(0.02f);
    VU::DropAllNPCToRagdollInVehicle(seats, record, *body, npcs, *pool);

    ASSERT_EQ(npcs.taken.size(), 1u);
    EXPECT_EQ(npcs.taken[0].first, npcModel);
    EXPECT_EQ(npcs.taken[0].second, passenger) << "the NPC manager keeps the record";
    // The seated body goes back to the pool in the same call, so a model still attached beneath it
    // would be put away along with it.
    EXPECT_EQ(npcModel->GetTransform()->Parent(), nullptr) << "the model leaves the car";
    EXPECT_EQ(npcs.dropped, std::vector<int>{88});
    EXPECT_EQ(npcs.forces[0], Vector3::Zero());
    EXPECT_FLOAT_EQ(passenger->NPCDieTime, engine::Time::GameTime());
    EXPECT_FALSE(sit->GetSceneObject()->ActiveSelf()) << "the seated body went back to the pool";
    EXPECT_FALSE(body->GetSeats()[1].damageCheckSitPosition->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(seats.empty());
    EXPECT_TRUE(record.NpcStatus.empty());

    // An empty crew only clears the lists.
    std::vector<std::optional<NPC::SitNPC>> none = {std::nullopt, std::nullopt};
    // The first call emptied the record, so both lists are filled again with empty slots. The
    // count of taken NPCs has to stay at 1 from before.
    record.NpcStatus = {nullptr, nullptr};
    VU::DropAllNPCToRagdollInVehicle(none, record, *body, npcs, *pool);
    EXPECT_EQ(npcs.taken.size(), 1u);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(record.NpcStatus.empty());
}

// Turns the body about z and compares its up direction with the vector passed in; the dot product
// has to lie in interactDotRange.
TEST_F(VehicleHelpers, ThePlayerGetsInOnlyWithinTheUprightRangeAndNeverUnderABalloon)
{
    std::shared_ptr<engine::Prefab> car = Model("TestCar");
    V::ComplexCarPresenter* body = Take(Template<V::ComplexCarPresenter>("Car"), *car, 1);
    V::CarInfo info;
    V::CarStatus record;
    record.Info = &info;
    struct Case {
        const char* name;
        float rollDegrees;
        float minDot;
        bool allowed;
    };
    // The dot product is the cosine of the roll. On its side it is 0, below 0.5, so entry is
    // refused; at 60 degrees it is 0.5 and at 180 degrees -1, both exactly the lower end of their
    // range and both allowed. The range therefore includes its ends.
    const Case cases[] = {
        {"upright, default range", 0, -1, true},
        {"upside down, default range", 180, -1, true},
        {"on its side, upright range", 90, 0.5f, false},
        {"tilted 60 degrees: dot 0.5 at the end of the range", 60, 0.5f, true},
        {"upright, upright range", 0, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        info.interactDotRange = Zumbra::RangedFloat(c.minDot, 1.0f);
        body->SetRotation(Quaternion::Euler(0, 0, c.rollDegrees));
        EXPECT_EQ(VU::PossibleGetInInteract(*body, Vector3::Up(), record), c.allowed);
    }
    // Upright with the last row's range of 0.5 to 1, a case just shown to be allowed, so the
    // refusal below can come from nothing but the balloon.
    body->SetRotation(Quaternion::Identity());
    record.AerostatController = std::make_shared<AerostatController>();
    EXPECT_FALSE(VU::PossibleGetInInteract(*body, Vector3::Up(), record));
}

// An owner that holds vehicle 4 and notes what it is asked to release. It leaves the body alone
// and returns no record, so the same body can be used again in the second half of the test.
class Releaser final : public V::IVehicleManager {
public:
    bool IsContainsID(int id) const override { return id == 4; }
    std::shared_ptr<V::VehicleStatus> RemoveVehicleControl(int id) override
    {
        released.push_back(id);
        return nullptr;
    }
    std::vector<int> released;
};

// Covers the two outcomes for a vehicle in the way: with RemovableInactiveSector at its default it
// is released through its owner, and with the flag off it is moved aside and stays with the owner.
TEST_F(VehicleHelpers, ClearingAnAreaReleasesALooseVehicleAndMovesAKeptOneOutOfTheCircle)
{
    std::shared_ptr<engine::Prefab> car = Model("TestCar");
    V::ComplexCarPresenter* body = Take(Template<V::ComplexCarPresenter>("Car"), *car, 4);
    V::CarInfo info;
    info.vehicleDimensions = Vector3(1.9f, 1.5f, 4.5f);
    V::CarStatus record;
    record.Info = &info;
    record.VehicleID = 4;
    Releaser owner;
    // Away from the origin, so a position worked out without adding the centre would fail the
    // distance check.
    const Vector3 centre(10, 0, -20);
    body->SetPosition(centre);

    VU::ClearAreaFromVehicle(centre, 2.0f, record, *body, owner);
    EXPECT_EQ(owner.released, std::vector<int>{4});

    record.RemovableInactiveSector = false;
    engine::Random random(3);
    // The expected distance is the radius plus half the vehicle's longest side: 2 + 4.5 / 2 =
    // 4.25, with no change in height. Later passes start where the one before left the body, so
    // the steady 4.25 shows that the distance is taken from the centre and does not add up. The
    // fixed seed makes the directions repeatable.
    for (int i = 0; i < 5; ++i) {
        VU::ClearAreaFromVehicle(centre, 2.0f, record, *body, owner, random);
        const Vector3 offset = body->GetPosition() - centre;
        EXPECT_NEAR(offset.Magnitude(), 4.25f, 1e-3f);
        EXPECT_NEAR(offset.y, 0.0f, 1e-5f);
    }
    EXPECT_EQ(owner.released.size(), 1u);
}

// Writes play and stop calls into one list, so their order can be checked as well as their number:
// the old effect has to stop before the new one starts.
class EffectLog final : public Zumbra::Velk::Global::VFX::IVFXManager {
public:
    void EmitEffect(const Zumbra::Velk::Global::VFX::VFXParameters&) override {}
    void PlayEffect(const Zumbra::Velk::Global::VFX::VFXParameters& p) override { log.push_back("play " + p.Type()); }
    void StopEffect(const Zumbra::Velk::Global::VFX::VFXParameters& p) override { log.push_back("stop " + p.Type()); }
    std::vector<std::string> log;
};

TEST_F(VehicleHelpers, TheDamageEffectChangesOnlyWhenHealthEntersAnotherRange)
{
    auto table = std::make_shared<V::VehicleDamageEffectParametrs>();
    table->DamageProcentToEffectCurve.SetKeys({{0.0f, 0.0f, 2.0f, 2.0f}, {0.5f, 1.0f, 2.0f, 3.3333f},
                                               {0.8f, 2.0f, 3.3333f, 0.0f}, {1.0f, 2.0f, 0.0f, 0.0f}});
    table->EffectType = {"None", "Damaged/Vehicle/LightSmoke", "Damaged/Vehicle/FireAndSmoke"};
    V::CarInfo info;
    info.defaultHealth = 100;
    info.damageEffectParametrs = engine::AssetRef<V::VehicleDamageEffectParametrs>("Smoke", table);
    V::CarStatus record;
    record.Info = &info;
    engine::SceneObject* point = engine::SceneObject::Create("SmokePoint");
    // This object is the memory between calls. Its type names the effect now showing, and the
    // helper compares the new range with it and rewrites it. "None" means nothing is playing, so
    // leaving it causes no stop and entering it causes no play.
    Zumbra::Velk::Global::VFX::ParentedVFXParameters effect("None", 0);
    EffectLog vfx;

    struct Step {
        float health;
        std::vector<std::string> log;
    };
    // The curve turns the lost fraction of health into a number whose whole part picks the effect.
    // Health 40 loses 0.6, giving about 1.33 and entry 1; health 35 gives about 1.5, still entry
    // 1, so nothing is called; health 10 gives 2, the fire. The rows must run in this order, since
    // each starts from the effect the previous one left.
    const Step steps[] = {
        {100, {}},
        {40, {"play Damaged/Vehicle/LightSmoke"}},
        {35, {}},
        {10, {"stop Damaged/Vehicle/LightSmoke", "play Damaged/Vehicle/FireAndSmoke"}},
        {10, {}},
        {90, {"stop Damaged/Vehicle/FireAndSmoke"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.health);
        vfx.log.clear();
        record.CurrentHealth = step.health;
        VU::ProcessDamageEffect(record, effect, vfx, point->GetTransform());
        EXPECT_EQ(vfx.log, step.log);
    }
    EXPECT_EQ(effect.Type(), "None");

    // A vehicle without a table shows nothing.
    V::CarInfo plain;
    plain.defaultHealth = 100;
    record.Info = &plain;
    // Health 1 of 100 would mean fire with the table above, so the silence comes from the missing
    // table and not from a healthy vehicle.
    record.CurrentHealth = 1;
    vfx.log.clear();
    VU::ProcessDamageEffect(record, effect, vfx, point->GetTransform());
    EXPECT_TRUE(vfx.log.empty());
}

// A panel that remembers its switches. They start as true, so a row expecting false passes only if
// SetupGuns really turned the switch off.
class PanelLog final : public Zumbra::Velk::Common::PanelManager::UI::IVehicleView {
public:
    void Open() override {}
    void Close() override {}
    void OnFocus() override {}
    void OnFocusLost() override {}
    engine::SceneObject* GetSceneObject() const override { return nullptr; }
    Zumbra::Velk::Common::PanelManager::UI::ViewType GetViewType() const override { return {}; }
    bool IsOverlapFocus() const override { return false; }
    bool IsActive() const override { return true; }
    void ResetInputCallers() override {}
    void CrossHairToggle(bool state) override { crossHair = state; }
    void MainShootButtonToggle(bool state) override { mainButton = state; }
    void SecondShootButtonToggle(bool state) override { secondButton = state; }
    void SetMainShootButtonIcon(std::shared_ptr<const engine::Sprite>) override { ++icons; }
    void SetSecondShootButtonIcon(std::shared_ptr<const engine::Sprite>) override { ++icons; }
    bool crossHair = true, mainButton = true, secondButton = true;
    int icons = 0;
};

// Records each equip call as name, slot and number of muzzles. The name is copied into a string
// because a string_view does not keep its text alive.
class Arsenal final : public Zumbra::Velk::Mission::Inventory::IInventoryManager {
public:
    void EquipVehicleWeapon(std::string_view weaponName, const std::vector<engine::Transform*>& muzzles, int slot) override
    {
        equipped.push_back({std::string(weaponName), slot, muzzles.size()});
    }
    struct Equip {
        std::string name;
        int slot;
        std::size_t muzzles;
        // EXPECT_EQ on two vectors of Equip needs this comparison of the elements.
        bool operator==(const Equip&) const = default;
    };
    std::vector<Equip> equipped;
};

// Starts with aiming on, so the check for false shows that SetupGuns switched it off.
class Aim final : public Zumbra::Velk::Mission::PlayerShoot::IPlayerShootManager {
public:
    void SetAimShoot(bool status) override { aim = status; }
    bool aim = true;
};

// A database with a single weapon; other names give null. The pointer returned leads into this
// object, so it must outlive whoever keeps it. The const_cast is needed because the interface
// hands out a mutable entry from a const method.
class OneWeapon final : public Zumbra::Velk::Common::Database::IDatabaseManager {
public:
    Zumbra::Velk::Common::Database::IInfo* FindInfo(std::string_view name) const override
    {
        return name == weapon.weaponName ? const_cast<Zumbra::Velk::Common::Weapon::WeaponInfo*>(&weapon) : nullptr;
    }
    const std::vector<Zumbra::Velk::Common::Database::IInfo*>& IndexedInfos() const override { return none; }
    Zumbra::Velk::Common::Weapon::WeaponInfo weapon;
    std::vector<Zumbra::Velk::Common::Database::IInfo*> none;
};

TEST_F(VehicleHelpers, GunsGoOnThePanelOnlyForTheWeaponsTheVehicleHas)
{
    std::shared_ptr<engine::Prefab> car = Model("TestCar");
    V::ComplexCarPresenter* body = Take(Template<V::ComplexCarPresenter>("Car"), *car, 1);
    OneWeapon databases;
    databases.weapon.weaponName = "Weapon/Vehicle/AbramsMiniGun";
    struct Case {
        bool main;
        bool second;
        std::vector<Arsenal::Equip> equipped;
    };
    // The main gun goes to slot 0 with two muzzles and the second to slot 1 with none. Both carry
    // the same weapon name, so the slot is what tells them apart. A vehicle without guns must
    // equip nothing.
    const Case cases[] = {
        {false, false, {}},
        {true, false, {{"Weapon/Vehicle/AbramsMiniGun", 0, 2}}},
        {true, true, {{"Weapon/Vehicle/AbramsMiniGun", 0, 2}, {"Weapon/Vehicle/AbramsMiniGun", 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.main << c.second);
        // The info and the fakes are made anew for each row, so no switch or equip call carries
        // over from the row before.
        V::CarInfo info;
        info.mainGunAvailable = c.main;
        info.secondGunAvailable = c.second;
        PanelLog panel;
        Arsenal inventory;
        Aim shoot;
        VU::SetupGuns(shoot, inventory, databases, panel, *body, info);
        EXPECT_EQ(panel.mainButton, c.main);
        EXPECT_EQ(panel.secondButton, c.second);
        // One gun is enough for the cross-hair, as the row with the main gun alone shows.
        EXPECT_EQ(panel.crossHair, c.main || c.second);
        EXPECT_EQ(inventory.equipped, c.equipped);
        EXPECT_FALSE(shoot.aim);
    }
}

} // namespace
