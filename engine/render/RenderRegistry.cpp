#include "engine/render/RenderRegistry.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderCulling.h"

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
        for (std::size_t k = static_cast<std::size_t>(i); k < items.size(); ++k)
            items[k]->registrySlot.index = static_cast<int>(k);
        item->registrySlot.index = -1;
    }
};

List<Renderer>& RendererList()
{
    static List<Renderer> list;
    return list;
}
List<Camera>& CameraList()
{
    static List<Camera> list;
    return list;
}
List<Light>& LightList()
{
    static List<Light> list;
    return list;
}
std::int64_t gRenderFrame = 0;

} // namespace

RenderCulling& RenderRegistry::Culling()
{
    static RenderCulling culling;
    return culling;
}

void RenderRegistry::Add(Renderer* r)
{
    if (r->registrySlot.index >= 0)
        return;
    RendererList().Add(r);
    Culling().Add(*r);
}
void RenderRegistry::Remove(Renderer* r)
{
    Culling().Remove(*r);
    RendererList().Remove(r);
}
void RenderRegistry::BoundsChanged(Renderer* r) { Culling().BoundsChanged(*r); }
void RenderRegistry::Add(StaticBatch* batch) { Culling().Add(*batch); }
void RenderRegistry::Remove(StaticBatch* batch) { Culling().Remove(*batch); }
const std::vector<Renderer*>& RenderRegistry::Renderers() { return RendererList().items; }
void RenderRegistry::Add(Camera* c) { CameraList().Add(c); }
void RenderRegistry::Remove(Camera* c) { CameraList().RemoveOrdered(c); }
const std::vector<Camera*>& RenderRegistry::Cameras() { return CameraList().items; }
void RenderRegistry::Add(Light* l) { LightList().Add(l); }
void RenderRegistry::Remove(Light* l) { LightList().RemoveOrdered(l); }
const std::vector<Light*>& RenderRegistry::Lights() { return LightList().items; }
std::int64_t RenderRegistry::RenderFrame() { return gRenderFrame; }
void RenderRegistry::AdvanceRenderFrame() { ++gRenderFrame; }

} // namespace engine
