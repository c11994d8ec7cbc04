/*
 * Combines a location's static objects into batches at the first location load, and shows or hides
 * its sector objects as sectors turn on and off. Two singletons subscribe to the same scene load
 * event in PostResolved, and each looks up the helper component on the scene's roots for itself.
 * The batching side sorts the helper's lists into groups and combines each group under a new
 * volume object. The stash side files the objects by sector, sets their first state and then
 * follows sector events. Neither side calls the other; they share only the helper's sector list,
 * which both read and neither changes.
 */
#include "game/world/batching/SemiStaticBatching.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/components/Renderer.h"
#include "engine/render/frame/StaticBatching.h"
#include "game/framework/events/SceneEvents.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/world/IPseudoDynamicObjects.h"

#include <algorithm>
#include <unordered_set>

namespace SSB = Zumbra::Velk::Mission::SemiStaticBatching;
namespace ST = Zumbra::Velk::Mission::Stash;

ENGINE_REFLECT(SSB::SemiStaticBatchingHelper, "Zumbra.Velk.Mission.SemiStaticBatching.SemiStaticBatchingHelper")
{
    ENGINE_FIELD(SectorStaticObjects);
    ENGINE_FIELD(StaticGlobal);
}
ENGINE_REFLECT(SSB::SemiStaticBatchObject, "Zumbra.Velk.Mission.SemiStaticBatching.SemiStaticBatchObject")
{
    ENGINE_FIELD(batchType);
}
ENGINE_REFLECT(SSB::SemiStaticBatchingManager, "Zumbra.Velk.Mission.SemiStaticBatching.SemiStaticBatchingManager")
{
    t.Implements<Zumbra::Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_INJECT(loadSceneManager);
    ENGINE_INJECT(sectorManager);
    // Set as data rather than injected, and the one member the copy constructor carries over.
    ENGINE_FIELD(volumeTemplate);
}
ENGINE_REFLECT(ST::StashManager, "Zumbra.Velk.Mission.Stash.StashManager")
{
    t.Implements<ST::IStashManager>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_INJECT(sectorManager);
    ENGINE_INJECT(loadSceneManager);
}

namespace Zumbra::Velk::Mission {

using Velk::Common::EventController::EventContextType;
using Velk::Common::EventController::Listener;
namespace Scenes = Global::Scenes;
namespace Sectors = Velk::Common::SectorManager;

namespace {

/// The first root of the scene that carries a T; null when none.
template <class T>
T* FindOnRoots(const engine::Scene* scene, bool last = false)
{
    T* found = nullptr;
    if (scene == nullptr) {
        return nullptr;
    }
    for (engine::SceneObject* root : scene->RootObjects()) {
        if (T* component = root->GetComponent<T>()) {
            found = component;
            if (!last) {
                return found;
            }
        }
    }
    return found;
}

// Gives a plain pointer that the grouping code uses as a key and for its name. Null can mean no
// renderer or no material; the callers rule out the first case beforehand, so for them null means
// a renderer without a material.
const engine::Material* SharedMaterialOf(const engine::SceneObject& object)
{
    const engine::MeshRenderer* renderer = object.GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        return nullptr;
    }
    return renderer->SharedMaterial().get();
}

} // namespace

namespace SemiStaticBatching {

// ---------------------------------------------------------------------------------------------------------------
// Batching

void SemiStaticBatchingManager::PostResolved()
{
    // Without a load manager nothing subscribes, and batching then runs only through
    // ApplyStaticBatching once a helper is set.
    if (loadSceneManager != nullptr) {
        loadSceneManager->AddListener<Scenes::LoadSceneEvent>(
            Listener<Scenes::SceneEventParametrs>::Bind(this, &SemiStaticBatchingManager::OnSceneLoad),
            EventContextType::Scene);
    }
}

void SemiStaticBatchingManager::OnSceneLoad(const Scenes::SceneEventParametrs& e)
{
    if (e.SceneContainer.SceneType != Scenes::SceneType::Location) {
        return;
    }
    // Only the first location is batched: the roots stay for the life of the mission scene.
    if (loadSceneManager != nullptr) {
        // Binding the same object and method again names the listener to remove. This happens
        // before the helper lookup, so a location without a helper also uses up the single
        // automatic run.
        loadSceneManager->RemoveListener<Scenes::LoadSceneEvent>(
            Listener<Scenes::SceneEventParametrs>::Bind(this, &SemiStaticBatchingManager::OnSceneLoad),
            EventContextType::Scene);
    }
    // A null scene gives a null helper here, which the check below turns into the warning.
    helper = engine::Handle<SemiStaticBatchingHelper>(FindOnRoots<SemiStaticBatchingHelper>(e.Scene));
    if (helper.Get() == nullptr) {
        engine::Log::Warning("No helper found.");
        return;
    }
    ApplySectorBatching();
    ApplyGlobalBatching();
}

// Runs both passes again on the helper kept from the scene load, and does nothing before one was
// found. The volumes list and the combined count are not reset, so both grow with each call.
void SemiStaticBatchingManager::ApplyStaticBatching()
{
    if (helper.Get() == nullptr) {
        return;
    }
    ApplySectorBatching();
    ApplyGlobalBatching();
}

engine::SceneObject* SemiStaticBatchingManager::MakeVolume(const std::string& name, const engine::Vector3& position)
{
    // Uses the template when there is one, else a plain object in this manager's own scene. Null
    // comes back when neither is possible, and the callers then leave that group uncombined.
    engine::SceneObject* volume = nullptr;
    if (const engine::SceneObject* source = volumeTemplate.Get()) {
        volume = engine::Instantiate(*source, position, engine::Quaternion::Identity());
    } else if (GetSceneObject() != nullptr && GetSceneObject()->GetEngine() != nullptr) {
        volume = GetSceneObject()->GetEngine()->CreateObject(name, GetSceneObject()->GetScene());
        volume->GetTransform()->SetPosition(position);
    }
    if (volume == nullptr) {
        return nullptr;
    }
    // The template branch never passes the name on, so it is set here for both branches.
    volume->SetName(name);
    volume->SetActive(true);
    volume->SetHideFlags(engine::kHideAndDontSave);
    // Volumes keeps a handle to each root in order of creation; this is the list that Volumes()
    // returns.
    volumes.emplace_back(volume);
    return volume;
}

// Works in two phases: first it files each object under its sector and material, then it combines
// every group in one call with its full list. For sector 3 with objects using Rock, Wood and Rock,
// it makes Volume_3_Rock with two objects and Volume_3_Wood with one. The helper must be present,
// as it is used without a check; both callers test it first.
void SemiStaticBatchingManager::ApplySectorBatching()
{
    struct Group {
        engine::SceneObject* root = nullptr;
        std::vector<engine::SceneObject*> objects;
    };
    // Ordered by sector and then by the material's first appearance, so that the roots come out the same each run.
    std::map<int, std::vector<std::pair<const engine::Material*, Group>>> sectors;
    for (const engine::Handle<engine::SceneObject>& handle : helper.Get()->SectorStaticObjects) {
        engine::SceneObject* object = handle.Get();
        if (object == nullptr) {
            continue;
        }
        // Without a sector manager all objects fall into sector 0, and their volumes sit at the
        // origin.
        const int sector = sectorManager != nullptr ? sectorManager->GetSector(object->GetTransform()->Position()) : 0;
        if (object->GetComponent<engine::MeshRenderer>() == nullptr) {
            continue;
        }
        const engine::Material* material = SharedMaterialOf(*object);
        auto& groups = sectors[sector];
        // Groups are matched by material pointer, not by name, so two materials that share a name
        // get separate volumes with equal names. The linear search keeps first-appearance order,
        // which a map keyed by pointer would lose because addresses differ between runs.
        auto found = std::find_if(groups.begin(), groups.end(), [material](const auto& g) { return g.first == material; });
        if (found == groups.end()) {
            Group group;
            // Objects without a material form a group of their own, whose volume name ends in the
            // underscore, such as Volume_3_.
            const std::string materialName = material != nullptr ? material->Name() : std::string();
            const engine::Vector3 centre = sectorManager != nullptr ? sectorManager->GetSectorCenter(sector)
                                                                    : engine::Vector3::Zero();
            group.root = MakeVolume("Volume_" + std::to_string(sector) + "_" + materialName, centre);
            groups.emplace_back(material, std::move(group));
            // The insertion may move the vector's storage and leave the old iterator invalid, so
            // it is taken again from the end.
            found = std::prev(groups.end());
        }
        found->second.objects.push_back(object);
    }
    for (auto& [sector, groups] : sectors) {
        for (auto& [material, group] : groups) {
            if (group.root != nullptr) {
                combined += engine::StaticBatching::Combine(group.objects, *group.root);
            }
        }
    }
}

// Same grouping as the sector pass but with no sector key, so one material gives one volume at the
// origin for the whole location. The volume is created only when its group is combined. It has the
// same need for a helper that was already checked.
void SemiStaticBatchingManager::ApplyGlobalBatching()
{
    std::vector<std::pair<const engine::Material*, std::vector<engine::SceneObject*>>> groups;
    for (const engine::Handle<engine::SceneObject>& handle : helper.Get()->StaticGlobal) {
        engine::SceneObject* object = handle.Get();
        if (object == nullptr) {
            // A dead entry is reported and skipped, so the rest of the list is still batched.
            engine::Log::Error("Missing object in SemiStaticBatchingHelper. Something has been deleted, please update the list.");
            continue;
        }
        if (object->GetComponent<engine::MeshRenderer>() == nullptr) {
            continue;
        }
        const engine::Material* material = SharedMaterialOf(*object);
        auto found = std::find_if(groups.begin(), groups.end(), [material](const auto& g) { return g.first == material; });
        if (found == groups.end()) {
            groups.emplace_back(material, std::vector<engine::SceneObject*>{});
            found = std::prev(groups.end());
        }
        found->second.push_back(object);
    }
    for (auto& [material, objects] : groups) {
        const std::string materialName = material != nullptr ? material->Name() : std::string();
        if (engine::SceneObject* root = MakeVolume("GlobalStaticVolume_" + materialName, engine::Vector3::Zero())) {
            combined += engine::StaticBatching::Combine(objects, *root);
        }
    }
}

} // namespace SemiStaticBatching

namespace Stash {

// ---------------------------------------------------------------------------------------------------------------
// Stash

void StashManager::PostResolved()
{
    if (loadSceneManager != nullptr) {
        loadSceneManager->AddListener<Scenes::LoadSceneEvent>(
            Listener<Scenes::SceneEventParametrs>::Bind(this, &StashManager::OnSceneLoad), EventContextType::Scene);
    }
}

// Unlike the batching manager, this listener stays subscribed; isInited in StartStashing is what
// keeps later loads from filing objects twice.
void StashManager::OnSceneLoad(const Scenes::SceneEventParametrs& e)
{
    if (e.SceneContainer.SceneType == Scenes::SceneType::Location && e.Scene != nullptr) {
        // Goes through all the roots without stopping early, because the two helpers may sit on
        // different roots and StartStashing needs both. If several roots carry one, the last found
        // is kept.
        for (engine::SceneObject* root : e.Scene->RootObjects()) {
            if (auto* found = root->GetComponent<SemiStaticBatching::SemiStaticBatchingHelper>()) {
                sSHelper = engine::Handle<SemiStaticBatching::SemiStaticBatchingHelper>(found);
            }
            std::vector<engine::Component*> components;
            root->GetComponents<engine::Component>(components);
            for (engine::Component* component : components) {
                // The interface is not itself a component type, so each component is fetched and
                // cast. The handle stores the plain component, and StartStashing casts it again.
                if (dynamic_cast<PDO::IPseudoDynamicObjects*>(component) != nullptr) {
                    pdoHelper = engine::Handle<engine::Component>(component);
                }
            }
        }
        if (sSHelper.Get() != nullptr) {
            StartStashing();
            return;
        }
    }
    engine::Log::Warning("No helper found.");
}

// The order matters: exclusions and active sectors are gathered first, then the objects are filed
// and given their first state, and only then do the sector events get listeners. Events thus find
// a complete objectsMap.
void StashManager::StartStashing()
{
    if (isInited) {
        return;
    }
    isInited = true;
    // Holds addresses just for comparison. An excluded object is neither filed nor switched, so
    // ObjectsOf does not list it either.
    std::unordered_set<const engine::SceneObject*> excluded;
    if (const auto* pdo = dynamic_cast<const PDO::IPseudoDynamicObjects*>(pdoHelper.Get())) {
        std::vector<engine::SceneObject*> objects;
        pdo->GetPseudoDynObjects(objects);
        excluded.insert(objects.begin(), objects.end());
    }
    // A snapshot for the first pass below; Switch does not update it afterwards.
    activeSectors.clear();
    if (sectorManager != nullptr) {
        sectorManager->GetAllActiveSectors(activeSectors);
    }
    for (const engine::Handle<engine::SceneObject>& handle : sSHelper.Get()->SectorStaticObjects) {
        engine::SceneObject* object = handle.Get();
        if (object == nullptr || excluded.contains(object)) {
            continue;
        }
        const int sector = sectorManager != nullptr ? sectorManager->GetSector(object->GetTransform()->Position()) : 0;
        // The sector is worked out once, from the position at this moment. An object that moves
        // later stays filed under its first sector.
        objectsMap[sector].emplace_back(object);
        // With sectors 2 and 3 active, an object in sector 3 is shown and one in sector 5 is
        // hidden until its sector is activated.
        object->SetActive(std::find(activeSectors.begin(), activeSectors.end(), sector) != activeSectors.end());
    }
    // The events are reached through a cast from the sector manager interface. If the cast gives
    // null, no listeners are added and the first state stays as it was set.
    if (auto* events = dynamic_cast<Sectors::SectorEvents*>(sectorManager)) {
        events->AddListener<Sectors::SectorActivateEvent>(
            Listener<Sectors::SectorEventParametrs>::Bind(this, &StashManager::OnSectorActivate), EventContextType::Scene);
        events->AddListener<Sectors::SectorDeactivateEvent>(
            Listener<Sectors::SectorEventParametrs>::Bind(this, &StashManager::OnSectorDeactivate), EventContextType::Scene);
    }
}

void StashManager::OnSectorActivate(const Sectors::SectorEventParametrs& e)
{
    Switch(e, true);
}

void StashManager::OnSectorDeactivate(const Sectors::SectorEventParametrs& e)
{
    Switch(e, false);
}

// Applies one state to all objects filed under the sectors the event names. Other sectors keep
// their state.
void StashManager::Switch(const Sectors::SectorEventParametrs& e, bool active)
{
    if (e.ReadOnlySectors == nullptr) {
        return;
    }
    for (const int sector : *e.ReadOnlySectors) {
        // Uses find rather than the index operator, so a sector without objects does not leave an
        // empty entry in the map.
        auto found = objectsMap.find(sector);
        if (found == objectsMap.end()) {
            continue;
        }
        for (const engine::Handle<engine::SceneObject>& handle : found->second) {
            // The handle is resolved at each switch, and an object that no longer resolves is
            // passed over.
            if (engine::SceneObject* object = handle.Get()) {
                object->SetActive(active);
            }
        }
    }
}

const std::vector<engine::Handle<engine::SceneObject>>& StashManager::ObjectsOf(int sector) const
{
    // A static empty list lets the method return a reference for unknown sectors as well, without
    // adding an entry to the map.
    static const std::vector<engine::Handle<engine::SceneObject>> none;
    auto found = objectsMap.find(sector);
    return found != objectsMap.end() ? found->second : none;
}

} // namespace Stash

} // namespace Zumbra::Velk::Mission
