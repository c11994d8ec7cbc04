/*
 * Converts points between world, viewport and screen space and builds the OpenGL view and
 * projection matrices. World and screen conversions go through the viewport, where 0 to 1 spans
 * the picture and 0.5 is its centre. The z of a viewport or screen point carries the distance
 * along the camera's forward axis, not a depth-buffer value, and the way back to the world relies
 * on it.
 */
#include "engine/render/frame/CameraMath.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace engine::CameraMath {

namespace {

// Keeps conversions finite for points on the camera plane.
float SafeDepth(float z)
{
    constexpr float kMin = 1e-6f;
    if (std::fabs(z) >= kMin)
        return z;
    // Keeps the sign, so a point just behind the plane stays behind: -1e-9 becomes -1e-6, and 0
    // becomes 1e-6.
    return z < 0.0f ? -kMin : kMin;
}

} // namespace

Vector2 HalfExtentsAtDepth(const CameraView& view, float depth)
{
    // The field of view is vertical and in degrees: 60 at depth 10 gives tan(30°) * 10, about
    // 5.77. An orthographic view ignores the depth.
    const float halfHeight = view.orthographic ? view.orthographicSize
                                               : std::tan(view.fieldOfView * 0.5f * Mathf::kDeg2Rad) * depth;
    return {halfHeight * view.Aspect(), halfHeight};
}

Vector3 WorldToViewportPoint(const CameraView& view, const Vector3& world)
{
    const Vector3 local = Quaternion::Inverse(view.rotation) * (world - view.position);
    // Perspective divides by the depth, so points behind the camera come out mirrored, as the projection gives them.
    const Vector2 half = view.orthographic ? HalfExtentsAtDepth(view, 1.0f) : HalfExtentsAtDepth(view, SafeDepth(local.z));
    // With a 90 degree view, aspect 1 and depth 10, both half extents are 10, so local x 5 gives
    // 0.5 + 5 / 20 = 0.75.
    return {0.5f + local.x / (2.0f * half.x), 0.5f + local.y / (2.0f * half.y), local.z};
}

Vector3 ViewportToWorldPoint(const CameraView& view, const Vector3& viewport)
{
    const Vector2 half = HalfExtentsAtDepth(view, viewport.z);
    const Vector3 local{(viewport.x - 0.5f) * 2.0f * half.x, (viewport.y - 0.5f) * 2.0f * half.y, viewport.z};
    return view.position + view.rotation * local;
}

Vector3 ViewportToScreenPoint(const CameraView& view, const Vector3& viewport)
{
    return {view.pixelX + viewport.x * view.pixelWidth, view.pixelY + viewport.y * view.pixelHeight, viewport.z};
}

Vector3 ScreenToViewportPoint(const CameraView& view, const Vector3& screen)
{
    // An empty pixel rectangle yields 0 instead of dividing by zero.
    const float x = view.pixelWidth > 0.0f ? (screen.x - view.pixelX) / view.pixelWidth : 0.0f;
    const float y = view.pixelHeight > 0.0f ? (screen.y - view.pixelY) / view.pixelHeight : 0.0f;
    return {x, y, screen.z};
}

Vector3 WorldToScreenPoint(const CameraView& view, const Vector3& world)
{
    return ViewportToScreenPoint(view, WorldToViewportPoint(view, world));
}

Vector3 ScreenToWorldPoint(const CameraView& view, const Vector3& screen)
{
    return ViewportToWorldPoint(view, ScreenToViewportPoint(view, screen));
}

CameraRay ViewportPointToRay(const CameraView& view, const Vector3& viewport)
{
    // Rays start on the near plane. Orthographic rays all run along forward; perspective rays fan
    // out from the camera position, so their direction needs a near distance other than 0.
    const Vector3 onNear = ViewportToWorldPoint(view, {viewport.x, viewport.y, view.nearClipPlane});
    if (view.orthographic)
        return {onNear, (view.rotation * Vector3::Forward()).Normalized()};
    return {onNear, (onNear - view.position).Normalized()};
}

CameraRay ScreenPointToRay(const CameraView& view, const Vector3& screen)
{
    return ViewportPointToRay(view, ScreenToViewportPoint(view, screen));
}

GpuMatrix ViewMatrix(const CameraView& view)
{
    const Vector3 r = view.rotation * Vector3::Right();
    const Vector3 u = view.rotation * Vector3::Up();
    const Vector3 f = view.rotation * Vector3::Forward();
    const Vector3& p = view.position;
    // Rows: right, up, -forward (GL looks down -z); column-major storage.
    GpuMatrix m;
    // The last column moves the camera to the origin; a point d units ahead comes out at z = -d.
    const float rows[3][4] = {{r.x, r.y, r.z, -Vector3::Dot(r, p)},
                              {u.x, u.y, u.z, -Vector3::Dot(u, p)},
                              {-f.x, -f.y, -f.z, Vector3::Dot(f, p)}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            m.m[col * 4 + row] = rows[row][col];
    m.m[3] = m.m[7] = m.m[11] = 0.0f;
    m.m[15] = 1.0f;
    return m;
}

GpuMatrix ProjectionMatrix(const CameraView& view)
{
    GpuMatrix m;
    for (float& v : m.m)
        v = 0.0f;
    const float n = view.nearClipPlane;
    const float f = view.farClipPlane;
    // Equal clip planes would divide by zero below, so a tiny depth replaces the difference.
    const float depth = (f - n) != 0.0f ? (f - n) : 1e-6f;
    if (view.orthographic) {
        const Vector2 half = HalfExtentsAtDepth(view, 1.0f);
        m.m[0] = 1.0f / half.x;
        m.m[5] = 1.0f / half.y;
        // Maps near to -1 and far to 1: with planes 1 and 3, z = -1 gives 1 - 2 = -1 and z = -3
        // gives 3 - 2 = 1.
        m.m[10] = -2.0f / depth;
        m.m[14] = -(f + n) / depth;
        m.m[15] = 1.0f;
    } else {
        const float cot = 1.0f / std::tan(view.fieldOfView * 0.5f * Mathf::kDeg2Rad);
        m.m[0] = cot / view.Aspect();
        m.m[5] = cot;
        m.m[10] = -(f + n) / depth;
        // Puts -z into w, so the later divide by w shrinks distant points. With planes 1 and 3, z
        // = -3 gives (6 - 3) / 3 = 1.
        m.m[11] = -1.0f;
        m.m[14] = -2.0f * f * n / depth;
    }
    return m;
}

} // namespace engine::CameraMath
