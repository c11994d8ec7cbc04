/*
 * Keeps a location's street intersections filed by sector and switches their signal lines at an
 * interval of game time. PostResolved subscribes Prepare to scene loads. Prepare rebuilds
 * objectsBySectors from the scene's container, switches each live intersection once and sets
 * nexTime. OnUpdate waits for nexTime to pass and then switches the intersections whose sector is
 * active at that moment. While objectsLoaded is false, as after a location load without a
 * container, OnUpdate does nothing.
 */
#include "game/world/signals/StreetIntersectionManager.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/world/ISectorManager.h"

#include <algorithm>

ENGINE_REFLECT(Zumbra::Velk::Mission::StreetSignals::StreetIntersectionManager,
               "Zumbra.Velk.Mission.StreetSignals.StreetIntersectionManager")
{
    using namespace Zumbra::Velk;
    t.Implements<Mission::StreetSignals::IStreetIntersectionManager>();
    t.Mark<Velk::Common::SectorManager::ISectorManager>(engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(changeLineInterval);
    ENGINE_INJECT(loadSceneManager);
    ENGINE_INJECT(sectorManager);
}

namespace Zumbra::Velk::Mission::StreetSignals {

namespace EC = Velk::Common::EventController;
using Global::Scenes::SceneEventParametrs;

void StreetIntersectionManager::PostResolved()
{
    if (loadSceneManager != nullptr) {
        loadSceneManager->AddListener<Global::Scenes::LoadSceneEvent>(
            EC::Listener<SceneEventParametrs>::Bind(this, &StreetIntersectionManager::Prepare), EC::EventContextType::Scene);
    }
}

void StreetIntersectionManager::Prepare(const SceneEventParametrs& parameters)
{
    if (parameters.SceneContainer.SceneType != Global::Scenes::SceneType::Location) {
        return;
    }
    // A new location's intersections replace the last one's, which are gone with their scene.
    managedObjects.clear();
    objectsBySectors.clear();
    objectsLoaded = false;
    StreetIntersectionContainer* container = nullptr;
    if (parameters.Scene != nullptr) {
        for (engine::SceneObject* root : parameters.Scene->RootObjects()) {
            container = root->GetComponentInChildren<StreetIntersectionContainer>(true);
            if (container != nullptr) {
                break;
            }
        }
    }
    if (container == nullptr) {
        return;
    }
    objectsLoaded = true;
    managedObjects = container->Intersections;
    // The blockers join the physics world before the first lines close, so that opening a line later puts back
    // a collider that already has its shape instead of building one.
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::Current()) {
        world->SyncTransforms();
    }
    if (sectorManager != nullptr) {
        // A negative count is raised to 0 first, because the cast to size_t would turn it into a
        // huge reservation.
        fillListForSectors.reserve(static_cast<std::size_t>(std::max(0, sectorManager->GetSectorCount())));
    }
    for (const auto& handle : managedObjects) {
        StreetIntersection* intersection = handle.Get();
        if (intersection == nullptr) {
            continue;
        }
        // Without a sector manager everything is filed under -1. The sector is looked up just
        // here, so an intersection that moved later would stay under its old one.
        const int sector = sectorManager != nullptr ? sectorManager->GetSector(intersection->GetTransform()->Position()) : -1;
        objectsBySectors[sector].push_back(handle);
        intersection->ChangeLine();
    }
    nexTime = engine::Time::GameTime() + changeLineInterval;
}

void StreetIntersectionManager::OnUpdate()
{
    const float now = engine::Time::GameTime();
    if (!objectsLoaded || !(nexTime < now)) {
        return;
    }
    // The next switch counts from now, not from the old nexTime, so a late frame delays the rhythm
    // instead of causing several switches in a row. With 35 seconds and a switch at 136, the next
    // comes on the first update after 171.
    nexTime = now + changeLineInterval;
    if (sectorManager == nullptr) {
        return;
    }
    sectorManager->GetAllActiveSectors(fillListForSectors);
    for (int sector : fillListForSectors) {
        // Uses find because operator[] would add an empty entry for each active sector that has no
        // intersections.
        const auto found = objectsBySectors.find(sector);
        if (found == objectsBySectors.end()) {
            continue;
        }
        for (const auto& handle : found->second) {
            if (StreetIntersection* intersection = handle.Get()) {
                intersection->ChangeLine();
            }
        }
    }
}

const std::vector<engine::Handle<StreetIntersection>>& StreetIntersectionManager::IntersectionsInSector(int sector) const
{
    // A static empty list lets the method return a reference even for an unknown sector. A
    // reference to a filed list is good only until the next location load clears the map.
    static const std::vector<engine::Handle<StreetIntersection>> none;
    const auto found = objectsBySectors.find(sector);
    return found == objectsBySectors.end() ? none : found->second;
}

} // namespace Zumbra::Velk::Mission::StreetSignals
