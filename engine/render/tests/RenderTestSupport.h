/*
 * Gives render tests a device that remembers what it was asked to do, and a small scene to drive
 * it. RecordingDevice passes its resource and drawing calls on to a null device and keeps copies
 * of passes, draws and mesh data. RenderScene puts that device under a RenderSystem inside an
 * Engine and builds cameras and boxes, so a test sets up objects, runs the engine and then reads
 * the device's lists. Names, Floats and DeviceForm turn results into plain sorted or flat values
 * that can be compared with ==.
 */
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/components/Camera.h"
#include "engine/render/assets/PrimitiveMeshes.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::testing {

/// A null device that also keeps every pass and draw of the frame, so tests can look at what was submitted.
class RecordingDevice final : public IRenderDevice {
public:
    RecordingDevice() : inner_(CreateNullRenderDevice()) {}

    // Both lists grow in call order until ResetFrameStats empties them, so they cover what was
    // submitted since the last reset.
    std::vector<GpuPassDesc> passes;
    std::vector<GpuDrawItem> draws;

    bool IsHeadless() const override { return true; }
    std::string DeviceName() const override { return "recording"; }
    int MemoryMegabytes() const override { return 0; }
    /// What a mesh id holds on the device, and how it got there.
    struct MeshCopy {
        std::vector<GpuVertex> vertices;
        std::vector<std::uint32_t> indices;
        // The two counters let a test tell a full upload from one that replaced the vertices and
        // left the indices alone.
        int wholeUploads = 0;  ///< CreateMesh and UpdateMesh
        int vertexUploads = 0; ///< UpdateMeshVertices
    };
    std::map<GpuMeshId, MeshCopy> meshes;

    GpuMeshId CreateMesh(std::span<const GpuVertex> v, std::span<const std::uint32_t> i) override
    {
        const GpuMeshId id = inner_->CreateMesh(v, i);
        // The spans belong to the caller, so the data is copied. Creation counts as the first
        // whole upload, hence 1 and 0.
        meshes[id] = MeshCopy{{v.begin(), v.end()}, {i.begin(), i.end()}, 1, 0};
        return id;
    }
    bool UpdateMesh(GpuMeshId id, std::span<const GpuVertex> v, std::span<const std::uint32_t> i) override
    {
        // The inner device decides first. If it refuses the id, the copy and its counter stay as
        // they were, and operator[] below does not add an entry for an unknown mesh.
        if (!inner_->UpdateMesh(id, v, i))
            return false;
        MeshCopy& copy = meshes[id];
        copy.vertices.assign(v.begin(), v.end());
        copy.indices.assign(i.begin(), i.end());
        ++copy.wholeUploads;
        return true;
    }
    bool UpdateMeshVertices(GpuMeshId id, std::span<const GpuVertex> v) override
    {
        if (!inner_->UpdateMeshVertices(id, v))
            return false;
        MeshCopy& copy = meshes[id];
        copy.vertices.assign(v.begin(), v.end());
        // The indices are left untouched here, so after one creation and one such call the copy
        // reads wholeUploads 1 and vertexUploads 1.
        ++copy.vertexUploads;
        return true;
    }
    void DestroyMesh(GpuMeshId id) override
    {
        meshes.erase(id);
        inner_->DestroyMesh(id);
    }
    GpuTextureId CreateTexture(int w, int h, const std::uint8_t* p, GpuFilter f, bool m) override { return inner_->CreateTexture(w, h, p, f, m); }
    bool UpdateTexture(GpuTextureId id, int w, int h, const std::uint8_t* p) override { return inner_->UpdateTexture(id, w, h, p); }
    void DestroyTexture(GpuTextureId id) override { inner_->DestroyTexture(id); }
    GpuTargetId CreateRenderTarget(int w, int h, bool d) override { return inner_->CreateRenderTarget(w, h, d); }
    GpuTextureId RenderTargetTexture(GpuTargetId id) const override { return inner_->RenderTargetTexture(id); }
    void DestroyRenderTarget(GpuTargetId id) override { inner_->DestroyRenderTarget(id); }
    void BeginPass(const GpuPassDesc& pass) override
    {
        passes.push_back(pass);
        inner_->BeginPass(pass);
    }
    void Draw(const GpuDrawItem& item) override
    {
        draws.push_back(item);
        inner_->Draw(item);
    }
    void EndPass() override { inner_->EndPass(); }
    bool ReadPixels(GpuTargetId t, int w, int h, std::vector<std::uint8_t>& out) override { return inner_->ReadPixels(t, w, h, out); }
    // Counted and reported as done without asking the inner device. The count is not cleared by
    // ResetFrameStats.
    bool WarmUpShaders() override
    {
        ++warmUps;
        return true;
    }
    const GpuFrameStats& FrameStats() const override { return inner_->FrameStats(); }
    // Besides the inner statistics this drops the recorded passes and draws. A test must read them
    // before the next reset.
    void ResetFrameStats() override
    {
        passes.clear();
        draws.clear();
        inner_->ResetFrameStats();
    }
    int warmUps = 0;

private:
    std::unique_ptr<IRenderDevice> inner_;
};

/// An engine with a headless render system on a recording device.
struct RenderScene {
    Engine engine;
    // Both pointers are borrowed: the render system takes over the device, and the engine takes
    // over the render system. They are valid as long as those owners live.
    RecordingDevice* device = nullptr;
    RenderSystem* render = nullptr;

    RenderScene(int width = 800, int height = 600)
    {
        auto recording = std::make_unique<RecordingDevice>();
        // The raw pointer has to be taken before the move below, which leaves recording empty.
        device = recording.get();
        render = engine.AddSubsystem(std::make_unique<RenderSystem>(CreateNullWindow(width, height), std::move(recording)));
    }

    Camera* AddCamera(const Vector3& position = Vector3::Zero(), const Quaternion& rotation = Quaternion::Identity())
    {
        SceneObject* object = engine.CreateObject("Camera");
        object->SetTag("MainCamera");
        object->GetTransform()->SetPositionAndRotation(position, rotation);
        return object->AddComponent<Camera>();
    }

    MeshRenderer* AddBox(const Vector3& position, std::shared_ptr<Material> material, int layer = 0,
                         SceneObject* parent = nullptr)
    {
        // One mesh shared by the boxes of every scene in the process, so a change to it would show
        // in other tests too.
        static const std::shared_ptr<Mesh> box = PrimitiveMeshes::Box();
        SceneObject* object = engine.CreateObject("Box");
        if (parent)
            object->GetTransform()->SetParent(parent->GetTransform(), false);
        object->SetLayer(layer);
        // Set after parenting and through SetPosition, not SetLocalPosition, so the position stays
        // a world position when a parent is given.
        object->GetTransform()->SetPosition(position);
        object->AddComponent<MeshFilter>()->SetSharedMesh(box);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(std::move(material));
        return renderer;
    }
};

/// The renderers' object names, sorted (culling gives no order).
inline std::vector<std::string> Names(const std::vector<Renderer*>& renderers)
{
    std::vector<std::string> names;
    for (const Renderer* r : renderers)
        names.push_back(r->GetSceneObject()->Name());
    std::sort(names.begin(), names.end());
    return names;
}

/// A device vertex list as comparable numbers (position, normal, uv, colour of each vertex in turn).
inline std::vector<float> Floats(std::span<const GpuVertex> vertices)
{
    // Twelve numbers per vertex, so vertex n starts at index 12 * n.
    std::vector<float> out;
    for (const GpuVertex& v : vertices)
        out.insert(out.end(), {v.px, v.py, v.pz, v.nx, v.ny, v.nz, v.u, v.v, v.r, v.g, v.b, v.a});
    return out;
}

/// What the device should hold for a mesh: its streams in device form and its sub-meshes' indices one after another.
inline std::pair<std::vector<float>, std::vector<std::uint32_t>> DeviceForm(const Mesh& mesh)
{
    std::vector<GpuVertex> vertices;
    BuildGpuVertices(mesh, vertices);
    std::vector<std::uint32_t> indices;
    // Indices are joined without adding an offset per sub-mesh, because the sub-meshes share one
    // vertex stream. Triangles {0,1,2} and {2,1,3} become 0,1,2,2,1,3.
    for (int s = 0; s < mesh.SubMeshCount(); ++s)
        for (std::uint32_t i : mesh.GetTriangles(s))
            indices.push_back(i);
    return {Floats(vertices), indices};
}

// A fresh material on each call, so changing one box's colour does not touch another's.
inline std::shared_ptr<Material> SolidMaterial(const Color& color, const char* shader = "Standard")
{
    auto m = std::make_shared<Material>(Shader::Find(shader));
    m->SetColor(color);
    return m;
}

} // namespace engine::testing
