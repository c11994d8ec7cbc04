/*
 * Checks how NPC presenters take over a character model, expose its collider, weapon and sound
 * source position, and give it up again on DeInit. Each presenter test builds a PresenterFixture,
 * which assembles a small model by hand and puts the fake managers into a BeanContext, and then
 * passes that context to Setup. From there a test calls the presenter directly, or enters through
 * the model's collision router or a sensor, and reads the outcome from the recording fakes. The
 * record tests at the end need no presenter and check the equality of targets and the starting
 * values of a status.
 */
#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidAvatar.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/framework/FrameworkTypes.h"
#include "game/framework/pool/PoolManager.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/npc/INPCManager.h"
#include "game/npc/NPCTypes.h"
#include "game/npc/core/NPCInfo.h"
#include "game/npc/core/NPCPresenters.h"
#include "game/npc/tests/NPCTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unordered_set>

namespace npc_test {
namespace {

using Mission::NPC::BaseNPCPresenter;
using Mission::NPC::CollisionSensorType;
using Mission::NPC::NPCSource;
using Mission::NPC::NPCTarget;
using Mission::NPC::NPCTargetState;
using Mission::NPC::NPCWeaponConfig;
using Mission::NPC::RagdollNPCPresenter;
using Mission::NPC::SmartNPCCollisionSensor;
using Mission::NPC::SmartNPCPresenter;
using Mission::NPC::TransportNPCPresenter;
using Mission::Fractions::FractionType;
namespace Weapon = Zumbra::Velk::Common::Weapon;
namespace Pool = Zumbra::Velk::Common::Pool;

/// Records the sensor reports of smart bodies.
class SensorRecorder final : public Mission::NPC::INPCManager {
public:
    void PresenterSensorBlocked(SmartNPCPresenter* presenter, CollisionSensorType sensorType) override
    {
        // Reports are stored in call order and nothing reacts to them, so an empty list proves
        // that the sensor stayed silent.
        reports.emplace_back(presenter, sensorType);
    }
    std::vector<std::pair<SmartNPCPresenter*, CollisionSensorType>> reports;
};

// The engine is declared first, so it exists before the asset database takes its address and is
// destroyed after the other members. The raw pointers below refer to objects made in that engine
// and are valid only as long as the fixture lives.
struct PresenterFixture {
    engine::Engine engine;
    // Prefab paths such as "NPC/Pistol.prefab.json" are relative to this data folder, whose root
    // comes from the VELK_SOURCE_DIR macro of the build.
    engine::AssetDatabase assets{std::filesystem::path(VELK_SOURCE_DIR) / "game/npc/tests/data", &engine};
    Pool::PoolManager* pool = nullptr;
    FakeDialer dialer;
    RecordingReceiver receiver;
    SensorRecorder npcManager;
    BeanContext context;
    engine::SceneObject* model = nullptr;
    Mission::Common::ModelHelper* helper = nullptr;
    engine::Transform* hips = nullptr;
    Dialing::CollisionEnterRouter* router = nullptr;
    Weapon::RangeNPCWeaponInfo pistol;
    Weapon::NPCMeleeWeaponInfo bat;
    // Shared so that a test can compare pointers: the animator must hold this very avatar after
    // Setup and none after DeInit.
    std::shared_ptr<const engine::HumanoidAvatar> avatar = std::make_shared<const engine::HumanoidAvatar>("NPC", "");

    // Registers the types first, then fills the context, then builds the model and the weapons. No
    // presenter is made here, because each test picks its own presenter class through Presenter
    // and calls Setup itself.
    PresenterFixture()
    {
        Zumbra::Velk::Common::RegisterFrameworkTypes();
        Mission::NPC::RegisterNPCTypes();
        pool = engine.CreateObject("Pool")->AddComponent<Pool::PoolManager>();
        context.Add<Pool::IPoolManager>(pool);
        context.Add<Dialing::IUniversalDialer>(&dialer);
        context.Add<Mission::NPC::INPCManager>(&npcManager);
        dialer.managers.push_back(&receiver);
        // The receiver claims an id only if it is in this set. Tests set their presenter up with
        // 7, so the receiver counts as the owner of that presenter's collisions.
        receiver.ids.insert(7);

        model = engine.CreateObject("Model");
        // The pose is deliberately neither at the origin nor unturned. With a yaw of 90 degrees
        // the model's forward axis points along world +x and its right axis along world -z, so a
        // mix-up of local and world offsets shows in the numbers.
        model->GetTransform()->SetPositionAndRotation({3.0f, 0.0f, 4.0f}, engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
        model->AddComponent<engine::CapsuleCollider>();
        helper = model->AddComponent<Mission::Common::ModelHelper>();
        // The helper's lists are filled by hand with handles to the components made here. Tests
        // expect the presenter to find exactly these objects, for example this collider as its
        // main collider.
        helper->Colliders.push_back(engine::Handle<engine::Collider>(model->GetComponent<engine::Collider>()));
        router = model->AddComponent<Dialing::CollisionEnterRouter>();
        helper->CollisionEnterRouters.push_back(engine::Handle<Dialing::CollisionEnterRouter>(router));
        engine::SceneObject* hipsObject = engine.CreateObject("Hips");
        hipsObject->GetTransform()->SetParent(model->GetTransform(), false);
        // The hips sit 1 above the model's origin, at world (3, 1, 4). That tells a source that
        // follows the hips from one that stays with the presenter at (3, 0, 4).
        hipsObject->GetTransform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
        hips = hipsObject->GetTransform();
        helper->BodyBones.push_back({engine::HumanoidBone::Hips, engine::Handle<engine::Transform>(hips)});
        engine::SceneObject* hand = engine.CreateObject("Hand");
        hand->GetTransform()->SetParent(model->GetTransform(), false);
        hand->GetTransform()->SetLocalPosition({0.3f, 1.2f, 0.3f});
        // A weapon taken into the hand is expected to become a child of this transform, so it must
        // be set before PlaceWeaponInHand is called.
        helper->WeaponPlaceholder = engine::Handle<engine::Transform>(hand->GetTransform());

        pistol.weaponName = "NPCWeapon/Pistol";
        pistol.weaponType = Weapon::WeaponType::Range;
        // The reference gets both the path and the prefab loaded here, so the weapon's template
        // can be read at once and its root used as the key for the pool.
        pistol.gameplayModelTemplate = engine::AssetRef<engine::Prefab>("NPC/Pistol.prefab.json",
                                                                        assets.LoadPrefab("NPC/Pistol.prefab.json"));
        bat.weaponName = "NPCWeapon/Bat";
        bat.weaponType = Weapon::WeaponType::Melee;
        bat.gameplayModelTemplate =
            engine::AssetRef<engine::Prefab>("NPC/Bat.prefab.json", assets.LoadPrefab("NPC/Bat.prefab.json"));
    }

    template <class T>
    T* Presenter(bool withSource = false)
    {
        engine::SceneObject* object = engine.CreateObject("Presenter");
        T* presenter = object->AddComponent<T>();
        // The animator lives on the presenter's own object, not on the model, and its handle is
        // set before Setup runs, since Setup puts the avatar on it.
        presenter->animator = engine::Handle<engine::Animator>(object->AddComponent<engine::Animator>());
        // Without this flag the Source handle stays empty, which is a case the presenters must
        // cope with. Only tests that pass true may read presenter->Source.
        if (withSource) {
            engine::SceneObject* sourceObject = engine.CreateObject("Source");
            sourceObject->GetTransform()->SetParent(object->GetTransform(), false);
            presenter->Source = engine::Handle<NPCSource>(sourceObject->AddComponent<NPCSource>());
        }
        return presenter;
    }
    NPCWeaponConfig Config(Weapon::IWeapon& weapon) const
    {
        NPCWeaponConfig config;
        // The config keeps only the address of the weapon, so the weapon must outlive it. The
        // pistol and the bat are members of the fixture and therefore do.
        config.Weapon = &weapon;
        // The offset is not zero, so a test can see that it reaches the weapon's local position.
        config.PositionOffset = {0.0f, 0.1f, 0.0f};
        return config;
    }
    // Asks the pool which template an object was taken from. The tests read a null answer as the
    // object being back in the pool.
    bool OutOfPool(engine::SceneObject* object) const { return pool->TemplateOf(object) != nullptr; }
};

// Follows one whole life of a presenter. Setup must move the presenter to the model rather than
// pull the model to the presenter, and DeInit must undo each link that Setup made.
TEST(NPCPresenters, SetUpTakesTheModelUnderThePresenterAndDeInitLetsGoOfIt)
{
    PresenterFixture f;
    auto* presenter = f.Presenter<Mission::NPC::DummyNPCPresenter>(true);
    presenter->Setup(&f.context, f.model, f.avatar, 7);

    EXPECT_EQ(presenter->ID(), 7);
    EXPECT_EQ(f.model->GetTransform()->Parent(), presenter->GetTransform());
    // The presenter was created without a position of its own, so (3, 0, 4) can only come from the
    // model.
    EXPECT_TRUE(presenter->GetTransform()->Position() == engine::Vector3(3.0f, 0.0f, 4.0f));
    EXPECT_EQ(presenter->GetMainCollider(), f.model->GetComponent<engine::Collider>());
    EXPECT_EQ(presenter->GetModelHelper(), f.helper);
    EXPECT_EQ(f.router->CollisionEnterReciever, presenter);
    EXPECT_EQ(presenter->GetAnimator()->Avatar(), f.avatar);
    EXPECT_FALSE(presenter->GetAnimator()->ApplyRootMotion());
    EXPECT_EQ(presenter->Source->GetID(), 7);
    // A plain presenter reports its own position even though it has a source, unlike the ragdoll
    // presenter tested below.
    EXPECT_TRUE(presenter->GetSourcePosition() == presenter->GetTransform()->Position());

    presenter->DeInit();
    // An id of -1 stands for a presenter that holds no NPC.
    EXPECT_EQ(presenter->ID(), -1);
    EXPECT_EQ(presenter->GetMainCollider(), nullptr);
    // The model lives on after the presenter lets go of it. A router still pointing here would
    // send the model's later collisions to a presenter that no longer holds it.
    EXPECT_EQ(f.router->CollisionEnterReciever, nullptr);
    EXPECT_EQ(presenter->GetAnimator()->Avatar(), nullptr);
}

// Places two weapons in a row without emptying the hand between them, so the second call itself
// has to return the first model to the pool.
TEST(NPCPresenters, AFirearmBringsItsMuzzleAndAMeleeWeaponKeepsTheLastOne)
{
    PresenterFixture f;
    auto* presenter = f.Presenter<SmartNPCPresenter>();
    presenter->Setup(&f.context, f.model, f.avatar, 7);

    presenter->PlaceWeaponInHand(f.Config(f.pistol));
    engine::SceneObject* gun = presenter->GetCurrentWeaponInHand();
    ASSERT_NE(gun, nullptr);
    // The parent must be the hand from the helper, and the local position the offset from Config,
    // which shows that the offset counts from the hand and not from the model.
    EXPECT_EQ(gun->GetTransform()->Parent(), f.helper->WeaponPlaceholder.Get());
    EXPECT_TRUE(gun->GetTransform()->LocalPosition() == engine::Vector3(0.0f, 0.1f, 0.0f));
    // The muzzle is found among inactive children too.
    engine::Transform* muzzle = presenter->GetWeaponMuzzle();
    ASSERT_NE(muzzle, nullptr);
    EXPECT_EQ(muzzle->GetSceneObject()->Name(), "Muzzle");

    presenter->PlaceWeaponInHand(f.Config(f.bat));
    EXPECT_FALSE(f.OutOfPool(gun)) << "the firearm went back to the pool";
    EXPECT_NE(presenter->GetCurrentWeaponInHand(), gun);
    // Compared by pointer: this is still the muzzle inside the pistol's model, although that model
    // has left the hand.
    EXPECT_EQ(presenter->GetWeaponMuzzle(), muzzle) << "a melee weapon keeps the firearm's muzzle";
}

// Guards against a stale weapon pointer across two lives of one presenter. If DeInit returned the
// gun but kept the pointer, a later DeInit or weapon change would pull the model away from whoever
// holds it by then.
TEST(NPCPresenters, AReturnedWeaponModelIsForgottenSoItIsNeverReturnedTwice)
{
    PresenterFixture f;
    auto* presenter = f.Presenter<SmartNPCPresenter>();
    presenter->Setup(&f.context, f.model, f.avatar, 7);
    presenter->PlaceWeaponInHand(f.Config(f.pistol));
    engine::SceneObject* gun = presenter->GetCurrentWeaponInHand();
    presenter->DeInit();
    EXPECT_EQ(presenter->GetCurrentWeaponInHand(), nullptr);
    EXPECT_FALSE(f.OutOfPool(gun));

    // Someone else takes the same pooled model; the presenter's next life must not hand it back.
    engine::SceneObject& other = f.pool->GetFromPool(*f.pistol.GameplayModelTemplate()->Root());
    // The rest of the test means something only if the pool hands out the very model the presenter
    // returned, so the test stops here if it is another one.
    ASSERT_EQ(&other, gun);
    // A second DeInit in a row, now with an empty hand: it must return nothing to the pool.
    presenter->DeInit();
    presenter->Setup(&f.context, f.model, f.avatar, 8);
    // Placing a weapon returns the one held before, so this is the second spot where a remembered
    // gun would be handed back by mistake.
    presenter->PlaceWeaponInHand(f.Config(f.bat));
    EXPECT_TRUE(f.OutOfPool(&other));
}

// Runs the same steps with and without a source, since Setup and DeInit both have to cope with an
// empty handle. Each pass has its own fixture, so nothing carries over.
TEST(NPCPresenters, ARagdollsSourceFollowsTheHipsOnlyWhenThereIsOne)
{
    for (bool withSource : {true, false}) {
        SCOPED_TRACE(withSource ? "with a source" : "without a source");
        PresenterFixture f;
        auto* presenter = f.Presenter<RagdollNPCPresenter>(withSource);
        presenter->Setup(&f.context, f.model, f.avatar, 7);
        if (withSource) {
            EXPECT_EQ(presenter->Source->GetTransform()->Parent(), f.hips);
            EXPECT_EQ(presenter->Source->GetMainObjectTransform(), f.hips);
            // The hips are 1 above the presenter, so this fails if the source position is still
            // taken from the presenter.
            EXPECT_TRUE(presenter->GetSourcePosition() == f.hips->Position());
        } else {
            EXPECT_TRUE(presenter->GetSourcePosition() == presenter->GetTransform()->Position());
        }
        presenter->DeInit();
        if (withSource) {
            // The source must come back under the presenter, because the hips belong to the model.
            // Left there, it would go away with a model the presenter no longer holds.
            EXPECT_EQ(presenter->Source->GetTransform()->Parent(), presenter->GetTransform());
            EXPECT_EQ(presenter->Source->GetMainObjectTransform(), presenter->GetTransform());
        }
    }
}

// Follows a collision along its whole path: the router passes it to the presenter, which looks for
// an id on the other root and sends both ids through the dialer to the receiver that owns 7.
TEST(NPCPresenters, ACollisionIsSentWithTheOtherRootsIdOrMinusOne)
{
    PresenterFixture f;
    auto* presenter = f.Presenter<SmartNPCPresenter>();
    presenter->Setup(&f.context, f.model, f.avatar, 7);
    engine::SceneObject* car = f.engine.CreateObject("Car");
    car->AddComponent<EntityID>()->id = 42;
    // The wall carries no EntityID, so there is no id to find and -1 has to be sent; the collision
    // is not dropped.
    engine::SceneObject* wall = f.engine.CreateObject("Wall");

    engine::Collision withId;
    withId.root = car->GetTransform();
    withId.transform = car->GetTransform();
    // The router is called directly with a collision built by hand, so the test needs no physics
    // step.
    f.router->OnCollisionEnter(withId);
    engine::Collision withoutId;
    withoutId.root = wall->GetTransform();
    withoutId.transform = wall->GetTransform();
    f.router->OnCollisionEnter(withoutId);

    ASSERT_EQ(f.receiver.collisions.size(), 2u);
    // Owner first, then the other: 7 is the presenter's NPC and 42 the id on the car.
    EXPECT_EQ(f.receiver.collisions[0], std::make_pair(7, 42));
    EXPECT_EQ(f.receiver.collisions[1], std::make_pair(7, -1));
}

TEST(NPCPresenters, OnlySolidCollidersOutsideTheNPCBlockASensor)
{
    PresenterFixture f;
    auto* presenter = f.Presenter<SmartNPCPresenter>();
    engine::SceneObject* sensorObject = f.engine.CreateObject("RightSensor");
    sensorObject->GetTransform()->SetParent(presenter->GetTransform(), false);
    auto* sensor = sensorObject->AddComponent<SmartNPCCollisionSensor>();
    sensor->sensorType = CollisionSensorType::Right;
    // The link goes both ways. The sensor needs the presenter to report to, and the presenter
    // needs the sensor in its list so that Setup and DeInit can switch the sensor's object on and
    // off.
    sensor->presenterReciever = engine::Handle<SmartNPCPresenter>(presenter);
    presenter->collisionSensors.push_back(engine::Handle<SmartNPCCollisionSensor>(sensor));
    presenter->Setup(&f.context, f.model, f.avatar, 7);
    EXPECT_TRUE(sensorObject->ActiveSelf());

    auto* own = f.model->GetComponent<engine::Collider>();
    auto* trigger = f.engine.CreateObject("Trigger")->AddComponent<engine::BoxCollider>();
    trigger->SetIsTrigger(true);
    auto* wall = f.engine.CreateObject("Wall")->AddComponent<engine::BoxCollider>();

    sensor->OnTriggerStay(*own);
    sensor->OnTriggerStay(*trigger);
    // Checked before the wall is used, so that a report for the NPC's own collider or for the
    // trigger cannot be taken for the wall's.
    EXPECT_TRUE(f.npcManager.reports.empty());
    sensor->OnTriggerStay(*wall);
    ASSERT_EQ(f.npcManager.reports.size(), 1u);
    EXPECT_EQ(f.npcManager.reports[0].first, presenter);
    EXPECT_EQ(f.npcManager.reports[0].second, CollisionSensorType::Right);

    presenter->DeInit();
    EXPECT_FALSE(sensorObject->ActiveSelf());
}

// The muzzle's local (0.3, 1.4, 0.5) becomes world (3.5, 1.4, 3.7), as forward is +x and right is
// -z. The expected point keeps the height of 1.4, loses the sideways 0.3 so that z is 4.0 again,
// and lies 0.2 in front of the body at x = 3.2.
TEST(NPCPresenters, TheMuzzleProjectionLiesOnTheBodysAxisAtMuzzleHeight)
{
    PresenterFixture f;
    auto* presenter = f.Presenter<SmartNPCPresenter>();
    presenter->Setup(&f.context, f.model, f.avatar, 7);
    engine::SceneObject* muzzle = f.engine.CreateObject("Muzzle");
    muzzle->GetTransform()->SetParent(f.model->GetTransform(), false);
    muzzle->GetTransform()->SetLocalPosition({0.3f, 1.4f, 0.5f});
    presenter->MuzzlePoint = engine::Handle<engine::Transform>(muzzle->GetTransform());

    // The model stands at (3, 0, 4) facing +x.
    const engine::Vector3 projection = presenter->GetMuzzleProjection();
    EXPECT_NEAR(projection.x, 3.2f, 1e-4f);
    EXPECT_NEAR(projection.y, 1.4f, 1e-4f);
    EXPECT_NEAR(projection.z, 4.0f, 1e-4f);
}

// Setup switches the model's collider off and DeInit has to switch it on again, because the model
// goes on to be used without this presenter and would otherwise stay without collisions.
TEST(NPCPresenters, ASeatedNPCHasNoCollidersUntilItIsReleased)
{
    PresenterFixture f;
    auto* presenter = f.Presenter<TransportNPCPresenter>();
    auto* collider = f.model->GetComponent<engine::Collider>();
    presenter->Setup(&f.context, f.model, f.avatar, 7);
    EXPECT_FALSE(collider->Enabled());
    presenter->DeInit();
    EXPECT_TRUE(collider->Enabled());
}

// Equality and hash must leave out the same field. If the hash took in FoundTime while equality
// ignored it, equal targets could land in different buckets of a set.
TEST(NPCRecords, TargetsEqualWhateverTheirFoundTime)
{
    engine::Engine engine;
    engine::Transform* a = engine.CreateObject("A")->GetTransform();
    engine::Transform* b = engine.CreateObject("B")->GetTransform();
    const NPCTarget base(5, a, {0.0f, 1.0f, 0.0f}, FractionType::Gangster, NPCTargetState::Active);
    NPCTarget found = base;
    found.FoundTime = 12.5f;
    // A target that was given no time carries -1.
    EXPECT_EQ(base.FoundTime, -1.0f);
    EXPECT_EQ(base, found);
    EXPECT_EQ(base.Hash(), found.Hash());

    struct Case {
        const char* name;
        NPCTarget other;
    };
    // Each entry differs from the base in exactly one field, so a field missing from the
    // comparison fails under its own name.
    const Case differing[] = {
        {"id", NPCTarget(6, a, {0.0f, 1.0f, 0.0f}, FractionType::Gangster, NPCTargetState::Active)},
        {"transform", NPCTarget(5, b, {0.0f, 1.0f, 0.0f}, FractionType::Gangster, NPCTargetState::Active)},
        {"offset", NPCTarget(5, a, {0.0f, 1.5f, 0.0f}, FractionType::Gangster, NPCTargetState::Active)},
        {"fraction", NPCTarget(5, a, {0.0f, 1.0f, 0.0f}, FractionType::Police, NPCTargetState::Active)},
        {"state", NPCTarget(5, a, {0.0f, 1.0f, 0.0f}, FractionType::Gangster, NPCTargetState::InVehicle)},
    };
    for (const Case& c : differing) {
        EXPECT_NE(base, c.other) << c.name;
    }
    // The two targets differ only in their found time, so the set has to keep one of them. This
    // needs both the equal hash and the equality checked above.
    std::unordered_set<NPCTarget, Mission::NPC::NPCTargetHash> set{base, found};
    EXPECT_EQ(set.size(), 1u);
    EXPECT_TRUE(NPCTarget().IsNone());
}

TEST(NPCRecords, ANewStatusIsAliveWithFullHealth)
{
    Zumbra::Velk::Common::Database::NPCInfo info;
    info.npcName = "NPC/Gangster";
    info.maxHealth = 140.0f;
    const Mission::NPC::NPCStatus status(9, info);
    EXPECT_EQ(status.NPCID, 9);
    // The status points to the info instead of copying it, so the info must outlive the status.
    EXPECT_EQ(status.NPCInfo, &info);
    // The health starts from maxHealth of the info, here 140.
    EXPECT_EQ(status.CurrentHP, 140.0f);
    EXPECT_FALSE(status.IsDead);
}

} // namespace
} // namespace npc_test
