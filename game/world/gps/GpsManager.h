#pragma once

// The GPS route service: route lines from the player to destinations along the GPS graph, recomputed at most
// every timeStep of unscaled time and only when a line is new or the player moved rerenderThreshold metres.

#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/components/LineRenderer.h"
#include "game/framework/container/Corvane.h"
#include "game/world/IGpsManager.h"
#include "game/world/gps/GpsCalculator.h"
#include "game/world/gps/GpsMap.h"
#include "game/world/gps/PathFinder.h"

#include <memory>
#include <span>
#include <vector>

namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
}
namespace Zumbra::Velk::Mission::Map {
class IMapManager;
}

namespace Zumbra::Velk::Mission::GPS {

/// Draws one route line.
class GpsRenderer : public engine::Component {
    ENGINE_TYPE(GpsRenderer, engine::Component)

public:
    virtual void SetPositions(std::span<const engine::Vector3> points) = 0;
    virtual void SetActive(bool value) = 0;
    virtual bool IsActive() const = 0;

protected:
    GpsRenderer() = default;
    GpsRenderer(const GpsRenderer&) = default;
};

/// A world-space polyline of one width, drawn at a fixed height.
class SimpleGpsRenderer final : public GpsRenderer {
    ENGINE_COMPONENT(SimpleGpsRenderer, GpsRenderer)

public:
    SimpleGpsRenderer() = default;
    SimpleGpsRenderer(const SimpleGpsRenderer& other)
        : GpsRenderer(other), width(other.width), yOffset(other.yOffset), lineRenderer(other.lineRenderer)
    {
    }

    float width = 2.0f;
    /// World height of the drawn line.
    float yOffset = 0.3f;
    engine::Handle<engine::LineRenderer> lineRenderer;

    /// Sets the line's widths and world space.
    void OnCreate() override;
    void SetPositions(std::span<const engine::Vector3> points) override;
    void SetActive(bool value) override;
    bool IsActive() const override;

private:
    engine::LineRenderer* Line();

    std::vector<engine::Vector3> flattened;
};

/// One route line: its kind, its target and its own search.
class GpsLine final : public engine::Component {
    ENGINE_COMPONENT(GpsLine, engine::Component)

public:
    GpsLine() = default;
    GpsLine(const GpsLine& other) : engine::Component(other), gpsRenderer(other.gpsRenderer), type(other.type) {}

    engine::Handle<GpsRenderer> gpsRenderer;
    GpsLineType type = GpsLineType::Free;

    /// Takes the line's search and the shared calculator and hides the line.
    void Init(std::unique_ptr<PathFinderAlgorithm> algorithm, GpsCalculator& calculator);
    /// Shows the line towards the target and asks for its first computation.
    void Activate(const engine::Vector3& targetPos);
    void Deactivate();
    /// Clears FirstRender and draws the route from the player to the target.
    void Recalculate(const engine::Vector3& playerPos, bool advancedLogic);

    bool FirstRender() const { return firstRender; }
    void SetTargetPos(const engine::Vector3& pos) { targetPos = pos; }
    const engine::Vector3& GetTargetPos() const { return targetPos; }
    void SetAlgorithm(std::unique_ptr<PathFinderAlgorithm> value) { algorithm = std::move(value); }
    PathFinderAlgorithm* GetAlgorithm() const { return algorithm.get(); }
    GpsLineType GetGpsLineType() const { return type; }
    void SetGpsLineType(GpsLineType value) { type = value; }
    /// The points last drawn.
    const std::vector<engine::Vector3>& Points() const { return points; }

private:
    bool firstRender = false;
    engine::Vector3 targetPos;
    std::unique_ptr<PathFinderAlgorithm> algorithm;
    GpsCalculator* calculator = nullptr;
    std::vector<engine::Vector3> points;
};

/// The GPS service of the mission scene.
class GpsManager final : public engine::Component, public IGpsManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(GpsManager, engine::Component)

public:
    GpsManager() = default;
    GpsManager(const GpsManager& other)
        : engine::Component(other), useAdvancedLogic(other.useAdvancedLogic),
          rerenderThreshold(other.rerenderThreshold), timeStep(other.timeStep), gpsMap(other.gpsMap),
          gpsLines(other.gpsLines)
    {
    }

    bool useAdvancedLogic = false;
    float rerenderThreshold = 5.0f;
    float timeStep = 0.5f;
    engine::AssetRef<GpsMap> gpsMap;
    std::vector<engine::Handle<GpsLine>> gpsLines;
    Player::IPlayerManager* playerManager = nullptr;
    Map::IMapManager* mapManager = nullptr;

    void SetNewDestination(const engine::Vector3& pos, GpsLineType type) override;
    void DeleteDestination(GpsLineType type) override;
    void SetActiveGps(bool value) override;

    /// Gives every line its search, switches the GPS off and registers with the map.
    void PostResolved() override;
    /// One recomputation pass when timeStep has passed.
    void OnUpdate() override;

private:
    std::unique_ptr<GpsCalculator> calculator;
    float lastRecalculateTime = 0.0f;
    engine::Vector3 lastRerenderPlayerPos;
    bool inited = false;
};

} // namespace Zumbra::Velk::Mission::GPS
