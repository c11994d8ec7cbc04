#pragma once

#include "engine/assets/ModelFile.h"

#include <vector>

namespace modelgen {

using engine::Color;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

/// Up to two bones a vertex follows: `a` with weight 1 - t and `b` with weight t (-1 for an unskinned mesh).
struct Skin {
    int a = -1;
    int b = -1;
    float t = 0.0f;
};

/// One ring of a tube: centre, radii across (x and z of the ring's frame) and the bones it follows.
struct Ring {
    Vector3 center;
    float rx = 0.05f;
    float rz = 0.05f;
    Skin skin;
};

/// Builds one mesh of simple shapes: each shape goes into the current sub-mesh with the current colour and skin.
/// Triangles face outwards in the engine's winding.
class ShapeMesh {
public:
    explicit ShapeMesh(std::string name);

    /// Starts a new sub-mesh drawn with the given material index.
    void SubMesh(int material);
    void SetColor(const Color& color) { color_ = color; }
    void SetSkin(const Skin& skin) { skin_ = skin; }

    void Box(const Vector3& center, const Vector3& size, const Quaternion& rotation = Quaternion::Identity());
    /// An ellipsoid of the given radii.
    void Ellipsoid(const Vector3& center, const Vector3& radii, const Quaternion& rotation = Quaternion::Identity(),
                   int segments = 16, int rings = 10);
    /// A tube through rings (each ring's frame turns with the path); the ends are closed when asked.
    void Tube(const std::vector<Ring>& rings, int segments, bool closeStart, bool closeEnd);
    /// A closed cylinder from a to b.
    void Cylinder(const Vector3& a, const Vector3& b, float radius, int segments = 16);

    engine::ModelFileMesh& Mesh() { return mesh_; }
    int VertexCount() const { return static_cast<int>(mesh_.positions.size()); }

private:
    std::uint32_t Vertex(const Vector3& p, const Vector3& n, const Vector2& uv, const Skin& skin);
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    engine::ModelFileMesh mesh_;
    Color color_ = Color::White();
    Skin skin_;
};

} // namespace modelgen
