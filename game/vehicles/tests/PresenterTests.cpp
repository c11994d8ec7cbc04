// Vehicle bodies: taking one from the pool, building, painting and rigging its model, and giving it back.

#include "engine/render/components/Renderer.h"
#include "game/framework/common/ZumbraUtils.h"
#include "game/vehicles/physics/Flight.h"
#include "game/vehicles/physics/VehicleParent.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/vehicles/tests/BodyFixture.h"

#include <stdexcept>

namespace {

using namespace vehicle_test;
using engine::Quaternion;
using engine::Vector3;
using DoorState = H::VehicleSit::DoorState;

class VehicleBodies : public BodyFixture {};

/// A scene object's id for the collision test.
class NpcId final : public engine::Component, public Zumbra::Velk::Mission::RuntimeID::IWithID {
    // Registers the component with the engine's type system under a test-only name.
    ENGINE_TYPE_INLINE(NpcId, engine::Component, "VehicleTest.NpcId") {}

public:
    // A fixed value that the collision test expects back as the other side's id.
    int ID() const override { return 77; }
};

// Both kinds of body are taken with the same model prefab, so any difference between them comes
// from the presenter. The shared checks run through the common CarPresenter base, and the collider
// sets, where the two differ, are checked after the loop.
TEST_F(VehicleBodies, SetupParentsPaintsAndRigsThePooledModel)
{
    std::shared_ptr<engine::Prefab> car = Model("TestCar");
    auto& complexTemplate = Template<V::ComplexCarPresenter>("ComplexCar");
    auto& simpleTemplate = Template<V::SimpleCarPresenter>("SimpleCar");
    V::ComplexCarPresenter* complex = Take(complexTemplate, *car, 17);
    V::SimpleCarPresenter* simple = Take(simpleTemplate, *car, 18);

    for (V::CarPresenter* body : {static_cast<V::CarPresenter*>(complex), static_cast<V::CarPresenter*>(simple)}) {
        SCOPED_TRACE(body->GetSceneObject()->Name());
        H::CarModelHelper* model = body->CarVehicleModelInstance.Get();
        // Stops before the many dereferences below if no model was attached.
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetTransform()->Parent(), body->GetSceneObject()->GetTransform());
        EXPECT_EQ(model->GetTransform()->LocalPosition(), Vector3::Zero());
        // Painted with the palette's two channels.
        engine::MaterialPropertyBlock block;
        model->ColorizedParts[0]->GetPropertyBlock(block);
        EXPECT_EQ(block.GetColor(Zumbra::Shaders::ZumbraShaderHelper::GetRedPropertyID()), palette.ColorRedChannel);
        EXPECT_EQ(block.GetColor(Zumbra::Shaders::ZumbraShaderHelper::GetGreenPropertyID()), palette.ColorGreenChannel);
        // Seats closed, their hit cylinders off, back lights off, the routers report to the body.
        EXPECT_EQ(model->Seats[0].currentState, DoorState::CLOSE);
        EXPECT_FALSE(model->Seats[0].damageCheckSitPosition->GetSceneObject()->ActiveSelf());
        EXPECT_FALSE(model->BackLights.Root->ActiveSelf());
        // The cast matters: the router stores the interface part of the body, whose address can
        // differ from that of the presenter itself.
        EXPECT_EQ(model->CollisionEnterRouters[0]->CollisionEnterReciever, static_cast<UD::ICollisionEnter*>(body));
        EXPECT_EQ(body->GetWayPointSensorTransform(), model->WayPointDetector.Get());
        EXPECT_EQ(body->GetDamageParticlePoint()->GetSceneObject()->Name(), "Smoke");
        EXPECT_EQ(body->Source->GetID(), body->ID());
    }
    EXPECT_EQ(complex->ID(), 17);
    // The driven body runs the complex colliders, the traffic body the simple ones.
    EXPECT_TRUE(complex->CarVehicleModelInstance->ComplexBody.Root->ActiveSelf());
    EXPECT_FALSE(complex->CarVehicleModelInstance->SimpleBody.Root->ActiveSelf());
    EXPECT_TRUE(simple->CarVehicleModelInstance->SimpleBody.Root->ActiveSelf());
    EXPECT_FALSE(simple->CarVehicleModelInstance->ComplexBody.Root->ActiveSelf());
    EXPECT_FLOAT_EQ(complex->GetRigidBody()->Mass(), 1200.0f);
    EXPECT_FLOAT_EQ(complex->GetRigidBody()->MaxDepenetrationVelocity(), 0.2f);
    EXPECT_EQ(complex->GetVehicleBeaconLights(), complex->CarVehicleModelInstance->BeaconLights.Get());
}

TEST_F(VehicleBodies, ABodyGoesBackWithItsModelAndTheNextTakeReusesBoth)
{
    std::shared_ptr<engine::Prefab> car = Model("TestCar");
    auto& bodyTemplate = Template<V::DummyPhysicsCarPresenter>("DummyCar");
    V::DummyPhysicsCarPresenter* first = Take(bodyTemplate, *car, 5);
    // The model and its router are remembered before the return, because the body drops its link
    // to the model there and they could not be reached through it afterwards.
    engine::SceneObject* firstModel = first->VehicleModelInstance->GetSceneObject();
    UD::CollisionEnterRouter* router = first->VehicleModelInstance->CollisionEnterRouters[0].Get();

    ASSERT_TRUE(pool->ReturnToPool(first));
    EXPECT_EQ(first->VehicleModelInstance.Get(), nullptr);
    // The router lives on with the pooled model. If it kept its receiver, it would go on reporting
    // to a body that no longer owns it.
    EXPECT_EQ(router->CollisionEnterReciever, nullptr);
    EXPECT_NE(firstModel->GetTransform()->Parent(), first->GetSceneObject()->GetTransform());
    // Seats, muzzles and beacon lights belong to the model, so the body must answer with empty
    // lists and null rather than keep pointers into a model that another body may take.
    EXPECT_EQ(first->GetSeats().size(), 0u);
    EXPECT_EQ(first->GetMainGunsFireTransforms().size(), 0u);
    EXPECT_EQ(first->GetVehicleBeaconLights(), nullptr);

    V::DummyPhysicsCarPresenter* second = Take(bodyTemplate, *car, 6);
    // The same body and the same model come back, and only the id is new, so anything the return
    // fails to clear would show up in the next vehicle.
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->VehicleModelInstance->GetSceneObject(), firstModel);
    EXPECT_EQ(second->ID(), 6);
}

TEST_F(VehicleBodies, APresenterStillHoldingAModelIsRefusedByThePool)
{
    std::shared_ptr<engine::Prefab> car = Model("TestCar");
    auto& bodyTemplate = Template<V::ComplexCarPresenter>("ComplexCar");
    V::ComplexCarPresenter* body = Take(bodyTemplate, *car, 5);
    try {
        // Take has already attached a model, so a second Init without a return in between meets a
        // presenter that is not clear. This is reported as a logic_error, while a model of the
        // wrong kind gives a runtime_error.
        body->Init();
        FAIL() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Presenter not clear after get from pool");
    }
}

TEST_F(VehicleBodies, KindPresentersRefuseModelsOfAnotherKind)
{
    std::shared_ptr<engine::Prefab> car = Model("TestCar");
    std::shared_ptr<engine::Prefab> wreck = Model("TestWreck");
    struct Case {
        const char* name;
        // Held as a function so that the throwing call runs inside the try block of the loop and
        // not while the table is built.
        std::function<void()> take;
        const char* message;
    };
    auto& tank = Template<V::DummyPhysicsTankPresenter>("Tank");
    auto& heli = Template<V::ComplexHelicopterPresenter>("Heli");
    auto& plane = Template<V::ComplexAircraftPresenter>("Plane");
    auto& carBody = Template<V::ComplexCarPresenter>("Car");
    auto& wreckBody = Template<V::DestroyedVehiclePresenter>("Wreck");
    // The first three rows are refused by a kind check with one shared message. The last two fail
    // earlier in meaning: the model lacks the helper component that the body needs.
    const Case cases[] = {
        {"tank body, car model", [&] { Take(tank, *car, 1); }, "Presenter not compatible for this VehicleModel"},
        {"helicopter body, car model", [&] { Take(heli, *car, 2); }, "Presenter not compatible for this VehicleModel"},
        {"plane body, car model", [&] { Take(plane, *car, 3); }, "Presenter not compatible for this VehicleModel"},
        {"car body, wreck model", [&] { Take(carBody, *wreck, 4); }, "carries no car model helper"},
        {"wreck body, car model", [&] { Take(wreckBody, *car, 5); }, "carries no wreck model helper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.take();
            // Records the failure and goes on with the next row, where FAIL would leave the test.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            // Searched as a part of the text, since the table holds just a fragment of some
            // messages.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST_F(VehicleBodies, TheDrivenBodyBindsTheWheeledPhysicsAndTheOthersLeaveItUnbound)
{
    // The test model has no hub: give one to a copy of the rig in code.
    std::shared_ptr<engine::Prefab> car = Model("TestCar");
    // Added to the prefab before the first Take, so the models made for both bodies carry a hub,
    // and linked in the helper, through which the body finds it.
    auto* hub = car->Root()->AddComponent<V::Physics::CarVehicleParent>();
    car->Root()->GetComponent<H::CarModelHelper>()->Vehicle = hub;
    auto& complexTemplate = Template<V::ComplexCarPresenter>("ComplexCar");
    auto& dummyTemplate = Template<V::DummyPhysicsCarPresenter>("DummyCar");
    V::ComplexCarPresenter* complex = Take(complexTemplate, *car, 1);
    V::DummyPhysicsCarPresenter* dummy = Take(dummyTemplate, *car, 2);
    ASSERT_NE(complex->GetCarVehicle(), nullptr);
    EXPECT_EQ(complex->GetCarVehicle()->Body(), complex->GetRigidBody());
    ASSERT_NE(dummy->GetCarVehicle(), nullptr);
    // The dummy still exposes its hub, but without a rigid body, so having a hub does not mean
    // that wheeled physics drives the vehicle.
    EXPECT_EQ(dummy->GetCarVehicle()->Body(), nullptr);
    // Fetched before the return, as the body loses its model there. The hub stays with the pooled
    // model and must let go of the body it was bound to.
    V::Physics::CarVehicleParent* driven = complex->GetCarVehicle();
    pool->ReturnToPool(complex);
    EXPECT_EQ(driven->Body(), nullptr);
}

TEST_F(VehicleBodies, MuzzlesSharedByTwoTurretsAppearOnce)
{
    std::shared_ptr<engine::Prefab> car = Model("TestCar");
    V::ComplexCarPresenter* body = Take(Template<V::ComplexCarPresenter>("Car"), *car, 1);
    std::span<engine::Transform* const> muzzles = body->GetMainGunsFireTransforms();
    // The count guards the two index reads below and would be higher if a shared muzzle were
    // listed once per turret.
    ASSERT_EQ(muzzles.size(), 2u);
    EXPECT_EQ(muzzles[0]->GetSceneObject()->Name(), "MuzzleA");
    EXPECT_EQ(muzzles[1]->GetSceneObject()->Name(), "MuzzleB");
    EXPECT_TRUE(body->GetSecondGunsFireTransforms().empty());
}

TEST_F(VehicleBodies, ABeaconStartingAtThreeQuartersLightsAtOnceAndDimsWhenItWraps)
{
    std::shared_ptr<engine::Prefab> car = Model("TestCar");
    V::ComplexCarPresenter* body = Take(Template<V::ComplexCarPresenter>("Car"), *car, 1);
    H::BeaconLights* lights = body->GetVehicleBeaconLights();
    ASSERT_NE(lights, nullptr);
    engine::SceneObject* halo = lights->renderers[0].haloContainer.Get();
    std::vector<bool> lit;
    for (int step = 0; step < 30; ++step) {
        // The lights are advanced directly, without an engine step, so the phase moves by exactly
        // the time passed in.
        lights->ProcessFixedUpdate(0.02f);
        lit.push_back(halo->ActiveSelf());
    }
    EXPECT_TRUE(lit[0]);
    // 0.75 + 0.01 per step passes 1 on the 25th step (0.5 s).
    EXPECT_TRUE(lit[23]);
    EXPECT_FALSE(lit[25]);
    // The gear turns about the world up axis with its phase.
    const float phase = lights->rotors[0].LocalTime;
    EXPECT_LT(Quaternion::Angle(lights->rotors[0].rotationBone->Rotation(), Quaternion::Euler(0, phase * 360.0f, 0)), 0.1f);
}

TEST_F(VehicleBodies, DoorsStepWithThePhysicsOnlyWhileAModelIsAttached)
{
    std::shared_ptr<engine::Prefab> car = Model("TestCar");
    V::ComplexCarPresenter* body = Take(Template<V::ComplexCarPresenter>("Car"), *car, 1);
    // Opening only starts the movement; the progress afterwards comes from the engine steps.
    body->GetSeats()[0].Open(true);
    for (int i = 0; i < 5; ++i) {
        engine.Step(0.02f);
    }
    // Five steps of 0.02 s bring the door to 0.3, or 0.06 a step, so it is still in the opening
    // state and not yet open.
    EXPECT_NEAR(body->GetSeats()[0].GetCurrentAnimationProgress(), 0.3f, 1e-4f);
    EXPECT_EQ(body->GetSeats()[0].GetCurrentDoorState(), DoorState::OPENPROCESS);
}

TEST_F(VehicleBodies, CollisionsReachTheOwnerOfTheBodysIdWithTheOthersIdOrMinusOne)
{
    std::shared_ptr<engine::Prefab> car = Model("TestCar");
    CollisionLog owner;
    // Matches the id the body is taken with below, which is how the collision finds this owner.
    owner.owned = 31;
    dialer.managers.push_back(&owner);
    V::ComplexCarPresenter* body = Take(Template<V::ComplexCarPresenter>("Car"), *car, 31);

    engine::SceneObject* wall = engine::SceneObject::Create("Wall");
    engine::SceneObject* withId = engine::SceneObject::Create("Npc");
    withId->AddComponent<NpcId>();
    // Built by hand with just the root filled in; the other side's id is looked up from there.
    engine::Collision hitWall;
    hitWall.root = wall->GetTransform();
    engine::Collision hitNpc;
    hitNpc.root = withId->GetTransform();
    engine.Step(0.02f);
    body->ReceiveCollisionEnter(hitWall);
    body->ReceiveCollisionEnter(hitNpc);
    ASSERT_EQ(owner.calls.size(), 2u);
    // The first number is the id of the body that was hit, the second that of the other object.
    // The wall has no id component and is reported as -1, not dropped.
    EXPECT_EQ(owner.calls[0], std::make_pair(31, -1));
    EXPECT_EQ(owner.calls[1], std::make_pair(31, 77));
}

TEST_F(VehicleBodies, AHelicopterRecordKeepsItsBladesAndSpoolAcrossBodies)
{
    std::shared_ptr<engine::Prefab> model = Model("TestHeli");
    auto& heliTemplate = Template<V::ComplexHelicopterPresenter>("Heli");
    V::ComplexHelicopterPresenter* first = Take(heliTemplate, *model, 9);
    EXPECT_TRUE(first->GetRigidBody()->UseGravity());
    ASSERT_EQ(first->GetBigBlades().size(), 1u);
    // The blade angle and the engine force are given values far from their defaults, so a record
    // that saved nothing could not pass.
    first->GetBigBlades()[0]->SetLocalRotation(Quaternion::Euler(0, 70, 0));
    first->GetHelicopterVehicle()->EngineForce = 8.5f;

    V::HelicopterStatus record;
    // Saved before the body is returned, while its model and blades are still attached.
    record.SaveData(*first);
    ASSERT_EQ(record.BigBladeAngle.size(), 1u);
    EXPECT_EQ(record.SmallBladeAngle.size(), 2u);
    EXPECT_TRUE(first->HelicopterModelHelperInstance->ComplexBody.Root->ActiveSelf());
    EXPECT_FALSE(first->HelicopterModelHelperInstance->SimpleBody.Root->ActiveSelf());
    EXPECT_FLOAT_EQ(record.EngineForce, 8.5f);
    pool->ReturnToPool(first);

    V::ComplexHelicopterPresenter* second = Take(heliTemplate, *model, 9);
    // The pool may hand back the same objects, which would still hold the old angle and force.
    // Clearing them first means the values checked below must come from the record.
    second->GetBigBlades()[0]->SetLocalRotation(Quaternion::Identity());
    second->GetHelicopterVehicle()->EngineForce = 0.0f;
    // A blade the record has no angle for goes back to no turn.
    record.SmallBladeAngle.resize(1);
    second->GetSmallBlades()[1]->SetLocalRotation(Quaternion::Euler(0, 0, 30));
    record.RestoreData(*second);
    EXPECT_LT(Quaternion::Angle(second->GetSmallBlades()[1]->LocalRotation(), Quaternion::Identity()), 0.1f);
    EXPECT_LT(Quaternion::Angle(second->GetBigBlades()[0]->LocalRotation(), Quaternion::Euler(0, 70, 0)), 0.1f);
    EXPECT_FLOAT_EQ(second->GetHelicopterVehicle()->EngineForce, 8.5f);
}

} // namespace
