#include "engine/render/frame/Frustum.h"

namespace engine {

Frustum Frustum::Of(const CameraView& view)
{
    const Vector3 forward = view.rotation * Vector3::Forward();
    const Vector3 right = view.rotation * Vector3::Right();
    const Vector3 up = view.rotation * Vector3::Up();
    const float along = Vector3::Dot(forward, view.position);
    Frustum f;
    // Near and far: the depth along the forward axis stays within nearClipPlane..farClipPlane.
    f.planes[0] = {forward * -1.0f, view.nearClipPlane + along};
    f.planes[1] = {forward, -view.farClipPlane - along};
    const Vector2 half = CameraMath::HalfExtentsAtDepth(view, 1.0f);
    const auto side = [&](const Vector3& normal, float offset) {
        return Plane{normal, offset - Vector3::Dot(normal, view.position)};
    };
    if (view.orthographic) {
        // |x| <= half.x and |y| <= half.y in camera space.
        f.planes[2] = side(right, -half.x);
        f.planes[3] = side(right * -1.0f, -half.x);
        f.planes[4] = side(up, -half.y);
        f.planes[5] = side(up * -1.0f, -half.y);
        return f;
    }
    // |x| <= half.x * z: the side planes pass through the eye, tilted by the half extent at depth 1.
    const float nx = 1.0f / std::sqrt(1.0f + half.x * half.x);
    const float ny = 1.0f / std::sqrt(1.0f + half.y * half.y);
    f.planes[2] = side((right - forward * half.x) * nx, 0.0f);
    f.planes[3] = side((right * -1.0f - forward * half.x) * nx, 0.0f);
    f.planes[4] = side((up - forward * half.y) * ny, 0.0f);
    f.planes[5] = side((up * -1.0f - forward * half.y) * ny, 0.0f);
    return f;
}

} // namespace engine
