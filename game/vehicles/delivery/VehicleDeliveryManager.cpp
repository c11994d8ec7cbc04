/*
 * Sells vehicles, drops them from the air and hands each one to the manager that will run it.
 * BuyVehicleDelivery checks and charges, then OrderVehicle builds the status, takes the falling
 * body and its box from the pool and stores a container for them. CollisionEnter ends the fall by
 * saving the body into the status and passing that status to its owner. The container list is the
 * shared state: it limits the orders, reserves parking places and drives the map icons until
 * OnPhysicsStep erases an order. PostResolved must have found the managers before an order can
 * succeed, unless they were set by hand.
 */
#include "game/vehicles/delivery/VehicleDeliveryManager.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/container/BaseCorvaneContext.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/data/Databases.h"
#include "game/framework/pool/PoolManager.h"
#include "game/player/IPlayerManager.h"
#include "game/player/models/ModelHelper.h"
#include "game/services/meta/StorageManager.h"
#include "game/vehicles/ISpecialVehicleManager.h"
#include "game/world/IMapManager.h"
#include "game/world/MapTypes.h"
#include "game/vehicles/presenters/VehiclePresenters.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/world/roads/RoadMap.h"
#include "game/world/traffic/TrafficManager.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

// The context is injected here and PostResolved searches it for every manager, so the injection
// has to come first.
ENGINE_REFLECT(Zumbra::Velk::Mission::VehicleDelivery::VehicleDeliveryManager,
               "Zumbra.Velk.Mission.VehicleDelivery.VehicleDeliveryManager")
{
    t.Implements<IVehicleDeliveryManager, UniversalDialing::ICollisionEnterManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(vehiclePresenterPrefab);
    ENGINE_FIELD(boxTemplate);
    ENGINE_FIELD(parkingPoints);
    ENGINE_FIELD(checkSpawnCollisionRadius);
    ENGINE_FIELD(checkSpawnLayer);
    ENGINE_INJECT(context);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::VehicleDelivery::VehicleDeliveryBox,
               "Zumbra.Velk.Mission.VehicleDelivery.VehicleDeliveryBox")
{
    ENGINE_FIELD(boxObject);
    ENGINE_FIELD(parachuteObjects);
    ENGINE_FIELD(animators);
    ENGINE_FIELD(openAnimationTime);
}

namespace Zumbra::Velk::Mission::VehicleDelivery {

using Vehicle::VehicleInfo;
using Vehicle::VehiclePrototype;
using Vehicle::VehicleStatus;

namespace {

// Looks a bean up only for an empty slot, so a manager assigned beforehand is kept. A bean that
// isn't found leaves the slot null, which is why the methods below test their managers before use.
template <class T>
void Fill(T*& slot, Corvane::Core::CorvaneContext* context)
{
    if (slot == nullptr) {
        slot = Corvane::Core::FindOptionalBean<T>(context);
    }
}

// These three prototypes go to the special-vehicle manager; OwnerFor treats every other prototype
// as traffic.
bool IsSpecial(VehiclePrototype prototype)
{
    return prototype == VehiclePrototype::Tank || prototype == VehiclePrototype::Heli ||
           prototype == VehiclePrototype::Aircraft;
}

} // namespace

namespace {

const int BeginHash = engine::Animator::StringToHash("Begin");
const int OpenHash = engine::Animator::StringToHash("Open");

} // namespace

// ---- the box ----

void VehicleDeliveryBox::Init(const engine::Vector3&, const engine::Vector3& boxDimensions)
{
    openTimer = 0.0f;
    afterOpenAction = nullptr;
    for (const engine::Handle<engine::Animator>& animator : animators) {
        if (animator) {
            animator->SetTrigger(BeginHash);
        }
    }
    if (boxObject) {
        boxObject->GetTransform()->SetLocalScale(boxDimensions);
    }
    // Stops at four because dimensionUpCorners has four entries; extra parachutes stay where they
    // are. A box of 2.4 x 1.8 x 4.8 puts the first parachute at (0.96, 0.9, 1.92).
    for (std::size_t i = 0; i < parachuteObjects.size() && i < 4; ++i) {
        if (parachuteObjects[i]) {
            parachuteObjects[i]->GetTransform()->SetLocalPosition(engine::Vector3::Scale(boxDimensions, dimensionUpCorners[i]));
        }
    }
}

// Only starts the animation and the countdown; OnPhysicsStep runs the action later. An empty
// function would leave the box counting as not opening, and a second call replaces the pending
// action and restarts the time.
void VehicleDeliveryBox::Open(std::function<void()> afterOpen)
{
    afterOpenAction = std::move(afterOpen);
    for (const engine::Handle<engine::Animator>& animator : animators) {
        if (animator) {
            animator->SetTrigger(OpenHash);
        }
    }
    openTimer = openAnimationTime;
}

void VehicleDeliveryBox::OnPhysicsStep()
{
    // The stored action doubles as the "opening" flag, so a closed box does no work here.
    if (!afterOpenAction) {
        return;
    }
    // With an opening time of 1 second and a fixed step of 0.02, the action runs after about 50
    // steps.
    openTimer -= engine::Time::FixedDeltaTime();
    if (openTimer <= 0.0f) {
        // The action returns this box to the pool, so it is moved to a local and the member is
        // emptied before the call. The box is then already idle when it is handed back, and the
        // running function doesn't live in a member that a reuse could overwrite. The explicit
        // null is needed because a moved-from std::function has an unspecified state.
        std::function<void()> action = std::move(afterOpenAction);
        afterOpenAction = nullptr;
        action();
    }
}

// ---- the manager ----

VehicleDeliveryManager::VehicleDeliveryManager(const VehicleDeliveryManager& other)
    : engine::Component(other),
      vehiclePresenterPrefab(other.vehiclePresenterPrefab),
      boxTemplate(other.boxTemplate),
      parkingPoints(other.parkingPoints),
      checkSpawnCollisionRadius(other.checkSpawnCollisionRadius),
      checkSpawnLayer(other.checkSpawnLayer)
{
}

VehicleDeliveryManager::~VehicleDeliveryManager() = default;

void VehicleDeliveryManager::PostResolved()
{
    Fill(poolManager, context);
    // Written out because this pointer is to const: Fill would deduce a const interface type and
    // search for that instead.
    if (databaseManager == nullptr) {
        databaseManager = Corvane::Core::FindOptionalBean<Velk::Common::Database::IDatabaseManager>(context);
    }
    Fill(generatorID, context);
    Fill(playerManager, context);
    Fill(storageManager, context);
    Fill(trafficManager, context);
    Fill(vfxManager, context);
    Fill(mapManager, context);
    // The owners are a list, so they need the base context's GetBeans. With another kind of
    // context the list stays empty, OwnerFor finds nobody and purchases end as UnknownVehicle.
    if (vehicleManagers.empty()) {
        if (auto* base = dynamic_cast<::Zumbra::BaseCorvaneContext*>(context)) {
            vehicleManagers = base->GetBeans<Vehicle::IVehicleManager>();
        }
    }
}

// Landed orders count too, until OnPhysicsStep erases them, so landing alone doesn't make room for
// a new order.
bool VehicleDeliveryManager::IsCanOderVehicle() const
{
    return static_cast<int>(vehicleContainers.size()) < MaxOrderedVehiclesCount;
}

const VehicleInfo* VehicleDeliveryManager::FindEntry(const std::string& vehicleName) const
{
    if (databaseManager == nullptr) {
        return nullptr;
    }
    // The cast turns both a missing entry and an entry of another kind into null. An entry without
    // a model is refused as well, since OrderVehicle dereferences the model.
    const auto* info = dynamic_cast<const VehicleInfo*>(databaseManager->FindInfo(vehicleName));
    return info != nullptr && info->model ? info : nullptr;
}

// Picks who takes the vehicle after landing. Special prototypes need an ISpecialVehicleManager;
// the rest prefer the traffic manager. Null means nobody can take it, which refuses a purchase
// before payment and makes CollisionEnter throw.
Vehicle::IVehicleManager* VehicleDeliveryManager::OwnerFor(const VehicleInfo& info) const
{
    const bool special = IsSpecial(info.prototype);
    for (Vehicle::IVehicleManager* manager : vehicleManagers) {
        const bool isSpecial = dynamic_cast<Vehicle::ISpecialVehicleManager*>(manager) != nullptr;
        // The kinds must match, and an ordinary vehicle also needs the manager to be the traffic.
        // For a car, a non-special owner that isn't the traffic is passed over here and considered
        // again in the second loop.
        if (special == isSpecial && (special || dynamic_cast<TrafficManager::ITrafficManager*>(manager) != nullptr)) {
            return manager;
        }
    }
    // Until the traffic owns cars, the first owner that is not the special-vehicle manager takes them.
    if (!special) {
        for (Vehicle::IVehicleManager* manager : vehicleManagers) {
            if (dynamic_cast<Vehicle::ISpecialVehicleManager*>(manager) == nullptr) {
                return manager;
            }
        }
    }
    return nullptr;
}

// A place is free when no held order reserves it and no collider on the checked layers lies within
// the radius. The reservation matters while a vehicle is still 20 m up, where the sphere around
// the ground point can't see it.
bool VehicleDeliveryManager::ParkingFree(const engine::Vector3& point) const
{
    for (const auto& container : vehicleContainers) {
        // The distance is squared, so 1e-4 means points closer than 1 cm count as the same place.
        if (container->HoldsParkingPoint && (container->ParkingPoint - point).SqrMagnitude() < 1e-4f) {
            return false;
        }
    }
    engine::PhysicsWorld* world = engine::PhysicsWorld::For(GetEngine());
    // Without a physics world only the reservations decide.
    if (world == nullptr) {
        return true;
    }
    // The query needs a writable buffer; the member is reused as scratch space so that each
    // candidate doesn't allocate one, and its contents mean nothing between calls.
    auto& buffer = const_cast<std::vector<engine::Collider*>&>(overlapBuffer);
    return world->OverlapSphere(point, checkSpawnCollisionRadius, buffer,
                                engine::QueryFilter{checkSpawnLayer, engine::QueryTriggerInteraction::Ignore}) == 0;
}

// Chooses the nearest free parking place, or else a spot beside the player. It reserves nothing:
// the reservation begins when OrderVehicle stores the container. When parking comes back false,
// parkingPoint has not been written.
bool VehicleDeliveryManager::FindDropPose(const VehicleInfo& info, engine::Vector3& position, engine::Quaternion& rotation,
                                          bool& parking, engine::Vector3& parkingPoint)
{
    Player::IPlayerPresenter* player = playerManager != nullptr ? playerManager->GetCurrentPlayerPresenter() : nullptr;
    engine::Transform* body = player != nullptr ? player->GetTransform() : nullptr;
    const engine::Vector3 p = playerManager != nullptr ? playerManager->GetPlayerPosition() : engine::Vector3::Zero();
    // Candidate parking places: the traffic's, else the authored ones.
    float best = std::numeric_limits<float>::max();
    bool found = false;
    engine::Quaternion bestRotation = engine::Quaternion::Identity();
    // The distance is compared first, so the physics query runs only for a point that would beat
    // the best so far. At equal distance the earlier candidate stays.
    const auto consider = [&](const engine::Vector3& point, const engine::Quaternion& pointRotation) {
        const float distance = (point - p).SqrMagnitude();
        if (distance < best && ParkingFree(point)) {
            best = distance;
            parkingPoint = point;
            bestRotation = pointRotation;
            found = true;
        }
    };
    // The list is a reused member, so it is emptied first; without a traffic manager it then holds
    // no points from an earlier call.
    activeParkingRoadPoints.clear();
    if (trafficManager != nullptr) {
        trafficManager->GetActiveParkingRoadPoints(activeParkingRoadPoints);
    }
    for (const RoadSystem::RoadPoint* point : activeParkingRoadPoints) {
        // Only spawner points that link to another point qualify as parking.
        if (point != nullptr && point->Spawner && !point->LinkedPointIndexes.empty()) {
            consider(point->Point, point->Rotation);
        }
    }
    // The authored places compete with the traffic's on distance alone, so a nearer authored place
    // wins.
    for (const engine::Handle<engine::Transform>& point : parkingPoints) {
        if (const engine::Transform* transform = point.Get()) {
            consider(transform->Position(), transform->Rotation());
        }
    }
    parking = found;
    if (found) {
        position = parkingPoint + engine::Vector3::Up() * DropDeliveryHeight;
        rotation = bestRotation;
    } else {
        // The spot beside the player needs his transform for its directions; without it there is
        // no drop point.
        if (body == nullptr) {
            return false;
        }
        // A second order while one still falls beside the player comes down on his other side.
        bool besideFalling = false;
        // Only orders still falling and without a parking place count, since a landed one or one
        // over a parking place isn't coming down next to the player.
        for (const auto& container : vehicleContainers) {
            besideFalling = besideFalling || (!container->IsLanded && !container->HoldsParkingPoint);
        }
        const engine::Vector3 side = besideFalling ? body->Right() : -body->Right();
        // The side vector is flattened so that a tilted player doesn't change the height. A
        // vehicle 2 m wide lands 1 + 0.8 = 1.8 m from him when he stands upright.
        position = p + engine::Vector3::Up() * DropDeliveryHeight +
                   engine::Vector3(side.x, 0.0f, side.z) * (info.vehicleDimensions.x * 0.5f + PlayerAdditionalOffset);
        engine::Vector3 forward = body->Forward();
        forward.y = 0.0f;
        // A player facing straight up or down has no horizontal forward left, and normalizing it
        // would give no usable direction, so the identity rotation is used.
        rotation = forward.SqrMagnitude() > 1e-8f ? engine::Quaternion::LookRotation(forward.Normalized())
                                                  : engine::Quaternion::Identity();
    }
    // Keeps the drop between 0 and 60: a parking place at height 45 would give 65 and is lowered
    // to 60.
    position.y = std::clamp(position.y, 0.0f, MaxYHeight);
    return true;
}

DeliveryOrderResult VehicleDeliveryManager::BuyVehicleDelivery(const std::string& vehicleName)
{
    // Everything that can refuse the order is checked before any money is taken.
    const VehicleInfo* info = FindEntry(vehicleName);
    // The owner is checked here although it is needed only on landing, because by then the money
    // is gone.
    if (info == nullptr || OwnerFor(*info) == nullptr) {
        return DeliveryOrderResult::UnknownVehicle;
    }
    if (!IsCanOderVehicle()) {
        return DeliveryOrderResult::TooManyOrders;
    }
    engine::Vector3 position;
    engine::Quaternion rotation;
    bool parking = false;
    engine::Vector3 parkingPoint;
    // The pose is used only as a test here; OrderVehicle works it out again for the real drop.
    if (!FindDropPose(*info, position, rotation, parking, parkingPoint)) {
        return DeliveryOrderResult::NoDropPoint;
    }
    const std::string& currency = info->orderCurrencyName;
    const int price = info->orderCurrencyPrice;
    // Holding exactly the price is enough: with 500 owned and a price of 500 the order goes
    // through and leaves 0.
    if (storageManager == nullptr || storageManager->GetItemCount(currency) < price) {
        return DeliveryOrderResult::NotEnoughMoney;
    }
    storageManager->ChangeItemCount(currency, -price);
    // OrderVehicle reports its failures by throwing, so the catch gives back the same amount and
    // turns the exception into a result for the shop.
    try {
        OrderVehicle(vehicleName);
    } catch (const std::exception& fault) {
        storageManager->ChangeItemCount(currency, price);
        engine::Log::Error(std::string("The delivery of ") + vehicleName + " failed and was refunded: " + fault.what());
        return DeliveryOrderResult::Failed;
    }
    return DeliveryOrderResult::Ordered;
}

// Builds the whole order and throws when a needed part is missing. It checks neither the order
// limit nor the owner, so a direct caller has to do what BuyVehicleDelivery does first.
void VehicleDeliveryManager::OrderVehicle(const std::string& vehicleName)
{
    const VehicleInfo* info = FindEntry(vehicleName);
    if (info == nullptr) {
        throw std::invalid_argument("No vehicle entry with a model named '" + vehicleName + "' can be delivered");
    }
    engine::SceneObject* root = vehiclePresenterPrefab ? vehiclePresenterPrefab->Root() : nullptr;
    auto* presenterTemplate = root != nullptr ? root->GetComponent<Vehicle::DeliveryVehiclePresenter>() : nullptr;
    if (presenterTemplate == nullptr || poolManager == nullptr || generatorID == nullptr) {
        throw std::runtime_error("The vehicle delivery has no falling-vehicle template, pool or ids");
    }
    engine::Vector3 position;
    engine::Quaternion rotation;
    bool parking = false;
    engine::Vector3 parkingPoint;
    if (!FindDropPose(*info, position, rotation, parking, parkingPoint)) {
        throw std::runtime_error("No drop point for a delivery of '" + vehicleName + "'");
    }
    std::shared_ptr<VehicleStatus> status = Vehicle::MakeVehicleStatus(info->prototype);
    // The palette is optional: without colours, a database or a matching colour entry the status
    // keeps the one it was made with.
    if (!info->vehicleColors.empty() && databaseManager != nullptr) {
        const std::string& scheme = info->vehicleColors[static_cast<std::size_t>(
            random.Range(0, static_cast<int>(info->vehicleColors.size())))];
        if (auto* colors = dynamic_cast<Velk::Common::VehicleColors::VehicleColorsInfo*>(databaseManager->FindInfo(scheme))) {
            status->CurrentVehiclePalette = colors->Palette();
        }
    }
    status->Info = info;
    status->CurrentHealth = static_cast<float>(info->defaultHealth);
    // The id links everything that follows: collisions, the owner's lookups, the player check and
    // the map icon all find this vehicle by it.
    status->VehicleID = generatorID->GetUniqueID();
    // The drop pose is written into the status before RestoreData, which passes the status on to
    // the presenter.
    status->LastWorldPosition = position;
    status->LastWorldRotation = rotation;

    auto* presenter = poolManager->GetFromPool(*presenterTemplate);
    presenter->Setup(context, *info->model, status->CurrentVehiclePalette, info->mass, status->VehicleID);
    status->RestoreData(*presenter);
    // The presenter is pooled, so its body may still carry motion from its last use; zeroing both
    // velocities makes the fall start from rest.
    if (engine::Rigidbody* body = presenter->GetRigidBody()) {
        body->SetVelocity(engine::Vector3::Zero());
        body->SetAngularVelocity(engine::Vector3::Zero());
    }
    auto container = std::make_unique<DeliveredVehicleContainer>();
    container->Status = std::move(status);
    container->PresenterInstance = presenter;
    container->HoldsParkingPoint = parking;
    container->ParkingPoint = parkingPoint;
    engine::Transform* body = presenter->GetRootSceneObject()->GetTransform();
    const engine::Vector3 up = body->Up();
    if (vfxManager != nullptr) {
        const engine::Vector3 size = info->vehicleDimensions * EffectDimensionsMultipler;
        // The centre is raised by half the effect's height less 0.2, along the vehicle's own up. A
        // vehicle 1.5 high gives an effect 1.95 high, centred 0.775 above the body's origin.
        container->ShieldEffect.Set(ShieldEffect, body, up * (size.y * 0.5f) - up * 0.2f, size);
        vfxManager->PlayEffect(container->ShieldEffect);
    }
    engine::SceneObject* boxRoot = boxTemplate ? boxTemplate->Root() : nullptr;
    // The box is optional. Checking the component on the template is what lets the instance's
    // component be used below without a null test.
    if (boxRoot != nullptr && boxRoot->GetComponent<VehicleDeliveryBox>() != nullptr) {
        const engine::Vector3 size = info->vehicleDimensions * BoxDimensionsMultipler;
        const engine::Vector3 offset = up * (size.y * 0.5f) - up * 0.2f;
        engine::SceneObject& boxObject = poolManager->GetFromPool(*boxRoot, body->Position() + offset, body->Rotation());
        VehicleDeliveryBox* box = boxObject.GetComponent<VehicleDeliveryBox>();
        box->Init(offset, size);
        // Parented to the body so that it falls along with it; CollisionEnter detaches it on
        // landing.
        boxObject.GetTransform()->SetParent(body, true);
        container->BoxInstance = box;
    }
    // Stored last, so an exception above leaves no half-built order holding a slot or a parking
    // place.
    vehicleContainers.push_back(std::move(container));
}

// Answers for falling vehicles only. After landing the new owner holds the id, and claiming it
// here too would give one vehicle two owners.
bool VehicleDeliveryManager::IsContainsID(int id) const
{
    return std::any_of(vehicleContainers.begin(), vehicleContainers.end(),
                       [id](const auto& c) { return !c->IsLanded && c->Status->VehicleID == id; });
}

// Turns the first contact into a landing: the box is detached and opened, the body's state saved,
// the body pooled and the status given to the owner. An unknown id throws, while further contacts
// of a landed vehicle are ignored.
void VehicleDeliveryManager::CollisionEnter(int ownerID, int otherID, const engine::Collision&)
{
    if (ownerID == otherID) {
        return;
    }
    auto found = std::find_if(vehicleContainers.begin(), vehicleContainers.end(),
                              [ownerID](const auto& c) { return c->Status->VehicleID == ownerID; });
    if (found == vehicleContainers.end()) {
        throw std::runtime_error("Not found ordered vehicle with id '" + std::to_string(ownerID) + "'.");
    }
    DeliveredVehicleContainer& container = **found;
    if (container.IsLanded || container.PresenterInstance == nullptr) {
        return;
    }
    Vehicle::IVehicleManager* owner = OwnerFor(*container.Status->Info);
    // Checked before anything is changed, so a throw leaves the order falling and intact.
    if (owner == nullptr) {
        throw std::runtime_error("No owner takes the delivered vehicle '" + container.Status->Info->GetName() + "'");
    }
    if (vfxManager != nullptr) {
        vfxManager->StopEffect(container.ShieldEffect);
    }
    if (VehicleDeliveryBox* box = container.BoxInstance) {
        // Detached before the body goes back to the pool, or the box would go with it and couldn't
        // finish opening.
        box->GetTransform()->SetParent(nullptr, true);
        // The box outlasts this call, and its container may be erased before it has opened. The
        // action therefore captures the box and searches the list for it instead of keeping a
        // reference to the container.
        box->Open([this, box] {
            if (poolManager != nullptr) {
                poolManager->ReturnToPool(box->GetSceneObject());
            }
            for (const auto& held : vehicleContainers) {
                if (held->BoxInstance == box) {
                    held->BoxInstance = nullptr;
                }
            }
        });
    }
    // Has to come before the body is pooled, as the status is all that the owner receives.
    container.Status->SaveData(*container.PresenterInstance);
    if (poolManager != nullptr) {
        poolManager->ReturnToPool(container.PresenterInstance->GetRootSceneObject());
    }
    container.PresenterInstance = nullptr;
    owner->AddVehicleControl(container.Status);
    // Set after the handover, so an exception from the owner doesn't leave the order marked as
    // landed.
    container.IsLanded = true;
    container.ControlledVehicleManager = owner;
}

void VehicleDeliveryManager::OnPhysicsStep()
{
    // Runs backwards so that erasing an element doesn't shift the ones still to be visited.
    for (std::size_t i = vehicleContainers.size(); i-- > 0;) {
        DeliveredVehicleContainer& container = *vehicleContainers[i];
        const int id = container.Status->VehicleID;
        // The order is kept while it falls or while its owner still has the vehicle. The icon is
        // refreshed until the player has used it.
        if (!container.IsLanded || container.ControlledVehicleManager == nullptr ||
            container.ControlledVehicleManager->IsContainsID(id)) {
            if (!container.HaveBeenUsed) {
                Mark(container);
            }
            continue;
        }
        // The owner has let go because the player is driving. The flag stays set, so the icon
        // isn't refreshed again even if the owner takes the vehicle back.
        if (playerManager != nullptr && playerManager->IsCarIDPlayer(id)) {
            container.HaveBeenUsed = true;
            continue;
        }
        // Neither the owner nor the player has the vehicle, so the order ends, which frees its
        // slot and its parking place.
        vehicleContainers.erase(vehicleContainers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Takes the pose from whoever holds the vehicle now: the owner after landing, the presenter during
// the fall. If neither can give one, the icon isn't updated.
void VehicleDeliveryManager::Mark(const DeliveredVehicleContainer& container)
{
    if (mapManager == nullptr) {
        return;
    }
    engine::Vector3 position;
    engine::Quaternion rotation;
    if (container.IsLanded) {
        if (container.ControlledVehicleManager == nullptr ||
            !container.ControlledVehicleManager->GetVehiclePositionAndRotation(container.Status->VehicleID, position,
                                                                               rotation)) {
            return;
        }
    } else if (container.PresenterInstance != nullptr) {
        position = container.PresenterInstance->GetPosition();
        rotation = container.PresenterInstance->GetRotation();
    } else {
        return;
    }
    mapManager->SetMapIcon(container.Status->VehicleID, Velk::Common::Map::MapIconType::DeliveredVehicle, position, rotation);
}

} // namespace Zumbra::Velk::Mission::VehicleDelivery
