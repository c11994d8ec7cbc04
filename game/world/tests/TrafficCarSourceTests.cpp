// The car source's body and crew pools: every body and crew member is made when the scene loads, a car is drawn
// only while one of its kinematic bodies is free, and a body or crew member given back waits below the city until
// the next car takes it.

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderTypes.h"
#include "game/npc/NPCTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/vehicles/VehiclesTypes.h"
#include "game/vehicles/model/VehicleSit.h"
#include "game/vehicles/presenters/VehicleModelHelper.h"
#include "game/world/traffic/TrafficCarSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace engine;
using namespace Zumbra::Velk::Mission::TrafficManager;

namespace {

// Works on the real rigs and crew prefabs from the content folder, so a change to those files can
// fail these tests as surely as a change to the code.
class TrafficCarSourceTest : public ::testing::Test {
protected:
    // Component types are registered before any prefab is loaded, because the rigs, the carrier
    // and the crew model are built out of them. Each test gets a fresh engine and asset database.
    void SetUp() override
    {
        RegisterPhysicsTypes();
        RegisterRenderTypes();
        RegisterAnimationTypes();
        Zumbra::Velk::Mission::Player::RegisterPlayerTypes();
        Zumbra::Velk::Mission::NPC::RegisterNPCTypes();
        Zumbra::Velk::Mission::Vehicle::RegisterVehiclesTypes();
        PhysicsWorld::Install(engine);
        assets = MountContent(engine, std::filesystem::path(VELK_SOURCE_DIR) / "content");
    }

    /// A source of two cars with two kinematic and one physics body each, and a crew pool of that size; the
    /// second car only for the police when asked.
    TrafficCarSource& MakeSource(int crew = 0, bool secondForPolice = false)
    {
        SceneObject* holder = engine.CreateObject("Cars");
        // The holder stays inactive while the fields are filled in. The source makes its pools
        // once it becomes active, so anything that sizes a pool has to be set before the
        // SetActive(true) at the end.
        holder->SetActive(false);
        source = holder->AddComponent<TrafficCarSource>();
        source->crewCount = crew;
        if (crew > 0) {
            // Each pair joins the field to fill with the prefab path that goes into it. With a
            // crew of zero neither prefab is loaded and both fields stay unset.
            for (auto [field, path] : {std::pair{&source->crewCarrier, "Velk/Mission/Vehicles/Presenters/SitNPC.prefab.json"},
                                       std::pair{&source->crewModel, "Generated/NPC/NPCModel.prefab.json"}}) {
                std::string error;
                std::shared_ptr<Prefab> prefab = assets->LoadPrefab(path, &error);
                EXPECT_NE(prefab, nullptr) << error;
                *field = AssetRef<Prefab>(path, prefab);
            }
        }
        // The order fixes the entry numbers used by the tests: Sedan is 0 and MiniCooper is 1.
        for (const char* rig : {"Sedan", "MiniCooper"}) {
            const std::string path = std::string("Velk/Mission/Vehicles/Rigs/") + rig + ".prefab.json";
            std::string error;
            std::shared_ptr<Prefab> prefab = assets->LoadPrefab(path, &error);
            EXPECT_NE(prefab, nullptr) << error;
            TrafficCarEntry entry;
            entry.name = rig;
            entry.model = AssetRef<Prefab>(path, prefab);
            source->cars.push_back(entry);
        }
        // The last entry is the MiniCooper, so the Sedan is open to civilians in either case.
        source->cars.back().policeOnly = secondForPolice;
        source->bodiesPerCar = 2;
        source->physicsBodiesPerCar = 1;
        holder->SetActive(true);
        return *source;
    }

    Engine engine;
    std::shared_ptr<AssetDatabase> assets;
    // The source made last; a second MakeSource call overwrites it while the earlier source lives
    // on in the engine.
    TrafficCarSource* source = nullptr;
};

// Two cars with two kinematic bodies and one physics body each make 2 * (2 + 1) = 6 bodies, and
// that number must not change while cars are only drawn and taken.
TEST_F(TrafficCarSourceTest, BodiesAreMadeAtLoadAndDrawsFallBackToACarWithAFreeBody)
{
    TrafficCarSource& cars = MakeSource();
    EXPECT_EQ(cars.MadeBodies(), 6);
    EXPECT_EQ(cars.FreeBodies(0, TrafficCar::State::Simple), 2);
    EXPECT_EQ(cars.FreeBodies(1, TrafficCar::State::Physics), 1);

    // Four draws take every kinematic body, whichever car each draw lands on first.
    std::set<ITrafficCarBody*> taken;
    // Four is the whole kinematic pool, two cars times two bodies. Once a car has lost both of its
    // bodies the draw has to pick the other one, so no draw may fail before the fifth.
    for (int i = 0; i < 4; ++i) {
        CarSpawnInfo spawn;
        ASSERT_TRUE(cars.GetRandomCarForSpawn(0, spawn)) << "draw " << i;
        ASSERT_NE(spawn.InfoCar, nullptr);
        EXPECT_TRUE(spawn.CrewCount == 1 || spawn.CrewCount == 2);
        ITrafficCarBody* body = cars.TakeBody(*spawn.InfoCar, TrafficCar::State::Simple);
        ASSERT_NE(body, nullptr);
        EXPECT_NE(body->GetFullStopForwardSensor(), nullptr);
        // The two kinds of body are told apart here: a kinematic one has the full-stop sensor and
        // no rigidbody, a physics one the reverse.
        EXPECT_EQ(body->GetRigidBody(), nullptr);
        taken.insert(body);
    }
    EXPECT_EQ(taken.size(), 4u);
    CarSpawnInfo none;
    EXPECT_FALSE(cars.GetRandomCarForSpawn(0, none)) << "no free body: no car";
    EXPECT_EQ(cars.MadeBodies(), 6) << "spawning builds nothing";

    // A body of the second car given back: every draw now lands on that car.
    ITrafficCarBody* back = nullptr;
    // The entry number is not part of the interface, hence the cast to the concrete body. Both
    // MiniCooper bodies match and the loop keeps whichever comes last; either serves.
    for (ITrafficCarBody* body : taken) {
        if (static_cast<TrafficCarBody*>(body)->entry == 1) {
            back = body;
        }
    }
    ASSERT_NE(back, nullptr);
    cars.ReturnBody(back);
    EXPECT_FLOAT_EQ(back->GetTransform()->Position().y, -1000.0f) << "it waits below the city";
    CarSpawnInfo spawn;
    // A draw reserves nothing, only TakeBody does. That is why five draws in a row can succeed
    // with a single free body.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(cars.GetRandomCarForSpawn(0, spawn));
        EXPECT_EQ(spawn.InfoCar->name, "MiniCooper");
    }
    EXPECT_EQ(cars.TakeBody(*spawn.InfoCar, TrafficCar::State::Simple), back) << "the same body again";
}

// The police-only mark limits the random draw but not the lookup by name. No body is taken during
// the 40 draws, so both cars have free bodies throughout and the MiniCooper is passed over because
// of its mark alone.
TEST_F(TrafficCarSourceTest, APoliceOnlyCarIsNeverDrawnForACivilianCrewButThePoliceFindIt)
{
    TrafficCarSource& cars = MakeSource(0, true);
    for (int draw = 0; draw < 40; ++draw) {
        CarSpawnInfo spawn;
        ASSERT_TRUE(cars.GetRandomCarForSpawn(0, spawn)) << "draw " << draw;
        EXPECT_EQ(spawn.InfoCar->name, "Sedan") << "draw " << draw;
    }
    ASSERT_NE(cars.FindFreeCar("MiniCooper"), nullptr) << "what the police ask for";
    // With the other car's bodies all taken, the draw has no car rather than a police car for civilians.
    const TrafficCarInfo* sedan = cars.FindFreeCar("Sedan");
    // Taking both kinematic Sedan bodies leaves the MiniCooper as the only car with free ones. The
    // draw must then report failure, while FindFreeCar still returns the police car.
    ASSERT_NE(sedan, nullptr);
    EXPECT_NE(cars.TakeBody(*sedan, TrafficCar::State::Simple), nullptr);
    EXPECT_NE(cars.TakeBody(*sedan, TrafficCar::State::Simple), nullptr);
    CarSpawnInfo none;
    EXPECT_FALSE(cars.GetRandomCarForSpawn(0, none));
    EXPECT_NE(cars.FindFreeCar("MiniCooper"), nullptr);
}

// Unlike the kinematic pool, the physics pool grows on demand: each car starts with one physics
// body, so the second request for the same car builds a new one.
TEST_F(TrafficCarSourceTest, PhysicsBodiesWaitKinematicAndABumpBeyondThePoolMakesOne)
{
    TrafficCarSource& cars = MakeSource();
    CarSpawnInfo spawn;
    ASSERT_TRUE(cars.GetRandomCarForSpawn(0, spawn));
    ITrafficCarBody* first = cars.TakeBody(*spawn.InfoCar, TrafficCar::State::Physics);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetRigidBody(), nullptr);
    EXPECT_FALSE(first->GetRigidBody()->IsKinematic()) << "taken: it falls and rolls";
    EXPECT_EQ(first->GetFullStopForwardSensor(), nullptr);
    ITrafficCarBody* second = cars.TakeBody(*spawn.InfoCar, TrafficCar::State::Physics);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // Six bodies from the load plus the one just built.
    EXPECT_EQ(cars.MadeBodies(), 7);
    cars.ReturnBody(first);
    EXPECT_TRUE(first->GetRigidBody()->IsKinematic()) << "waiting: it does not fall below the city";
    // The second body is still out, so the returned one is the only free physics body of this car
    // and must be handed out again.
    EXPECT_EQ(cars.TakeBody(*spawn.InfoCar, TrafficCar::State::Physics), first);
}

TEST_F(TrafficCarSourceTest, EveryBodyCarriesAGetInZoneRoundItsRigThatNamesTheCarItStandsFor)
{
    // The player's trigger finds the car to get into through the zone's identity, as on the other owners' bodies.
    TrafficCarSource& cars = MakeSource();
    CarSpawnInfo spawn;
    ASSERT_TRUE(cars.GetRandomCarForSpawn(0, spawn));
    // Both states are asked of the same drawn car, so the kinematic and the physics body are held
    // to the same rules.
    for (TrafficCar::State state : {TrafficCar::State::Simple, TrafficCar::State::Physics}) {
        SCOPED_TRACE(state == TrafficCar::State::Simple ? "kinematic" : "physics");
        ITrafficCarBody* body = cars.TakeBody(*spawn.InfoCar, state);
        ASSERT_NE(body, nullptr);
        auto* zone = static_cast<TrafficCarBody*>(body)->source.Get();
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->GetSourceOwnerType(), Zumbra::Velk::Mission::Common::SourceOwnerType::Vehicle);
        auto* trigger = zone->GetSceneObject()->GetComponent<engine::BoxCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->IsTrigger());
        // Wider than the rig's boxes on every side but below, so a player at a door stands in it.
        std::vector<engine::BoxCollider*> boxes;
        body->GetTransform()->GetSceneObject()->GetComponentsInChildren(boxes, true);
        // The zone's limits are in the trigger's own frame, while the boxes below are brought into
        // the body's frame. Comparing them relies on the trigger's object sharing the body's
        // origin and axes.
        const engine::Vector3 zoneLow = trigger->Center() - trigger->Size() * 0.5f;
        const engine::Vector3 zoneHigh = trigger->Center() + trigger->Size() * 0.5f;
        for (const engine::BoxCollider* box : boxes) {
            // The trigger is itself a box below the body, so the search returns it too, and it
            // could never be wider than itself.
            if (box == trigger) {
                continue;
            }
            // Goes from the box's frame through world space into the body's frame. A box centred
            // at x = 0 and 2 wide then needs a zone reaching beyond -1 and +1. Sizes are used as
            // they are, without turning them, so the boxes are taken to be aligned with the body.
            const engine::Vector3 at = body->GetTransform()->InverseTransformPoint(box->GetTransform()->TransformPoint(box->Center()));
            EXPECT_LT(zoneLow.x, at.x - box->Size().x * 0.5f);
            EXPECT_GT(zoneHigh.x, at.x + box->Size().x * 0.5f);
            EXPECT_LT(zoneLow.z, at.z - box->Size().z * 0.5f);
            EXPECT_GT(zoneHigh.z, at.z + box->Size().z * 0.5f);
            EXPECT_GT(zoneHigh.y, at.y + box->Size().y * 0.5f);
        }

        // The number is arbitrary; what counts is that the ID given to the body reaches the zone,
        // and that returning the body resets it to -1. The zone can still be read after the return
        // because the pool keeps the body.
        body->SetVehicleID(41);
        EXPECT_EQ(zone->GetID(), 41);
        EXPECT_EQ(zone->GetMainObjectTransform(), body->GetTransform());
        cars.ReturnBody(body);
        EXPECT_EQ(zone->GetID(), -1) << "a body given back names no car";
    }
}

// Follows one crew member from the pool to a car and back. It must arrive with its animator ready
// and its colliders off, and return detached, parked and counted once.
TEST_F(TrafficCarSourceTest, CrewMembersAreMadeAtLoadSitInTheRigsSeatsWithoutCollidersAndWaitBelowTheCity)
{
    TrafficCarSource& cars = MakeSource(3);
    ASSERT_EQ(cars.FreeCrew(), 3);
    ITrafficCrewMember* member = cars.TakeCrew(nullptr);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(cars.FreeCrew(), 2);
    Animator* animator = member->GetAnimator();
    ASSERT_NE(animator, nullptr) << "the carrier plays the in-car animator";
    EXPECT_TRUE(animator->HasState(0, Animator::StringToHash("Seated")));
    EXPECT_TRUE(animator->HasState(0, Animator::StringToHash("DeadInCar")));
    std::vector<Collider*> colliders;
    member->GetTransform()->GetSceneObject()->GetComponentsInChildren(colliders, true);
    // Checked first, because with no colliders at all the loop below would pass without testing
    // anything.
    EXPECT_FALSE(colliders.empty()) << "the model hangs below the carrier";
    for (const Collider* collider : colliders) {
        EXPECT_FALSE(collider->Enabled()) << collider->GetSceneObject()->Name() << ": shots at a crew hit the car";
    }

    CarSpawnInfo spawn;
    ASSERT_TRUE(cars.GetRandomCarForSpawn(0, spawn));
    ITrafficCarBody* sedan = nullptr;
    ITrafficCarBody* mini = nullptr;
    // Each car has two kinematic bodies, so after at most two of one kind the next must be the
    // other: three takes are enough and four leave room. A repeated car simply overwrites its
    // pointer, and the earlier body stays taken.
    for (int i = 0; i < 4 && (sedan == nullptr || mini == nullptr); ++i) {
        ASSERT_TRUE(cars.GetRandomCarForSpawn(0, spawn));
        ITrafficCarBody* body = cars.TakeBody(*spawn.InfoCar, TrafficCar::State::Simple);
        (spawn.InfoCar->name == "Sedan" ? sedan : mini) = body;
    }
    ASSERT_NE(sedan, nullptr);
    ASSERT_NE(mini, nullptr);
    for (ITrafficCarBody* body : {sedan, mini}) {
        for (int seat = 0; seat < 2; ++seat) {
            ASSERT_NE(body->GetSeat(seat), nullptr) << seat;
            EXPECT_NE(body->GetSeat(seat)->GetSitPosition(), nullptr);
            EXPECT_NE(body->GetSeat(seat)->GetDamageCheckSitPosition(), nullptr);
        }
        // Seats are numbered 0 and 1; asking for one past the end gives null.
        EXPECT_EQ(body->GetSeat(2), nullptr);
    }

    // The member is hung on the car first, so that the return has a parent to remove. Left
    // attached, it would travel with the car while counted as free.
    member->GetTransform()->SetParent(sedan->GetTransform(), false);
    cars.ReturnCrew(member);
    EXPECT_EQ(cars.FreeCrew(), 3);
    EXPECT_EQ(member->GetTransform()->Parent(), nullptr);
    // Ten units lower than the height of -1000 at which returned bodies wait.
    EXPECT_FLOAT_EQ(member->GetTransform()->Position().y, -1010.0f) << "it waits below the city";
    cars.ReturnCrew(member);
    EXPECT_EQ(cars.FreeCrew(), 3) << "given back twice, pooled once";
    // Emptying the pool confirms the count after the double return: three members come out and the
    // fourth request gets null. The crew pool does not grow the way the physics bodies do.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(cars.TakeCrew(nullptr), nullptr);
    }
    EXPECT_EQ(cars.TakeCrew(nullptr), nullptr) << "none free: the crew rides unseen";
}

// Inspects the rig prefabs on their own, without a car source. Seat 0 is the driver and seat 1 the
// passenger, and positions are compared in the car's frame. A failed ASSERT ends the whole test,
// so rigs later in the list then go unchecked.
TEST_F(TrafficCarSourceTest, EveryCarRigSeatsADriverOnTheLeftAndAPassengerOnTheRightInsideItsCabin)
{
    using Zumbra::Velk::Mission::Vehicle::Helpers::CarModelHelper;
    for (const char* rig : {"Sedan", "Police", "MiniCooper", "Dodge", "Hummer", "Jeep", "Van", "Porsche", "Ambulance"}) {
        const std::string path = std::string("Velk/Mission/Vehicles/Rigs/") + rig + ".prefab.json";
        std::string error;
        std::shared_ptr<Prefab> prefab = assets->LoadPrefab(path, &error);
        ASSERT_NE(prefab, nullptr) << error;
        SceneObject* car = prefab->Instantiate();
        ASSERT_NE(car, nullptr) << rig;
        const auto* helper = car->GetComponent<CarModelHelper>();
        ASSERT_NE(helper, nullptr) << rig;
        ASSERT_EQ(helper->Seats.size(), 2u) << rig;
        // The cabin's box in the car's frame: a seated body sits within its width and length, below its roof.
        const BoxCollider* cabin = nullptr;
        // The cabin is picked out by the name of its object, so a rig has to keep a box called
        // Cabin in this list. Empty references in the list are skipped.
        for (const auto& collider : helper->AllColliders) {
            if (collider.Get() != nullptr && collider->GetSceneObject()->Name() == "Cabin") {
                cabin = dynamic_cast<const BoxCollider*>(collider.Get());
            }
        }
        ASSERT_NE(cabin, nullptr) << rig;
        // Taken as the box's centre in the car's frame, which holds when the cabin object hangs
        // directly below the car's root and its collider has no offset.
        const Vector3 centre = cabin->GetTransform()->LocalPosition();
        const Vector3 half = cabin->Size() * 0.5f;
        EXPECT_FALSE(helper->DropRagdollColliders.empty()) << rig << ": a hard blow on the body throws the crew out";
        for (std::size_t seat = 0; seat < 2; ++seat) {
            const auto& place = helper->Seats[seat];
            ASSERT_NE(place.GetSitPosition(), nullptr) << rig << ", seat " << seat;
            ASSERT_NE(place.GetDamageCheckSitPosition(), nullptr) << rig << ", seat " << seat;
            const Vector3 sit = car->GetTransform()->InverseTransformPoint(place.GetSitPosition()->Position());
            const Vector3 hit = car->GetTransform()->InverseTransformPoint(place.GetDamageCheckSitPosition()->Position());
            // One comparison covers both seats: x must be negative for seat 0 and must not be for
            // seat 1. A driver at x = 0 would fail.
            EXPECT_EQ(sit.x < 0.0f, seat == 0) << rig << ": the driver sits on the left, seat " << seat;
            EXPECT_LT(std::abs(sit.x - centre.x), half.x) << rig << ", seat " << seat;
            EXPECT_LT(std::abs(sit.z - centre.z), half.z) << rig << ", seat " << seat;
            // The head is reckoned as 1.1 above the sit position. With a cabin centred at height
            // 1.2 and a half height of 0.5 the roof is at 1.7, so the sit position has to be below
            // 0.6.
            EXPECT_LT(sit.y + 1.1f, centre.y + half.y) << rig << ": a seated body's head stays below the roof, seat " << seat;
            EXPECT_GT(hit.y, sit.y) << rig << ": the hit cylinder starts above the feet, seat " << seat;
        }
        Destroy(car);
    }
}

// Draws from two like sources in step, one with crew kinds and one without. They can agree on car
// and crew count over 40 draws only if choosing a kind leaves the sequence that picks the cars
// untouched.
TEST_F(TrafficCarSourceTest, EachSeatOfACarDrawsItsCrewKindAndTheCarsDrawnStayTheSameWithOrWithoutKinds)
{
    TrafficCarSource& plain = MakeSource();
    TrafficCarSource* withKinds = nullptr;
    {
        // MakeSource replaces the fixture's pointer, so the first source is remembered and put
        // back after the second is built.
        TrafficCarSource* first = source;
        withKinds = &MakeSource();
        source = first;
    }
    // Set after the source is active, so the kinds must be read at the draw and not when the pools
    // are made. The crew pool here is empty, which does not stop kinds from being drawn.
    withKinds->crewKinds = {"NPC/SimpleMan1", "NPC/SimpleWoman1"};
    std::set<std::string> seen;
    for (int draw = 0; draw < 40; ++draw) {
        CarSpawnInfo without, with;
        ASSERT_TRUE(plain.GetRandomCarForSpawn(0, without));
        ASSERT_TRUE(withKinds->GetRandomCarForSpawn(0, with));
        EXPECT_EQ(with.InfoCar->name, without.InfoCar->name) << "draw " << draw;
        EXPECT_EQ(with.CrewCount, without.CrewCount) << "draw " << draw;
        // Runs over all the places and not just the occupied ones. With a CrewCount of 1, seat 0
        // must name a kind and the seats after it must be null.
        for (int seat = 0; seat < TrafficCarStatus::MaxCrew; ++seat) {
            const std::string* kind = with.InfosNPC[static_cast<std::size_t>(seat)];
            EXPECT_EQ(without.InfosNPC[static_cast<std::size_t>(seat)], nullptr) << "no kinds: nobody of a kind";
            if (seat >= with.CrewCount) {
                EXPECT_EQ(kind, nullptr) << "draw " << draw << ": an empty seat";
                continue;
            }
            ASSERT_NE(kind, nullptr) << "draw " << draw << ", seat " << seat;
            seen.insert(*kind);
        }
    }
    // Comparing whole sets demands that both kinds turned up and that no other name did. With at
    // least one occupied seat in each of 40 draws, a kind missing by mere chance is very unlikely.
    EXPECT_EQ(seen, (std::set<std::string>{"NPC/SimpleMan1", "NPC/SimpleWoman1"})) << "both kinds ride";
}

} // namespace
