/*
 * Generates vertices, normals, texture coordinates and triangle indices in code and hands them
 * over as Mesh objects. Boxes, cylinders, the car and the humanoid go through MeshBuilder, which
 * gathers shapes in its own arrays until Build copies them out, so sub-mesh and bone must be
 * chosen before the shape they apply to. Spheres and capsules share one surface-of-revolution
 * routine fed by a profile callback, while the plane and quad write their arrays directly. Named
 * sits on top: it stretches ready unit shapes or builds to size, and remembers the result weakly
 * by name and size.
 */
#include "engine/render/assets/PrimitiveMeshes.h"

#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace engine {

// Negative indices select sub-mesh 0. The list only grows, so jumping ahead leaves empty
// sub-meshes in between: SetSubMesh(3) on a fresh builder makes four lists, and Build passes on
// the empty ones too.
void MeshBuilder::SetSubMesh(int index)
{
    subMesh_ = std::max(index, 0);
    if (static_cast<std::size_t>(subMesh_) >= subMeshes_.size())
        subMeshes_.resize(static_cast<std::size_t>(subMesh_) + 1);
}

// The five arrays run in parallel, one entry per vertex, so vertices must be added only through
// here.
void MeshBuilder::AddVertex(const Vector3& p, const Vector3& n, const Vector2& uv, const Color& c)
{
    vertices_.push_back(p);
    normals_.push_back(n);
    uv_.push_back(uv);
    colors_.push_back(c);
    BoneWeight w;
    // An unskinned vertex (bone_ of -1) is stored with index 0, because the weights array needs an
    // entry for it as well.
    w.boneIndex0 = std::max(bone_, 0);
    weights_.push_back(w);
}

// Orients every triangle so it winds clockwise seen from the side its vertex normals point to.
void MeshBuilder::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // The vertices must already be in the arrays, as their positions and normals are read back
    // here. For a = (0,0,0), b = (0,0,1), c = (1,0,1) the cross product is (0,1,0), so with upward
    // normals the order is kept; with downward normals b and c trade places.
    const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    const Vector3 normal = normals_[a] + normals_[b] + normals_[c];
    auto& s = subMeshes_[static_cast<std::size_t>(subMesh_)];
    // A triangle without area gives a dot product of 0 and keeps its given order.
    if (Vector3::Dot(face, normal) >= 0.0f)
        s.insert(s.end(), {a, b, c});
    else
        s.insert(s.end(), {a, c, b});
}

// Each face gets four vertices of its own, 24 per box, because a corner shared between faces could
// carry only one normal and the edges would shade as if rounded.
void MeshBuilder::AddBox(const Vector3& center, const Vector3& size, const Quaternion& rotation, const Color& color)
{
    const Vector3 h = size * 0.5f;
    const Vector3 normals[6] = {Vector3::Right(), Vector3::Left(), Vector3::Up(), Vector3::Down(), Vector3::Forward(),
                                Vector3::Back()};
    for (const Vector3& n : normals) {
        // The face's up direction must not be parallel to its normal, or the cross product below
        // would be zero; the top and bottom faces therefore use Forward.
        const Vector3 up = std::fabs(n.y) > 0.5f ? Vector3::Forward() : Vector3::Up();
        // For the face looking along -z, up is +y and -n is +z, which gives +x as right. The
        // corners then run lower left, upper left, upper right, lower right as seen from outside.
        const Vector3 right = Vector3::Cross(up, -n);
        const Vector3 c = Vector3::Scale(n, h);
        const Vector3 u = Vector3::Scale(right, h);
        const Vector3 v = Vector3::Scale(up, h);
        const auto base = static_cast<std::uint32_t>(vertices_.size());
        const Vector3 corners[4] = {c - u - v, c - u + v, c + u + v, c + u - v};
        const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // Corners are turned about the box's own middle and moved to the centre afterwards;
        // normals are only turned.
        for (int i = 0; i < 4; ++i)
            AddVertex(center + rotation * corners[i], rotation * n, uvs[i], color);
        AddTriangle(base, base + 1, base + 2);
        AddTriangle(base, base + 2, base + 3);
    }
}

// The side and the two caps have separate vertices, since side normals point outwards and cap
// normals along the axis. With 16 segments that is 34 side vertices plus 18 per cap, 70 in total,
// and 64 triangles. The ends a and b must differ, as the axis direction comes from their
// difference.
void MeshBuilder::AddCylinder(const Vector3& a, const Vector3& b, float radius, int segments, const Color& color)
{
    segments = std::max(segments, 3);
    const Vector3 axis = (b - a).Normalized();
    const Quaternion toAxis = Quaternion::FromToRotation(Vector3::Up(), axis);
    const auto ringStart = static_cast<std::uint32_t>(vertices_.size());
    // The loop includes i == segments: the last column lies on the first but has t = 1 instead of
    // 0, so the texture closes at the seam instead of running backwards across the last segment.
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const float angle = t * 2.0f * Mathf::kPI;
        const Vector3 n = toAxis * Vector3(std::cos(angle), 0, std::sin(angle));
        AddVertex(a + n * radius, n, {t, 0}, color);
        AddVertex(b + n * radius, n, {t, 1}, color);
    }
    for (int i = 0; i < segments; ++i) {
        // Vertices alternate between the two ends, so column i has its a end at k and its b end at
        // k + 1, and the next column starts at k + 2.
        const std::uint32_t k = ringStart + static_cast<std::uint32_t>(i) * 2;
        AddTriangle(k, k + 1, k + 3);
        AddTriangle(k, k + 3, k + 2);
    }
    // Both caps list their fan in the same rotational order although they face opposite ways;
    // AddTriangle turns round whichever one needs it.
    for (const bool top : {false, true}) {
        const Vector3 centre = top ? b : a;
        const Vector3 n = top ? axis : -axis;
        const auto mid = static_cast<std::uint32_t>(vertices_.size());
        AddVertex(centre, n, {0.5f, 0.5f}, color);
        for (int i = 0; i <= segments; ++i) {
            const float angle = static_cast<float>(i) / static_cast<float>(segments) * 2.0f * Mathf::kPI;
            const Vector3 d = toAxis * Vector3(std::cos(angle), 0, std::sin(angle));
            AddVertex(centre + d * radius, n, {0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)}, color);
        }
        // The rim starts right after the middle vertex. The last step reaches mid + 1 + segments,
        // the repeated closing vertex, so no wrap-around is needed.
        for (int i = 0; i < segments; ++i)
            AddTriangle(mid, mid + 1 + static_cast<std::uint32_t>(i), mid + 2 + static_cast<std::uint32_t>(i));
    }
}

// Copies the arrays and leaves the builder as it was, so shapes can be added and Build called
// again.
std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const
{
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->SetVertices(vertices_);
    mesh->SetNormals(normals_);
    mesh->SetUV(uv_);
    mesh->SetColors(colors_);
    for (std::size_t i = 0; i < subMeshes_.size(); ++i)
        mesh->SetTriangles(subMeshes_[i], static_cast<int>(i));
    // Index 0 in the weights may mean bone 0 or no bone, so the currently selected bone is checked
    // along with the stored indices.
    if (bone_ >= 0 || std::any_of(weights_.begin(), weights_.end(), [](const BoneWeight& w) { return w.boneIndex0 > 0; }))
        mesh->SetBoneWeights(weights_);
    return mesh;
}

namespace PrimitiveMeshes {

namespace {

// Sphere-like surface of revolution: profile gives (radius, y) for v in 0..1, pole to pole.
template <class Profile>
std::shared_ptr<Mesh> Revolve(const char* name, int segments, int rings, Profile profile)
{
    // Fewer than three segments enclose no volume, and fewer than two rings leave no ring between
    // the poles.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        Vector3 centre, normalDir;
        float radius = 0;
        // Called once per ring. The profile fills in the ring's radius and centre, and a normal
        // whose x is the outward part and y the vertical part; its z is not read.
        profile(v, radius, centre, normalDir);
        // A ring has segments + 1 vertices, the last repeating the first with u = 1. The poles are
        // full rings too, all at about one point, so that each segment keeps its own u there.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float angle = u * 2.0f * Mathf::kPI;
            const Vector3 around(std::cos(angle), 0, std::sin(angle));
            vertices.push_back(centre + around * radius);
            normals.push_back((around * normalDir.x + Vector3(0, normalDir.y, 0)).Normalized());
            // v runs downwards from the top pole while the texture coordinate runs upwards, hence
            // the flip.
            uv.push_back({u, 1.0f - v});
        }
    }
    std::vector<std::uint32_t> indices;
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // With 24 segments a row is 25 long, so r = 1, s = 2 gives a = 27 and b = 52, and the
            // triangles 27, 28, 53 and 27, 53, 52.
            const std::uint32_t a = static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            const std::uint32_t b = a + row;
            // Rows run from the top pole down; around runs from +x towards +z.
            indices.insert(indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    auto mesh = std::make_shared<Mesh>(name);
    // The local vectors are given up here, which is why the orientation pass below reads positions
    // and normals back from the mesh.
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUV(std::move(uv));
    // Orient by the normals so the winding does not depend on the profile's direction.
    const auto& p = mesh->Vertices();
    const auto& n = mesh->Normals();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector3 face = Vector3::Cross(p[indices[i + 1]] - p[indices[i]], p[indices[i + 2]] - p[indices[i]]);
        if (Vector3::Dot(face, n[indices[i]] + n[indices[i + 1]] + n[indices[i + 2]]) < 0.0f)
            std::swap(indices[i + 1], indices[i + 2]);
    }
    // Must come after the pass above, as the indices are handed over and can no longer be swapped
    // here.
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

} // namespace

std::shared_ptr<Mesh> Box(const Vector3& size)
{
    MeshBuilder b;
    b.AddBox(Vector3::Zero(), size);
    return b.Build("Box");
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings)
{
    // theta goes from 0 at the top pole to pi at the bottom. At v = 0.5 the ring has the full
    // radius, lies at height 0 and its normals point straight outwards.
    return Revolve("Sphere", segments, rings, [radius](float v, float& r, Vector3& centre, Vector3& normal) {
        const float theta = v * Mathf::kPI;
        r = radius * std::sin(theta);
        centre = {0, radius * std::cos(theta), 0};
        normal = {std::sin(theta), std::cos(theta), 0};
    });
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments)
{
    MeshBuilder b;
    b.AddCylinder({0, -height * 0.5f, 0}, {0, height * 0.5f, 0}, radius, segments);
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments)
{
    // Half the length of the straight part: 0.5 for radius 0.5 and height 2. A height below twice
    // the radius gives 0, and the shape becomes a full sphere of that radius.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    const int capRings = std::max(segments / 4, 2);
    // The extra ring step is the straight band. With 24 segments there are 6 steps per cap and 13
    // in all: rings 0 to 6 on top, 7 to 13 below. The value stays above the minimum Revolve
    // enforces, so the callback and Revolve agree on the ring count.
    const int rings = capRings * 2 + 1;
    return Revolve("Capsule", segments, rings, [=](float v, float& r, Vector3& centre, Vector3& normal) {
        // Rings 0..capRings are the top cap, the next ring starts the bottom cap; the band between is straight.
        const int ring = static_cast<int>(std::lround(v * static_cast<float>(rings)));
        const bool top = ring <= capRings;
        const float local = top ? static_cast<float>(ring) / static_cast<float>(capRings)
                                : static_cast<float>(ring - capRings - 1) / static_cast<float>(capRings);
        // Rings 6 and 7 of that example both get theta = pi / 2, the full radius, but sit at +half
        // and -half, which makes the wall between them vertical.
        const float theta = top ? local * Mathf::kPI * 0.5f : Mathf::kPI * 0.5f + local * Mathf::kPI * 0.5f;
        r = radius * std::sin(theta);
        centre = {0, radius * std::cos(theta) + (top ? half : -half), 0};
        normal = {std::sin(theta), std::cos(theta), 0};
    });
}

std::shared_ptr<Mesh> Plane(float size, int subdivisions)
{
    subdivisions = std::max(subdivisions, 1);
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    // A grid of 10 subdivisions has 11 vertices per side, so the cell at x = 2, z = 1 has a = 13
    // and b = 24.
    const int n = subdivisions + 1;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(subdivisions);
            const float v = static_cast<float>(z) / static_cast<float>(subdivisions);
            vertices.push_back({(u - 0.5f) * size, 0, (v - 0.5f) * size});
            uv.push_back({u, v});
        }
    std::vector<std::uint32_t> indices;
    for (int z = 0; z < subdivisions; ++z)
        for (int x = 0; x < subdivisions; ++x) {
            const auto a = static_cast<std::uint32_t>(z * n + x);
            const auto b = a + static_cast<std::uint32_t>(n);
            // Seen from above (+y looking down, +z up the screen) a -> b -> b+1 turns clockwise.
            indices.insert(indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    auto mesh = std::make_shared<Mesh>("Plane");
    mesh->SetVertices(std::move(vertices));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

std::shared_ptr<Mesh> Quad(float size)
{
    const float h = size * 0.5f;
    auto mesh = std::make_shared<Mesh>("Quad");
    mesh->SetVertices({{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}});
    mesh->SetNormals({Vector3::Back(), Vector3::Back(), Vector3::Back(), Vector3::Back()});
    mesh->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // Both triangles turn clockwise as seen from -z, matching the normals set above.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

std::shared_ptr<Mesh> Vehicle()
{
    // The wheels' centre height equals their radius, so they touch y = 0, and the cabin's
    // underside at 1.075 sinks slightly into the body, whose top is at 1.1.
    MeshBuilder b;
    b.AddBox({0, 0.75f, 0}, {1.8f, 0.7f, 4.2f});
    b.AddBox({0, 1.35f, -0.3f}, {1.6f, 0.55f, 2.2f});
    b.SetSubMesh(1);
    for (const float x : {-0.8f, 0.8f})
        for (const float z : {-1.35f, 1.35f})
            b.AddCylinder({x - 0.12f, 0.38f, z}, {x + 0.12f, 0.38f, z}, 0.38f, 16, Color::Black());
    return b.Build("Vehicle");
}

const HumanoidSkeleton& Humanoid()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const HumanoidSkeleton skeleton = [] {
        HumanoidSkeleton s;
        const auto add = [&s](const char* name, int parent, Vector3 local) {
            s.boneNames.emplace_back(name);
            s.parents.push_back(parent);
            s.localPositions.push_back(local);
        };
        // A parent must be added before its children, because HumanoidMesh sums positions in a
        // single forward pass. The order also fixes the bone numbers used by the box table and the
        // vertex weights.
        add("Hips", -1, {0, 0.95f, 0});       // 0
        add("Spine", 0, {0, 0.15f, 0});       // 1
        add("Chest", 1, {0, 0.25f, 0});       // 2
        add("Head", 2, {0, 0.3f, 0});         // 3
        add("LeftUpperArm", 2, {-0.22f, 0.18f, 0}); // 4
        add("LeftLowerArm", 4, {-0.28f, 0, 0});     // 5
        add("RightUpperArm", 2, {0.22f, 0.18f, 0}); // 6
        add("RightLowerArm", 6, {0.28f, 0, 0});     // 7
        add("LeftUpperLeg", 0, {-0.1f, -0.05f, 0}); // 8
        add("LeftLowerLeg", 8, {0, -0.42f, 0});     // 9
        add("RightUpperLeg", 0, {0.1f, -0.05f, 0}); // 10
        add("RightLowerLeg", 10, {0, -0.42f, 0});   // 11
        return s;
    }();
    return skeleton;
}

std::shared_ptr<Mesh> HumanoidMesh(const std::vector<Vector3>& world)
{
    struct Part {
        int bone;
        Vector3 offset; // from the bone, model axes
        Vector3 size;
    };
    // Offsets put the boxes between joints: the upper arm is 0.28 long and shifted by 0.14, so it
    // reaches exactly from shoulder to elbow. Keep the entries in ascending bone order, as the
    // loop below stops at the first bone without a position.
    const Part parts[] = {
        {0, {0, 0.05f, 0}, {0.34f, 0.2f, 0.2f}},    {1, {0, 0.12f, 0}, {0.32f, 0.25f, 0.18f}},
        {2, {0, 0.12f, 0}, {0.4f, 0.3f, 0.22f}},    {3, {0, 0.1f, 0}, {0.2f, 0.24f, 0.22f}},
        {4, {-0.14f, 0, 0}, {0.28f, 0.1f, 0.1f}},   {5, {-0.14f, 0, 0}, {0.28f, 0.09f, 0.09f}},
        {6, {0.14f, 0, 0}, {0.28f, 0.1f, 0.1f}},    {7, {0.14f, 0, 0}, {0.28f, 0.09f, 0.09f}},
        {8, {0, -0.21f, 0}, {0.14f, 0.42f, 0.14f}}, {9, {0, -0.24f, 0.02f}, {0.12f, 0.48f, 0.16f}},
        {10, {0, -0.21f, 0}, {0.14f, 0.42f, 0.14f}}, {11, {0, -0.24f, 0.02f}, {0.12f, 0.48f, 0.16f}},
    };
    MeshBuilder b;
    for (const Part& p : parts) {
        // A shorter list yields a partial figure: four positions give hips, spine, chest and head.
        // An empty list gives a mesh without boxes.
        if (static_cast<std::size_t>(p.bone) >= world.size())
            break;
        b.SetBone(p.bone);
        // The positions carry no rotation, so offsets and boxes stay aligned to the model axes
        // whatever the pose.
        b.AddBox(world[static_cast<std::size_t>(p.bone)] + p.offset, p.size);
    }
    return b.Build("Humanoid");
}

std::shared_ptr<Mesh> HumanoidMesh()
{
    const HumanoidSkeleton& s = Humanoid();
    std::vector<Vector3> world(s.boneNames.size());
    // Each bone adds its local position to its parent's finished one. The left lower arm ends at x
    // = -0.22 - 0.28 = -0.5 and y = 0.95 + 0.15 + 0.25 + 0.18 = 1.53.
    for (std::size_t i = 0; i < world.size(); ++i)
        world[i] = (s.parents[i] >= 0 ? world[static_cast<std::size_t>(s.parents[i])] : Vector3::Zero()) + s.localPositions[i];
    auto mesh = HumanoidMesh(world);
    // One matrix per bone in bone order, each moving a model-space vertex into the space of its
    // bone.
    std::vector<Matrix4x4> bindPoses;
    for (const Vector3& w : world)
        bindPoses.push_back(Matrix4x4::Translate(-w)); // bones stand unrotated in the bind pose
    mesh->SetBindPoses(std::move(bindPoses));
    return mesh;
}

namespace {

// A copy of a mesh made for a unit bounding box, fitted to `size`; normals follow the inverse scale.
std::shared_ptr<Mesh> Stretched(const Mesh& unit, const Vector3& size)
{
    auto mesh = std::make_shared<Mesh>(unit);
    std::vector<Vector3> vertices = unit.Vertices();
    std::vector<Vector3> normals = unit.Normals();
    for (Vector3& v : vertices)
        v = Vector3::Scale(v, size);
    // Dividing keeps normals perpendicular to the stretched surface. With size (2, 1, 1) a normal
    // of (0.707, 0.707, 0) becomes about (0.447, 0.894, 0), leaning away from the stretched axis.
    for (Vector3& n : normals)
        n = Vector3(n.x / size.x, n.y / size.y, n.z / size.z).Normalized();
    mesh->SetVertices(std::move(vertices)); // recalculates the bounds
    mesh->SetNormals(std::move(normals));
    return mesh;
}

// The unit shapes the named primitives are stretched from, made once: a city names thousands of sizes, and
// building each sphere anew was most of the cost of loading it.
const Mesh& UnitShape(std::string_view name)
{
    // The first call makes all four shapes, whichever is asked for. Each fills a box of 1 on the
    // axes it has, hence the cylinder height of 1 instead of the default 2.
    static const std::shared_ptr<Mesh> plane = Plane(1.0f, 1);
    static const std::shared_ptr<Mesh> quad = Quad(1.0f);
    static const std::shared_ptr<Mesh> sphere = Sphere(0.5f);
    static const std::shared_ptr<Mesh> cylinder = Cylinder(0.5f, 1.0f);
    if (name == "Plane")
        return *plane;
    if (name == "Quad")
        return *quad;
    if (name == "Sphere")
        return *sphere;
    // Any other name ends up here as well, so callers must check the name first, as MakeNamed
    // does.
    return *cylinder;
}

std::shared_ptr<Mesh> MakeNamed(std::string_view name, const Vector3& size)
{
    const bool solid = size.x > 0 && size.y > 0 && size.z > 0;
    if (name == "Box")
        return solid ? Box(size) : nullptr;
    // A plane has no thickness, so size.y is ignored and 1 is passed to keep the division of
    // normals valid; the quad does the same with z.
    if (name == "Plane")
        return size.x > 0 && size.z > 0 ? Stretched(UnitShape(name), {size.x, 1, size.z}) : nullptr;
    if (name == "Quad")
        return size.x > 0 && size.y > 0 ? Stretched(UnitShape(name), {size.x, size.y, 1}) : nullptr;
    if (name == "Sphere" || name == "Cylinder")
        return solid ? Stretched(UnitShape(name), size) : nullptr;
    if (name == "Capsule") {
        // The caps stay round: the capsule is made at the footprint's width and stretched across only.
        if (!solid)
            return nullptr;
        // For size (2, 3, 1) the width is 1: a capsule of radius 0.5 and height 3 is made and then
        // doubled along x. It cannot come from a unit shape, because the share of the height taken
        // by the caps changes with the size.
        const float width = std::min(size.x, size.z);
        return Stretched(*Capsule(width * 0.5f, std::max(size.y, width)), {size.x / width, 1, size.z / width});
    }
    return nullptr;
}

} // namespace

// The returned mesh is shared, so changing it changes it for each holder.
std::shared_ptr<Mesh> Named(std::string_view name, const Vector3& size)
{
    // Weak entries: a primitive lives while some filter holds it, and every filter of one kind shares it.
    static std::map<std::tuple<std::string, float, float, float>, std::weak_ptr<Mesh>> cache;
    // Sizes are compared exactly and on all three axes, so planes that differ only in the unused y
    // are separate entries.
    const auto key = std::make_tuple(std::string(name), size.x, size.y, size.z);
    if (auto it = cache.find(key); it != cache.end())
        if (auto mesh = it->second.lock())
            return mesh;
    std::shared_ptr<Mesh> mesh = MakeNamed(name, size);
    // Overwrites an entry whose mesh has expired. Failures are not remembered, so a bad name or
    // size is tried again on the next call.
    if (mesh)
        cache[key] = mesh;
    return mesh;
}

} // namespace PrimitiveMeshes

} // namespace engine
