#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/render/device/RenderDevice.h"

namespace engine {

/// A ray from a camera: origin on the near plane, unit direction.
struct CameraRay {
    Vector3 origin;
    Vector3 direction;
    /// The point at a distance along the ray.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// Everything the camera conversions need, as plain values: the maths runs headless and without a scene.
struct CameraView {
    Vector3 position;
    Quaternion rotation = Quaternion::Identity();
    bool orthographic = false;
    float fieldOfView = 60.0f;      ///< vertical, degrees
    float orthographicSize = 5.0f;  ///< half the visible height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float pixelX = 0.0f, pixelY = 0.0f;              ///< bottom-left of the camera's rectangle on screen, pixels
    float pixelWidth = 1.0f, pixelHeight = 1.0f;     ///< size of the camera's rectangle, pixels

    /// Width over height of the camera's rectangle; 1 when the height is 0.
    float Aspect() const { return pixelHeight > 0.0f ? pixelWidth / pixelHeight : 1.0f; }
};

/// Camera conversions. Viewport space is 0..1 over the camera's rectangle from its bottom left; screen space is
/// pixels from the screen's bottom left; z is always the distance along the camera's forward axis (negative behind).
namespace CameraMath {

/// World point to viewport point (x, y in 0..1 when visible, z = depth).
Vector3 WorldToViewportPoint(const CameraView& view, const Vector3& world);
/// Viewport point (z = depth in front of the camera) to a world point.
Vector3 ViewportToWorldPoint(const CameraView& view, const Vector3& viewport);
/// Viewport point to screen pixels; z passes through.
Vector3 ViewportToScreenPoint(const CameraView& view, const Vector3& viewport);
/// Screen pixels to a viewport point; z passes through. A camera with an empty rectangle gives (0, 0, z).
Vector3 ScreenToViewportPoint(const CameraView& view, const Vector3& screen);
/// World point to screen pixels (z = depth).
Vector3 WorldToScreenPoint(const CameraView& view, const Vector3& world);
/// Screen point (z = depth) to a world point.
Vector3 ScreenToWorldPoint(const CameraView& view, const Vector3& screen);
/// Ray through a viewport point (z ignored), starting on the near plane.
CameraRay ViewportPointToRay(const CameraView& view, const Vector3& viewport);
/// Ray through a screen point (z ignored), starting on the near plane.
CameraRay ScreenPointToRay(const CameraView& view, const Vector3& screen);
/// Half width and half height of the view at a depth (for orthographic cameras independent of the depth).
Vector2 HalfExtentsAtDepth(const CameraView& view, float depth);

/// The world-to-camera matrix for the device (camera looking down -z, as GL expects).
GpuMatrix ViewMatrix(const CameraView& view);
/// The projection matrix for the device (GL clip space).
GpuMatrix ProjectionMatrix(const CameraView& view);

} // namespace CameraMath

} // namespace engine
