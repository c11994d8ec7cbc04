#pragma once

#include "engine/math/Vector.h"
#include "engine/render/CameraMath.h"

#include <cmath>

namespace engine {

/// A camera's view volume as six planes, worked out once per camera so that testing a sphere or a box costs a few
/// dot products (no per-object rotation into camera space, no tangent of the field of view). Normals point out: a
/// point is inside when Dot(normal, point) + distance <= 0 for every plane.
struct Frustum {
    struct Plane {
        Vector3 normal;
        float distance = 0.0f;
        float Signed(const Vector3& p) const { return normal.x * p.x + normal.y * p.y + normal.z * p.z + distance; }
    };
    enum class Overlap { Outside, Partly, Inside };

    Plane planes[6];

    /// The volume of a view: near and far planes along its forward axis, and the four sides (a perspective
    /// pyramid or an orthographic box).
    static Frustum Of(const CameraView& view);

    /// True when a sphere may be seen (it reaches inside every plane).
    bool SeesSphere(const Vector3& centre, float radius) const
    {
        for (const Plane& plane : planes)
            if (plane.Signed(centre) > radius)
                return false;
        return true;
    }

    /// Where an axis-aligned box lies: wholly outside one plane, wholly inside all, or across. A box that holds a
    /// set of spheres gives the same answer for each of them as SeesSphere, except that Partly asks for each.
    Overlap TestBox(const Vector3& min, const Vector3& max) const
    {
        const Vector3 centre = (min + max) * 0.5f;
        const Vector3 half = (max - min) * 0.5f;
        Overlap overlap = Overlap::Inside;
        for (const Plane& plane : planes) {
            const float d = plane.Signed(centre);
            const float r = std::abs(plane.normal.x) * half.x + std::abs(plane.normal.y) * half.y +
                            std::abs(plane.normal.z) * half.z;
            if (d - r > 0.0f)
                return Overlap::Outside;
            if (d + r > 0.0f)
                overlap = Overlap::Partly;
        }
        return overlap;
    }
};

} // namespace engine
