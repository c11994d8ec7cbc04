/*
 * Holds one process-wide screen size and turns a camera's settings into pixel rectangles and view
 * values. The render system reports sizes through SetSize, and PixelRect reads them whenever the
 * camera has no render texture. Pixel sizes, the aspect and View all build on PixelRect, so the
 * clamping of the viewport is done there alone. Enabling a camera puts it in the render registry,
 * whose lists serve both the search for the main camera and the depth-sorted list.
 */
#include "engine/render/components/Camera.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
int gScreenWidth = 1280;
int gScreenHeight = 720;
float gScreenDpi = 0.0f;
} // namespace

int Screen::Width() { return gScreenWidth; }
int Screen::Height() { return gScreenHeight; }
float Screen::Dpi() { return gScreenDpi; }

void Screen::NativeResolution(int& width, int& height)
{
    if (RenderSystem* rs = RenderSystem::Current()) {
        rs->Window().NativeResolution(width, height);
        return;
    }
    width = gScreenWidth;
    height = gScreenHeight;
}

bool Screen::SetResolution(int width, int height, bool fullScreen)
{
    RenderSystem* rs = RenderSystem::Current();
    return rs && rs->Window().SetResolution(width, height, fullScreen);
}

bool Screen::FullScreen()
{
    RenderSystem* rs = RenderSystem::Current();
    return rs && rs->Window().IsFullScreen();
}

void Screen::SetSize(int width, int height, float dpi)
{
    // At least 1, so a window that reports 0 x 0 still leaves a size that can be divided by.
    gScreenWidth = std::max(width, 1);
    gScreenHeight = std::max(height, 1);
    gScreenDpi = dpi;
}

Camera::~Camera()
{
    // The registry lists cameras by raw pointer, so one that is still listed must leave before its
    // memory goes.
    RenderRegistry::Remove(this);
}

void Camera::OnEnable()
{
    RenderRegistry::Add(this);
}

void Camera::OnDisable()
{
    RenderRegistry::Remove(this);
}

void Camera::SetFieldOfView(float degrees)
{
    fieldOfView_ = std::clamp(degrees, 0.00001f, 179.0f);
}

Rect Camera::PixelRect() const
{
    const float w = static_cast<float>(target_ ? target_->Width() : Screen::Width());
    const float h = static_cast<float>(target_ ? target_->Height() : Screen::Height());
    const float x0 = std::clamp(rect_.x, 0.0f, 1.0f), y0 = std::clamp(rect_.y, 0.0f, 1.0f);
    // The edges are clamped, not the size: x = -0.25 with width 0.5 gives x0 = 0 and x1 = 0.25,
    // which is 320 pixels of a 1280 wide target.
    const float x1 = std::clamp(rect_.x + rect_.width, 0.0f, 1.0f), y1 = std::clamp(rect_.y + rect_.height, 0.0f, 1.0f);
    // A negative width or height puts the second edge before the first; it becomes an empty
    // rectangle.
    return Rect(x0 * w, y0 * h, std::max(x1 - x0, 0.0f) * w, std::max(y1 - y0, 0.0f) * h);
}

int Camera::PixelWidth() const
{
    return static_cast<int>(std::lround(PixelRect().width));
}

int Camera::PixelHeight() const
{
    return static_cast<int>(std::lround(PixelRect().height));
}

float Camera::Aspect() const
{
    const Rect r = PixelRect();
    // An empty viewport has no ratio, so 1 stands in for the division by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

CameraView Camera::View() const
{
    CameraView v;
    if (const Transform* t = GetTransform()) {
        v.position = t->Position();
        v.rotation = t->Rotation();
    }
    v.orthographic = orthographic_;
    v.fieldOfView = fieldOfView_;
    v.orthographicSize = orthographicSize_;
    v.nearClipPlane = near_;
    v.farClipPlane = far_;
    const Rect r = PixelRect();
    v.pixelX = r.x;
    v.pixelY = r.y;
    v.pixelWidth = r.width;
    v.pixelHeight = r.height;
    return v;
}

namespace {

Camera* MainOf(const std::vector<Camera*>& cameras)
{
    // The order of the registry's list decides between several tagged cameras.
    for (Camera* c : cameras)
        if (c->GetSceneObject() && c->GetSceneObject()->CompareTag("MainCamera"))
            return c;
    return nullptr;
}

} // namespace

Camera* Camera::Main()
{
    return MainOf(RenderRegistry::Cameras());
}

Camera* Camera::Main(Engine& engine)
{
    return MainOf(RenderRegistry::Cameras(engine));
}

void Camera::GetAllCameras(std::vector<Camera*>& out)
{
    const auto& cameras = RenderRegistry::Cameras();
    // Sorting works on the caller's copy, so the registry keeps its own order.
    out.assign(cameras.begin(), cameras.end());
    // Insertion sort: stable for equal depths and free of the scratch buffer stable_sort would allocate per frame.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j]->Depth() < out[j - 1]->Depth(); --j)
            std::swap(out[j], out[j - 1]);
}

} // namespace engine
