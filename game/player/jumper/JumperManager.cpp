/*
 * Launches whatever enters a jump pad and keeps pads switched on only in active sectors. When a
 * location loads, the manager finds its pads, files them by sector and sets their first state;
 * sector events then toggle them in groups. A pad passes its trigger contacts to the manager,
 * which pushes the target either through the manager dialled by its id or directly through its
 * rigid body. Targets with an id are remembered for a cooldown, which the physics step clears.
 */
#include "game/player/jumper/JumperManager.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/data/Dialing.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/world/ISectorManager.h"

#include <algorithm>

ENGINE_REFLECT(Zumbra::Velk::Mission::Jumper::SimpleJumper, "Zumbra.Velk.Mission.Jumper.SimpleJumper")
{
    ENGINE_FIELD(forceMultipler);
    ENGINE_FIELD(forceDirection);
    ENGINE_FIELD(jumpSound);
    ENGINE_FIELD(liveEffectType);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Jumper::JumperHelper, "Zumbra.Velk.Mission.Jumper.JumperHelper")
{
    ENGINE_FIELD(jumpers);
}

// The injected services are tested for null where they are used, so a missing sound or effect
// manager costs its own part and the launch still works.
ENGINE_REFLECT(Zumbra::Velk::Mission::Jumper::JumperManager, "Zumbra.Velk.Mission.Jumper.JumperManager")
{
    t.Implements<Zumbra::Velk::Mission::Jumper::IJumperManager, Zumbra::Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    t.Mark(engine::TypeMark::PostResolveDependency);
    ENGINE_INJECT(loadSceneManager);
    ENGINE_INJECT(universalDialer);
    ENGINE_INJECT(vfxManager);
    ENGINE_INJECT(soundManager);
    ENGINE_INJECT(sectorManager);
}

namespace Zumbra::Velk::Mission::Jumper {

namespace EC = Velk::Common::EventController;
namespace Sectors = Velk::Common::SectorManager;
using SectorEvents = EC::IEventController<Sectors::SectorEvent, Sectors::SectorEventParametrs>;

// ---- a pad

void SimpleJumper::Init(IJumperManager* jumperManager, Global::VFX::IVFXManager* vfxManager)
{
    jumperManagerLink = jumperManager;
    vfxManagerLink = vfxManager;
    // The same parameters serve to start and to stop the effect, so they must be set before the
    // first ToggleJumper.
    parentedVFXParameters.Set(liveEffectType, GetTransform());
}

void SimpleJumper::ToggleJumper(bool status)
{
    if (vfxManagerLink != nullptr) {
        if (status) {
            vfxManagerLink->PlayEffect(parentedVFXParameters);
        } else {
            vfxManagerLink->StopEffect(parentedVFXParameters);
        }
    }
    GetSceneObject()->SetActive(status);
}

engine::Vector3 SimpleJumper::GetForceDirection() const
{
    // The direction is set in the pad's own space and turned with it. Normalising leaves the
    // strength to the multiplier alone: on an unrotated pad (0, 3, 4) becomes (0, 0.6, 0.8), and a
    // multiplier of 10 gives (0, 6, 8).
    return GetTransform()->TransformDirection(forceDirection).Normalized();
}

void SimpleJumper::OnTriggerEnter(engine::Collider& other)
{
    // The link is null until Init, so a pad the manager has not taken in ignores contacts.
    if (jumperManagerLink != nullptr) {
        jumperManagerLink->JumperTriggerEnter(*this, other);
    }
}

// ---- the manager

JumperManager::JumperManager() { lastEnteredIDs.reserve(5); }

// Only the base parts are copied. The copy starts without the source's pad pointers and cooldown
// entries, and must get its own services and listeners.
JumperManager::JumperManager(const JumperManager& other) : engine::Component(other), IJumperManager(other)
{
    lastEnteredIDs.reserve(5);
}

void JumperManager::PostResolved()
{
    // Keeps a second call from registering the listeners again.
    if (subscribed_) {
        return;
    }
    if (loadSceneManager != nullptr) {
        loadSceneManager->AddListener<Global::Scenes::LoadSceneEvent>(
            EC::Listener<Global::Scenes::SceneEventParametrs>::Bind(this, &JumperManager::OnSceneLoad),
            EC::EventContextType::Scene);
    }
    // The events are reached by a cast across to another interface. If the manager is null or
    // lacks it, pads keep the state they got at load.
    if (auto* sectorEvents = dynamic_cast<SectorEvents*>(sectorManager)) {
        sectorEvents->AddListener<Sectors::SectorActivateEvent>(
            EC::Listener<Sectors::SectorEventParametrs>::Bind(this, &JumperManager::OnSectorActivate),
            EC::EventContextType::Scene);
        sectorEvents->AddListener<Sectors::SectorDeactivateEvent>(
            EC::Listener<Sectors::SectorEventParametrs>::Bind(this, &JumperManager::OnSectorDeactivate),
            EC::EventContextType::Scene);
    }
    subscribed_ = true;
}

void JumperManager::OnSceneLoad(const Global::Scenes::SceneEventParametrs& parameters)
{
    // Other kinds of scene leave the current pads and their grouping untouched.
    if (parameters.SceneContainer.SceneType != Global::Scenes::SceneType::Location || parameters.Scene == nullptr) {
        return;
    }
    const auto findHelper = [](engine::Scene& scene) -> JumperHelper* {
        // Roots are searched in order and the first helper found wins, so a second one in the same
        // scene would be ignored.
        for (engine::SceneObject* root : scene.RootObjects()) {
            if (auto* found = root->GetComponentInChildren<JumperHelper>(true)) {
                return found;
            }
        }
        return nullptr;
    };
    JumperHelper* helper = findHelper(*parameters.Scene);
    // A generated location carries no pads of its own: the mission scene places them for it.
    if (helper == nullptr && GetSceneObject()->GetScene() != nullptr && GetSceneObject()->GetScene() != parameters.Scene) {
        helper = findHelper(*GetSceneObject()->GetScene());
    }
    // Emptied before the early return below, so that a location without pads does not keep raw
    // pointers to the previous location's pads.
    sectorToContainers.clear();
    if (helper == nullptr) {
        return; // a location without pads
    }
    activeSectors.clear();
    if (sectorManager != nullptr) {
        // Sectors activated before this point raised their events without these pads being filed,
        // so the present state has to be asked for.
        sectorManager->GetAllActiveSectors(activeSectors);
    }
    for (const engine::Handle<SimpleJumper>& handle : helper->GetJumpers()) {
        SimpleJumper* jumper = handle.Get();
        // A handle may no longer lead to a pad; such entries are skipped.
        if (jumper == nullptr) {
            continue;
        }
        // The sector is fixed from the position at load; a pad that moves later still follows its
        // first sector.
        const int sector = sectorManager != nullptr ? sectorManager->GetSector(jumper->GetTransform()->Position()) : 0;
        sectorToContainers[sector].push_back(jumper);
        // Init comes before the toggle, which needs the effect link and parameters. With sectors 2
        // and 3 active, a pad in 3 starts on and one in 5 starts off.
        jumper->Init(this, vfxManager);
        jumper->ToggleJumper(std::find(activeSectors.begin(), activeSectors.end(), sector) != activeSectors.end());
    }
}

void JumperManager::ToggleSectors(const Sectors::SectorEventParametrs& parameters, bool status)
{
    if (parameters.ReadOnlySectors == nullptr) {
        return;
    }
    for (const int sector : *parameters.ReadOnlySectors) {
        // Looked up with find, since indexing would add an empty entry for each sector that has no
        // pads.
        const auto found = sectorToContainers.find(sector);
        if (found == sectorToContainers.end()) {
            continue;
        }
        for (SimpleJumper* jumper : found->second) {
            jumper->ToggleJumper(status);
        }
    }
}

void JumperManager::OnSectorActivate(const Sectors::SectorEventParametrs& parameters) { ToggleSectors(parameters, true); }

void JumperManager::OnSectorDeactivate(const Sectors::SectorEventParametrs& parameters)
{
    ToggleSectors(parameters, false);
}

void JumperManager::JumperTriggerEnter(SimpleJumper& jumper, engine::Collider& col)
{
    engine::SceneObject* object = col.GetSceneObject();
    // The id is sought from the root, so several colliders of one body lead to one id and one
    // launch.
    const auto* source =
        object != nullptr ? object->GetComponentInRoot<Mission::RuntimeID::IWithID>() : nullptr;
    const engine::Vector3 force = jumper.GetForceDirection() * jumper.GetForceMultipler();
    if (source != nullptr) {
        const int id = source->ID();
        // The cooldown belongs to the target, not the pad: a second pad touched within it gives
        // neither push nor sound.
        for (const EnteredIDInfo& entered : lastEnteredIDs) {
            if (entered.ID == id) {
                return; // launched moments ago
            }
        }
        if (universalDialer != nullptr) {
            // The id selects the manager that answers for the target, and is passed on so that
            // manager knows whom to push.
            universalDialer->Dial<UniversalDialing::IJumperReactableManager>(id).ApplyJumperForce(id, force);
        }
        lastEnteredIDs.push_back({id, engine::Time::GameTime()});
    } else if (engine::Rigidbody* body = col.AttachedRigidbody()) {
        // Objects without an id have no cooldown, so each new entry pushes them again. The force
        // is applied as a change of velocity, whatever the mass.
        body->AddForce(force, engine::ForceMode::VelocityChange);
    } else {
        // With neither an id nor a rigid body there is nothing to push, so no sound is played.
        return;
    }
    if (soundManager != nullptr) {
        soundManager->Play(jumper.GetJumpSound(), jumper.GetTransform()->Position(), 1.0f);
    }
}

void JumperManager::OnPhysicsStep()
{
    const float now = engine::Time::GameTime();
    // Walks backwards so that erasing an entry does not shift those still to be checked; an empty
    // list ends the loop at once.
    for (std::size_t i = lastEnteredIDs.size(); i-- > 0;) {
        // Must use the same clock as the stored entry time. If the cooldown were 0.5, a target
        // launched at 10.0 would be freed by the first step at 10.5 or later.
        if (now - lastEnteredIDs[i].EnteredTime >= ForceCooldownForID) {
            lastEnteredIDs.erase(lastEnteredIDs.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

} // namespace Zumbra::Velk::Mission::Jumper
