// Accessories worn on a body's placeholders: the parachute pack with its canopy.
#include "tools/modelgen/ModelGen.h"
#include "tools/modelgen/Shapes.h"

#include "engine/math/Matrix4x4.h"

#include <array>
#include <cmath>

namespace modelgen {

using engine::Matrix4x4;
using engine::ModelChannelPath;
using engine::ModelFile;
using engine::ModelFileAnimation;
using engine::ModelFileChannel;
using engine::ModelFileMaterial;
using engine::ModelFileMesh;
using engine::ModelFileSkin;

// Hands out one shared rig, built on first use and alive until the program ends. CanopyMesh keeps
// a reference to it, so it must not become a temporary.
const ParachuteRig& InfantryParachuteRig()
{
    static const ParachuteRig rig{};
    return rig;
}

namespace {

// Joint order of the canopy's skin: the harness first, then the four corners.
enum Joint : std::uint16_t { kHarness = 0, kLeftBack, kLeftFront, kRightBack, kRightFront, kJointCount };

// Indexed by Joint, so a change to the enum's order needs the same change here.
const std::array<const char*, kJointCount> kJointNames = {"Harness", "CanopyLeftBack", "CanopyLeftFront",
                                                          "CanopyRightBack", "CanopyRightFront"};

// The canopy's corners lie at plus or minus halfSpan in x and on the back or front edge in z, all
// at cornerHeight. Joints not listed, which means the harness, take the default.
Vector3 RestPosition(const ParachuteRig& rig, int joint)
{
    switch (joint) {
    case kLeftBack: return {-rig.halfSpan, rig.cornerHeight, rig.backEdge};
    case kLeftFront: return {-rig.halfSpan, rig.cornerHeight, rig.frontEdge};
    case kRightBack: return {rig.halfSpan, rig.cornerHeight, rig.backEdge};
    case kRightFront: return {rig.halfSpan, rig.cornerHeight, rig.frontEdge};
    default: return rig.harness;
    }
}

// The canopy's vertices follow its corners bilinearly, so that moving the four corners onto one point folds the
// whole canopy into that point (only its height offsets stay, which leaves no area to draw).
struct CanopyMesh {
    // Held by reference, so the rig must outlive this builder.
    const ParachuteRig& rig;
    ModelFileMesh mesh;

    // Turns a point's place between the edges into four weights that sum to 1. At x = 0 on the
    // back edge, u is 0.5 and w is 0, so the two back corners get 0.5 each and the front ones 0.
    // The joint and weight lists must keep the same order, and a point outside the canopy's
    // rectangle would get negative weights.
    void Corners(const Vector3& p, std::array<std::uint16_t, 4>& joints, std::array<float, 4>& weights) const
    {
        const float u = (p.x + rig.halfSpan) / (2.0f * rig.halfSpan);
        const float w = (p.z - rig.backEdge) / (rig.frontEdge - rig.backEdge);
        joints = {kLeftBack, kLeftFront, kRightBack, kRightFront};
        weights = {(1 - u) * (1 - w), (1 - u) * w, u * (1 - w), u * w};
    }
    // Appends to each vertex array together, so that one index addresses the same vertex in all of
    // them, and returns that index. Harness vertices use a single joint; the unused joint entries
    // are zero and carry zero weight. The texture coordinates are the point's x and z as seen from
    // above.
    std::uint32_t Vertex(const Vector3& p, const Vector3& n, bool onHarness)
    {
        std::array<std::uint16_t, 4> joints{};
        std::array<float, 4> weights{};
        if (onHarness) {
            joints = {kHarness, 0, 0, 0};
            weights = {1, 0, 0, 0};
        } else {
            Corners(p, joints, weights);
        }
        mesh.positions.push_back(p);
        mesh.normals.push_back(n.Normalized());
        mesh.uv.push_back({p.x, p.z});
        mesh.colors.push_back(Color::White());
        mesh.joints.push_back(joints);
        mesh.weights.push_back(weights);
        return static_cast<std::uint32_t>(mesh.positions.size() - 1);
    }
    // Takes the corners in order around the face and adds four triangles, two for each winding,
    // which is 12 indices. They go to the last submesh, so one must have been added before the
    // first call.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
    {
        // Both windings: the canopy and its lines are seen from above and below.
        auto& indices = mesh.subMeshes.back().indices;
        indices.insert(indices.end(), {a, b, c, a, c, d, a, c, b, a, d, c});
    }
    // Height of the canopy's middle surface: a parabola that peaks at crownHeight for x = 0 and
    // falls by droop times halfSpan squared at the tips.
    float Arc(float x) const { return rig.crownHeight - rig.droop * x * x; }

    // Builds 13 rows of 4 vertices across the span, joined by 12 cells of 4 quads and closed by 2
    // end quads: 52 vertices and 600 indices. Edge faces reuse the top and bottom vertices, so
    // they also reuse their normals.
    void Canopy()
    {
        constexpr int kCells = 12;
        const float half = rig.thickness * 0.5f;
        std::array<std::array<std::uint32_t, 4>, kCells + 1> rows{}; // top back, top front, bottom back, bottom front
        for (int i = 0; i <= kCells; ++i) {
            const float x = -rig.halfSpan + 2.0f * rig.halfSpan * static_cast<float>(i) / kCells;
            const float y = Arc(x);
            // The slope of Arc is -2 * droop * x, and (2 * droop * x, 1) is perpendicular to it.
            // Vertex brings it to unit length.
            const Vector3 up(2.0f * rig.droop * x, 1.0f, 0.0f); // the arc's outward normal
            rows[i] = {Vertex({x, y + half, rig.backEdge}, up, false), Vertex({x, y + half, rig.frontEdge}, up, false),
                       Vertex({x, y - half, rig.backEdge}, up * -1.0f, false),
                       Vertex({x, y - half, rig.frontEdge}, up * -1.0f, false)};
        }
        for (int i = 0; i < kCells; ++i) {
            const auto& a = rows[i];
            const auto& b = rows[i + 1];
            Quad(a[0], a[1], b[1], b[0]); // top
            Quad(a[2], b[2], b[3], a[3]); // bottom
            Quad(a[1], a[3], b[3], b[1]); // leading edge
            Quad(a[0], b[0], b[2], a[2]); // trailing edge
        }
        // Both tips can use the same corner order because Quad is two-sided.
        for (const auto* end : {&rows.front(), &rows.back()}) {
            Quad((*end)[0], (*end)[2], (*end)[3], (*end)[1]);
        }
    }

    // A suspension line: a thin square tube from the harness (following it) to the canopy's underside.
    void Line(const Vector3& top)
    {
        const float r = 0.012f;
        const Vector3 bottom = rig.harness;
        std::array<std::uint32_t, 8> v{};
        const std::array<Vector3, 4> offsets = {Vector3(r, 0, r), Vector3(-r, 0, r), Vector3(-r, 0, -r), Vector3(r, 0, -r)};
        for (int k = 0; k < 4; ++k) {
            // The lower end is bound to the harness and the upper end to the canopy corners, so
            // the line stretches between them as the canopy moves. The corner offsets double as
            // normals pointing away from the tube's axis.
            v[k] = Vertex(bottom + offsets[k], offsets[k], true);
            v[k + 4] = Vertex(top + offsets[k], offsets[k], false);
        }
        for (int k = 0; k < 4; ++k) {
            // Wraps around so that the fourth side joins corner 3 back to corner 0.
            const int n = (k + 1) % 4;
            Quad(v[k], v[n], v[n + 4], v[k + 4]);
        }
    }
};

// Times and keys are parallel lists, so callers must pass the same number of each.
ModelFileChannel Translation(int node, std::vector<float> times, std::vector<Vector3> keys)
{
    ModelFileChannel channel;
    channel.node = node;
    channel.path = ModelChannelPath::Translation;
    channel.times = std::move(times);
    channel.vectors = std::move(keys);
    return channel;
}

// Assembles the rigid pack, the canopy's joints and skin, the skinned canopy mesh and the two
// clips. The joints must exist before the clips, which address them by node index.
GeneratedModel Parachute()
{
    const ParachuteRig& rig = InfantryParachuteRig();
    GeneratedModel model{"Clothes/Parachutes/Infantry.glb", {}};
    ModelFile& f = model.file;
    // Returns an index and not a reference, because the node list may reallocate as it grows. Mesh
    // and skin are filled in later through that index.
    auto node = [&f](std::string name, int parent, const Vector3& at) {
        f.nodes.push_back({std::move(name), parent, at, Quaternion::Identity(), Vector3::One(), -1, -1});
        return static_cast<int>(f.nodes.size()) - 1;
    };
    auto material = [&f](std::string name, const Color& color) {
        ModelFileMaterial m;
        m.name = std::move(name);
        m.shader = "Standard";
        m.baseColor = color;
        f.materials.push_back(std::move(m));
        return static_cast<int>(f.materials.size()) - 1;
    };
    const int root = node("Infantry", -1, {});

    const int pack = node("Pack", root, {});
    ShapeMesh p("Pack");
    p.SubMesh(material("Pack", {0.28f, 0.32f, 0.2f, 1}));
    p.Box(rig.packCenter, rig.packSize);
    // A slightly narrower, thin slab centred on the pack's top face, so half of its 0.04 height
    // stands out above the pack.
    p.Box(rig.packCenter + Vector3(0, rig.packSize.y * 0.5f, 0), {rig.packSize.x * 0.9f, 0.04f, rig.packSize.z * 0.9f});
    f.meshes.push_back(std::move(p.Mesh()));
    f.nodes[static_cast<std::size_t>(pack)].mesh = static_cast<int>(f.meshes.size()) - 1;

    ModelFileSkin skin;
    skin.name = "Canopy";
    // Adds the joints in enum order, so the indices stored by CanopyMesh::Vertex select the
    // matching entries of the skin.
    for (int j = 0; j < kJointCount; ++j) {
        const Vector3 at = RestPosition(rig, j);
        skin.joints.push_back(node(kJointNames[static_cast<std::size_t>(j)], root, at));
        // The joints are unrotated and unscaled under a root at the origin, so undoing the rest
        // position is the whole inverse bind. At rest the vertices therefore stay where they were
        // built.
        skin.inverseBindMatrices.push_back(Matrix4x4::Translate(at * -1.0f));
    }
    f.skins.push_back(std::move(skin));

    CanopyMesh canopy{rig, {}};
    canopy.mesh.name = "Canopy";
    // This must come before Canopy and Line, since Quad writes into the last submesh.
    canopy.mesh.subMeshes.push_back({{}, material("Canopy", {0.85f, 0.42f, 0.12f, 1})});
    canopy.Canopy();
    // Five positions across the span times two near the edges give ten lines. Each top is set half
    // a thickness below Arc, which is where Canopy puts its underside.
    for (const float x : {-0.8f, -0.4f, 0.0f, 0.4f, 0.8f}) {
        for (const float z : {rig.backEdge + 0.2f, rig.frontEdge - 0.2f}) {
            const float sx = x * rig.halfSpan;
            canopy.Line({sx, canopy.Arc(sx) - rig.thickness * 0.5f, z});
        }
    }
    f.meshes.push_back(std::move(canopy.mesh));
    const int canopyNode = node("Canopy", root, {});
    f.nodes[static_cast<std::size_t>(canopyNode)].mesh = static_cast<int>(f.meshes.size()) - 1;
    f.nodes[static_cast<std::size_t>(canopyNode)].skin = 0;

    // Closed: the corners sit in the pack. Opening: the canopy streams up out of the pack, then spreads.
    ModelFileAnimation closed{"Closed", 0.1f, false, {}, {}};
    ModelFileAnimation opening{"Opening", rig.openTime, false, {}, {}};
    // Starts after the harness, which gets no channel and so keeps its rest position in both
    // clips.
    for (int j = kLeftBack; j < kJointCount; ++j) {
        const int jointNode = f.skins[0].joints[static_cast<std::size_t>(j)];
        const Vector3 open = RestPosition(rig, j);
        // The halfway shape is narrow but already high: a corner at (4, 5, 1) would stream through
        // (0.6, 4, 0.3).
        const Vector3 streaming(open.x * 0.15f, open.y * 0.8f, open.z * 0.3f);
        // Two equal keys hold the corner on the fold point for the clip's whole length.
        closed.channels.push_back(Translation(jointNode, {0.0f, 0.1f}, {rig.foldPoint, rig.foldPoint}));
        // The corners reach the streaming shape after 40% of the opening time and spread during
        // the rest. The last key equals the rest position, so the clip ends on the canopy as
        // modelled.
        opening.channels.push_back(Translation(jointNode, {0.0f, rig.openTime * 0.4f, rig.openTime},
                                               {rig.foldPoint, streaming, open}));
    }
    f.animations.push_back(std::move(closed));
    f.animations.push_back(std::move(opening));
    return model;
}

} // namespace

std::vector<GeneratedModel> Accessories()
{
    std::vector<GeneratedModel> out;
    out.push_back(Parachute());
    return out;
}

} // namespace modelgen
