/*
 * Builds pools of car bodies and seated crew when the component is created and lends them to the
 * traffic manager, so that spawning a car in play mostly moves ready objects. Entries, their infos
 * and the free lists share one index: entry i owns infos[i] and two neighbouring lists, one for
 * each body state. OnCreate makes and parks everything, then registers itself with the manager,
 * which draws a car, takes a body and crew, and later gives them back. Parked objects stay active
 * far below the city. FindCar needs BindVehicleEntries to have run first.
 */
#include "game/world/traffic/TrafficCarSource.h"

#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidAvatar.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/assets/Mesh.h"
#include "engine/render/components/Renderer.h"
#include "game/framework/data/Databases.h"
#include "game/vehicles/physics/VehicleParent.h"
#include "game/vehicles/presenters/VehicleModelHelper.h"
#include "game/vehicles/records/VehicleInfo.h"
#include "game/world/traffic/TrafficManager.h"

#include <algorithm>

ENGINE_REFLECT(Zumbra::Velk::Mission::TrafficManager::TrafficCarEntry, "Zumbra.Velk.Mission.TrafficManager.TrafficCarEntry")
{
    ENGINE_FIELD(name);
    ENGINE_FIELD(model);
    ENGINE_FIELD(mass);
    ENGINE_FIELD(defaultHealth);
    ENGINE_FIELD(VelocityTrafficMin);
    ENGINE_FIELD(VelocityTrafficMax);
    ENGINE_FIELD(RandomLaneChange);
    ENGINE_FIELD(TrafficEngineSound);
    ENGINE_FIELD(policeOnly);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::TrafficManager::TrafficCarBody, "Zumbra.Velk.Mission.TrafficManager.TrafficCarBody") {}

ENGINE_REFLECT(Zumbra::Velk::Mission::TrafficManager::TrafficCarSource, "Zumbra.Velk.Mission.TrafficManager.TrafficCarSource")
{
    ENGINE_FIELD(cars);
    ENGINE_FIELD(bodyLayer);
    ENGINE_FIELD(bodiesPerCar);
    ENGINE_FIELD(physicsBodiesPerCar);
    ENGINE_FIELD(crewCarrier);
    ENGINE_FIELD(crewModel);
    ENGINE_FIELD(crewAvatar);
    ENGINE_FIELD(crewCount);
    ENGINE_FIELD(crewKinds);
}

namespace Zumbra::Velk::Mission::TrafficManager {

// Copies the settings only, the same ones that are reflected above. The infos, pools and crew stay
// empty, so a copy makes its own in OnCreate instead of sharing bodies with the original. A new
// setting has to be added in both places.
TrafficCarSource::TrafficCarSource(const TrafficCarSource& other)
    : engine::Component(other), cars(other.cars), bodyLayer(other.bodyLayer), bodiesPerCar(other.bodiesPerCar),
      physicsBodiesPerCar(other.physicsBodiesPerCar), crewCarrier(other.crewCarrier), crewModel(other.crewModel),
      crewAvatar(other.crewAvatar), crewCount(other.crewCount), crewKinds(other.crewKinds)
{
}

TrafficCarSource::~TrafficCarSource() = default;

namespace {
// Where free bodies wait: far below the city, a row of them, so they stay out of sight, out of every street
// query and apart from each other. They stay active: switching a body off and on again would rebuild its
// colliders in the physics world and its draws, which is what spawning must not do.
constexpr float kParkDepth = -1000.0f;
// The slot number times this is the x position: slot 3 waits at x = 36.
constexpr float kParkSpacing = 12.0f;
// Free crew members wait in a row of their own beside the bodies'.
constexpr float kCrewParkDepth = -1010.0f;
constexpr float kCrewParkSpacing = 2.0f;
} // namespace

void TrafficCarSource::OnCreate()
{
    infos.clear();
    // One info for each entry, in the same order. Pointers into this vector are handed out, and
    // TakeBody turns them back into an index, so it must not grow or be reordered once traffic
    // runs.
    infos.reserve(cars.size());
    for (const TrafficCarEntry& entry : cars) {
        // Only the fields listed here come from the entry; sensor offsets, acceleration and the
        // rest keep the defaults of TrafficCarInfo.
        TrafficCarInfo info;
        info.name = entry.name;
        info.mass = entry.mass;
        info.defaultHealth = entry.defaultHealth;
        info.VelocityTrafficMin = entry.VelocityTrafficMin;
        info.VelocityTrafficMax = entry.VelocityTrafficMax;
        info.RandomLaneChange = entry.RandomLaneChange;
        info.TrafficEngineSound = entry.TrafficEngineSound;
        infos.push_back(info);
    }
    // Looked up before any body is made, because MakeBody stores it as the owner that collisions
    // are reported to.
    traffic = GetSceneObject()->GetComponent<TrafficManager>();
    freeBodies.assign(cars.size() * 2, {});
    madeByList.assign(cars.size() * 2, 0);
    madeBodies = 0;
    for (int entry = 0; entry < static_cast<int>(cars.size()); ++entry) {
        for (const auto& [state, count] : {std::pair{TrafficCar::State::Simple, bodiesPerCar},
                                          std::pair{TrafficCar::State::Physics, physicsBodiesPerCar}}) {
            // The reference stays valid through the loop since freeBodies has its final size.
            // Reserving now lets bodies come back in play without the list growing.
            auto& list = FreeList(entry, state);
            list.reserve(static_cast<std::size_t>(std::max(0, count)));
            for (int i = 0; i < count; ++i) {
                TrafficCarBody* body = MakeBody(entry, state);
                // The entry has no model or it could not be copied, so further tries for this list
                // are given up and the other entries go on.
                if (body == nullptr) {
                    break;
                }
                // One body is enough, since the others made from the same model use the same
                // meshes.
                if (i == 0 && state == TrafficCar::State::Simple) {
                    UploadMeshes(*body);
                }
                Park(*body);
            }
        }
    }
    // Has to follow the bodies: it seats crew in each of the free ones once.
    MakeCrew();
    if (traffic != nullptr) {
        // Set last, so the manager does not see this source before its pools are filled.
        traffic->carSource = this;
    }
}

void TrafficCarSource::MakeCrew()
{
    crew.clear();
    freeCrew.clear();
    // Traffic also works without crew: the pool stays empty and TakeCrew returns nullptr.
    if (!crewCarrier || !crewModel || crewCount <= 0) {
        return;
    }
    engine::InstantiateSettings settings;
    settings.scene = GetSceneObject()->GetScene();
    const auto avatar = std::make_shared<const engine::HumanoidAvatar>("NPC", crewAvatar);
    std::vector<engine::Collider*> colliders;
    std::vector<engine::SkinnedMeshRenderer*> skins;
    crew.reserve(static_cast<std::size_t>(crewCount));
    freeCrew.reserve(static_cast<std::size_t>(crewCount));
    for (int i = 0; i < crewCount; ++i) {
        engine::SceneObject* carrier = crewCarrier->Instantiate(settings);
        engine::SceneObject* model = carrier != nullptr ? crewModel->Instantiate(settings) : nullptr;
        if (model == nullptr) {
            break;
        }
        model->GetTransform()->SetParent(carrier->GetTransform(), false);
        model->GetComponentsInChildren(colliders, true);
        // A seated model travels inside the car's own colliders, so its colliders are switched off
        // to keep the two from meeting.
        for (engine::Collider* collider : colliders) {
            collider->SetEnabled(false);
        }
        model->SetActive(true);
        // Bound to its bones and skinned once now: the first time a camera sees a seated crew builds nothing.
        model->GetComponentsInChildren(skins, true);
        for (engine::SkinnedMeshRenderer* skin : skins) {
            if (skin->BeginFrameSkinning(-2)) {
                skin->FinishFrameSkinning();
                (void)skin->SkinnedMesh().GpuId();
            }
        }
        // The crew vector owns the members; the free list holds plain pointers to them. Each
        // member is a separate allocation, so its address stays the same when the vector moves its
        // elements.
        auto member = std::make_unique<TrafficCrewMember>();
        member->carrier = carrier;
        member->modelObject = model;
        member->model = crewModel.Get();
        member->parkSlot = i;
        if (auto* animator = carrier->GetComponent<engine::Animator>()) {
            animator->SetAvatar(avatar);
            // A seat no camera sees costs no animation.
            animator->SetCullingMode(engine::AnimatorCullingMode::CullCompletely);
            member->animator = animator;
        }
        carrier->SetActive(true);
        ParkCrew(*member);
        crew.push_back(std::move(member));
    }
    // Seat a crew in every body once, so that seating one in play finds room among the body's children.
    for (auto& list : freeBodies) {
        for (const auto& handle : list) {
            if (TrafficCarBody* body = handle.Get()) {
                // Attaches up to MaxCrew members together and detaches them only in the next loop.
                // With attach and detach in one loop a body would hold one child at a time and
                // never gain room for the second.
                for (std::size_t i = 0; i < crew.size() && i < static_cast<std::size_t>(TrafficCarStatus::MaxCrew); ++i) {
                    crew[i]->GetTransform()->SetParent(body->GetTransform(), false);
                }
                for (std::size_t i = 0; i < crew.size() && i < static_cast<std::size_t>(TrafficCarStatus::MaxCrew); ++i) {
                    crew[i]->GetTransform()->SetParent(nullptr, false);
                    ParkCrew(*crew[i]);
                }
            }
        }
    }
    // Filled only after the seating above, when every member is parked again. Members are taken
    // from the back, so the last one made is the first one used.
    freeCrew.clear();
    for (const auto& member : crew) {
        freeCrew.push_back(member.get());
    }
}

engine::Transform* TrafficCrewMember::GetTransform()
{
    engine::SceneObject* object = carrier.Get();
    return object != nullptr ? object->GetTransform() : nullptr;
}

void TrafficCarSource::ParkCrew(TrafficCrewMember& member)
{
    // Leaves the car's body first; as its child the member would be carried off with the next car
    // that uses the body.
    if (engine::Transform* transform = member.GetTransform()) {
        transform->SetParent(nullptr, false);
        transform->SetPositionAndRotation(
            {static_cast<float>(member.parkSlot) * kCrewParkSpacing, kCrewParkDepth, 0.0f}, engine::Quaternion::Identity());
    }
    static const int seated = engine::Animator::StringToHash("Seated");
    engine::Animator* animator = member.GetAnimator();
    // Tested first because a carrier's animator may have no such state on its base layer; the
    // member is then parked in whatever pose it has.
    if (animator != nullptr && animator->HasState(0, seated)) {
        // Back in the seated pose for the next car.
        animator->Play(seated, 0, 0.0f);
    }
}

ITrafficCrewMember* TrafficCarSource::TakeCrew(const Velk::Common::Database::NPCInfo* kind)
{
    // Every crew wears the crew model: a kind with a model of its own is seated in it too, until the pool
    // holds more than one model.
    (void)kind;
    if (freeCrew.empty()) {
        return nullptr;
    }
    TrafficCrewMember* member = freeCrew.back();
    freeCrew.pop_back();
    return member;
}

void TrafficCarSource::ReturnCrew(ITrafficCrewMember* member)
{
    auto* pooled = dynamic_cast<TrafficCrewMember*>(member);
    // Ignores nullptr, members of another kind and members that are already free. Listed twice,
    // one member could be seated in two cars at once. With duplicates kept out, the list stays
    // within the room reserved for it in MakeCrew.
    if (pooled == nullptr || std::find(freeCrew.begin(), freeCrew.end(), pooled) != freeCrew.end()) {
        return;
    }
    ParkCrew(*pooled);
    freeCrew.push_back(pooled);
}

// Returns nullptr for a model without a helper and for seats outside its list. The pointer refers
// into the helper's own list, so it lasts no longer than the model.
Vehicle::Helpers::VehicleSit* TrafficCarBody::GetSeat(int seat)
{
    Vehicle::Helpers::CarModelHelper* helper = model.Get();
    if (helper == nullptr || seat < 0 || seat >= static_cast<int>(helper->Seats.size())) {
        return nullptr;
    }
    return &helper->Seats[static_cast<std::size_t>(seat)];
}

bool TrafficCarBody::IsDropRagdollCollider(const engine::Collider* collider) const
{
    const Vehicle::Helpers::CarModelHelper* helper = model.Get();
    return helper != nullptr && helper->IsDropRagdollCollider(collider);
}

void TrafficCarSource::UploadMeshes(TrafficCarBody& body)
{
    // The bodies of an entry share its meshes: uploaded now, the first car of a model that comes into view
    // draws without building its buffers.
    std::vector<engine::MeshFilter*> filters;
    body.GetSceneObject()->GetComponentsInChildren(filters, true);
    // The call is made for its effect, not its result: asking for the id is what builds the
    // buffers. Inactive children are included, as they may be shown later.
    for (const engine::MeshFilter* filter : filters) {
        if (const auto& mesh = filter->SharedMesh()) {
            (void)mesh->GpuId();
        }
    }
}

// Entry 3 has its simple bodies in list 6 and its physics bodies in list 7. The index is not
// checked here, so callers pass a valid entry; madeByList uses the same layout.
std::vector<engine::Handle<TrafficCarBody>>& TrafficCarSource::FreeList(int entry, TrafficCar::State state)
{
    return freeBodies[static_cast<std::size_t>(entry) * 2 + (state == TrafficCar::State::Physics ? 1 : 0)];
}

int TrafficCarSource::FreeBodies(int entry, TrafficCar::State state) const
{
    if (entry < 0 || entry >= static_cast<int>(cars.size())) {
        return 0;
    }
    return static_cast<int>(
        freeBodies[static_cast<std::size_t>(entry) * 2 + (state == TrafficCar::State::Physics ? 1 : 0)].size());
}

bool TrafficCarSource::GetRandomCarForSpawn(int sector, CarSpawnInfo& spawnInfo)
{
    (void)sector;
    const int count = static_cast<int>(infos.size());
    // Police-only cars are left out of the draw and of the fallback below. With no other car the
    // call returns before writing to spawnInfo, so callers must go by the result.
    int drawable = 0;
    for (const TrafficCarEntry& entry : cars) {
        drawable += entry.policeOnly ? 0 : 1;
    }
    if (drawable == 0) {
        return false;
    }
    // The n-th car the draw may pick, counted past the police's own.
    int drawn = 0;
    // Take cars A, P (police only) and B, with a draw of 1. At A left drops to 0, P is stepped
    // over because it is police only, and the loop stops at B, index 2. The draw is below the
    // number of drawable cars, so the loop finds one before the end.
    for (int left = random.Range(0, drawable); left > 0 || cars[static_cast<std::size_t>(drawn)].policeOnly; ++drawn) {
        left -= cars[static_cast<std::size_t>(drawn)].policeOnly ? 0 : 1;
    }
    // The upper bound is exclusive, so this gives 1 or 2, which fits MaxCrew.
    spawnInfo.CrewCount = random.Range(1, 3);
    spawnInfo.OnlyParking = false;
    // Clears what an earlier draw may have left in the seats beyond this crew.
    spawnInfo.InfosNPC.fill(nullptr);
    const int kinds = static_cast<int>(crewKinds.size());
    for (int seat = 0; seat < spawnInfo.CrewCount && kinds > 0; ++seat) {
        // Points into crewKinds, so that list must stay unchanged while a spawn info is in use.
        // The kinds come from a generator of their own, so the size of a crew does not shift the
        // sequence of cars drawn.
        spawnInfo.InfosNPC[static_cast<std::size_t>(seat)] =
            &crewKinds[static_cast<std::size_t>(crewRandom.Range(0, kinds))];
    }
    // The drawn car, or the next one that still has a free kinematic body.
    for (int step = 0; step < count; ++step) {
        // Wraps around the list: with three cars and index 2 drawn, the order tried is 2, 0, 1.
        const int entry = (drawn + step) % count;
        if (!cars[static_cast<std::size_t>(entry)].policeOnly && !FreeList(entry, TrafficCar::State::Simple).empty()) {
            spawnInfo.InfoCar = &infos[static_cast<std::size_t>(entry)];
            return true;
        }
    }
    spawnInfo.InfoCar = nullptr;
    return false;
}

// Makes an active body but does not put it in a free list: OnCreate parks it, while TakeBody hands
// it straight out. Returns nullptr when the entry has no model or the copy fails.
TrafficCarBody* TrafficCarSource::MakeBody(int entry, TrafficCar::State state)
{
    const TrafficCarEntry& car = cars[static_cast<std::size_t>(entry)];
    if (!car.model) {
        return nullptr;
    }
    // Bodies are roots of the source's scene (they go with it): shots and blows find the car they stand for on
    // the root of what they hit.
    engine::InstantiateSettings settings;
    settings.scene = GetSceneObject()->GetScene();
    engine::SceneObject* copy = car.model->Instantiate(settings);
    if (copy == nullptr) {
        return nullptr;
    }
    auto* body = copy->AddComponent<TrafficCarBody>();
    // Measures the model's own boxes, so it runs before anything else is hung below the copy.
    AddGetInZone(*copy, *body);
    body->owner = traffic;
    body->entry = entry;
    body->state = state;
    body->vehicle = copy->GetComponent<Vehicle::Physics::CarVehicleParent>();
    body->model = copy->GetComponent<Vehicle::Helpers::CarModelHelper>();
    if (state == TrafficCar::State::Physics) {
        // Only physics bodies get a rigid body. Park and TakeBody tell the two kinds apart by
        // whether GetRigidBody returns one.
        auto* rigid = copy->AddComponent<engine::Rigidbody>();
        rigid->SetMass(car.mass);
        body->body = rigid;
    } else {
        // The order fixes the index of each sensor in the body: forward, left, right,
        // deceleration. They start at the body's origin until TrafficCar::SetupSensors places
        // them.
        static constexpr const char* names[4] = {"FullStopForwardSensor", "FullStopLeftSensor", "FullStopRightSensor",
                                                 "DecelerationForwardSensor"};
        for (int i = 0; i < 4; ++i) {
            engine::SceneObject* sensor = engine::SceneObject::Create(names[i]);
            sensor->GetTransform()->SetParent(copy->GetTransform(), false);
            body->sensors[i] = sensor->GetTransform();
        }
    }
    copy->SetActive(true);
    auto& list = FreeList(entry, state);
    int& made = madeByList[static_cast<std::size_t>(entry) * 2 + (state == TrafficCar::State::Physics ? 1 : 0)];
    ++made;
    ++madeBodies;
    // Slots count over all entries and states and are not reused, so no two bodies share a waiting
    // place. The fifth body made gets slot 4, at x = 48.
    body->parkSlot = madeBodies - 1;
    // Keeps enough room for all bodies of the list to come back at once. If 4 were reserved and a
    // fifth is made in play, the room grows to at least 10, so the next few extra bodies need no
    // further growth.
    if (list.capacity() < static_cast<std::size_t>(made)) {
        list.reserve(static_cast<std::size_t>(made) * 2);
    }
    return body;
}

void TrafficCarSource::AddGetInZone(engine::SceneObject& copy, TrafficCarBody& body) const
{
    // A trigger round the rig's boxes, wider at the sides where the doors open, as on the other owners' bodies:
    // the player standing in it may get in.
    std::vector<engine::BoxCollider*> boxes;
    copy.GetComponentsInChildren(boxes, true);
    const engine::Transform* root = copy.GetTransform();
    // Used only when the model has no box colliders; the first box found replaces these bounds
    // instead of widening them.
    engine::Vector3 low(-0.9f, 0.0f, -2.25f), high(0.9f, 1.4f, 2.25f);
    bool first = true;
    for (const engine::BoxCollider* box : boxes) {
        // A box may sit on a child of its own, so its centre goes to world space and from there
        // into the space of the copy's root, where all boxes can be compared.
        const engine::Vector3 centre = root->InverseTransformPoint(box->GetTransform()->TransformPoint(box->Center()));
        const engine::Vector3 half = box->Size() * 0.5f;
        low = first ? centre - half : engine::Vector3::Min(low, centre - half);
        high = first ? centre + half : engine::Vector3::Max(high, centre + half);
        first = false;
    }
    const engine::Vector3 margin(0.9f, 0.3f, 0.55f);
    low = low - margin;
    high = high + margin;
    engine::SceneObject* zone = engine::SceneObject::Create("GetInZone");
    zone->SetLayer(bodyLayer);
    zone->GetTransform()->SetParent(copy.GetTransform(), false);
    // With the default bounds the zone is 3.6 wide, 2.0 high and 5.6 long, centred 0.7 above the
    // root.
    auto* trigger = zone->AddComponent<engine::BoxCollider>(high - low, (high + low) * 0.5f);
    trigger->SetIsTrigger(true);
    // Kept on the body so that SetVehicleID can tell the zone which car it currently stands for.
    body.source = engine::Handle<Vehicle::Helpers::VehicleSource>(zone->AddComponent<Vehicle::Helpers::VehicleSource>());
}

// Keeps the body and its get-in zone on the same id. Park sets -1 and TakeBody does not set a new
// one, so whoever takes a body has to name its car.
void TrafficCarBody::SetVehicleID(int id)
{
    vehicleID = id;
    if (Vehicle::Helpers::VehicleSource* zone = source.Get()) {
        zone->Init(id, GetTransform());
    }
}

void TrafficCarBody::OnCollisionEnter(const engine::Collision& collision)
{
    // A body waiting in the pool has id -1 and reports nothing, and neither does a source without
    // a traffic manager.
    if (owner == nullptr || vehicleID < 0) {
        return;
    }
    const RuntimeID::IWithID* other = nullptr;
    if (collision.root != nullptr && collision.root->GetSceneObject() != nullptr) {
        // Searched from the root of the object that was hit, since the collider may sit on a
        // child. Things without an id, such as walls, are reported as -1.
        other = collision.root->GetSceneObject()->GetComponentInRoot<RuntimeID::IWithID>();
    }
    owner->CollisionEnter(vehicleID, other != nullptr ? other->ID() : -1, collision);
}

void TrafficCarSource::BindVehicleEntries(const Velk::Common::Database::IDatabaseManager& databases)
{
    for (TrafficCarInfo& info : infos) {
        // Gives nullptr both for an unknown name and for an entry that is not a car. Such an info
        // stays unlinked, and FindCar will not find it.
        info.VehicleInfo = dynamic_cast<const Vehicle::CarInfo*>(databases.FindInfo(info.name));
        if (info.VehicleInfo != nullptr) {
            info.invulnerable = info.VehicleInfo->invulnerable;
        }
    }
}

const TrafficCarInfo* TrafficCarSource::FindFreeCar(std::string_view name) const
{
    for (std::size_t i = 0; i < infos.size(); ++i) {
        // The even lists hold the kinematic bodies, so a car with only physics bodies left does
        // not count as free.
        if (infos[i].name == name && !freeBodies[i * 2].empty()) {
            return &infos[i];
        }
    }
    return nullptr;
}

const TrafficCarInfo* TrafficCarSource::FindCar(const Vehicle::CarInfo* entry) const
{
    // Infos without a database entry hold nullptr too, so without this test a null entry would
    // match the first of them.
    if (entry == nullptr) {
        return nullptr;
    }
    for (const TrafficCarInfo& info : infos) {
        if (info.VehicleInfo == entry) {
            return &info;
        }
    }
    return nullptr;
}

void TrafficCarSource::Park(TrafficCarBody& body)
{
    body.SetVehicleID(-1);
    if (engine::Rigidbody* rigid = body.GetRigidBody()) {
        // Stops the body before it turns kinematic, so it does not set off with the speed of its
        // last car when TakeBody makes it dynamic again. While it is kinematic, gravity cannot
        // pull it away from its slot.
        rigid->SetVelocity({});
        rigid->SetAngularVelocity({});
        rigid->SetIsKinematic(true);
    }
    body.GetTransform()->SetPositionAndRotation({static_cast<float>(body.parkSlot) * kParkSpacing, kParkDepth, 0.0f},
                                                engine::Quaternion::Identity());
    FreeList(body.entry, body.state).emplace_back(&body);
}

ITrafficCarBody* TrafficCarSource::TakeBody(const TrafficCarInfo& info, TrafficCar::State state)
{
    // The index comes from the address, so info has to be the element of infos that this source
    // handed out, not a copy of it.
    const int entry = static_cast<int>(&info - infos.data());
    if (entry < 0 || entry >= static_cast<int>(infos.size())) {
        return nullptr;
    }
    auto& list = FreeList(entry, state);
    TrafficCarBody* body = nullptr;
    // A handle may outlive its body. Such entries are dropped until a living body turns up,
    // starting with the one returned last.
    while (body == nullptr && !list.empty()) {
        body = list.back().Get();
        list.pop_back();
    }
    if (body == nullptr) {
        // An empty pool grows instead of refusing. The new body joins the free list when it is
        // given back.
        body = MakeBody(entry, state);
    }
    if (body != nullptr) {
        if (engine::Rigidbody* rigid = body->GetRigidBody()) {
            // Undoes what Park did, so physics moves the body again.
            rigid->SetIsKinematic(false);
        }
    }
    return body;
}

void TrafficCarSource::ReturnBody(ITrafficCarBody* body)
{
    auto* pooled = dynamic_cast<TrafficCarBody*>(body);
    // A null pointer or a body of another kind is ignored, as there is no list here that it
    // belongs to.
    if (pooled == nullptr || pooled->entry < 0 || pooled->entry >= static_cast<int>(cars.size())) {
        return;
    }
    Park(*pooled);
}

} // namespace Zumbra::Velk::Mission::TrafficManager
