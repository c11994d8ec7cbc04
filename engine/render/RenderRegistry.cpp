/*
 * Keeps the lists of live renderers, cameras and lights, one set per engine, stored in the engine
 * itself. Each item carries its own index in registrySlot, which must equal its position in the
 * list, so it can be found for removal without a search. Renderers also go to the culling, which
 * is shared by the process and keeps a slot of its own; static batches go only there.
 */
#include "engine/render/RenderRegistry.h"

#include "engine/core/Engine.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/Light.h"
#include "engine/render/frame/RenderCulling.h"

namespace engine {

namespace {

template <class T>
struct List {
    std::vector<T*> items;

    void Add(T* item)
    {
        if (item->registrySlot.index >= 0)
            return;
        item->registrySlot.index = static_cast<int>(items.size());
        items.push_back(item);
    }

    void Remove(T* item)
    {
        const int i = item->registrySlot.index;
        if (i < 0 || i >= static_cast<int>(items.size()) || items[static_cast<std::size_t>(i)] != item)
            return;
        // The last item fills the gap. If the item is itself the last, its slot is rewritten here
        // and cleared below, so the -1 must come last.
        items[static_cast<std::size_t>(i)] = items.back();
        items[static_cast<std::size_t>(i)]->registrySlot.index = i;
        items.pop_back();
        item->registrySlot.index = -1;
    }

    // Keeps the enabling order (cameras with equal depth render in it).
    void RemoveOrdered(T* item)
    {
        const int i = item->registrySlot.index;
        if (i < 0 || i >= static_cast<int>(items.size()) || items[static_cast<std::size_t>(i)] != item)
            return;
        items.erase(items.begin() + i);
        // Each later item moves down by one, so its slot is renumbered: removing index 1 of four
        // turns 2 and 3 into 1 and 2.
        for (std::size_t k = static_cast<std::size_t>(i); k < items.size(); ++k)
            items[k]->registrySlot.index = static_cast<int>(k);
        item->registrySlot.index = -1;
    }
};

struct Lists {
    List<Renderer> renderers;
    List<Camera> cameras;
    List<Light> lights;
};

// Items without an engine (never the case for scene components) and reads without one see empty lists.
Lists& Orphans()
{
    static Lists lists;
    return lists;
}

Lists& Of(Engine* engine)
{
    return engine != nullptr ? engine->Local<Lists>() : Orphans();
}

Lists& OfCurrent()
{
    return Of(Engine::Current());
}

// One count for the process, not one per engine.
std::int64_t gRenderFrame = 0;

} // namespace

// The culling stays one for the process: a renderer of another engine may reach a camera's candidates, but
// the lists below are per engine.
RenderCulling& RenderRegistry::Culling()
{
    static RenderCulling culling;
    return culling;
}

void RenderRegistry::Add(Renderer* r)
{
    // A renderer already listed is left alone in both the list and the culling.
    if (r->registrySlot.index >= 0)
        return;
    Of(r->GetEngine()).renderers.Add(r);
    Culling().Add(*r);
}
void RenderRegistry::Remove(Renderer* r)
{
    Culling().Remove(*r);
    // The engine must be the one the renderer was added under; in another engine's lists the slot
    // would not match and nothing would be removed.
    Of(r->GetEngine()).renderers.Remove(r);
}
void RenderRegistry::BoundsChanged(Renderer* r) { Culling().BoundsChanged(*r); }
void RenderRegistry::Add(StaticBatch* batch) { Culling().Add(*batch); }
void RenderRegistry::Remove(StaticBatch* batch) { Culling().Remove(*batch); }
const std::vector<Renderer*>& RenderRegistry::Renderers() { return OfCurrent().renderers.items; }
const std::vector<Renderer*>& RenderRegistry::Renderers(Engine& engine) { return Of(&engine).renderers.items; }
void RenderRegistry::Add(Camera* c) { Of(c->GetEngine()).cameras.Add(c); }
void RenderRegistry::Remove(Camera* c) { Of(c->GetEngine()).cameras.RemoveOrdered(c); }
const std::vector<Camera*>& RenderRegistry::Cameras() { return OfCurrent().cameras.items; }
const std::vector<Camera*>& RenderRegistry::Cameras(Engine& engine) { return Of(&engine).cameras.items; }
void RenderRegistry::Add(Light* l) { Of(l->GetEngine()).lights.Add(l); }
// Lights keep their enabling order too, at the cost of renumbering those after the removed one.
void RenderRegistry::Remove(Light* l) { Of(l->GetEngine()).lights.RemoveOrdered(l); }
const std::vector<Light*>& RenderRegistry::Lights() { return OfCurrent().lights.items; }
const std::vector<Light*>& RenderRegistry::Lights(Engine& engine) { return Of(&engine).lights.items; }
std::int64_t RenderRegistry::RenderFrame() { return gRenderFrame; }
void RenderRegistry::AdvanceRenderFrame() { ++gRenderFrame; }

} // namespace engine
