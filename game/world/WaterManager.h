#pragma once

// The water of a location: axis-aligned boxes taken from the location scene, the depth classes measured down
// from their upper faces, and the switch between the surface and the underwater look.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "game/framework/container/Corvane.h"
#include "game/world/IWaterManager.h"

#include <vector>

namespace Zumbra::Velk::Global::Scenes {
class ILoadSceneManager;
struct SceneEventParametrs;
} // namespace Zumbra::Velk::Global::Scenes
namespace Zumbra::Velk::Mission::Camera {
class ICameraManager;
}

namespace Zumbra::Velk::Mission::Water {

enum class WaterObjectType : int { TopWater = 0, UnderWater = 1 };
ENGINE_ENUM(WaterObjectType, "Zumbra.Velk.Mission.Water.WaterObjectType", {"TopWater", WaterObjectType::TopWater},
            {"UnderWater", WaterObjectType::UnderWater})

/// A scene object shown only above water (TopWater) or only under it (UnderWater).
struct WaterObject {
    ENGINE_TYPE(WaterObject, void)

    WaterObjectType Type = WaterObjectType::TopWater;
    engine::Handle<engine::SceneObject> Object;
};

/// The water of a location scene: the objects whose renderers' bounds are the volumes, and the look objects.
class WaterHelper final : public engine::Component {
    ENGINE_COMPONENT(WaterHelper, engine::Component)

public:
    std::vector<engine::Handle<engine::SceneObject>> helpers;
    std::vector<WaterObject> waterObjects;

    const std::vector<engine::Handle<engine::SceneObject>>& GetHelpers() const { return helpers; }
    const std::vector<WaterObject>& GetWaterObjects() const { return waterObjects; }
};

/// The full-screen overlay under water; it fades towards its target over a second of game time.
class UnderwaterVisualEffect final : public engine::Component,
                                     public IUnderwaterVisualEffect,
                                     public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(UnderwaterVisualEffect, engine::Component)

public:
    static constexpr float UnderwaterEffectLerpTime = 1.0f;

    UnderwaterVisualEffect() = default;
    UnderwaterVisualEffect(const UnderwaterVisualEffect& other)
        : engine::Component(other), underwaterSprite(other.underwaterSprite)
    {
    }

    engine::Handle<engine::Image> underwaterSprite;

    void ToggleUnderwaterEffect(bool status) override;
    /// Shows its own object and hides the overlay, which keeps its authored alpha as the full opacity.
    void PostResolved() override;
    void OnUpdate() override;

    float StartAlpha() const { return uwSpriteStartAlpha; }
    bool CurrentStatus() const { return uwCurrentStatus; }

private:
    float uwSpriteStartAlpha = 1.0f;
    float uwCurrentTime = 2.0f;
    bool uwCurrentStatus = false;
};

/// The water service of the mission scene.
class WaterManager final : public engine::Component, public IWaterManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(WaterManager, engine::Component)

public:
    WaterManager() = default;
    WaterManager(const WaterManager& other)
        : engine::Component(other), walkOffset(other.walkOffset), getOutOffset(other.getOutOffset),
          swimOffset(other.swimOffset), underwaterOffset(other.underwaterOffset),
          underwaterCameraBackgroundColor(other.underwaterCameraBackgroundColor),
          findWaterOnStart(other.findWaterOnStart)
    {
    }

    /// Metres below the surface where wading, leaving the water, swimming and diving begin.
    float walkOffset = 0.5f;
    float getOutOffset = 1.0f;
    float swimOffset = 1.2f;
    float underwaterOffset = 2.0f;
    engine::Color underwaterCameraBackgroundColor{0.05f, 0.22f, 0.30f, 1.0f};
    bool findWaterOnStart = true;

    Global::Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    /// Looked up at the first switch when not set: not every mission has a game camera.
    Camera::ICameraManager* cameraManager = nullptr;
    IUnderwaterVisualEffect* underwaterVisualEffect = nullptr;

    WaterInteractionType GetWaterInteractionType(const engine::Vector3& position) const override;
    WaterInteractionType GetWaterInteractionType(const engine::Vector3& position, float& waterHeight) const override;
    bool IsInWater(const engine::Vector3& position) const override;
    float GetWorldOceanLevel() const override;
    void ToggleUnderwaterEffect(bool status) override;
    float GetOutOffset() const override { return getOutOffset; }

    /// Checks the thresholds' order (throws when wrong) and listens for location loads.
    void PostResolved() override;
    /// Takes the volumes and look objects of a location's helper, replacing those of the location before.
    void TakeWater(const WaterHelper* helper);

    const std::vector<engine::Bounds>& WaterAreas() const { return waterAreas; }
    bool CurrentUnderwaterEffectStatus() const { return currentUnderwaterEffectStatus; }

private:
    void OnSceneLoad(const Global::Scenes::SceneEventParametrs& e);
    /// The first volume containing the position; null when none.
    const engine::Bounds* FindVolume(const engine::Vector3& position) const;

    std::vector<engine::Bounds> waterAreas;
    std::vector<WaterObject> waterObjects;
    bool currentUnderwaterEffectStatus = false;
};

} // namespace Zumbra::Velk::Mission::Water
