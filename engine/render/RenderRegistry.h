#pragma once

#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

class Camera;
class Light;

/// The live renderers, cameras and lights (enabled and active), kept by their OnEnable and OnDisable.
/// Removal is O(1) through each item's RegistrySlot; the order is not meaningful.
class RenderRegistry {
public:
    static void Add(Renderer* renderer);
    static void Remove(Renderer* renderer);
    static const std::vector<Renderer*>& Renderers();

    static void Add(Camera* camera);
    static void Remove(Camera* camera);
    /// Cameras in the order they were enabled.
    static const std::vector<Camera*>& Cameras();

    static void Add(Light* light);
    static void Remove(Light* light);
    static const std::vector<Light*>& Lights();

    /// Counts frames rendered (the render system advances it).
    static std::int64_t RenderFrame();
    static void AdvanceRenderFrame();
};

} // namespace engine
