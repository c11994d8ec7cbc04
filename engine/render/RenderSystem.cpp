/*
 * Renders a whole frame from the enabled cameras: RenderFrame sizes the screen, skins the bodies
 * in view, submits each camera, then draws the overlays and shows the result. SubmitCamera is the
 * shared path for frames, single cameras and captures; it culls, lets batches and renderers append
 * draw commands, sorts them and sends them to the device in one pass. The visible, command and
 * order lists are members reused by every submit, so one camera must be finished before the next
 * begins. Several systems may exist at once, each remembering the one that was current before it.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/components/DebugText.h"
#include "engine/render/device/GpuResource.h"
#include "engine/render/device/ImageCodec.h"
#include "engine/render/components/Light.h"
#include "engine/render/frame/RenderCulling.h"
#include "engine/render/RenderRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
constexpr std::size_t kSkinnedListRoom = 256;
constexpr std::size_t kVisibleListRoom = 4096;
} // namespace

namespace {

RenderSystem* gCurrent = nullptr;

bool SameValues(const GpuDrawItem& a, const GpuDrawItem& b)
{
    return a.mesh == b.mesh && a.texture == b.texture && a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a &&
           a.uvOffsetX == b.uvOffsetX && a.uvOffsetY == b.uvOffsetY && a.lit == b.lit && a.blend == b.blend &&
           a.depthTest == b.depthTest && a.primitive == b.primitive && a.progress == b.progress &&
           a.paint == b.paint && a.paint0 == b.paint0 && a.paint1 == b.paint1 &&
           std::memcmp(a.model.m, b.model.m, sizeof(a.model.m)) == 0;
}

} // namespace

// Falls through to the null window and device both when headless is asked for and when either real
// one cannot be made, so window_ and device_ are set in every case.
RenderSystem::RenderSystem(const RenderSystemSettings& settings) : present_(settings.present)
{
    if (!settings.headless) {
        auto window = CreateSdlWindow(settings.window);
        if (window) {
            auto device = CreateGlRenderDevice();
            if (device) {
                Start(std::move(window), std::move(device));
                return;
            }
        }
        Log::Warning("render: no window or GL device; running headless");
    }
    Start(CreateNullWindow(settings.headlessWidth, settings.headlessHeight), CreateNullRenderDevice());
}

RenderSystem::RenderSystem(std::unique_ptr<IRenderWindow> window, std::unique_ptr<IRenderDevice> device)
{
    Start(std::move(window), std::move(device));
}

// Shared by both constructors. The window and device are stored before the context is installed
// and the screen measured, since those steps read them.
void RenderSystem::Start(std::unique_ptr<IRenderWindow> window, std::unique_ptr<IRenderDevice> device)
{
    // Room for a busy street's bodies, so that more of them coming into view does not grow the lists mid-play.
    visible_.reserve(4096);
    skinning_.reserve(1024);
    seenSkins_.reserve(1024);
    commands_.reserve(4096);
    order_.reserve(4096);
    sorter_.Reserve(4096);
    window_ = std::move(window);
    device_ = std::move(device);
    // Remembering the former system makes a chain: the destructor hands the current place and the
    // GPU context back to it.
    previous_ = gCurrent;
    gCurrent = this;
    GpuContext::Install(device_.get());
    UpdateScreen();
    debugText_ = std::make_unique<DebugText>();
    AddOverlay(debugText_.get());
}

RenderSystem::~RenderSystem()
{
    // The scaled target was made on this device, so it is released while that device is still the
    // installed one.
    scaledTarget_.reset();
    // Resources still alive see the epoch change and will not touch this device again.
    GpuContext::Install(previous_ ? &previous_->Device() : nullptr);
    if (gCurrent == this)
        gCurrent = previous_;
}

RenderSystem* RenderSystem::Current()
{
    return gCurrent;
}

void RenderSystem::SetResolutionScale(float scale)
{
    // A scale of 0.1 becomes 0.25 and 3 becomes 1, so the scene is never drawn larger than the
    // window.
    resolutionScale_ = std::clamp(scale, 0.25f, 1.0f);
    UpdateScreen();
}

void RenderSystem::UpdateScreen()
{
    // A 1920 pixel window at scale 0.5 gives 960. The lower limit of 1 keeps the size valid when
    // the window reports a width of zero.
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(window_->Width()) * resolutionScale_)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(window_->Height()) * resolutionScale_)));
    Screen::SetSize(w, h, window_->Dpi());
}

void RenderSystem::AddOverlay(IOverlayRenderer* overlay)
{
    // Null and repeated overlays are ignored. The list holds plain pointers and does not own them,
    // so an overlay must be removed before it is destroyed.
    if (overlay && std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end())
        overlays_.push_back(overlay);
}

void RenderSystem::RemoveOverlay(IOverlayRenderer* overlay)
{
    std::erase(overlays_, overlay);
}

// Gathers from two sources, the culling's own renderers and the members of the static batches. It
// fills only the caller's list and marks nothing as visible, so a query leaves the frame's state
// alone.
void RenderSystem::CollectVisible(const Camera& camera, std::vector<Renderer*>& out) const
{
    out.clear();
    const Frustum frustum = Frustum::Of(camera.View());
    RenderCulling& culling = RenderRegistry::Culling();
    culling.Refresh();
    culling.CollectRenderers(frustum, camera.CullingMask(), out);
    for (const StaticBatch* batch : culling.Batches()) {
        batch->VisitVisible(frustum, camera.CullingMask(), [&](std::uint32_t i) {
            const StaticBatch::Member& member = batch->Members()[i];
            // A renderer may have several parts in a batch; adding it only at the member flagged
            // as first keeps it from being listed once per part.
            if (member.firstPart && member.renderer != nullptr)
                out.push_back(member.renderer);
        });
    }
}

// The order matters: the frame number advances before skinning and marking use it, skinning ends
// before any camera draws, and the overlays come after the cameras so that they lie on top.
void RenderSystem::RenderFrame()
{
    device_->ResetFrameStats();
    RenderRegistry::AdvanceRenderFrame();
    UpdateScreen();
    stats_ = {};

    const bool scaled = resolutionScale_ < 1.0f && !device_->IsHeadless();
    GpuTargetId screenTarget = 0;
    if (scaled) {
        if (!scaledTarget_)
            scaledTarget_ = std::make_unique<RenderTexture>(Screen::Width(), Screen::Height());
        // Called each frame so that the target follows a resized window or a changed scale.
        scaledTarget_->SetSize(Screen::Width(), Screen::Height());
        screenTarget = scaledTarget_->GpuTarget();
    }

    Camera::GetAllCameras(cameras_);
    if (cameras_.empty()) {
        // Nothing looks at the scene: show black rather than whatever the buffer held.
        GpuPassDesc clear;
        clear.target = screenTarget;
        clear.viewportWidth = Screen::Width();
        clear.viewportHeight = Screen::Height();
        device_->BeginPass(clear);
        device_->EndPass();
    }
    SkinVisibleBodies();
    for (const Camera* camera : cameras_) {
        if (const auto& target = camera->TargetTexture())
            SubmitCamera(*camera, target->GpuTarget(), target->Width(), target->Height());
        else
            SubmitCamera(*camera, screenTarget, Screen::Width(), Screen::Height());
    }
    // The measures the skinning kept hold only until the cameras have drawn.
    RenderRegistry::Culling().ForgetMeasures();

    if (!overlays_.empty()) {
        // An insertion sort: orders 2, 0, 1 become 0, 2, 1 and then 0, 1, 2. The strict comparison
        // leaves overlays of equal order in the sequence they were added.
        for (std::size_t i = 1; i < overlays_.size(); ++i) // stable, without a scratch buffer
            for (std::size_t j = i; j > 0 && overlays_[j]->OverlayOrder() < overlays_[j - 1]->OverlayOrder(); --j)
                std::swap(overlays_[j], overlays_[j - 1]);
        if (sprites_.Begin(screenTarget, Screen::Width(), Screen::Height())) {
            for (IOverlayRenderer* overlay : overlays_)
                overlay->DrawOverlay(sprites_, Screen::Width(), Screen::Height());
            sprites_.End();
        }
    }

    // Stretches the scaled picture over the full window. The overlays were drawn into that same
    // picture, so they are stretched with it. A target of 0 means the cameras already drew
    // straight to the window.
    if (scaled && screenTarget != 0 && sprites_.Begin(0, window_->Width(), window_->Height())) {
        sprites_.DrawQuad(Rect(0, 0, static_cast<float>(window_->Width()), static_cast<float>(window_->Height())),
                          Color::White(), scaledTarget_.get());
        sprites_.End();
    }

    stats_.cameras = static_cast<int>(cameras_.size());
    // Read after the last pass, so the overlay and stretching quads count too. Three indices make
    // a triangle: 36 indices count as 12.
    stats_.drawCalls = device_->FrameStats().drawCalls;
    stats_.triangles = device_->FrameStats().indices / 3;
    if (present_)
        window_->SwapBuffers();
}

// Works in two steps: on this thread the bodies in view are chosen and prepared, then
// FinishFrameSkinning runs for each of them through the workers.
void RenderSystem::SkinVisibleBodies()
{
    // Every body some camera will draw is skinned once, before the cameras draw, on several threads.
    if (skinning_.capacity() < kSkinnedListRoom) {
        // Room for a crowded street at once, so the lists do not grow as people walk into view.
        skinning_.reserve(kSkinnedListRoom);
        seenSkins_.reserve(kSkinnedListRoom);
        visible_.reserve(kVisibleListRoom);
    }
    skinning_.clear();
    seenSkins_.clear();
    const std::int64_t frame = RenderRegistry::RenderFrame();
    RenderCulling& culling = RenderRegistry::Culling();
    culling.Refresh();
    culling.ForgetMeasures();
    for (const Camera* camera : cameras_) {
        // Skinned bodies are never statically batched nor in the culling's grid: only they are looked at.
        seenSkins_.clear();
        culling.CollectSkinned(Frustum::Of(camera->View()), camera->CullingMask(), seenSkins_);
        // A body seen by two cameras comes up twice here. BeginFrameSkinning gets the frame number
        // and decides whether it is queued; a body queued twice could be finished by two threads
        // at once.
        for (SkinnedMeshRenderer* skin : seenSkins_)
            if (skin->BeginFrameSkinning(frame))
                skinning_.push_back(skin);
    }
    // Made on the first frame that gets here and kept, so the workers are not set up again each
    // frame.
    if (!skinningWorkers_)
        skinningWorkers_ = std::make_unique<ParallelFor>(3);
    // The lambda captures nothing and gets the list through the void pointer, so skinning_ must
    // stay unchanged until Run is done.
    skinningWorkers_->Run(
        skinning_.size(),
        [](void* list, std::size_t i) { (*static_cast<std::vector<SkinnedMeshRenderer*>*>(list))[i]->FinishFrameSkinning(); },
        &skinning_);
}

// The given target wins over the camera's own, and the screen (target 0) is the last choice. This
// neither advances the frame number nor runs the skinning step of RenderFrame.
void RenderSystem::RenderCamera(const Camera& camera, const RenderTexture* target)
{
    if (target)
        SubmitCamera(camera, target->GpuTarget(), target->Width(), target->Height());
    else if (const auto& own = camera.TargetTexture())
        SubmitCamera(camera, own->GpuTarget(), own->Width(), own->Height());
    else
        SubmitCamera(camera, 0, Screen::Width(), Screen::Height());
}

void RenderSystem::SubmitCamera(const Camera& camera, GpuTargetId target, int targetWidth, int targetHeight)
{
    CameraView view = camera.View();
    const Rect& r = camera.ViewportRect();
    // The edges are clamped, not the width, so a rectangle partly outside keeps just its inner
    // part: x -0.5 with width 1 gives edges 0 and 0.5, which is 640 pixels of a 1280 pixel target.
    const float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
    const float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
    view.pixelX = x0 * static_cast<float>(targetWidth);
    view.pixelY = y0 * static_cast<float>(targetHeight);
    view.pixelWidth = (x1 - x0) * static_cast<float>(targetWidth);
    view.pixelHeight = (y1 - y0) * static_cast<float>(targetHeight);
    // An area under one pixel returns before the pass begins, so the target is not even cleared.
    if (view.pixelWidth < 1.0f || view.pixelHeight < 1.0f)
        return;

    GpuPassDesc pass;
    pass.target = target;
    pass.viewportX = static_cast<int>(view.pixelX);
    pass.viewportY = static_cast<int>(view.pixelY);
    pass.viewportWidth = static_cast<int>(std::lround(view.pixelWidth));
    pass.viewportHeight = static_cast<int>(std::lround(view.pixelHeight));
    const CameraClearFlags flags = camera.ClearFlags();
    const Color clear = flags == CameraClearFlags::Skybox ? RenderSettings::SkyColor() : camera.BackgroundColor();
    // Skybox and SolidColor clear colour and depth, Nothing keeps both, and any other flag clears
    // depth alone, so that a later camera can draw over an earlier one's picture.
    pass.clearColor = flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor;
    pass.clearDepth = flags != CameraClearFlags::Nothing;
    pass.clearR = clear.r;
    pass.clearG = clear.g;
    pass.clearB = clear.b;
    pass.clearA = clear.a;
    pass.view = CameraMath::ViewMatrix(view);
    pass.projection = CameraMath::ProjectionMatrix(view);
    // The first directional light that has a transform lights the pass and ends the search.
    // Without one, the light fields keep their defaults.
    for (const Light* light : RenderRegistry::Lights()) {
        if (light->Type() != LightType::Directional || !light->GetTransform())
            continue;
        const Vector3 dir = light->GetTransform()->Forward();
        const Color c = light->GetColor() * light->Intensity();
        pass.lightDirX = dir.x;
        pass.lightDirY = dir.y;
        pass.lightDirZ = dir.z;
        pass.lightR = c.r;
        pass.lightG = c.g;
        pass.lightB = c.b;
        break;
    }
    const Color ambient = RenderSettings::AmbientLight();
    pass.ambientR = ambient.r;
    pass.ambientG = ambient.g;
    pass.ambientB = ambient.b;

    // The planes once per camera; the view above differs from camera.View() in its rectangle only.
    const Frustum frustum = Frustum::Of(view);
    const std::uint32_t mask = camera.CullingMask();
    RenderCulling& culling = RenderRegistry::Culling();
    culling.Refresh();
    visible_.clear();
    culling.CollectRenderers(frustum, mask, visible_);
    if (commands_.capacity() < kVisibleListRoom) {
        // As many draws as the visible list has room for, so the list does not grow as a crowd comes into view.
        commands_.reserve(kVisibleListRoom);
    }
    commands_.clear();
    ownDraws_.clear();
    // Everything collected below is appended to commands_ through this context, so a renderer must
    // not start another camera while collecting.
    DrawContext context{view, commands_};
    const std::int64_t frame = RenderRegistry::RenderFrame();
    // Static batches draw their visible members a run at a time, without touching the renderers.
    int batchedSeen = 0;
    // Each batch appends its merged runs itself, returns how many members it saw, and puts into
    // ownDraws_ the parts that their renderers have to draw.
    for (StaticBatch* batch : culling.Batches())
        batchedSeen += batch->CollectDraws(frustum, mask, frame, context, ownDraws_);
    for (const auto& [renderer, part] : ownDraws_) {
        renderer->MarkVisible(frame);
        renderer->AddBatchPartDraw(context, part);
    }
    for (Renderer* renderer : visible_) {
        renderer->MarkVisible(frame);
        renderer->CollectDraws(context);
    }
    // Added up over the cameras, so a renderer seen by two of them counts twice.
    stats_.visibleRenderers += static_cast<int>(visible_.size()) + batchedSeen;

    // The sorter fills order_ with indices into commands_; the commands themselves are read
    // through it and stay where they are.
    sorter_.Sort(commands_, order_);
    device_->BeginPass(pass);
    for (std::size_t i = 0; i < order_.size();) {
        // A copy, so growing its index count below leaves the stored command as it was.
        GpuDrawItem item = commands_[order_[i]].item;
        const void* key = commands_[order_[i]].batchKey;
        std::size_t j = i + 1;
        // Statically batched neighbours whose ranges touch become one draw.
        while (key != nullptr && j < order_.size()) {
            // A range starting at 0 with 36 indices and a neighbour starting at 36 with 24 become
            // one draw of 60; the next must then start at 60. Commands without a batch key are
            // never joined.
            const DrawCommand& next = commands_[order_[j]];
            if (next.batchKey != key || next.item.firstIndex != item.firstIndex + item.indexCount ||
                !SameValues(next.item, item))
                break;
            item.indexCount += next.item.indexCount;
            ++j;
        }
        device_->Draw(item);
        i = j;
    }
    device_->EndPass();
}

// The size is at least 1 by 1 and is written even when the capture fails. The frame number
// advances so that the marks left by this picture differ from those of the last frame.
bool RenderSystem::CaptureCamera(const Camera& camera, std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    width = std::max(camera.PixelWidth(), 1);
    height = std::max(camera.PixelHeight(), 1);
    RenderTexture target(width, height);
    if (target.GpuTarget() == 0)
        return false;
    RenderRegistry::AdvanceRenderFrame();
    SubmitCamera(camera, target.GpuTarget(), width, height);
    return target.ReadPixels(rgba);
}

bool RenderSystem::CaptureScreen(std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    const bool present = present_;
    // The picture is read from the window's back buffer, whose content is no longer defined after
    // a swap, so showing is switched off for this frame and put back afterwards.
    present_ = false;
    RenderFrame();
    present_ = present;
    width = window_->Width();
    height = window_->Height();
    return device_->ReadPixels(0, width, height, rgba);
}

bool RenderSystem::SaveCameraPng(const Camera& camera, const std::string& path)
{
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!CaptureCamera(camera, rgba, w, h))
        return false;
    return WritePng(path, w, h, rgba);
}

} // namespace engine
