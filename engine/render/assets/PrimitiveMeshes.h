#pragma once

#include "engine/render/assets/Mesh.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Procedural meshes, sized like the usual primitives (1 unit boxes, 0.5 radius spheres, 2 unit tall cylinders
/// and capsules, a 10 x 10 plane facing up, a 1 x 1 quad facing -z).
namespace PrimitiveMeshes {

/// A box of the given size around the origin.
std::shared_ptr<Mesh> Box(const Vector3& size = Vector3::One());
/// A UV sphere; segments around and rings from pole to pole (at least 3 and 2).
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
/// A closed cylinder along y.
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
/// A capsule along y; height includes the caps.
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24);
/// A flat grid in the xz plane facing up.
std::shared_ptr<Mesh> Plane(float size = 10.0f, int subdivisions = 10);
/// A square in the xy plane facing -z (towards a camera looking along +z).
std::shared_ptr<Mesh> Quad(float size = 1.0f);

/// A primitive by name, shared with every caller asking for the same name and size: "Box", "Plane" (xz), "Quad"
/// (xy), "Sphere", "Cylinder" and "Capsule" (along y), each fitted to a bounding box of `size`. Null for an
/// unknown name or a size with a negative or zero axis the primitive needs.
std::shared_ptr<Mesh> Named(std::string_view name, const Vector3& size);

/// A simple car: body and cabin in sub-mesh 0, four wheels in sub-mesh 1; 4.2 long along z, 1.8 wide.
std::shared_ptr<Mesh> Vehicle();

/// The skeleton of the procedural humanoid: bone names, parents (-1 for the root) and local positions.
struct HumanoidSkeleton {
    std::vector<std::string> boneNames;
    std::vector<int> parents;
    std::vector<Vector3> localPositions;
};

/// The humanoid's bones, the hips first; about 1.8 tall with its feet at the origin.
const HumanoidSkeleton& Humanoid();

/// A skinned humanoid of boxes, each box weighted to one bone of Humanoid(), with bind poses for that skeleton.
std::shared_ptr<Mesh> HumanoidMesh();
/// The same boxes placed at the given bone positions (one per bone of Humanoid(), model space); no bind poses.
std::shared_ptr<Mesh> HumanoidMesh(const std::vector<Vector3>& bonePositions);

} // namespace PrimitiveMeshes

/// Builds meshes out of simple shapes; each shape goes into the current sub-mesh and may be weighted to a bone.
class MeshBuilder {
public:
    /// Selects the sub-mesh further shapes go into.
    void SetSubMesh(int index);
    /// Adds a box; rotation and centre place it.
    void AddBox(const Vector3& center, const Vector3& size, const Quaternion& rotation = Quaternion::Identity(),
                const Color& color = Color::White());
    /// Adds a closed cylinder whose axis runs from a to b.
    void AddCylinder(const Vector3& a, const Vector3& b, float radius, int segments, const Color& color = Color::White());
    /// Weights every vertex added from now on fully to a bone (-1: unskinned).
    void SetBone(int bone) { bone_ = bone; }
    /// The mesh built so far (bounds and bone weights set).
    std::shared_ptr<Mesh> Build(std::string name) const;

private:
    void AddVertex(const Vector3& p, const Vector3& n, const Vector2& uv, const Color& c);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    std::vector<Vector3> vertices_, normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<BoneWeight> weights_;
    std::vector<std::vector<std::uint32_t>> subMeshes_{1};
    int subMesh_ = 0;
    int bone_ = -1;
};

} // namespace engine
