/*
 * Keeps route lines drawn from the player to destinations along the GPS graph. PostResolved must
 * run first: it builds one calculator over the map, gives each line a search of its own and
 * registers the service with the map manager. SetNewDestination then hands a target to a line, and
 * OnUpdate decides when that line's route is computed again and passed to its renderer, which
 * flattens the points and feeds a LineRenderer. The calculator is shared by the lines and owned by
 * the manager, so the lines hold only a plain pointer to it.
 */
#include "game/world/gps/GpsManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/framework/container/Contexts.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/player/IPlayerManager.h"
#include "game/world/IMapManager.h"

ENGINE_REFLECT(Zumbra::Velk::Mission::GPS::GpsRenderer, "Zumbra.Velk.Mission.GPS.GpsRenderer") {}
ENGINE_REFLECT(Zumbra::Velk::Mission::GPS::SimpleGpsRenderer, "Zumbra.Velk.Mission.GPS.SimpleGpsRenderer")
{
    ENGINE_FIELD(width);
    ENGINE_FIELD(yOffset);
    ENGINE_FIELD(lineRenderer);
}
// Only the renderer and the type are listed, the same two fields the copy constructor takes;
// target, search and calculator are run-time state, so a copied line needs its own Init.
ENGINE_REFLECT(Zumbra::Velk::Mission::GPS::GpsLine, "Zumbra.Velk.Mission.GPS.GpsLine")
{
    ENGINE_FIELD(gpsRenderer);
    ENGINE_FIELD(type);
}
ENGINE_REFLECT(Zumbra::Velk::Mission::GPS::GpsManager, "Zumbra.Velk.Mission.GPS.GpsManager")
{
    t.Implements<Zumbra::Velk::Mission::GPS::IGpsManager, Zumbra::Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(useAdvancedLogic);
    ENGINE_FIELD(rerenderThreshold);
    ENGINE_FIELD(timeStep);
    ENGINE_FIELD(gpsMap);
    ENGINE_FIELD(gpsLines);
    ENGINE_INJECT(playerManager);
}

namespace Zumbra::Velk::Mission::GPS {

// ---------------------------------------------------------------------------------------------------------------
// Renderer

engine::LineRenderer* SimpleGpsRenderer::Line()
{
    // The handle is filled on first use from the component's own object, so a renderer assigned
    // beforehand wins and callers have to cope with null.
    if (lineRenderer.Get() == nullptr && GetSceneObject() != nullptr) {
        lineRenderer = engine::Handle<engine::LineRenderer>(GetSceneObject()->GetComponent<engine::LineRenderer>());
    }
    return lineRenderer.Get();
}

void SimpleGpsRenderer::OnCreate()
{
    if (engine::LineRenderer* line = Line()) {
        line->SetStartWidth(width);
        line->SetEndWidth(width);
        line->SetUseWorldSpace(true);
    }
}

void SimpleGpsRenderer::SetPositions(std::span<const engine::Vector3> points)
{
    // The points belong to the caller and are read-only, so the heights are changed in a member
    // copy, whose storage is kept from one call to the next.
    flattened.assign(points.begin(), points.end());
    for (engine::Vector3& point : flattened) {
        // A road point at height 12 is drawn at yOffset like the others, which keeps the route
        // level whatever the terrain does.
        point.y = yOffset;
    }
    if (engine::LineRenderer* line = Line()) {
        line->SetPositionCount(static_cast<int>(flattened.size()));
        line->SetPositions(flattened);
    }
}

void SimpleGpsRenderer::SetActive(bool value)
{
    if (engine::LineRenderer* line = Line()) {
        line->SetEnabled(value);
    }
}

bool SimpleGpsRenderer::IsActive() const
{
    // Being const, this reads the handle without the lookup in Line, so it answers false until
    // another call has filled the handle.
    const engine::LineRenderer* line = lineRenderer.Get();
    return line != nullptr && line->Enabled() && line->GetSceneObject() != nullptr &&
           line->GetSceneObject()->ActiveInHierarchy();
}

// ---------------------------------------------------------------------------------------------------------------
// Line

void GpsLine::Init(std::unique_ptr<PathFinderAlgorithm> value, GpsCalculator& sharedCalculator)
{
    algorithm = std::move(value);
    calculator = &sharedCalculator;
    Deactivate();
}

void GpsLine::Activate(const engine::Vector3& pos)
{
    targetPos = pos;
    if (GpsRenderer* renderer = gpsRenderer.Get()) {
        renderer->SetActive(true);
    }
    // Forces a computation in the next pass even when the player stands still; otherwise the line
    // would go on showing the route to its former target.
    firstRender = true;
}

void GpsLine::Deactivate()
{
    if (GpsRenderer* renderer = gpsRenderer.Get()) {
        renderer->SetActive(false);
    }
}

void GpsLine::Recalculate(const engine::Vector3& playerPos, bool advancedLogic)
{
    firstRender = false;
    if (calculator == nullptr || algorithm == nullptr) {
        return;
    }
    calculator->CalculatePath(playerPos, targetPos, *algorithm, advancedLogic, points);
    if (GpsRenderer* renderer = gpsRenderer.Get()) {
        renderer->SetPositions(points);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Service

void GpsManager::PostResolved()
{
    const GpsMap* map = gpsMap.Get();
    if (map == nullptr || map->Count() == 0) {
        // The calculator and the searches keep a reference to the map, so set-up stops here,
        // before anything is built on a missing or empty one.
        throw std::runtime_error("GpsManager: the GPS map is missing or empty");
    }
    calculator = std::make_unique<GpsCalculator>(*map);
    for (const engine::Handle<GpsLine>& handle : gpsLines) {
        if (GpsLine* line = handle.Get()) {
            // Each search remembers its last path and node pair, so one shared by several lines
            // would have its answer replaced by every other line.
            line->Init(std::make_unique<AlgorithmAStar>(*map), *calculator);
        }
    }
    SetActiveGps(false);
    lastRecalculateTime = engine::Time::UnscaledTime();
    inited = true;
    if (mapManager == nullptr) {
        mapManager = Corvane::Core::FindOptionalBean<Map::IMapManager>(Corvane::Core::SceneContext::InstanceOrNull());
    }
    if (mapManager != nullptr) {
        mapManager->SetGPSManager(this);
    }
}

void GpsManager::SetNewDestination(const engine::Vector3& pos, GpsLineType type)
{
    GpsLine* taken = nullptr;
    GpsLine* firstFree = nullptr;
    for (const engine::Handle<GpsLine>& handle : gpsLines) {
        GpsLine* line = handle.Get();
        if (line == nullptr) {
            continue;
        }
        // A line that already has this type wins over a free one standing before it: with types
        // Free and PlayerMark, a new PlayerMark target goes to the second line, so one kind never
        // takes two lines.
        if (line->GetGpsLineType() == type) {
            taken = line;
            break;
        }
        if (firstFree == nullptr && line->GetGpsLineType() == GpsLineType::Free) {
            firstFree = line;
        }
    }
    if (taken == nullptr) {
        if (firstFree == nullptr) {
            return; // every line belongs to another kind
        }
        taken = firstFree;
        taken->SetGpsLineType(type);
    }
    taken->Activate(pos);
}

void GpsManager::DeleteDestination(GpsLineType type)
{
    for (const engine::Handle<GpsLine>& handle : gpsLines) {
        if (GpsLine* line = handle.Get(); line != nullptr && line->GetGpsLineType() == type) {
            // The line keeps its type, so the next destination of this kind gets the same line
            // back.
            line->Deactivate();
            return;
        }
    }
}

void GpsManager::SetActiveGps(bool value)
{
    if (engine::SceneObject* own = GetSceneObject()) {
        own->SetActive(value);
    }
}

void GpsManager::OnUpdate()
{
    if (!inited || playerManager == nullptr) {
        return;
    }
    const float now = engine::Time::UnscaledTime();
    // With a timeStep of 0.5 and the last pass at 10.0, a call at 10.3 returns and one at 10.5
    // goes on.
    if (now - lastRecalculateTime < timeStep) {
        return;
    }
    lastRecalculateTime = now;
    const engine::Vector3 playerPos = playerManager->GetPlayerPosition();
    // Measured once before the loop, because the loop overwrites lastRerenderPlayerPos; otherwise
    // the first line redrawn would bring the distance to zero for the lines after it.
    const float moved = engine::Vector3::Distance(playerPos, lastRerenderPlayerPos);
    for (const engine::Handle<GpsLine>& handle : gpsLines) {
        GpsLine* line = handle.Get();
        // A skipped line keeps its FirstRender flag, so its route is computed in the first pass
        // that finds it active.
        if (line == nullptr || line->GetSceneObject() == nullptr || !line->GetSceneObject()->ActiveInHierarchy()) {
            continue;
        }
        if (line->FirstRender() || moved >= rerenderThreshold) {
            line->Recalculate(playerPos, useAdvancedLogic);
            lastRerenderPlayerPos = playerPos;
        }
    }
}

} // namespace Zumbra::Velk::Mission::GPS
