#pragma once

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace engine::testing {

/// A null device that also keeps every pass and draw of the frame, so tests can look at what was submitted.
class RecordingDevice final : public IRenderDevice {
public:
    RecordingDevice() : inner_(CreateNullRenderDevice()) {}

    std::vector<GpuPassDesc> passes;
    std::vector<GpuDrawItem> draws;

    bool IsHeadless() const override { return true; }
    std::string DeviceName() const override { return "recording"; }
    int MemoryMegabytes() const override { return 0; }
    GpuMeshId CreateMesh(std::span<const GpuVertex> v, std::span<const std::uint32_t> i) override { return inner_->CreateMesh(v, i); }
    bool UpdateMesh(GpuMeshId id, std::span<const GpuVertex> v, std::span<const std::uint32_t> i) override { return inner_->UpdateMesh(id, v, i); }
    void DestroyMesh(GpuMeshId id) override { inner_->DestroyMesh(id); }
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
    bool WarmUpShaders() override
    {
        ++warmUps;
        return true;
    }
    const GpuFrameStats& FrameStats() const override { return inner_->FrameStats(); }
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
    RecordingDevice* device = nullptr;
    RenderSystem* render = nullptr;

    RenderScene(int width = 800, int height = 600)
    {
        auto recording = std::make_unique<RecordingDevice>();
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
        static const std::shared_ptr<Mesh> box = PrimitiveMeshes::Box();
        SceneObject* object = engine.CreateObject("Box");
        if (parent)
            object->GetTransform()->SetParent(parent->GetTransform(), false);
        object->SetLayer(layer);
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

inline std::shared_ptr<Material> SolidMaterial(const Color& color, const char* shader = "Standard")
{
    auto m = std::make_shared<Material>(Shader::Find(shader));
    m->SetColor(color);
    return m;
}

} // namespace engine::testing
