/*
 * Turns boxes, ellipsoids, tubes and cylinders into the vertex arrays and index lists of one mesh.
 * Each shape first appends its vertices through Vertex and then joins them through Triangle, which
 * chooses the winding from the normals already stored, so vertices must exist before the triangles
 * that use them. Indices go into the last sub-mesh, so a caller picks the material with SubMesh
 * before adding a shape. Colour comes from the builder's current state, and so does the skin,
 * except in Tube, where each ring brings its own.
 */
#include "tools/modelgen/Shapes.h"

#include <algorithm>
#include <cmath>

namespace modelgen {

namespace {
constexpr float kPi = 3.14159265f;
}

ShapeMesh::ShapeMesh(std::string name)
{
    // One empty sub-mesh with material 0 exists from the start, so subMeshes.back() is valid even
    // when a shape is added before the first SubMesh call.
    mesh_.name = std::move(name);
    mesh_.subMeshes.push_back({{}, 0});
}

void ShapeMesh::SubMesh(int material)
{
    // An empty last sub-mesh is reused, so calling SubMesh right after construction leaves no
    // empty entry behind.
    if (mesh_.subMeshes.back().indices.empty())
        mesh_.subMeshes.back().material = material;
    else
        mesh_.subMeshes.push_back({{}, material});
}

std::uint32_t ShapeMesh::Vertex(const Vector3& p, const Vector3& n, const Vector2& uv, const Skin& skin)
{
    mesh_.positions.push_back(p);
    mesh_.normals.push_back(n.Normalized());
    mesh_.uv.push_back(uv);
    mesh_.colors.push_back(color_);
    // Joints and weights are only pushed for skinned vertices, so they stay parallel to the
    // positions only when a mesh is skinned throughout or not at all.
    if (skin.a >= 0) {
        // Without a second bone t becomes 0: {a = 3, b = -1, t = 0.4} gives joints 3 and 0 with
        // weights 1 and 0, so joint 0 is mere filler.
        const float t = skin.b >= 0 ? std::clamp(skin.t, 0.0f, 1.0f) : 0.0f;
        mesh_.joints.push_back({static_cast<std::uint16_t>(skin.a), static_cast<std::uint16_t>(std::max(skin.b, 0)), 0, 0});
        mesh_.weights.push_back({1.0f - t, t, 0.0f, 0.0f});
    }
    return static_cast<std::uint32_t>(mesh_.positions.size() - 1);
}

void ShapeMesh::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // Front faces: the cross product of the first two edges points out, along the vertex normals.
    const Vector3& pa = mesh_.positions[a];
    const Vector3 face = Vector3::Cross(mesh_.positions[b] - pa, mesh_.positions[c] - pa);
    // Only the sign of the dot product matters, so the normals are summed and not averaged. This
    // lets the shapes list corners in either order.
    const Vector3 out = mesh_.normals[a] + mesh_.normals[b] + mesh_.normals[c];
    auto& indices = mesh_.subMeshes.back().indices;
    if (Vector3::Dot(face, out) >= 0.0f)
        indices.insert(indices.end(), {a, b, c});
    else
        indices.insert(indices.end(), {a, c, b});
}

void ShapeMesh::Box(const Vector3& center, const Vector3& size, const Quaternion& rotation)
{
    const Vector3 h = size * 0.5f;
    const Vector3 normals[6] = {Vector3::Right(), Vector3::Left(), Vector3::Up(), Vector3::Down(), Vector3::Forward(), Vector3::Back()};
    for (const Vector3& n : normals) {
        // The up and down faces need another reference axis, because crossing up with itself would
        // give a zero vector.
        const Vector3 up = std::fabs(n.y) > 0.5f ? Vector3::Forward() : Vector3::Up();
        const Vector3 right = Vector3::Cross(up, n);
        const Vector3 c = Vector3::Scale(n, h), u = Vector3::Scale(right, h), v = Vector3::Scale(up, h);
        const Vector3 corners[4] = {c - u - v, c - u + v, c + u + v, c + u - v};
        const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        std::uint32_t k[4];
        // Corners are not shared between faces, as each face needs its own flat normal: 24
        // vertices for a box.
        for (int i = 0; i < 4; ++i)
            k[i] = Vertex(center + rotation * corners[i], rotation * n, uvs[i], skin_);
        Triangle(k[0], k[1], k[2]);
        Triangle(k[0], k[2], k[3]);
    }
}

void ShapeMesh::Ellipsoid(const Vector3& center, const Vector3& radii, const Quaternion& rotation, int segments, int rings)
{
    const std::uint32_t base = static_cast<std::uint32_t>(mesh_.positions.size());
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        const float phi = v * kPi;
        // The last column repeats the first at u = 1, so the texture does not run backwards across
        // the seam. With 16 segments and 10 rings that makes 17 × 11 = 187 vertices.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float theta = u * 2.0f * kPi;
            const Vector3 unit(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            const Vector3 p = Vector3::Scale(unit, radii);
            // Dividing by the radii keeps normals perpendicular to a stretched surface; the floor
            // of 1e-4 avoids dividing by zero on a flat one.
            const Vector3 n(unit.x / std::max(radii.x, 1e-4f), unit.y / std::max(radii.y, 1e-4f), unit.z / std::max(radii.z, 1e-4f));
            Vertex(center + rotation * p, rotation * n, {u, 1.0f - v}, skin_);
        }
    }
    const auto at = [&](int r, int s) { return base + static_cast<std::uint32_t>(r * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // At each pole a whole ring falls on one point, so the triangle with two corners there
            // is left out.
            if (r > 0)
                Triangle(at(r, s), at(r + 1, s), at(r, s + 1));
            if (r < rings - 1)
                Triangle(at(r, s + 1), at(r + 1, s), at(r + 1, s + 1));
        }
}

void ShapeMesh::Tube(const std::vector<Ring>& rings, int segments, bool closeStart, bool closeEnd)
{
    // A single ring has no direction, and the texture coordinate below divides by rings.size() -
    // 1.
    if (rings.size() < 2)
        return;
    const std::uint32_t base = static_cast<std::uint32_t>(mesh_.positions.size());
    std::vector<Quaternion> frames(rings.size());
    for (std::size_t i = 0; i < rings.size(); ++i) {
        // The axis runs from the previous centre to the next, so a bend is shared between its
        // neighbours; the end rings use their single neighbour.
        const Vector3 from = rings[i > 0 ? i - 1 : 0].center;
        const Vector3 to = rings[i + 1 < rings.size() ? i + 1 : i].center;
        Vector3 axis = (to - from).Normalized();
        if (axis.SqrMagnitude() < 1e-8f)
            axis = Vector3::Up();
        frames[i] = Quaternion::FromToRotation(Vector3::Up(), axis);
    }
    for (std::size_t i = 0; i < rings.size(); ++i) {
        const Ring& ring = rings[i];
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float a = u * 2.0f * kPi;
            const Vector3 local(std::cos(a) * ring.rx, 0.0f, std::sin(a) * ring.rz);
            const Vector3 normal(std::cos(a) / std::max(ring.rx, 1e-4f), 0.0f, std::sin(a) / std::max(ring.rz, 1e-4f));
            Vertex(ring.center + frames[i] * local, frames[i] * normal,
                   {u, static_cast<float>(i) / static_cast<float>(rings.size() - 1)}, ring.skin);
        }
    }
    const auto at = [&](std::size_t r, int s) { return base + static_cast<std::uint32_t>(r * static_cast<std::size_t>(segments + 1) + static_cast<std::size_t>(s)); };
    for (std::size_t r = 0; r + 1 < rings.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            Triangle(at(r, s), at(r + 1, s), at(r, s + 1));
            Triangle(at(r, s + 1), at(r + 1, s), at(r + 1, s + 1));
        }
    for (const bool start : {true, false}) {
        if ((start && !closeStart) || (!start && !closeEnd))
            continue;
        const std::size_t r = start ? 0 : rings.size() - 1;
        const Vector3 n = frames[r] * (start ? Vector3::Down() : Vector3::Up());
        const std::uint32_t centre = Vertex(rings[r].center, n, {0.5f, 0.5f}, rings[r].skin);
        std::vector<std::uint32_t> rim;
        // The rim is duplicated because the cap's normal runs along the axis, unlike the side's.
        // The position passed is an element of the array Vertex appends to, so Vertex must not
        // read it again after that push.
        for (int s = 0; s <= segments; ++s)
            rim.push_back(Vertex(mesh_.positions[at(r, s)], n, {0.5f, 0.5f}, rings[r].skin));
        for (int s = 0; s < segments; ++s)
            Triangle(centre, rim[static_cast<std::size_t>(s)], rim[static_cast<std::size_t>(s + 1)]);
    }
}

void ShapeMesh::Cylinder(const Vector3& a, const Vector3& b, float radius, int segments)
{
    Tube({{a, radius, radius, skin_}, {b, radius, radius, skin_}}, segments, true, true);
}

} // namespace modelgen
