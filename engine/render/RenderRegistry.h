#pragma once

#include "engine/render/components/Renderer.h"

#include <vector>

namespace engine {

class Camera;
class Engine;
class Light;
class RenderCulling;
class StaticBatch;

/// The live renderers, cameras and lights (enabled and active) of each engine, kept by their OnEnable
/// and OnDisable: an item joins the lists of its own engine. The forms without an engine read those of
/// Engine::Current() (the engine whose frame runs, else the newest). Removal is O(1) through each
/// item's RegistrySlot; the order is not meaningful.
class RenderRegistry {
public:
    static void Add(Renderer* renderer);
    static void Remove(Renderer* renderer);
    static const std::vector<Renderer*>& Renderers();
    static const std::vector<Renderer*>& Renderers(Engine& engine);
    /// A live renderer's bounds changed other than by its transform (it draws another mesh).
    static void BoundsChanged(Renderer* renderer);

    /// Static batches with a live member (they draw their renderers).
    static void Add(StaticBatch* batch);
    static void Remove(StaticBatch* batch);

    /// Where the cameras find what they see: the renderers and batches above, placed for culling (one for the
    /// process).
    static RenderCulling& Culling();

    static void Add(Camera* camera);
    static void Remove(Camera* camera);
    /// Cameras in the order they were enabled.
    static const std::vector<Camera*>& Cameras();
    static const std::vector<Camera*>& Cameras(Engine& engine);

    static void Add(Light* light);
    static void Remove(Light* light);
    static const std::vector<Light*>& Lights();
    static const std::vector<Light*>& Lights(Engine& engine);

    /// Counts frames rendered (the render system advances it).
    static std::int64_t RenderFrame();
    static void AdvanceRenderFrame();
};

} // namespace engine
