/*
 * Tests the bodies that carry a player's model: taking the model over and letting it go, dressing
 * it, holding a weapon, ragdoll answers and collision sensors, and also the zone that deals toxic
 * damage. BodyFixture builds a model with renderers and placeholders, plus a context with fake
 * databases and a recording player. A body test first completes the model's helper lists, then
 * calls Setup, and only then uses the body, because Setup is where the body takes over the model
 * and its helper. The toxic test stands apart with its own engine and drives the trigger callbacks
 * by hand in fixed time steps.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Renderer.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/player/bodies/PlayerModelHelper.h"
#include "game/player/bodies/PlayerPresenters.h"
#include "game/player/bodies/PlayerToxicHit.h"
#include "game/player/tests/PlayerTestSupport.h"
#include "game/services/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace player_test {
namespace {

using Mission::Player::ComplexPlayerPresenter;
using Mission::Player::PlayerModelHelper;
using Mission::Player::RagdollPlayerPresenter;
using Mission::Player::SimplePlayerPresenter;
using Zumbra::Velk::Common::Clothes::ClothesInfo;
using Zumbra::Velk::Common::Clothes::ClothesSlot;
using Zumbra::Velk::Common::Clothes::ClothesType;

// Counts the calls a body makes back to its player, so a test can tell one report from several.
class RecordingPlayer final : public Mission::Player::IPlayerManager {
public:
    void PresenterRedress() override { ++redresses; }
    void PresenterEnterInTrigger(engine::Collider*) override { ++enters; }
    int redresses = 0;
    int enters = 0;
};

// Everything a body needs for Setup. The context holds plain pointers to the databases and the
// player in this same struct, so a body must not be used after its fixture is gone.
struct BodyFixture {
    engine::Engine engine;
    // The database is given the engine's address, so engine has to stay declared above it: members
    // are built in declaration order and destroyed in reverse.
    engine::AssetDatabase assets{std::filesystem::path(VELK_SOURCE_DIR) / "game/player/tests/data", &engine};
    services_test::FakeDatabases databases;
    RecordingPlayer player;
    BeanContext context;
    engine::SceneObject* model = nullptr;
    PlayerModelHelper* helper = nullptr;
    std::map<ClothesSlot, engine::SkinnedMeshRenderer*> renderers;
    engine::Transform* hatPlaceholder = nullptr;

    BodyFixture()
    {
        context.Add<Velk_DB>(&databases);
        context.Add<Mission::Player::IPlayerManager>(&player);
        model = engine.CreateObject("Model");
        helper = model->AddComponent<PlayerModelHelper>();
        model->AddComponent<engine::CapsuleCollider>();
        // The helper's list is filled by hand. This capsule is the collider a body answers as its
        // main one, and the sensor test uses it as the player's own collider.
        helper->Colliders.push_back(engine::Handle<engine::Collider>(model->GetComponent<engine::Collider>()));
        // These four slots are worn by showing or hiding a skinned renderer that is already part
        // of the model, so each gets an object of its own that can be switched off separately.
        for (ClothesSlot slot : {ClothesSlot::Head, ClothesSlot::Body, ClothesSlot::Arms, ClothesSlot::Hands}) {
            engine::SceneObject* part = engine.CreateObject("Part");
            part->GetTransform()->SetParent(model->GetTransform(), false);
            auto* renderer = part->AddComponent<engine::SkinnedMeshRenderer>();
            renderers[slot] = renderer;
            helper->clotheObjectsInfo.push_back({slot, {}, engine::Handle<engine::SkinnedMeshRenderer>(renderer)});
        }
        engine::SceneObject* hat = engine.CreateObject("Hat");
        hat->GetTransform()->SetParent(model->GetTransform(), false);
        hatPlaceholder = hat->GetTransform();
        // The hat slot has a placeholder transform and no renderer, because an accessory is a
        // separate model hung under the placeholder.
        helper->clotheObjectsInfo.push_back({ClothesSlot::Hat, engine::Handle<engine::Transform>(hatPlaceholder), {}});
        engine::SceneObject* hand = engine.CreateObject("WeaponPlaceholder");
        hand->GetTransform()->SetParent(model->GetTransform(), false);
        helper->WeaponPlaceholder = engine::Handle<engine::Transform>(hand->GetTransform());
    }
    using Velk_DB = Zumbra::Velk::Common::Database::IDatabaseManager;

    // Registers a piece of clothing with the fake databases, which take ownership, and returns a
    // reference for the test to dress with. The order of the slots matters: the first one shows
    // the garment, the others are only covered by it.
    ClothesInfo& Cloth(const std::string& name, ClothesType type, std::vector<ClothesSlot> slots, bool isDefault,
                       const std::string& prefab = "")
    {
        auto cloth = std::make_unique<ClothesInfo>();
        cloth->clothesName = name;
        cloth->clothesType = type;
        cloth->occupiedSlots = std::move(slots);
        // The category is what marks an item as a default. A non-default item gets the Head
        // category whatever slots it covers, so the jacket has it too.
        cloth->shopCategory = isDefault ? Global::Shop::ShopCategory::DefaultCloth : Global::Shop::ShopCategory::Head;
        // Without a prefab path the model template stays unset, which is how a test gets an
        // accessory that has no model.
        if (!prefab.empty()) {
            cloth->riggedModelTemplate = engine::AssetRef<engine::Prefab>(prefab, assets.LoadPrefab(prefab));
        }
        return databases.Add(std::move(cloth));
    }
    // Puts the body on an object of its own, apart from the model; Setup is what joins the two.
    template <class T>
    T* Body()
    {
        engine::SceneObject* object = engine.CreateObject("Body");
        return object->AddComponent<T>();
    }
    // Reads the part's own active flag, not whether its parents are active. Only slots with a
    // renderer can be asked: at() throws for Hat.
    bool Shown(ClothesSlot slot) const { return renderers.at(slot)->GetSceneObject()->ActiveSelf(); }
};

// Setup and DeInit must mirror each other: id, active state, parent, collision receiver and helper
// are all set by the first and undone by the second.
TEST(PlayerBodies, SetUpTakesTheModelUnderTheBodyAndDeInitLetsItGo)
{
    BodyFixture f;
    auto* body = f.Body<SimplePlayerPresenter>();
    // Switched off beforehand, so that the active state checked below can only come from Setup.
    body->GetSceneObject()->SetActive(false);
    // The body is created at the origin, so finding it at x 4 afterwards shows that it went to the
    // model and did not pull the model to itself.
    f.model->GetTransform()->SetPosition({4.0f, 0.0f, 2.0f});
    auto* router = f.model->AddComponent<Mission::UniversalDialing::CollisionEnterRouter>();
    // The router must be in the helper's list before Setup, which makes the body its receiver.
    // DeInit has to clear that again, or the model would go on reporting collisions to a body that
    // has let it go.
    f.helper->CollisionEnterRouters.push_back(engine::Handle<Mission::UniversalDialing::CollisionEnterRouter>(router));
    body->Setup(7, &f.context, f.model, nullptr);
    EXPECT_TRUE(body->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(body->ID(), 7);
    EXPECT_EQ(f.model->GetTransform()->Parent(), body->GetTransform());
    EXPECT_FLOAT_EQ(body->GetTransform()->Position().x, 4.0f) << "the body stands where the model stood";
    EXPECT_EQ(body->GetModelHelper(), f.helper);
    EXPECT_EQ(body->GetMainCollider(), f.model->GetComponent<engine::Collider>());
    EXPECT_EQ(router->CollisionEnterReciever, body);
    // The fixture's model has neither a rigidbody nor an agent, so users of a simple body must be
    // ready for null here.
    EXPECT_EQ(body->GetRigidbody(), nullptr);
    EXPECT_EQ(body->GetNavMeshAgent(), nullptr);

    body->DeInit();
    EXPECT_EQ(body->ID(), -1);
    EXPECT_FALSE(body->GetSceneObject()->ActiveSelf());
    // The model is only detached and not destroyed, so whoever handed it in still has it and can
    // set it up again.
    EXPECT_EQ(f.model->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(router->CollisionEnterReciever, nullptr);
    EXPECT_EQ(body->GetModelHelper(), nullptr);
}

// Each SetClothes begins with the default garments and lays the given items over them, so the
// result does not depend on the previous outfit. The jacket takes Body, Arms and Hands: its mesh
// shows in Body, and Arms and Hands are hidden so that the default parts do not show as well. Head
// is untouched and keeps its default.
TEST(PlayerBodies, DressingShowsTheFirstSlotHidesTheRestAndStartsFromTheDefaults)
{
    BodyFixture f;
    f.Cloth("Clothes/Default/Head", ClothesType::Clothes, {ClothesSlot::Head}, true);
    f.Cloth("Clothes/Default/Body", ClothesType::Clothes, {ClothesSlot::Body}, true);
    f.Cloth("Clothes/Default/Arms", ClothesType::Clothes, {ClothesSlot::Arms}, true);
    f.Cloth("Clothes/Default/Hands", ClothesType::Clothes, {ClothesSlot::Hands}, true);
    ClothesInfo& jacket =
        f.Cloth("Clothes/Jacket", ClothesType::Clothes, {ClothesSlot::Body, ClothesSlot::Arms, ClothesSlot::Hands}, false);
    ClothesInfo& cap = f.Cloth("Clothes/Cap", ClothesType::Accessory, {ClothesSlot::Hat}, false, "Player/Cap.prefab.json");
    auto* body = f.Body<SimplePlayerPresenter>();
    body->Setup(1, &f.context, f.model, nullptr);

    body->SetClothes({&jacket, &cap});
    EXPECT_TRUE(f.Shown(ClothesSlot::Head));
    EXPECT_TRUE(f.Shown(ClothesSlot::Body)) << "the jacket's first slot shows";
    EXPECT_FALSE(f.Shown(ClothesSlot::Arms)) << "its other slots are hidden";
    EXPECT_FALSE(f.Shown(ClothesSlot::Hands));
    // An assertion and not an expectation, because the next line reads child 0.
    ASSERT_EQ(f.hatPlaceholder->ChildCount(), 1);
    const engine::Transform* capCopy = f.hatPlaceholder->GetChild(0);
    EXPECT_FLOAT_EQ(capCopy->LocalPosition().x, 0.0f) << "the accessory sits on its placeholder";
    // One report for the whole outfit, not one for each garment.
    EXPECT_EQ(f.player.redresses, 1) << "the combined meshes are reported";

    // With no items only the defaults remain, so the slots hidden by the jacket must come back. No
    // frame runs before the checks, so the cap must already be gone from its placeholder when
    // SetClothes returns.
    body->SetClothes({});
    EXPECT_TRUE(f.Shown(ClothesSlot::Body));
    EXPECT_TRUE(f.Shown(ClothesSlot::Arms)) << "only the defaults are left";
    EXPECT_TRUE(f.Shown(ClothesSlot::Hands));
    EXPECT_EQ(f.hatPlaceholder->ChildCount(), 0) << "no accessory under any placeholder";
}

// An accessory with no model must not stop the dressing: the error is logged, nothing is hung
// under the placeholder, and SetClothes returns normally.
TEST(PlayerBodies, AnAccessoryWithoutAModelIsSkippedWithAnError)
{
    BodyFixture f;
    ClothesInfo& empty = f.Cloth("Clothes/Nothing", ClothesType::Accessory, {ClothesSlot::Hat}, false);
    auto* body = f.Body<SimplePlayerPresenter>();
    body->Setup(1, &f.context, f.model, nullptr);
    // Opened after Setup, so only messages from the dressing itself are captured.
    engine::ScopedLogCapture log;
    body->SetClothes({&empty});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Accessory model does not exist."));
    EXPECT_EQ(f.hatPlaceholder->ChildCount(), 0);
}

// ShowWeapon acts on the weapon at hand and does not store a wish for later. Hiding with no weapon
// leaves WeaponVisible true, and the pistol given afterwards is shown; the same call hides it once
// it is held.
TEST(PlayerBodies, HidingTheWeaponBeforeThereIsOneChangesNothingLater)
{
    BodyFixture f;
    auto* body = f.Body<SimplePlayerPresenter>();
    body->Setup(1, &f.context, f.model, nullptr);
    body->ShowWeapon(false);
    EXPECT_TRUE(body->WeaponVisible());
    engine::SceneObject* pistol = f.engine.CreateObject("Pistol");
    engine::SceneObject* muzzle = f.engine.CreateObject("Muzzle");
    muzzle->GetTransform()->SetParent(pistol->GetTransform(), false);
    // The muzzle is switched off before the weapon is handed over, so a search that skips inactive
    // children would miss it and GetMuzzleTransform could not answer it.
    muzzle->SetActive(false);
    muzzle->AddComponent<Zumbra::Velk::Common::Weapon::WeaponMuzzlePseudoTag>();
    body->SetWeaponModel(pistol);
    EXPECT_TRUE(pistol->ActiveSelf());
    EXPECT_EQ(pistol->GetTransform()->Parent(), f.helper->WeaponPlaceholder.Get());
    EXPECT_EQ(body->GetMuzzleTransform(), muzzle->GetTransform()) << "found among inactive children too";
    // The pistol has a muzzle tag only, so the other effect point is null and callers have to
    // check it.
    EXPECT_EQ(body->GetSubShootVFXPoint(), nullptr);
    body->ShowWeapon(false);
    EXPECT_FALSE(pistol->ActiveSelf());
}

// A ragdoll has no single body of its own and answers with the first entry of the helper's
// Rigidbodies, so the order of that list matters. Here one object is both that first body and the
// Hips bone, and it is also where effects are placed.
TEST(PlayerBodies, TheRagdollBodyAnswersItsFirstBoneBody)
{
    BodyFixture f;
    engine::SceneObject* bone = f.engine.CreateObject("Pelvis");
    bone->GetTransform()->SetParent(f.model->GetTransform(), false);
    bone->AddComponent<engine::SphereCollider>();
    auto* pelvis = bone->AddComponent<engine::Rigidbody>();
    f.helper->Rigidbodies.push_back(engine::Handle<engine::Rigidbody>(pelvis));
    f.helper->BodyBones.push_back({engine::HumanoidBone::Hips, engine::Handle<engine::Transform>(bone->GetTransform())});
    auto* ragdoll = f.Body<RagdollPlayerPresenter>();
    ragdoll->Setup(1, &f.context, f.model, nullptr);
    EXPECT_EQ(ragdoll->GetRigidbody(), pelvis);
    EXPECT_EQ(ragdoll->GetTransformForEffects(), bone->GetTransform());
    EXPECT_EQ(ragdoll->UsedModelType(), Mission::Player::PlayerModelType::Ragdoll);
}

// A sensor remembers the collider it touched, and the body can be asked for it by sensor type
// until ResetSensors clears it. Trigger colliders and the player's own colliders must not count,
// or the player would be blocked by zones and by his own model.
TEST(PlayerBodies, SensorsRememberForeignSolidBlockersUntilReset)
{
    BodyFixture f;
    auto* body = f.Body<ComplexPlayerPresenter>();
    engine::SceneObject* sensorObject = f.engine.CreateObject("Front");
    sensorObject->GetTransform()->SetParent(body->GetTransform(), false);
    auto* sensor = sensorObject->AddComponent<Mission::Player::PlayerCollisionSensor>();
    // The link goes both ways: the sensor knows its presenter, and the presenter lists the sensor.
    // Both are filled in before Setup, which switches the listed sensors off.
    sensor->playerPresenter = engine::Handle<ComplexPlayerPresenter>(body);
    sensor->sensorType = Mission::Player::CollisionSensorType::Front;
    body->collisionSensors.push_back(engine::Handle<Mission::Player::PlayerCollisionSensor>(sensor));
    body->Setup(1, &f.context, f.model, nullptr);
    EXPECT_FALSE(sensorObject->ActiveSelf()) << "sensors wait for an actor to switch them on";

    auto* wall = f.engine.CreateObject("Wall")->AddComponent<engine::BoxCollider>();
    auto* zone = f.engine.CreateObject("Zone")->AddComponent<engine::BoxCollider>();
    zone->SetIsTrigger(true);
    // The callbacks are called directly, so they run although Setup has left the sensor's object
    // inactive. The zone and the own capsule come before the wall, so that a wrongly accepted one
    // would show in the check that follows.
    sensor->OnTriggerStay(*zone);
    sensor->OnTriggerStay(*f.model->GetComponent<engine::Collider>());
    EXPECT_FALSE(body->IsSensorBlocked(Mission::Player::CollisionSensorType::Front)) << "triggers and own colliders";
    sensor->OnTriggerStay(*wall);
    engine::Collider* blocker = nullptr;
    EXPECT_TRUE(body->IsSensorBlocked(Mission::Player::CollisionSensorType::Front, blocker));
    EXPECT_EQ(blocker, wall);
    // No Left sensor was added, so asking for that side answers false, and the wall in front does
    // not leak into it.
    EXPECT_FALSE(body->IsSensorBlocked(Mission::Player::CollisionSensorType::Left));
    body->ResetSensors();
    EXPECT_FALSE(body->IsSensorBlocked(Mission::Player::CollisionSensorType::Front));
}

// With the first hit 1.4 to 1.7 s after entry and five seconds between hits, 16 s hold three of
// them: at about 1.5, 6.5 and 11.5 s, with damage 1, 2 and 3. A fourth would come at 16.4 s at the
// earliest. Entering again restarts both the delay and the damage.
TEST(PlayerToxicHit, DamageGrowsEveryFiveSecondsAndStartsOverOnTheNextEntry)
{
    engine::Engine engine;
    // Stands in for the player and records the damage in order. It also checks each hit: the owner
    // must be this player's id, 3, and the other side must be -1.
    class Victim final : public Mission::Player::IPlayerManager {
    public:
        int GetPlayerID() const override { return 3; }
        void Hit(int owner, int other, float damage, Mission::UniversalDialing::DamageType, const engine::Vector3&,
                 const engine::Vector3&) override
        {
            EXPECT_EQ(owner, 3);
            EXPECT_EQ(other, -1);
            damages.push_back(damage);
        }
        std::vector<float> damages;
    } victim;
    engine::SceneObject* modelObject = engine.CreateObject("Model");
    // The helper on the same object is what sets the player's collider apart from the stranger's,
    // which has none.
    modelObject->AddComponent<PlayerModelHelper>();
    auto* modelCollider = modelObject->AddComponent<engine::CapsuleCollider>();
    auto* zone = engine.CreateObject("Toxic")->AddComponent<PlayerToxicHit>();
    zone->playerManager = &victim;
    auto* stranger = engine.CreateObject("Stranger")->AddComponent<engine::BoxCollider>();

    // Runs whole steps of 0.02 s and reports both colliders as inside the zone after each. Adding
    // 0.5 before the cast rounds to the nearest count: 1.3 s is 65 steps even if the float
    // division lands just below 65. The stranger's stays must add no hits.
    const auto stay = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            engine.Step(0.02f);
            zone->OnTriggerStay(*modelCollider);
            zone->OnTriggerStay(*stranger);
        }
    };
    zone->OnTriggerEnter(*modelCollider);
    stay(1.3f);
    EXPECT_TRUE(victim.damages.empty()) << "the first hit comes after about 1.4 to 1.7 s";
    stay(14.7f);
    const std::vector<float> first = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(victim.damages, first);
    // The second entry comes without an exit first. The 2 s that follow have room for just one
    // hit, and its damage must be 1 where a continued count would give 4.
    zone->OnTriggerEnter(*modelCollider);
    stay(2.0f);
    ASSERT_EQ(victim.damages.size(), 4u);
    EXPECT_FLOAT_EQ(victim.damages.back(), 1.0f) << "a new entry starts again at 1";
}

} // namespace
} // namespace player_test
