/*
 * Routes calls about the player to whichever actor is current and guards the switch from one actor
 * to the next. PostResolved registers the processor with the player's presenter for IK and starts
 * the default actor; an actor becomes current through ProcessNewActor, which raises
 * PlayerActorChangeEvent. From then on frame, physics, collision, damage and IK calls go through
 * the one currentActor pointer, and the physics step also reports that actor's class name for
 * tracking. Forwards that test the pointer do nothing while no actor is set; the others need an
 * earlier successful ProcessNewActor.
 */
#include "game/actors/processor/CurrentActorProcessor.h"

#include "engine/core/Transform.h"
#include "game/player/IPlayerPresenter.h"
#include "game/services/meta/GameplayTrackingManager.h"
#include "game/vehicles/IPlayerActorWithVehicle.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <stdexcept>
#include <typeindex>

ENGINE_REFLECT(Zumbra::Velk::Mission::PlayerActors::CurrentActorProcessor,
               "Zumbra.Velk.Mission.PlayerActors.CurrentActorProcessor")
{
    t.Implements<ICurrentActorProcessor, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    // PostResolved calls into both of these, so both are declared as its dependencies.
    t.Mark<Player::IPlayerManager, IDefaultPlayerActor>(engine::TypeMark::PostResolveDependency);
    ENGINE_INJECT(defaultPlayerActor);
    ENGINE_INJECT(playerManager);
    ENGINE_INJECT(gameplayTrackingManager);
}

namespace Zumbra::Velk::Mission::PlayerActors {

using Velk::Common::EventController::EventContextType;
using Velk::Common::EventController::EventController;
using Velk::Common::EventController::Listener;
using Velk::Common::EventController::PlayerActorChangeEvent;
using Velk::Common::EventController::PlayerActorEventParametrs;
using Velk::Common::EventController::PlayerEventParametrs;

namespace {

/// The registered short class name of an actor; an unregistered class goes by its C++ name without namespaces.
std::string ClassNameOf(const IPlayerActor& actor)
{
    // typeid on a reference to a polymorphic object gives the dynamic class, so the lookup finds
    // the concrete actor and not IPlayerActor.
    if (const engine::TypeInfo* type = engine::TypeRegistry::Find(std::type_index(typeid(actor)))) {
        return std::string(type->ShortName());
    }
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. On failure the
    // result is null or the status non-zero, and the raw type name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(actor).name(), nullptr, nullptr, &status),
                                                      std::free);
    std::string name = status == 0 && demangled != nullptr ? std::string(demangled.get()) : typeid(actor).name();
    // Cuts after the last "::", so "PlayerActors::ParachutePlayerActor" becomes
    // "ParachutePlayerActor"; a name without "::" is returned whole.
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace

bool PlayerActorUtils::TeleportPlayer(Player::IPlayerPresenter* playerPresenter, const engine::Vector3& pos,
                                      const engine::Quaternion& rot)
{
    // Nothing is moved without both a presenter and a transform, and false tells the caller so.
    if (playerPresenter == nullptr || playerPresenter->GetTransform() == nullptr) {
        return false;
    }
    playerPresenter->GetTransform()->SetPosition(pos);
    playerPresenter->GetTransform()->SetRotation(rot);
    return true;
}

// Created with the component, without a scene manager: its subscriptions outlive scene unloads.
CurrentActorProcessor::CurrentActorProcessor()
    : eventController(std::make_unique<EventController<PlayerActorChangeEvent, PlayerActorEventParametrs>>(nullptr, false))
{
}

// The unique_ptr member rules out a default copy. The copy gets its own event controller, so it
// shares no listeners with the source, and its actor and service pointers start out null.
CurrentActorProcessor::CurrentActorProcessor(const CurrentActorProcessor& other)
    : engine::Component(other),
      eventController(std::make_unique<EventController<PlayerActorChangeEvent, PlayerActorEventParametrs>>(nullptr, false))
{
}

CurrentActorProcessor::~CurrentActorProcessor() = default;

std::string CurrentActorProcessor::ActorText(const IPlayerActor* actor)
{
    return actor != nullptr ? ClassNameOf(*actor) : std::string("null");
}

std::string_view CurrentActorProcessor::TrackingName(const IPlayerActor* actor)
{
    // Compares addresses, so the name is built once per switch and not on each physics step. The
    // returned view points into trackedName_ and holds only until a call with a different actor
    // rewrites it.
    if (actor != trackedActor_) {
        trackedActor_ = actor;
        trackedName_ = actor != nullptr ? ClassNameOf(*actor) : std::string();
    }
    return trackedName_;
}

void CurrentActorProcessor::PostResolved()
{
    // A presenter that already exists is registered here, because the listener below only handles
    // later changes.
    if (Player::IPlayerPresenter* presenter = playerManager->GetCurrentPlayerPresenter()) {
        presenter->SetIKReactable(this);
    }
    // Subscribed before Play, so a presenter change raised while the default actor starts is
    // already handled.
    playerManager->AddListener<Velk::Common::EventController::PlayerPresenterChangeEvent>(
        Listener<PlayerEventParametrs>::Bind(this, &CurrentActorProcessor::OnPresenterChange), EventContextType::Scene);
    defaultPlayerActor->Play();
}

void CurrentActorProcessor::OnPresenterChange(const PlayerEventParametrs& parameters)
{
    // A change may carry no new presenter; then there is nothing to register with.
    if (Player::IPlayerPresenter* presenter = parameters.PresenterParametrs.NewPresenter) {
        presenter->SetIKReactable(this);
    }
}

// Makes the actor current and announces it. The previous actor must already report IsStopped; if
// it does not, the throw comes before any assignment, so the old actor stays current and no event
// is raised.
void CurrentActorProcessor::ProcessNewActor(IPlayerActor* actor)
{
    if (actor == nullptr) {
        throw std::runtime_error("Try set empty actor to processor");
    }
    // Setting the same actor again raises no event, and it is accepted even while that actor is
    // running, since the stopped check comes later.
    if (actor == currentActor) {
        return;
    }
    if (currentActor != nullptr && !currentActor->IsStopped()) {
        throw std::runtime_error("Try change not stopped current actor. Current actor:'" + ActorText(currentActor) +
                                 "', disturber:'" + ActorText(actor) + "'");
    }
    // Assigned before the event is raised, so a listener that asks for the current actor gets the
    // new one.
    currentActor = actor;
    eventController->RaiseEvent<PlayerActorChangeEvent>({});
}

bool CurrentActorProcessor::IsCurrentActorHasVehicle() const
{
    // dynamic_cast of a null pointer yields null, so having no current actor simply answers false.
    return dynamic_cast<Vehicle::IPlayerActorWithVehicle*>(currentActor) != nullptr;
}

bool CurrentActorProcessor::IsCurrentActorHasVehicle(Vehicle::IPlayerActorWithVehicle*& playerActorWithVehicle) const
{
    // The out parameter is written in both cases: it becomes null when the answer is false, so an
    // old value never survives the call.
    playerActorWithVehicle = dynamic_cast<Vehicle::IPlayerActorWithVehicle*>(currentActor);
    return playerActorWithVehicle != nullptr;
}

void CurrentActorProcessor::PlayerEnterInCollision(int ownerID, int otherID, const engine::Collision& collision)
{
    if (currentActor != nullptr) {
        currentActor->OnPlayerCollisionEnter(ownerID, otherID, collision);
    }
}

void CurrentActorProcessor::PlayerTriggerEnter(engine::Collider* col)
{
    if (currentActor != nullptr) {
        currentActor->OnPlayerTriggerEnter(col);
    }
}

void CurrentActorProcessor::PlayerTriggerExit(engine::Collider* col)
{
    if (currentActor != nullptr) {
        currentActor->OnPlayerTriggerExit(col);
    }
}

bool CurrentActorProcessor::TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot,
                                           bool isForceTeleport)
{
    // The result is the actor's own answer, so each actor decides whether and how it can be moved
    // and what isForceTeleport means to it.
    return currentActor->TeleportPlayer(pos, rot, isForceTeleport);
}

void CurrentActorProcessor::PlayerStepOnJumper(const engine::Vector3& force)
{
    if (currentActor != nullptr) {
        currentActor->PlayerStepOnJumper(force);
    }
}

void CurrentActorProcessor::OnRedressFinished()
{
    if (currentActor != nullptr) {
        currentActor->OnRedressFinished();
    }
}

void CurrentActorProcessor::PlayerHit(float damage, DamageType damageType, const engine::Vector3& hitPos,
                                      const engine::Vector3& hitDir)
{
    currentActor->PlayerHit(damage, damageType, hitPos, hitDir);
}

void CurrentActorProcessor::PlayerExplode(const engine::Vector3& explosionDirection, DamageType damageType, float force,
                                          engine::ForceMode applyForceMode)
{
    currentActor->PlayerExplode(explosionDirection, damageType, force, applyForceMode);
}

// Death is only passed on; currentActor stays as it is unless the actor's reaction leads to a
// ProcessNewActor call.
void CurrentActorProcessor::PlayerDie() { currentActor->PlayerDie(); }

void CurrentActorProcessor::PlayerResurrect() { currentActor->PlayerResurrect(); }

void CurrentActorProcessor::ProcessPlayerAnimatorIK(int layerIndex)
{
    if (currentActor != nullptr) {
        currentActor->ProcessPlayerAnimatorIK(layerIndex);
    }
}

void CurrentActorProcessor::OnUpdate()
{
    if (currentActor != nullptr) {
        currentActor->ProcessUpdate();
    }
}

void CurrentActorProcessor::OnPhysicsStep()
{
    if (currentActor == nullptr) {
        return;
    }
    // Tracking is optional and runs before the actor's step. If the actor hands over to another
    // one inside ProcessFixedUpdate, the new name is reported from the next step on.
    if (gameplayTrackingManager != nullptr) {
        gameplayTrackingManager->ActiveActor(TrackingName(currentActor));
    }
    currentActor->ProcessFixedUpdate();
}

void CurrentActorProcessor::OnLateUpdate()
{
    if (currentActor != nullptr) {
        currentActor->ProcessLateUpdate();
    }
}

void CurrentActorProcessor::AddListenerOf(std::type_index eventClass, const Listener<PlayerActorEventParametrs>& listener,
                                          EventContextType context)
{
    // Goes to the same controller that ProcessNewActor raises on; PlayerActorChangeEvent is the
    // one event raised there.
    eventController->AddListenerOf(eventClass, listener, context);
}

void CurrentActorProcessor::RemoveListenerOf(std::type_index eventClass,
                                             const Listener<PlayerActorEventParametrs>& listener,
                                             EventContextType context)
{
    eventController->RemoveListenerOf(eventClass, listener, context);
}

} // namespace Zumbra::Velk::Mission::PlayerActors
