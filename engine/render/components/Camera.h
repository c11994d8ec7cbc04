#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/frame/CameraMath.h"
#include "engine/render/components/Renderer.h"
#include "engine/render/assets/Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Engine;

enum class CameraClearFlags : std::uint8_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
ENGINE_ENUM(CameraClearFlags, "engine.CameraClearFlags", {"Skybox", CameraClearFlags::Skybox},
            {"SolidColor", CameraClearFlags::SolidColor}, {"Depth", CameraClearFlags::Depth},
            {"Nothing", CameraClearFlags::Nothing})

/// The size of the screen the game draws on, in pixels; set by the render system from its window.
class Screen {
public:
    /// Width in pixels (1280 until a window reports its own).
    static int Width();
    static int Height();
    /// Dots per inch; 0 when unknown.
    static float Dpi();
    /// Size of the display when the window opened; the screen size when there is no render system.
    static void NativeResolution(int& width, int& height);
    /// Resizes the window and switches full screen; false without a render system or when the platform refused.
    static bool SetResolution(int width, int height, bool fullScreen);
    /// True while the window covers the screen.
    static bool FullScreen();
    /// Called by the render system when the window size or the resolution scale changes.
    static void SetSize(int width, int height, float dpi);
};

/// A view into the scene: perspective or orthographic, drawing the layers of its culling mask into the screen or a
/// render texture. Cameras render in ascending depth; the main camera is the first enabled one tagged "MainCamera".
class Camera final : public Component {
    ENGINE_TYPE(Camera, Component)

public:
    ENGINE_CLONEABLE(Camera)
    Camera() = default;
    Camera(const Camera& other) = default;
    ~Camera() override;

    float FieldOfView() const { return fieldOfView_; }
    /// Vertical field of view in degrees, kept within 0.00001..179.
    void SetFieldOfView(float degrees);
    float NearClipPlane() const { return near_; }
    void SetNearClipPlane(float distance) { near_ = distance; }
    float FarClipPlane() const { return far_; }
    void SetFarClipPlane(float distance) { far_ = distance; }
    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool on) { orthographic_ = on; }
    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }
    CameraClearFlags ClearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    const Color& BackgroundColor() const { return background_; }
    void SetBackgroundColor(const Color& color) { background_ = color; }
    /// Bit n set: objects on layer n are drawn.
    std::uint32_t CullingMask() const { return cullingMask_; }
    void SetCullingMask(std::uint32_t mask) { cullingMask_ = mask; }
    /// Render order: lower depth first, so higher-depth cameras draw on top.
    float Depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    /// Normalised rectangle of the target the camera draws into (0..1).
    const Rect& ViewportRect() const { return rect_; }
    void SetViewportRect(const Rect& rect) { rect_ = rect; }
    /// The render texture it draws into; null draws to the screen.
    const std::shared_ptr<RenderTexture>& TargetTexture() const { return target_; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { target_ = std::move(texture); }

    /// Pixel rectangle on the target.
    Rect PixelRect() const;
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    /// The camera's values for the pure conversions (position and rotation from its transform).
    CameraView View() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const { return CameraMath::WorldToScreenPoint(View(), world); }
    Vector3 WorldToViewportPoint(const Vector3& world) const { return CameraMath::WorldToViewportPoint(View(), world); }
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const { return CameraMath::ViewportToWorldPoint(View(), viewport); }
    Vector3 ScreenToWorldPoint(const Vector3& screen) const { return CameraMath::ScreenToWorldPoint(View(), screen); }
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const { return CameraMath::ViewportToScreenPoint(View(), viewport); }
    Vector3 ScreenToViewportPoint(const Vector3& screen) const { return CameraMath::ScreenToViewportPoint(View(), screen); }
    CameraRay ScreenPointToRay(const Vector3& screen) const { return CameraMath::ScreenPointToRay(View(), screen); }
    CameraRay ViewportPointToRay(const Vector3& viewport) const { return CameraMath::ViewportPointToRay(View(), viewport); }

    /// True when the camera draws objects on that layer.
    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask_ >> layer) & 1u; }

    /// The first enabled camera tagged "MainCamera" of Engine::Current() (the engine whose frame runs,
    /// else the newest); null when none.
    static Camera* Main();
    /// The same for one engine: every engine has its own cameras.
    static Camera* Main(Engine& engine);
    /// Enabled cameras sorted by depth (ties in enabling order), written into out.
    static void GetAllCameras(std::vector<Camera*>& out);

    void OnEnable() override;
    void OnDisable() override;

    RegistrySlot registrySlot;

private:
    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color background_{0.19f, 0.30f, 0.47f, 0.0f};
    std::uint32_t cullingMask_ = 0xffffffffu;
    float depth_ = 0.0f;
    Rect rect_{0, 0, 1, 1};
    std::shared_ptr<RenderTexture> target_;
};

} // namespace engine
