/*
 * Bodies for the vehicles of a mission: each presenter borrows a model from the object pool, hangs
 * it under its own scene object and gives it back when the vehicle goes. The base class does the
 * borrowing, painting and collision routing, then calls virtual hooks through which cars,
 * helicopters, planes and wrecks choose their colliders and say whether guns and drive get a
 * rigidbody. Calls run in the order Init, Setup, any number of physics steps, DeInit; a second
 * Init with the model still attached throws. Kind-specific presenters also keep a typed handle to
 * the same model, valid between their Setup and DeInit.
 */
#include "game/vehicles/presenters/VehiclePresenters.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/physics/Flight.h"
#include "game/vehicles/physics/VehicleParent.h"

#include <stdexcept>

namespace Zumbra::Velk::Mission::Vehicle {

namespace {

constexpr const char* kNotCompatible = "Presenter not compatible for this VehicleModel";

// A dynamic_cast of null gives null, so one check covers both a missing model and a model of the
// wrong kind; either one throws with the caller's message, and a returned pointer is never null.
template <class Helper>
Helper* RequireModel(Helpers::VehicleModelHelper* model, const char* message)
{
    auto* typed = dynamic_cast<Helper*>(model);
    if (typed == nullptr) {
        throw std::runtime_error(message);
    }
    return typed;
}

} // namespace

// ---- the base ----

VehiclePresenter::VehiclePresenter(const VehiclePresenter& other)
    : engine::Component(other), Source(other.Source)
{
}

// A live model handle here means the last use ended without DeInit, which is the step that clears
// it. Failing at once keeps a second model from being hung on the same body.
void VehiclePresenter::Init()
{
    if (VehicleModelInstance) {
        throw std::logic_error("Presenter not clear after get from pool");
    }
}

// Undoes Setup in an order that leaves the model free of references to this presenter before the
// pool can hand it to another vehicle. Without a model it does nothing, so a repeated call is
// harmless.
void VehiclePresenter::DeInit()
{
    Helpers::VehicleModelHelper* model = Model();
    if (model == nullptr) {
        return;
    }
    model->SetupGuns(nullptr);
    // The routers live on the pooled model. One that kept its receiver would go on reporting
    // collisions to this presenter after the model had moved to another vehicle.
    for (const auto& router : model->CollisionEnterRouters) {
        if (UniversalDialing::CollisionEnterRouter* r = router.Get()) {
            r->CollisionEnterReciever = nullptr;
        }
    }
    // The scene object is fetched before the handle is cleared, because the pool takes the object
    // and not the helper.
    engine::SceneObject* modelObject = model->GetSceneObject();
    VehicleModelInstance = nullptr;
    if (poolManager != nullptr) {
        poolManager->ReturnToPool(modelObject);
    }
}

// Fills the body with a fresh model. The mass is ignored at this level, since the base has no
// rigidbody; derived presenters that own one set it themselves. Derived versions call this one
// before they touch the model, because only after it does Model() return anything.
void VehiclePresenter::Setup(Corvane::Core::CorvaneContext* context, engine::Prefab& modelTemplate,
                             const Velk::Common::VehicleColors::VehiclePalette& vehiclePalette, float mass, int newId)
{
    (void)mass;
    id = newId;
    if (Helpers::VehicleSource* source = Source.Get()) {
        source->Init(id, GetSceneObject()->GetTransform());
    }
    // The pool and the dialer are looked up once and kept, so later calls skip the lookup. A null
    // context is accepted as long as an earlier call has already found the pool.
    if (context != nullptr) {
        if (poolManager == nullptr) {
            poolManager = context->GetBean<Velk::Common::Pool::IPoolManager>();
        }
        if (universalDialer == nullptr) {
            universalDialer = context->GetBean<UniversalDialing::IUniversalDialer>();
        }
    }
    engine::SceneObject* templateRoot = modelTemplate.Root();
    // Checked before anything is taken from the pool, so this failure leaves no model to give
    // back. A missing dialer is tolerated: collisions are then simply not reported.
    if (poolManager == nullptr || templateRoot == nullptr) {
        throw std::runtime_error("A vehicle body needs the object pool and a loaded model template");
    }
    engine::SceneObject& model = poolManager->GetFromPool(*templateRoot);
    // The model sits at the zero local pose under the body, so moving the body moves the model
    // exactly with it.
    model.GetTransform()->SetParent(GetSceneObject()->GetTransform(), false);
    model.GetTransform()->SetLocalPositionAndRotation(engine::Vector3::Zero(), engine::Quaternion::Identity());
    auto* helper = model.GetComponent<Helpers::VehicleModelHelper>();
    if (helper == nullptr) {
        // The handle is not set yet, so DeInit would not find this object; it has to go back to
        // the pool here or it would be lost.
        poolManager->ReturnToPool(&model);
        throw std::runtime_error("The vehicle model `" + templateRoot->Name() + "` carries no vehicle model helper");
    }
    // Must be set before the SetupGuns hook below, whose overrides use Model() without a null
    // check.
    VehicleModelInstance = helper;

    helper->Paint(vehiclePalette);
    for (const auto& router : helper->CollisionEnterRouters) {
        if (UniversalDialing::CollisionEnterRouter* r = router.Get()) {
            r->CollisionEnterReciever = this;
        }
    }
    // The filter copies what it keeps; the handles resolve to a few raw pointers on the stack.
    std::array<engine::Collider*, 16> ignored{};
    // Counts only live colliders, so dead handles take no slot: with handles live, dead, live the
    // array holds two entries and count is 2. The array takes at most 16, and the span passed on
    // covers only the filled part.
    std::size_t count = 0;
    for (const auto& collider : helper->IgnoreCollisionEnterColliders) {
        if (count < ignored.size() && collider.Get() != nullptr) {
            ignored[count++] = collider.Get();
        }
    }
    collisionEnterFilter.SetIgnoreColliders(std::span<engine::Collider* const>(ignored.data(), count));

    helper->ResetGuns();
    // Virtual call into the derived class. At this point its typed model handle has not been
    // assigned yet, so an override has to go through Model() and not through that handle.
    SetupGuns();

    // A pooled model may come back with the state of its last vehicle, so each seat starts with
    // its damage collider off and its door closed.
    for (Helpers::VehicleSit& seat : helper->Seats) {
        seat.ToggleDamageCollider(false);
        seat.SetCurrentDoorState(Helpers::VehicleSit::DoorState::CLOSE);
    }
    if (Helpers::BeaconLights* lights = helper->BeaconLights.Get()) {
        lights->Reset();
    }
}

// Called by the routers that Setup pointed at this presenter. It adds the ids of both sides and
// the physics time, and leaves the filter to decide what reaches the dialer.
void VehiclePresenter::ReceiveCollisionEnter(const engine::Collision& collision)
{
    if (universalDialer == nullptr || !VehicleModelInstance) {
        return;
    }
    // The id stays -1 when the other side has no root or its root carries no id component, as
    // scenery might, so -1 means an unidentified partner and not a vehicle.
    int otherID = -1;
    if (collision.root != nullptr) {
        if (auto* withId = collision.root->GetSceneObject()->GetComponent<RuntimeID::IWithID>()) {
            otherID = withId->ID();
        }
    }
    collisionEnterFilter.Send(id, otherID, collision, *universalDialer, engine::Time::FixedTime());
}

void VehiclePresenter::OnPhysicsStep()
{
    Helpers::VehicleModelHelper* model = Model();
    if (model == nullptr) {
        return;
    }
    const float step = engine::Time::FixedDeltaTime();
    for (Helpers::VehicleSit& seat : model->Seats) {
        seat.AnimationProcess(step);
    }
    Helpers::BeaconLights* lights = model->BeaconLights.Get();
    // The lights are stepped by hand here, so a disabled component or an inactive object has to be
    // skipped explicitly; its phase then stands still until it is switched on again.
    if (lights != nullptr && lights->Enabled() && lights->GetSceneObject()->ActiveInHierarchy()) {
        lights->ProcessFixedUpdate(step);
    }
}

// Position and rotation are those of the presenter's own object, so they work with no model
// attached; the model follows as its child.
void VehiclePresenter::SetPosition(const engine::Vector3& position) { GetSceneObject()->GetTransform()->SetPosition(position); }
void VehiclePresenter::SetRotation(const engine::Quaternion& rotation) { GetSceneObject()->GetTransform()->SetRotation(rotation); }
engine::Vector3 VehiclePresenter::GetPosition() const { return GetSceneObject()->GetTransform()->Position(); }
engine::Quaternion VehiclePresenter::GetRotation() const { return GetSceneObject()->GetTransform()->Rotation(); }

// A view straight into the model's seat list, so changes reach the model itself. It must not be
// kept past DeInit, when the model goes back to the pool. Without a model it is empty, and the
// other span getters follow the same rule.
std::span<Helpers::VehicleSit> VehiclePresenter::GetSeats()
{
    Helpers::VehicleModelHelper* model = Model();
    return model != nullptr ? std::span<Helpers::VehicleSit>(model->Seats) : std::span<Helpers::VehicleSit>();
}

engine::Transform* VehiclePresenter::GetDamageParticlePoint() const
{
    const Helpers::VehicleModelHelper* model = Model();
    return model != nullptr ? model->DamageParticlePoint.Get() : nullptr;
}

bool VehiclePresenter::IsDropRagdollCollider(const engine::Collider* collider) const
{
    const Helpers::VehicleModelHelper* model = Model();
    return model != nullptr && model->IsDropRagdollCollider(collider);
}

std::span<const engine::Handle<engine::Collider>> VehiclePresenter::GetAllColliders() const
{
    const Helpers::VehicleModelHelper* model = Model();
    return model != nullptr ? std::span<const engine::Handle<engine::Collider>>(model->AllColliders)
                            : std::span<const engine::Handle<engine::Collider>>();
}

std::span<const engine::Handle<Helpers::Turret>> VehiclePresenter::GetMainGuns() const
{
    const Helpers::VehicleModelHelper* model = Model();
    return model != nullptr ? std::span<const engine::Handle<Helpers::Turret>>(model->MainGuns)
                            : std::span<const engine::Handle<Helpers::Turret>>();
}

std::span<const engine::Handle<Helpers::Turret>> VehiclePresenter::GetSecondGuns() const
{
    const Helpers::VehicleModelHelper* model = Model();
    return model != nullptr ? std::span<const engine::Handle<Helpers::Turret>>(model->SecondGuns)
                            : std::span<const engine::Handle<Helpers::Turret>>();
}

void VehiclePresenter::MainGunsAimProcess(const engine::Vector3& aimPosition, float delta)
{
    if (Helpers::VehicleModelHelper* model = Model()) {
        model->MainGunsAimProcess(aimPosition, delta);
    }
}

void VehiclePresenter::SecondGunsAimProcess(const engine::Vector3& aimPosition, float delta)
{
    if (Helpers::VehicleModelHelper* model = Model()) {
        model->SecondGunsAimProcess(aimPosition, delta);
    }
}

// The span looks into a list the model keeps and reuses, so read it before asking for the same
// group again. It is empty without a model.
std::span<engine::Transform* const> VehiclePresenter::GetMainGunsFireTransforms()
{
    Helpers::VehicleModelHelper* model = Model();
    return model != nullptr ? std::span<engine::Transform* const>(model->GetMainGunsFireTransforms())
                            : std::span<engine::Transform* const>();
}

std::span<engine::Transform* const> VehiclePresenter::GetSecondGunsFireTransforms()
{
    Helpers::VehicleModelHelper* model = Model();
    return model != nullptr ? std::span<engine::Transform* const>(model->GetSecondGunsFireTransforms())
                            : std::span<engine::Transform* const>();
}

Helpers::BeaconLights* VehiclePresenter::GetVehicleBeaconLights() const
{
    const Helpers::VehicleModelHelper* model = Model();
    return model != nullptr ? model->BeaconLights.Get() : nullptr;
}

// ---- cars ----

void CarPresenter::Setup(Corvane::Core::CorvaneContext* context, engine::Prefab& modelTemplate,
                         const Velk::Common::VehicleColors::VehiclePalette& vehiclePalette, float mass, int newId)
{
    VehiclePresenter::Setup(context, modelTemplate, vehiclePalette, mass, newId);
    auto* car = dynamic_cast<Helpers::CarModelHelper*>(Model());
    if (car == nullptr) {
        // Model() can be used here without a check: the base Setup has either attached a model or
        // thrown.
        throw std::runtime_error("The vehicle model `" + Model()->GetSceneObject()->Name() +
                                 "` carries no car model helper");
    }
    CarVehicleModelInstance = car;
    car->BackLights.SetActivePart(false);
    // Both hooks reach the model through CarVehicleModelInstance, so they can run only after it is
    // assigned above.
    SetupModelColliders();
    SetupVehicleParent();
}

void CarPresenter::DeInit()
{
    // The hub belongs to the model and is reached through the typed handle, so it is released
    // before that handle is cleared and the model returned. Otherwise a pooled car would still
    // point at this presenter's rigidbody.
    if (Helpers::CarModelHelper* car = CarVehicleModelInstance.Get()) {
        if (Physics::CarVehicleParent* hub = car->Vehicle.Get()) {
            hub->SetupVehicle(nullptr);
        }
    }
    CarVehicleModelInstance = nullptr;
    VehiclePresenter::DeInit();
}

Physics::CarVehicleParent* CarPresenter::GetCarVehicle() const
{
    const Helpers::CarModelHelper* car = CarVehicleModelInstance.Get();
    return car != nullptr ? car->Vehicle.Get() : nullptr;
}

Helpers::VehiclePart* CarPresenter::GetBackLights()
{
    Helpers::CarModelHelper* car = CarVehicleModelInstance.Get();
    return car != nullptr ? &car->BackLights : nullptr;
}

engine::Transform* CarPresenter::GetWayPointSensorTransform() const
{
    const Helpers::CarModelHelper* car = CarVehicleModelInstance.Get();
    return car != nullptr ? car->WayPointDetector.Get() : nullptr;
}

// Guns and hub both get null in this presenter: the car is shown without being driven by a
// rigidbody.
void SimpleCarPresenter::SetupGuns() { Model()->SetupGuns(nullptr); }

void SimpleCarPresenter::SetupVehicleParent()
{
    if (Physics::CarVehicleParent* hub = GetCarVehicle()) {
        hub->SetupVehicle(nullptr);
    }
}

// Exactly one of the two body parts is left active. Both are set each time because a pooled model
// may last have served a presenter with the opposite choice.
void SimpleCarPresenter::SetupModelColliders()
{
    CarVehicleModelInstance->SimpleBody.SetActivePart(true);
    CarVehicleModelInstance->ComplexBody.SetActivePart(false);
}

void PhysicsCarPresenter::Setup(Corvane::Core::CorvaneContext* context, engine::Prefab& modelTemplate,
                                const Velk::Common::VehicleColors::VehiclePalette& vehiclePalette, float mass, int newId)
{
    // The body belongs to the presenter, not to the model, so it can be given its mass and
    // depenetration limit before a model is attached.
    if (engine::Rigidbody* body = PresenterBody.Get()) {
        body->SetMaxDepenetrationVelocity(maxDepenetrationVelocityForRigidBody);
        body->SetMass(mass);
    }
    CarPresenter::Setup(context, modelTemplate, vehiclePalette, mass, newId);
}

void PhysicsCarPresenter::SetupGuns() { Model()->SetupGuns(PresenterBody.Get()); }

// The hub gets null although this presenter has a rigidbody with mass: the body takes part in
// physics and holds the guns, but the car's drive is not connected to it.
void DummyPhysicsCarPresenter::SetupVehicleParent()
{
    if (Physics::CarVehicleParent* hub = GetCarVehicle()) {
        hub->SetupVehicle(nullptr);
    }
}

void DummyPhysicsCarPresenter::SetupModelColliders()
{
    CarVehicleModelInstance->SimpleBody.SetActivePart(true);
    CarVehicleModelInstance->ComplexBody.SetActivePart(false);
}

void ComplexCarPresenter::Setup(Corvane::Core::CorvaneContext* context, engine::Prefab& modelTemplate,
                                const Velk::Common::VehicleColors::VehiclePalette& vehiclePalette, float mass, int newId)
{
    PhysicsCarPresenter::Setup(context, modelTemplate, vehiclePalette, mass, newId);
    // The sensors start switched off; whoever drives the car turns them on through
    // SetActiveAllSensors.
    SetActiveAllSensors(false);
}

void ComplexCarPresenter::DeInit()
{
    PhysicsCarPresenter::DeInit();
    // The sensors sit on the presenter and do not leave with the model, so they are switched off
    // separately.
    SetActiveAllSensors(false);
}

void ComplexCarPresenter::SetActiveAllSensors(bool active)
{
    // The list holds pointers to the handles, so no handle is copied. Sensors that are not
    // assigned are skipped, and a car with only some of them still works.
    for (const auto* sensor : {&frontSensor, &leftSensor, &leftSideSensor, &rightSensor, &rightSideSensor}) {
        if (Helpers::VehicleSensor* s = sensor->Get()) {
            s->SetActiveSensor(active);
        }
    }
}

void ComplexCarPresenter::SetupVehicleParent()
{
    if (Physics::CarVehicleParent* hub = GetCarVehicle()) {
        // Here the hub receives the real rigidbody, which is what sets this presenter apart from
        // the dummy one. CarPresenter::DeInit takes it away again.
        hub->SetupVehicle(PresenterBody.Get());
    }
}

void ComplexCarPresenter::SetupModelColliders()
{
    CarVehicleModelInstance->SimpleBody.SetActivePart(false);
    CarVehicleModelInstance->ComplexBody.SetActivePart(true);
}

void DummyPhysicsTankPresenter::Setup(Corvane::Core::CorvaneContext* context, engine::Prefab& modelTemplate,
                                      const Velk::Common::VehicleColors::VehiclePalette& vehiclePalette, float mass, int newId)
{
    PhysicsCarPresenter::Setup(context, modelTemplate, vehiclePalette, mass, newId);
    // A tank model is also a car model, so it passes the check in CarPresenter::Setup. A plain car
    // model passes that one too and is turned away only here.
    tankModelHelperInstance = RequireModel<Helpers::TankModelHelper>(Model(), kNotCompatible);
}

void DummyPhysicsTankPresenter::DeInit()
{
    tankModelHelperInstance = nullptr;
    DummyPhysicsCarPresenter::DeInit();
}

// ---- helicopters ----

void HelicopterPresenter::Setup(Corvane::Core::CorvaneContext* context, engine::Prefab& modelTemplate,
                                const Velk::Common::VehicleColors::VehiclePalette& vehiclePalette, float mass, int newId)
{
    if (engine::Rigidbody* body = PresenterBody.Get()) {
        body->SetMass(mass);
        // Set on every Setup, so gravity is on whatever the previous use of this body left behind.
        body->SetUseGravity(true);
    }
    VehiclePresenter::Setup(context, modelTemplate, vehiclePalette, mass, newId);
    HelicopterModelHelperInstance = RequireModel<Helpers::HelicopterModelHelper>(Model(), kNotCompatible);
    SetupModelColliders();
    // Every helicopter presenter, dummy or complex, hands its rigidbody to the flight part; the
    // two differ only in their colliders. Planes leave this choice to the SetupVehicleParent hook.
    if (Physics::HelicopterVehicleParent* flight = HelicopterModelHelperInstance->Vehicle.Get()) {
        flight->SetupVehicle(PresenterBody.Get());
    }
}

void HelicopterPresenter::DeInit()
{
    // The flight part is found through the typed handle, so it has to be released while that
    // handle and the model are still in place.
    if (Physics::HelicopterVehicleParent* flight = GetHelicopterVehicle()) {
        flight->SetupVehicle(nullptr);
    }
    VehiclePresenter::DeInit();
    HelicopterModelHelperInstance = nullptr;
}

Physics::HelicopterVehicleParent* HelicopterPresenter::GetHelicopterVehicle() const
{
    const Helpers::HelicopterModelHelper* model = HelicopterModelHelperInstance.Get();
    return model != nullptr ? model->Vehicle.Get() : nullptr;
}

// The blades belong to the flight part on the model, so the view is empty without a model or
// flight part and must be dropped at DeInit.
std::span<const engine::Handle<engine::Transform>> HelicopterPresenter::GetSmallBlades() const
{
    const Physics::HelicopterVehicleParent* flight = GetHelicopterVehicle();
    return flight != nullptr ? std::span<const engine::Handle<engine::Transform>>(flight->BladesSmall)
                             : std::span<const engine::Handle<engine::Transform>>();
}

std::span<const engine::Handle<engine::Transform>> HelicopterPresenter::GetBigBlades() const
{
    const Physics::HelicopterVehicleParent* flight = GetHelicopterVehicle();
    return flight != nullptr ? std::span<const engine::Handle<engine::Transform>>(flight->BladesBig)
                             : std::span<const engine::Handle<engine::Transform>>();
}

void HelicopterPresenter::SetupGuns() { Model()->SetupGuns(PresenterBody.Get()); }

void ComplexHelicopterPresenter::SetupModelColliders()
{
    HelicopterModelHelperInstance->SimpleBody.SetActivePart(false);
    HelicopterModelHelperInstance->ComplexBody.SetActivePart(true);
}

void DummyPhysicsHelicopterPresenter::SetupModelColliders()
{
    HelicopterModelHelperInstance->SimpleBody.SetActivePart(true);
    HelicopterModelHelperInstance->ComplexBody.SetActivePart(false);
}

// ---- planes ----

void AircraftPresenter::Setup(Corvane::Core::CorvaneContext* context, engine::Prefab& modelTemplate,
                              const Velk::Common::VehicleColors::VehiclePalette& vehiclePalette, float mass, int newId)
{
    if (engine::Rigidbody* body = PresenterBody.Get()) {
        body->SetMass(mass);
        body->SetUseGravity(true);
    }
    VehiclePresenter::Setup(context, modelTemplate, vehiclePalette, mass, newId);
    AircraftModelHelperInstance = RequireModel<Helpers::AircraftModelHelper>(Model(), kNotCompatible);
    // Both hooks use the typed handle assigned just above. The first picks the body part, the
    // second decides whether the flight part gets the rigidbody.
    SetupModelColliders();
    SetupVehicleParent();
}

void AircraftPresenter::DeInit()
{
    // Releasing is done for both kinds of plane. For the dummy, whose flight part was given null
    // from the start, it changes nothing.
    if (Physics::AircraftVehicleParent* flight = GetAircraftVehicle()) {
        flight->SetupVehicle(nullptr);
    }
    VehiclePresenter::DeInit();
    AircraftModelHelperInstance = nullptr;
}

Physics::AircraftVehicleParent* AircraftPresenter::GetAircraftVehicle() const
{
    const Helpers::AircraftModelHelper* model = AircraftModelHelperInstance.Get();
    return model != nullptr ? model->Vehicle.Get() : nullptr;
}

void AircraftPresenter::SetupGuns() { Model()->SetupGuns(PresenterBody.Get()); }

void ComplexAircraftPresenter::SetupVehicleParent()
{
    if (Physics::AircraftVehicleParent* flight = GetAircraftVehicle()) {
        flight->SetupVehicle(PresenterBody.Get());
    }
}

void ComplexAircraftPresenter::SetupModelColliders()
{
    AircraftModelHelperInstance->SimpleBody.SetActivePart(false);
    AircraftModelHelperInstance->ComplexBody.SetActivePart(true);
}

// The dummy plane keeps its rigidbody for mass, gravity and guns, but the flight part gets none.
void DummyPhysicsAircraftPresenter::SetupVehicleParent()
{
    if (Physics::AircraftVehicleParent* flight = GetAircraftVehicle()) {
        flight->SetupVehicle(nullptr);
    }
}

void DummyPhysicsAircraftPresenter::SetupModelColliders()
{
    AircraftModelHelperInstance->SimpleBody.SetActivePart(true);
    AircraftModelHelperInstance->ComplexBody.SetActivePart(false);
}

// ---- wrecks and air drops ----

void DestroyedVehiclePresenter::Setup(Corvane::Core::CorvaneContext* context, engine::Prefab& modelTemplate,
                                      const Velk::Common::VehicleColors::VehiclePalette& vehiclePalette, float mass, int newId)
{
    VehiclePresenter::Setup(context, modelTemplate, vehiclePalette, mass, newId);
    if (engine::Rigidbody* body = PresenterBody.Get()) {
        body->SetMass(mass);
    }
    destroyedVehicleHelper = RequireModel<Helpers::DestroyedVehicleModelHelper>(
        Model(), "The wreck model carries no wreck model helper");
    // The wreck helper does not override this, so the empty base version runs.
    destroyedVehicleHelper->ResetDetachParts();
}

// Runs before Setup, so the list holds just the body's own children and not the model. It is
// cleared first because a pooled presenter can pass through here many times.
void DestroyedVehiclePresenter::Init()
{
    VehiclePresenter::Init();
    ownChildren_.clear();
    for (engine::Transform* child : GetSceneObject()->GetTransform()->Children()) {
        ownChildren_.emplace_back(child);
    }
}

// Frees whatever was attached to the wreck during its life, so that it does not go to the pool
// with it. A child stays if it is the model's root or was there at Init; each other child is moved
// to the top level.
void DestroyedVehiclePresenter::ReleaseForeignChildren()
{
    engine::Transform* root = GetSceneObject()->GetTransform();
    const Helpers::VehicleModelHelper* model = Model();
    const engine::Transform* modelRoot = model != nullptr ? model->GetSceneObject()->GetTransform() : nullptr;
    // Counts down because releasing a child shortens the list. With children own, foreign, model,
    // foreign, index 3 is released, 2 skipped, 1 released and 0 kept; counting up, the child after
    // a released one would be passed over.
    for (int i = root->ChildCount() - 1; i >= 0; --i) {
        engine::Transform* child = root->GetChild(i);
        if (child == modelRoot) {
            continue;
        }
        bool own = false;
        for (const auto& kept : ownChildren_) {
            own = own || kept.Get() == child;
        }
        if (!own) {
            child->SetParent(nullptr, true);
        }
    }
}

void DestroyedVehiclePresenter::DeInit()
{
    destroyedVehicleHelper = nullptr;
    VehiclePresenter::DeInit();
}

// Does nothing before Setup or after DeInit, when the typed handle is empty.
void DestroyedVehiclePresenter::DetachVehicleParts()
{
    if (Helpers::DestroyedVehicleModelHelper* model = destroyedVehicleHelper.Get()) {
        model->DetachParts();
    }
}

void DestroyedVehiclePresenter::SetupGuns() { Model()->SetupGuns(PresenterBody.Get()); }

void DeliveryVehiclePresenter::Setup(Corvane::Core::CorvaneContext* context, engine::Prefab& modelTemplate,
                                     const Velk::Common::VehicleColors::VehiclePalette& vehiclePalette, float mass, int newId)
{
    if (engine::Rigidbody* body = PresenterBody.Get()) {
        body->SetMass(mass);
    }
    VehiclePresenter::Setup(context, modelTemplate, vehiclePalette, mass, newId);
}

} // namespace Zumbra::Velk::Mission::Vehicle

namespace V = Zumbra::Velk::Mission::Vehicle;

// Ties each class to a registered name and lists its registered fields. The names are plain
// strings, so renaming a C++ class does not change them, and some carry a part such as Car or Tank
// that the C++ namespace lacks. Typed model handles are not listed, since Setup fills them at run
// time.
ENGINE_REFLECT(V::VehiclePresenter, "Zumbra.Velk.Mission.Vehicle.VehiclePresenter")
{
    t.Implements<V::IVehiclePresenter, Zumbra::Velk::Common::Pool::IInitable>();
    ENGINE_FIELD(Source);
}
ENGINE_REFLECT(V::CarPresenter, "Zumbra.Velk.Mission.Vehicle.Car.CarPresenter") {}
ENGINE_REFLECT(V::SimpleCarPresenter, "Zumbra.Velk.Mission.Vehicle.Car.SimpleCarPresenter")
{
    ENGINE_FIELD(fullStopForwardSensor);
    ENGINE_FIELD(fullStopLeftSensor);
    ENGINE_FIELD(fullStopRightSensor);
    ENGINE_FIELD(decelerationForwardSensor);
}
ENGINE_REFLECT(V::PhysicsCarPresenter, "Zumbra.Velk.Mission.Vehicle.Car.PhysicsCarPresenter")
{
    // Registered once on this class and used by the car presenters built on it, which list only
    // what they add.
    ENGINE_FIELD(PresenterBody);
    ENGINE_FIELD(maxDepenetrationVelocityForRigidBody);
}
ENGINE_REFLECT(V::DummyPhysicsCarPresenter, "Zumbra.Velk.Mission.Vehicle.Car.DummyPhysicsCarPresenter") {}
ENGINE_REFLECT(V::ComplexCarPresenter, "Zumbra.Velk.Mission.Vehicle.Car.ComplexCarPresenter")
{
    ENGINE_FIELD(frontSensor);
    ENGINE_FIELD(leftSensor);
    ENGINE_FIELD(leftSideSensor);
    ENGINE_FIELD(rightSensor);
    ENGINE_FIELD(rightSideSensor);
}
ENGINE_REFLECT(V::DummyPhysicsTankPresenter, "Zumbra.Velk.Mission.Vehicle.Tank.DummyPhysicsTankPresenter") {}
ENGINE_REFLECT(V::ComplexTankPresenter, "Zumbra.Velk.Mission.Vehicle.Tank.ComplexTankPresenter") {}
ENGINE_REFLECT(V::HelicopterPresenter, "Zumbra.Velk.Mission.Vehicle.Helicopter.HelicopterPresenter")
{
    ENGINE_FIELD(PresenterBody);
}
ENGINE_REFLECT(V::ComplexHelicopterPresenter, "Zumbra.Velk.Mission.Vehicle.Helicopter.ComplexHelicopterPresenter") {}
ENGINE_REFLECT(V::DummyPhysicsHelicopterPresenter,
               "Zumbra.Velk.Mission.Vehicle.Helicopter.DummyPhysicsHelicopterPresenter") {}
ENGINE_REFLECT(V::AircraftPresenter, "Zumbra.Velk.Mission.Vehicle.Aircraft.AircraftPresenter")
{
    ENGINE_FIELD(PresenterBody);
}
ENGINE_REFLECT(V::ComplexAircraftPresenter, "Zumbra.Velk.Mission.Vehicle.Aircraft.ComplexAircraftPresenter") {}
ENGINE_REFLECT(V::DummyPhysicsAircraftPresenter, "Zumbra.Velk.Mission.Vehicle.Aircraft.DummyPhysicsAircraftPresenter") {}
ENGINE_REFLECT(V::DestroyedVehiclePresenter, "Zumbra.Velk.Mission.Vehicle.DestroyedVehiclePresenter")
{
    ENGINE_FIELD(PresenterBody);
}
ENGINE_REFLECT(V::DeliveryVehiclePresenter, "Zumbra.Velk.Mission.Vehicle.DeliveryVehiclePresenter")
{
    ENGINE_FIELD(PresenterBody);
}
