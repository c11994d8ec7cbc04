#pragma once

#include "engine/math/Vector.h"
#include "engine/render/frame/CameraMath.h"

#include <bit>
#include <cmath>
#include <cstdint>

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

    /// SeesSphere against the planes of a mask alone (bit i for planes[i]), as TestBox's `crossed` gives them.
    bool SeesSphere(const Vector3& centre, float radius, std::uint32_t planeMask) const
    {
        for (; planeMask != 0; planeMask &= planeMask - 1)
            if (planes[std::countr_zero(planeMask)].Signed(centre) > radius)
                return false;
        return true;
    }

    /// Where an axis-aligned box lies: wholly outside one plane, wholly inside all, or across. A box that holds a
    /// set of spheres gives the same answer for each of them as SeesSphere, except that Partly asks for each.
    Overlap TestBox(const Vector3& min, const Vector3& max) const
    {
        std::uint32_t crossed = 0;
        return TestBox(min, max, crossed);
    }
    /// As above, and `crossed` holds the planes the box reaches across (bit i for planes[i]; none when outside): a
    /// sphere the box holds lies inside every other plane, so SeesSphere with that mask answers for it as the full
    /// test does.
    Overlap TestBox(const Vector3& min, const Vector3& max, std::uint32_t& crossed) const
    {
        const Vector3 centre = (min + max) * 0.5f;
        const Vector3 half = (max - min) * 0.5f;
        crossed = 0;
        for (std::uint32_t i = 0; i < 6; ++i) {
            const Plane& plane = planes[i];
            const float d = plane.Signed(centre);
            const float r = std::abs(plane.normal.x) * half.x + std::abs(plane.normal.y) * half.y +
                            std::abs(plane.normal.z) * half.z;
            if (d - r > 0.0f) {
                crossed = 0;
                return Overlap::Outside;
            }
            if (d + r > 0.0f)
                crossed |= 1u << i;
        }
        return crossed != 0 ? Overlap::Partly : Overlap::Inside;
    }
};

} // namespace engine
