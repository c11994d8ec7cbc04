/*
 * Fakes for testing world managers without a real camera, scene loading or sector data. Each one
 * implements a game interface and keeps its state in public members, which a test sets or reads
 * directly. Calls that need an answer are worked out from that state, and the remaining ones
 * return neutral values. The scene manager is the active part: its Load reaches the code under
 * test through the same listeners it registered.
 */
#pragma once

// Stand-ins for the services around the world's managers: a camera whose follow target the test moves, a scene
// manager whose events the test raises, and a sector grid with a fixed active set.

#include "engine/core/Transform.h"
#include "game/framework/events/EventController.h"
#include "game/player/ICameraManager.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/world/ISectorManager.h"

#include <algorithm>
#include <vector>

namespace world_test {

namespace EC = Zumbra::Velk::Common::EventController;
namespace Scenes = Zumbra::Velk::Global::Scenes;

class FakeCamera final : public Zumbra::Velk::Mission::Camera::ICameraManager {
public:
    ENGINE_TYPE_INLINE(FakeCamera, void, "Test.World.FakeCamera")
    {
        t.Implements<Zumbra::Velk::Mission::Camera::ICameraManager>();
    }
    // Not owned. A test may set it directly or let the code under test change it through
    // SetFollowTarget; GetFollowTarget reads the same pointer.
    engine::Transform* target = nullptr;

    // Returns the target that was set before, so a caller can put it back later; nullptr when
    // there was none.
    engine::Transform* SetFollowTarget(engine::Transform* t, bool) override
    {
        engine::Transform* old = target;
        target = t;
        return old;
    }
    void SetFollowTargetBounds(const engine::Vector3&, const engine::Vector3&) override {}
    void SetMode(std::string_view, bool) override {}
    void SetMode(std::string_view, std::string_view, bool) override {}
    void SetConfig(std::string_view) override {}
    void ResetMode() override {}
    void SetCameraState(bool) override {}
    engine::Transform* GetFollowTarget() const override { return target; }
    Zumbra::Velk::Mission::Camera::ICameraBehaviour* GetCurrentMode() const override { return nullptr; }
    engine::CameraRay GetShootRay() const override { return {}; }
    engine::Vector3 GetGameCameraPosition() const override { return {}; }
    engine::Vector3 GetGameCameraForward() const override { return {}; }
    engine::Quaternion GetGameCameraRotation() const override { return {}; }
    engine::Transform* GetGameCameraTransform() const override { return nullptr; }
    void GetNearClipPlaneSize(float& w, float& h) const override { w = h = 0.0f; }
    engine::Vector3 WorldToViewportPoint(const engine::Vector3& p) const override { return p; }
    engine::Vector3 ViewportToScreenPoint(const engine::Vector3& p) const override { return p; }
    engine::Vector3 WorldToScreenPoint(const engine::Vector3& p) const override { return p; }
    void SetClearFlags(engine::CameraClearFlags) override {}
    void SetBackgroundColor(const engine::Color&) override {}
    const Zumbra::Velk::Mission::Camera::CameraRayResult& GetCameraFocus() const override { return focus; }
    Zumbra::Velk::Mission::Camera::CameraRayResult CastCameraRayByScreenPoint(const engine::Vector3&) const override
    {
        return {};
    }
    float GetSpeedMultipler() const override { return 1.0f; }
    bool IsCurrentModeForPlayer() const override { return true; }

private:
    // Lives in the object because GetCameraFocus returns a reference to it.
    Zumbra::Velk::Mission::Camera::CameraRayResult focus{};
};

class FakeSceneManager final : public Scenes::ILoadSceneManager {
public:
    ENGINE_TYPE_INLINE(FakeSceneManager, void, "Test.World.FakeSceneManager")
    {
        t.Implements<Scenes::ILoadSceneManager>();
    }
    // The controller keys listeners by event type, so one added for another event is not called by
    // Load.
    void AddListenerOf(std::type_index e, const EC::Listener<Scenes::SceneEventParametrs>& l, EC::EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const EC::Listener<Scenes::SceneEventParametrs>& l,
                          EC::EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    /// Raises the load of a scene of that type.
    void Load(engine::Scene* scene, Scenes::SceneType type)
    {
        Scenes::SceneEventParametrs p;
        p.Scene = scene;
        p.SceneContainer.SceneType = type;
        controller.RaiseEvent<Scenes::LoadSceneEvent>(p);
    }
    EC::EventController<Scenes::SceneEvent, Scenes::SceneEventParametrs> controller;
};

/// Sectors of 100 m along x only (sector = floor(x / 100), 0..9), with an active set the test sets.
class FakeSectors final : public Zumbra::Velk::Common::SectorManager::ISectorManager {
public:
    ENGINE_TYPE_INLINE(FakeSectors, void, "Test.World.FakeSectors")
    {
        t.Implements<Zumbra::Velk::Common::SectorManager::ISectorManager>();
    }
    std::vector<int> active;

    // x = 250 gives sector 2. The range test comes before the cast because a cast truncates
    // towards zero, which would put x = -50 into sector 0 instead of outside. x = 1000 is already
    // outside and gives -1.
    int GetSector(const engine::Vector3& p) const override
    {
        return p.x >= 0.0f && p.x < 1000.0f ? static_cast<int>(p.x / 100.0f) : -1;
    }
    bool IsInActiveSector(const engine::Vector3& p) const override
    {
        // The second test keeps points outside the grid inactive even when a test puts -1 into the
        // active set.
        return std::find(active.begin(), active.end(), GetSector(p)) != active.end() && GetSector(p) >= 0;
    }
    // Has to agree with GetSector, whose ids run from 0 to 9.
    int GetSectorCount() const override { return 10; }
    // Replaces what the caller's list held and passes the set on unfiltered, in the order the test
    // gave it.
    void GetAllActiveSectors(std::vector<int>& out) const override { out = active; }
};

} // namespace world_test
