/*
 * Keeps the props of a location filed by sector and by id, and switches them on and off as sectors
 * become active or inactive. Registration runs once per prop list, either straight after services
 * are resolved or when a location scene loads, and fills the maps that later calls read. Hits,
 * kicks, explosions, collisions and drags arrive with an id, are looked up, and become damage,
 * forces or both. Props that turn physical join a list that a slow check walks one at a time,
 * switching off those outside the active sectors. Balloon controllers are owned here, while the
 * prop keeps a plain pointer to its own.
 */
#include "game/npc/props/PDOManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Renderer.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/events/EventController.h"
#include "game/framework/pool/PoolManager.h"
#include "game/npc/IExplosionManager.h"
#include "game/npc/IPickupManager.h"
#include "game/player/IPlayerManager.h"
#include "game/services/meta/GameplayTrackingManager.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/world/ISectorManager.h"

#include <algorithm>
#include <string>

ENGINE_REFLECT(Zumbra::Velk::Mission::PDO::PDOManager, "Zumbra.Velk.Mission.PDO.PDOManager")
{
    t.Implements<IPDOManager, UniversalDialing::IHitReceiverManager, UniversalDialing::IMeleeHitReceiverManager,
                 UniversalDialing::IExplodableManager, UniversalDialing::ICollisionEnterManager,
                 UniversalDialing::IKickableManager, UniversalDialing::IRopeDraggableManager,
                 UniversalDialing::IDynamicObjectHolder, UniversalDialing::IAerostatAttacherManager,
                 Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    // ResolveServices looks up the other services through this context and does nothing at all
    // while it is null.
    ENGINE_INJECT(context);
    ENGINE_FIELD(subRendererTemplate);
}

namespace Zumbra::Velk::Mission::PDO {

namespace {
namespace EC = Velk::Common::EventController;
namespace Sectors = Velk::Common::SectorManager;
using SceneParams = Global::Scenes::SceneEventParametrs;
using SectorEvents = EC::IEventController<Sectors::SectorEvent, Sectors::SectorEventParametrs>;
// Starting capacities, not limits: both lists grow past them, at the price of a reallocation.
constexpr std::size_t DynamicCapacity = 64;
constexpr std::size_t AerostatCapacity = 16;
} // namespace

// The timer calls back into this object through the captured pointer, so each instance has to
// build its own timer.
PDOManager::PDOManager() : slowUpdateProc([this] { SlowUpdate(); }, SlowUpdatePeriod)
{
    dynamicPDOs.reserve(DynamicCapacity);
    aerostatControllers.reserve(AerostatCapacity);
}

// Copies the renderer template and nothing else of the manager's own state. The timer is built
// anew because a copied callback would still point at the other manager, and props, balloons and
// listener flags start out empty, so the copy has to register for itself.
PDOManager::PDOManager(const PDOManager& other)
    : engine::Component(other), subRendererTemplate(other.subRendererTemplate), slowUpdateProc([this] { SlowUpdate(); }, SlowUpdatePeriod)
{
    dynamicPDOs.reserve(DynamicCapacity);
    aerostatControllers.reserve(AerostatCapacity);
}

// Fills in only the pointers that are still null, so a repeated call keeps what was found before
// and retries the rest. A service that is absent stays null, which is why the code below tests
// each one before use.
void PDOManager::ResolveServices()
{
    if (context == nullptr) {
        return;
    }
    using Corvane::Core::FindOptionalBean;
    loadSceneManager = loadSceneManager != nullptr ? loadSceneManager : FindOptionalBean<Global::Scenes::ILoadSceneManager>(context);
    sectorManager = sectorManager != nullptr ? sectorManager : FindOptionalBean<Sectors::ISectorManager>(context);
    runtimeGeneratorID = runtimeGeneratorID != nullptr ? runtimeGeneratorID : FindOptionalBean<RuntimeID::IRuntimeGeneratorID>(context);
    trackingManager = trackingManager != nullptr ? trackingManager
                                                 : FindOptionalBean<Global::TimeTracking::IGameplayTrackingManager>(context);
    playerManager = playerManager != nullptr ? playerManager : FindOptionalBean<Player::IPlayerManager>(context);
    aerostatManager = aerostatManager != nullptr ? aerostatManager : FindOptionalBean<IAerostatManager>(context);
    auto& s = services;
    s.ExplosionManager = s.ExplosionManager != nullptr ? s.ExplosionManager : FindOptionalBean<Explosions::IExplosionManager>(context);
    s.VFXManager = s.VFXManager != nullptr ? s.VFXManager : FindOptionalBean<Global::VFX::IVFXManager>(context);
    s.SoundManager = s.SoundManager != nullptr ? s.SoundManager : FindOptionalBean<Global::Sound::ISoundManager>(context);
    s.PickupManager = s.PickupManager != nullptr ? s.PickupManager : FindOptionalBean<Pickups::IPickupManager>(context);
    s.Dialer = s.Dialer != nullptr ? s.Dialer : FindOptionalBean<UniversalDialing::IUniversalDialer>(context);
    s.PoolManagerInstance = s.PoolManagerInstance != nullptr ? s.PoolManagerInstance
                                                             : FindOptionalBean<Velk::Common::Pool::IPoolManager>(context);
    // Props are handed this struct in RegisterProps, so the receiver has to be set before any prop
    // is set up.
    s.Receiver = this;
}

// The order matters: services first, then the load listener, then registration. If a location is
// already loaded at this point, its load event may have passed, so the props are registered
// directly. Should the event still come, RegisterProps sees the same helper and returns.
void PDOManager::PostResolved()
{
    ResolveServices();
    if (loadSceneManager != nullptr && !listeningToLoads) {
        // Bound to this component: the subscription ends with it.
        loadSceneManager->AddListener<Global::Scenes::LoadSceneEvent>(
            EC::Listener<SceneParams>::Bind(this, &PDOManager::OnSceneLoad), EC::EventContextType::Global);
        listeningToLoads = true;
    }
    if (loadSceneManager != nullptr && loadSceneManager->IsAnyLocationSceneLoaded()) {
        RegisterProps();
    }
}

// Each removal rebuilds the binding used when adding, with the same context type. The flags keep
// it from removing listeners that were not added, and make a second call do nothing.
void PDOManager::OnDestroy()
{
    if (loadSceneManager != nullptr && listeningToLoads) {
        loadSceneManager->RemoveListener<Global::Scenes::LoadSceneEvent>(
            EC::Listener<SceneParams>::Bind(this, &PDOManager::OnSceneLoad), EC::EventContextType::Global);
        listeningToLoads = false;
    }
    // The cast yields null both for a missing sector manager and for one that has no event
    // interface, so one test covers the two cases.
    if (auto* events = dynamic_cast<SectorEvents*>(sectorManager); events != nullptr && listeningToSectors) {
        events->RemoveListener<Sectors::SectorActivateEvent>(
            EC::Listener<Sectors::SectorEventParametrs>::Bind(this, &PDOManager::OnSectorActivate), EC::EventContextType::Scene);
        events->RemoveListener<Sectors::SectorDeactivateEvent>(
            EC::Listener<Sectors::SectorEventParametrs>::Bind(this, &PDOManager::OnSectorDeactivate), EC::EventContextType::Scene);
        listeningToSectors = false;
    }
}

void PDOManager::OnSceneLoad(const SceneParams& parameters)
{
    // Only a location brings props; a shop or menu scene loaded beside it leaves them filed as they are.
    if (parameters.SceneContainer.SceneType == Global::Scenes::SceneType::Location) {
        RegisterProps();
    }
}

// Files the props listed by the scene's helper. Without a helper, or with the one already
// registered, it leaves the present filing untouched, which makes repeated calls harmless to props
// that are already in play. A new helper replaces the old maps completely.
void PDOManager::RegisterProps()
{
    const PDOHelper* helper = GetEngine() != nullptr ? GetEngine()->FindObjectOfType<PDOHelper>(true) : nullptr;
    if (helper == nullptr || helper == registeredHelper) {
        return;
    }
    registeredHelper = helper;
    services.SubRendererTemplate = subRendererTemplate;
    // These containers hold plain pointers to the previous helper's props, so they are emptied
    // before the new ones go in.
    objectsBySectors.clear();
    objectsById.clear();
    dynamicPDOs.clear();
    for (std::size_t i = 0; i < helper->PseudoDynObjects.size(); ++i) {
        PseudoDynamicObject* pdo = helper->PseudoDynObjects[i].Get();
        if (pdo == nullptr) {
            engine::Log::Warning("null object in PDO list: #" + std::to_string(i));
            continue;
        }
        // The sector is taken from the position at registration and is not updated later: a prop
        // that rolls into another sector is still toggled with its first one. Without a sector
        // manager all props share sector 0.
        const int sector = sectorManager != nullptr ? sectorManager->GetSector(pdo->GetTransform()->Position()) : 0;
        objectsBySectors[sector].push_back(pdo);
        // The id is passed in here, so ID() is read for the map only after this call.
        pdo->SetUpPDO(services, runtimeGeneratorID != nullptr ? runtimeGeneratorID->GetUniqueID() : -1);
        objectsById[pdo->ID()] = pdo;
        // Everything starts switched off; the ToggleSectors call at the end then switches on the
        // props in active sectors.
        pdo->TogglePDO(false);
    }
    if (auto* events = dynamic_cast<SectorEvents*>(sectorManager); events != nullptr && !listeningToSectors) {
        events->AddListener<Sectors::SectorActivateEvent>(
            EC::Listener<Sectors::SectorEventParametrs>::Bind(this, &PDOManager::OnSectorActivate), EC::EventContextType::Scene);
        events->AddListener<Sectors::SectorDeactivateEvent>(
            EC::Listener<Sectors::SectorEventParametrs>::Bind(this, &PDOManager::OnSectorDeactivate), EC::EventContextType::Scene);
        listeningToSectors = true;
    }
    sectorList.clear();
    if (sectorManager != nullptr) {
        sectorManager->GetAllActiveSectors(sectorList);
    } else {
        // Matches the sector 0 used for filing above, so without a sector manager all props are
        // switched on and stay under that one key.
        sectorList.push_back(0);
    }
    ToggleSectors(sectorList, true);
}

void PDOManager::OnSectorActivate(const Sectors::SectorEventParametrs& parameters)
{
    if (parameters.ReadOnlySectors != nullptr) {
        ToggleSectors(*parameters.ReadOnlySectors, true);
    }
}

void PDOManager::OnSectorDeactivate(const Sectors::SectorEventParametrs& parameters)
{
    if (parameters.ReadOnlySectors != nullptr) {
        ToggleSectors(*parameters.ReadOnlySectors, false);
    }
}

// Sectors without props have no entry in the map and are skipped; find is used so that the lookup
// does not create empty entries. Toggling may lead back to OnTogglePDO, which changes the dynamic
// list and the balloons but not the sector lists walked here.
void PDOManager::ToggleSectors(const std::vector<int>& sectors, bool status)
{
    for (int sector : sectors) {
        const auto found = objectsBySectors.find(sector);
        if (found == objectsBySectors.end()) {
            continue;
        }
        for (PseudoDynamicObject* pdo : found->second) {
            // A prop that is rolling about is left to the physical-prop check.
            if (!pdo->AlreadyDynamic()) {
                pdo->TogglePDO(status);
            }
        }
    }
}

void PDOManager::OnPhysicsStep() { ProcessFixedUpdate(engine::Time::FixedDeltaTime()); }

// Balloons are stepped before the slow check, because that check can switch a prop off and so
// erase its controller from the list. Doing so inside the loop would invalidate the iteration.
void PDOManager::ProcessFixedUpdate(float dt)
{
    for (const auto& controller : aerostatControllers) {
        controller->ProceedFixedUpdate();
    }
    slowUpdateProc.ProceedOnFixedUpdate(dt);
}

// Tests one physical prop per call, so the cost stays the same however many are rolling about;
// with 30 of them, a given prop's turn comes every 30th call.
void PDOManager::SlowUpdate()
{
    if (dynamicPDOs.empty() || sectorManager == nullptr) {
        return;
    }
    // The remainder is taken with the current size because the list may have shrunk since the last
    // call: with the index at 4 and three props left, (4 + 1) % 3 gives 2, which is still a valid
    // entry.
    lastTestedIndex = (lastTestedIndex + 1) % dynamicPDOs.size();
    PseudoDynamicObject* pdo = dynamicPDOs[lastTestedIndex];
    const engine::Rigidbody* body = pdo->RigidbodyInstance();
    // The body's position is preferred over the transform's, which serves when there is no body.
    const engine::Vector3 at = body != nullptr ? body->Position() : pdo->GetTransform()->Position();
    if (!sectorManager->IsInActiveSector(at)) {
        // This can erase the prop from dynamicPDOs through OnTogglePDO, so nothing after it may
        // rely on the index or the list.
        pdo->TogglePDO(false);
    }
}

// Switching off drops the balloon and the place in the slow check. Switching on needs nothing
// here, since a prop joins the list through OnPDOBecomeDynamic.
void PDOManager::OnTogglePDO(PseudoDynamicObject& pdo, bool status)
{
    if (!status) {
        ReleaseAerostat(pdo);
        dynamicPDOs.erase(std::remove(dynamicPDOs.begin(), dynamicPDOs.end(), &pdo), dynamicPDOs.end());
    }
}

// The search keeps entries unique; a duplicate would give the prop more than one turn in each
// round of SlowUpdate.
void PDOManager::OnPDOBecomeDynamic(PseudoDynamicObject& pdo)
{
    if (std::find(dynamicPDOs.begin(), dynamicPDOs.end(), &pdo) == dynamicPDOs.end()) {
        dynamicPDOs.push_back(&pdo);
    }
}

// Returns null for an id that is not a registered prop. The calls that take an id rely on this and
// ignore foreign ids.
PseudoDynamicObject* PDOManager::Find(int id) const
{
    const auto found = objectsById.find(id);
    return found == objectsById.end() ? nullptr : found->second;
}

bool PDOManager::IsContainsID(int id) const { return Find(id) != nullptr; }

void PDOManager::HitProp(PseudoDynamicObject& pdo, float damage, UniversalDialing::DamageType damageType, int attackerID,
                         const engine::Vector3& position, const engine::Vector3& direction)
{
    // The cast is unchecked: it holds as long as every type other than Simple derives from
    // HittablePseudoDynamicObject. A new type that does not must be excluded here too.
    if (pdo.GetPDOType() != PDOType::Simple) {
        static_cast<HittablePseudoDynamicObject&>(pdo).HitPDO(damage, damageType, attackerID, position, direction);
    }
}

// Damage comes first and the push second, so a prop that turns physical through this very hit is
// pushed as well. Only bullets push; other damage types stop at the damage.
void PDOManager::Hit(int ownerID, int otherID, float damage, UniversalDialing::DamageType damageType,
                     const engine::Vector3& hitPos, const engine::Vector3& hitDir)
{
    PseudoDynamicObject* pdo = Find(ownerID);
    if (pdo == nullptr) {
        return;
    }
    HitProp(*pdo, damage, damageType, otherID, hitPos, hitDir);
    if (damageType == UniversalDialing::DamageType::Bullet && pdo->AlreadyDynamic()) {
        if (engine::Rigidbody* body = pdo->RigidbodyInstance()) {
            body->AddForceAtPosition(hitDir * HitKickForce, hitPos, engine::ForceMode::Impulse);
        }
    }
}

void PDOManager::HitMelee(int ownerID, int otherID, float damage, const engine::Vector3& hitPosition,
                          const engine::Vector3& hitDirection, UniversalDialing::DamageType damageType)
{
    if (PseudoDynamicObject* pdo = Find(ownerID)) {
        HitProp(*pdo, damage, damageType, otherID, hitPosition, hitDirection);
    }
}

// The body is set up before it is asked for, so a resting prop is thrown too. Force goes in before
// damage, and a prop left without a body still takes the damage.
void PDOManager::Explode(int id, int initiatorID, const engine::Vector3& closestPoint,
                         const engine::Vector3& explosionDirection, float damage, UniversalDialing::DamageType damageType,
                         float force, engine::ForceMode applyForceMode)
{
    PseudoDynamicObject* pdo = Find(id);
    if (pdo == nullptr) {
        return;
    }
    pdo->SetUpRigidBody();
    if (engine::Rigidbody* body = pdo->RigidbodyInstance()) {
        body->AddForce(explosionDirection * force, applyForceMode);
    }
    HitProp(*pdo, damage, damageType, initiatorID, closestPoint, explosionDirection);
}

// Makes the touched prop physical, shares out the motion by mass, and then passes the impact on as
// collision damage with the other object as its source.
void PDOManager::CollisionEnter(int ownerID, int otherID, const engine::Collision& collision)
{
    PseudoDynamicObject* pdo = Find(ownerID);
    if (pdo == nullptr) {
        return;
    }
    pdo->SetUpRigidBody();
    engine::Vector3 contact = pdo->GetTransform()->Position();
    // The push is applied at the mean of the contact points: contacts at x = 1 and x = 3 give x =
    // 2. With no contacts the prop's own position serves and the division by zero is avoided.
    if (collision.contactCount > 0) {
        contact = engine::Vector3::Zero();
        for (int i = 0; i < collision.contactCount; ++i) {
            contact += collision.GetContact(i).point;
        }
        contact = contact / static_cast<float>(collision.contactCount);
    }
    engine::Rigidbody* body = pdo->RigidbodyInstance();
    const float m1 = body != nullptr ? body->Mass() : static_cast<float>(pdo->BodyMass());
    // Something without a rigidbody counts as mass 0, which makes the impulse on the prop below
    // zero in size, since m2 is its factor.
    const float m2 = collision.rigidbody != nullptr ? collision.rigidbody->Mass() : 0.0f;
    const engine::Vector3 v = collision.relativeVelocity;
    // Example with a prop of 10, a body of 1000 and a relative speed of 5: the prop gets an
    // impulse of 5 * 1000 / 1010 * 10, about 49.5, and the other body's velocity is set to 5 * 990
    // / 1010, about 4.9. The heavy body thus keeps nearly the whole speed. The test guards the
    // division when both masses are 0.
    if (m1 + m2 > 0.0f) {
        if (body != nullptr) {
            body->AddForceAtPosition(v * (m2 / (m1 + m2)) * static_cast<float>(pdo->BodyMass()), contact,
                                     engine::ForceMode::Impulse);
        }
        if (collision.rigidbody != nullptr) {
            collision.rigidbody->SetVelocity(v * ((m2 - m1) / (m1 + m2)));
        }
    }
    if (trackingManager != nullptr) {
        trackingManager->TrackEvent(Global::TimeTracking::TrackingId::PDOMoved, 1);
    }
    const engine::ContactPoint first = collision.GetContact(0);
    HitProp(*pdo, engine::Vector3::Dot(v, first.normal), UniversalDialing::DamageType::Collision, otherID, first.point,
            first.normal);
}

// The kick is credited to the player, or to -1 when there is no player manager. The dynamic state
// is tested after the damage, so a prop that the hit took out of that state gets no impulse.
void PDOManager::Kick(int id, float damage, float force, const engine::Vector3& kickPos, const engine::Vector3& kickDir)
{
    PseudoDynamicObject* pdo = Find(id);
    if (pdo == nullptr) {
        return;
    }
    pdo->SetUpRigidBody();
    HitProp(*pdo, damage, UniversalDialing::DamageType::Blunt, playerManager != nullptr ? playerManager->GetPlayerID() : -1,
            kickPos, kickDir);
    if (pdo->AlreadyDynamic()) {
        if (engine::Rigidbody* body = pdo->RigidbodyInstance()) {
            body->AddForceAtPosition(kickDir * force, kickPos, engine::ForceMode::Impulse);
        }
    }
}

void PDOManager::Drag(int id, const engine::Vector3& direction, float force, engine::Transform*& attachTransform)
{
    // Cleared first, so that the caller gets null for an unknown id. For a known prop the
    // transform is returned even if it has no body to pull.
    attachTransform = nullptr;
    PseudoDynamicObject* pdo = Find(id);
    if (pdo == nullptr) {
        return;
    }
    pdo->SetUpRigidBody();
    if (engine::Rigidbody* body = pdo->RigidbodyInstance()) {
        body->AddForceAtPosition(direction * force, pdo->GetTransform()->Position(), engine::ForceMode::VelocityChange);
    }
    attachTransform = pdo->GetTransform();
}

// Position and radius are ignored: the named prop is switched off wherever it stands.
void PDOManager::ClearAreaFromObject(int idObject, const engine::Vector3&, float)
{
    if (PseudoDynamicObject* pdo = Find(idObject)) {
        pdo->TogglePDO(false);
    }
}

// ---------------------------------------------------------------- balloons

void PDOManager::AttachAerostat(int targetID, const engine::Vector3& worldAttachPoint)
{
    PseudoDynamicObject* pdo = Find(targetID);
    if (pdo == nullptr || pdo->AerostatController != nullptr) {
        return;
    }
    pdo->SetUpRigidBody();
    engine::Rigidbody* body = pdo->RigidbodyInstance();
    // Leaving here, before RegisterAerostat, means no balloon is registered for a prop that cannot
    // be lifted.
    if (body == nullptr) {
        return;
    }
    Ballon* ballon = aerostatManager != nullptr ? aerostatManager->RegisterAerostat(targetID, this) : nullptr;
    auto controller =
        std::make_unique<::AerostatController>(AerostatAccelerationMultiplier, AerostatFollowAccelerationMultiplier);
    controller->Init(ballon);
    // The attach point is stored in the prop's own space so that it turns and moves with the prop,
    // while the height below is set from the world point.
    controller->Attach(body, pdo->GetTransform()->InverseTransformPoint(worldAttachPoint));
    controller->SetHeight(worldAttachPoint.y + AerostatHeights::PDOHeight);
    // The prop borrows the pointer and the list owns the controller. Growth of the list moves the
    // unique_ptr, not the controller, so the borrowed pointer stays valid until ReleaseAerostat.
    pdo->AerostatController = controller.get();
    aerostatControllers.push_back(std::move(controller));
}

void PDOManager::ReleaseAerostat(PseudoDynamicObject& pdo)
{
    ::AerostatController* controller = pdo.AerostatController;
    if (controller == nullptr) {
        return;
    }
    // Cleared before the balloon is removed, so that a nested release of the same prop returns at
    // the test above.
    pdo.AerostatController = nullptr;
    if (aerostatManager != nullptr) {
        aerostatManager->RemoveBallon(controller->GetBallon());
    }
    // Destroys the controller, so it has to come after GetBallon has been read from it.
    aerostatControllers.erase(std::remove_if(aerostatControllers.begin(), aerostatControllers.end(),
                                             [controller](const auto& owned) { return owned.get() == controller; }),
                              aerostatControllers.end());
}

void PDOManager::MoveAerostatToPoint(int attachedObjectId, const engine::Vector3& point)
{
    const PseudoDynamicObject* pdo = Find(attachedObjectId);
    if (pdo != nullptr && pdo->AerostatController != nullptr) {
        pdo->AerostatController->MoveToPoint(point);
    }
}

// Both outputs are written in either case: null and zero when the prop is unknown or has no
// balloon, so the caller can test the transform alone.
void PDOManager::GetAttachPoint(int attachedObjectId, engine::Transform*& attachedTransform, engine::Vector3& localPoint)
{
    const PseudoDynamicObject* pdo = Find(attachedObjectId);
    if (pdo == nullptr || pdo->AerostatController == nullptr) {
        attachedTransform = nullptr;
        localPoint = engine::Vector3::Zero();
        return;
    }
    pdo->AerostatController->GetAttachPoint(attachedTransform, localPoint);
}

void PDOManager::BlowBallon(int attachedObjectId)
{
    if (PseudoDynamicObject* pdo = Find(attachedObjectId)) {
        ReleaseAerostat(*pdo);
    }
}

void PDOManager::StopFollow(int attachedObjectId)
{
    const PseudoDynamicObject* pdo = Find(attachedObjectId);
    if (pdo != nullptr && pdo->AerostatController != nullptr) {
        pdo->AerostatController->StopFollow();
    }
}

} // namespace Zumbra::Velk::Mission::PDO
