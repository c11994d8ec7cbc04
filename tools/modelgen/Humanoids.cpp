// Humanoid bodies and their default clothes, on the procedural rig.
#include "tools/modelgen/ModelGen.h"
#include "tools/modelgen/Shapes.h"

#include "engine/animation/HumanoidSkeleton.h"
#include "engine/animation/ModelClips.h"

#include <array>
#include <functional>
#include <map>

namespace modelgen {

using engine::HumanoidBone;
using engine::ModelFile;
using engine::ModelFileMaterial;
using engine::ModelFileNode;
using B = HumanoidBone;

namespace {

// Ring and SetSkin weights name joints by this number, so the rig's joint list has to follow the
// order of HumanoidBone.
int J(B bone) { return static_cast<int>(bone); }

// Where the rig's bones stand in the rest pose (model space).
const std::array<Vector3, engine::kHumanoidBoneCount>& RestPositions()
{
    // Adds up local offsets from each bone to its root, once, on first use. A parent must have a
    // lower number than its children, because its sum is read while theirs is computed. Rotations
    // aren't applied, so the result relies on a rest pose whose offsets already line up with model
    // space.
    static const auto positions = [] {
        std::array<Vector3, engine::kHumanoidBoneCount> p{};
        const engine::HumanoidPose& rest = engine::HumanoidRestPose();
        for (int i = 0; i < engine::kHumanoidBoneCount; ++i) {
            const B up = engine::HumanoidBoneParent(static_cast<B>(i));
            p[static_cast<std::size_t>(i)] = (up == B::None ? Vector3::Zero() : p[static_cast<std::size_t>(up)]) +
                                             rest.bones[static_cast<std::size_t>(i)].position;
        }
        return p;
    }();
    return positions;
}

Vector3 P(B bone) { return RestPositions()[static_cast<std::size_t>(bone)]; }

// Proportions are multipliers on the sizes written in the builders below, with 1 as the neutral
// value. A girth of 1.3 turns a 0.05 arm radius into 0.065.
struct BodyShape {
    std::string name;
    float girth;     // limbs and waist
    float shoulders; // chest width
    float hips;      // pelvis width
    float belly;     // waist depth
    Color skin, shirt, trousers, shoes, hair;
    bool female;
};

// The order matters: DefaultClothes takes the first entry as the body to fit, and BodyShapeNames
// lists the shapes in this order.
const std::vector<BodyShape>& Shapes()
{
    static const std::vector<BodyShape> shapes = {
        {"Male", 1.0f, 1.0f, 1.0f, 1.0f, {0.86f, 0.67f, 0.52f, 1}, {0.85f, 0.85f, 0.82f, 1}, {0.22f, 0.3f, 0.5f, 1},
         {0.2f, 0.16f, 0.14f, 1}, {0.25f, 0.17f, 0.1f, 1}, false},
        {"Female", 0.88f, 0.88f, 1.12f, 0.9f, {0.93f, 0.76f, 0.64f, 1}, {0.8f, 0.3f, 0.4f, 1}, {0.15f, 0.15f, 0.2f, 1},
         {0.5f, 0.1f, 0.15f, 1}, {0.55f, 0.35f, 0.15f, 1}, true},
        {"Slim", 0.82f, 0.92f, 0.92f, 0.85f, {0.55f, 0.38f, 0.26f, 1}, {0.3f, 0.55f, 0.35f, 1}, {0.35f, 0.3f, 0.25f, 1},
         {0.9f, 0.9f, 0.9f, 1}, {0.08f, 0.06f, 0.05f, 1}, false},
        {"Heavy", 1.3f, 1.15f, 1.2f, 1.45f, {0.9f, 0.72f, 0.6f, 1}, {0.35f, 0.4f, 0.45f, 1}, {0.3f, 0.28f, 0.25f, 1},
         {0.3f, 0.2f, 0.1f, 1}, {0.5f, 0.5f, 0.5f, 1}, false},
    };
    return shapes;
}

// ---- the pieces of a body; each is one clothing mesh

ShapeMesh Torso(const BodyShape& s, const std::string& name)
{
    ShapeMesh m(name);
    m.SetColor(s.shirt);
    const float g = s.girth, sh = s.shoulders, hw = s.hips, belly = s.belly;
    const float bust = s.female ? 1.12f : 1.0f;
    // Rings run from the hips up to the neck, each with a height, a half width, a half depth and
    // its bones. The third skin number is the second bone's share, so the ring at 1.02 is half
    // hips and half spine and the torso bends smoothly there. The female factors narrow the waist:
    // 0.15 * 0.88 * 0.9 gives about 0.119 against 0.15 for the male.
    m.Tube({{{0, 0.88f, 0}, 0.15f * hw, 0.10f * belly, {J(B::Hips)}},
            {{0, 0.95f, 0}, 0.16f * hw, 0.105f * belly, {J(B::Hips)}},
            {{0, 1.02f, 0}, 0.15f * g * (s.female ? 0.9f : 1.0f), 0.10f * belly, {J(B::Hips), J(B::Spine), 0.5f}},
            {{0, 1.10f, 0}, 0.145f * g * (s.female ? 0.88f : 1.0f), 0.10f * belly, {J(B::Spine)}},
            {{0, 1.20f, 0}, 0.15f * g, 0.105f * belly, {J(B::Spine), J(B::Chest), 0.5f}},
            {{0, 1.30f, 0.005f}, 0.165f * sh, 0.11f * bust, {J(B::Chest)}},
            {{0, 1.40f, 0.005f}, 0.18f * sh, 0.115f * bust, {J(B::Chest)}},
            {{0, 1.47f, 0}, 0.175f * sh, 0.10f, {J(B::Chest)}},
            {{0, 1.52f, 0}, 0.12f * sh, 0.075f, {J(B::Chest), J(B::Neck), 0.3f}},
            {{0, 1.55f, 0}, 0.06f, 0.055f, {J(B::Neck)}}},
           20, true, true);
    return m;
}

// The neck starts at 1.52, inside the torso that reaches up to 1.55, so the two separate meshes
// overlap instead of meeting at an open edge.
ShapeMesh Head(const BodyShape& s, const std::string& name, bool hair)
{
    ShapeMesh m(name);
    m.SetColor(s.skin);
    m.Tube({{{0, 1.52f, 0}, 0.05f, 0.05f, {J(B::Neck)}},
            {{0, 1.60f, 0}, 0.048f, 0.048f, {J(B::Neck), J(B::Head), 0.5f}},
            {{0, 1.68f, 0}, 0.05f, 0.05f, {J(B::Head)}}},
           16, false, false);
    // The neck's rings carry their own bones; the shapes added from here on follow the head bone
    // rigidly.
    m.SetSkin({J(B::Head)});
    m.Ellipsoid({0, 1.75f, 0.01f}, {0.092f, 0.115f, 0.105f}, Quaternion::Identity(), 24, 16);
    m.Ellipsoid({-0.093f, 1.75f, 0.0f}, {0.012f, 0.028f, 0.02f}, Quaternion::Identity(), 8, 6);
    m.Ellipsoid({0.093f, 1.75f, 0.0f}, {0.012f, 0.028f, 0.02f}, Quaternion::Identity(), 8, 6);
    // The short hair tops out at 1.877, just over the skull's 1.865, while its front at 0.102
    // stays behind the skull's 0.115 and leaves the forehead bare. The female hair sits lower and
    // further back.
    if (hair) {
        m.SetColor(s.hair);
        if (s.female)
            m.Ellipsoid({0, 1.74f, -0.03f}, {0.105f, 0.13f, 0.1f}, Quaternion::Identity(), 20, 12);
        else
            m.Ellipsoid({0, 1.795f, -0.008f}, {0.098f, 0.082f, 0.11f}, Quaternion::Identity(), 20, 12);
    }
    return m;
}

// A mesh of its own, laid over the front of the skull from Head, so its coordinates must move with
// the skull's. Depth is layered: the white of the eye reaches z = 0.106 and the pupil 0.109, which
// keeps the pupil visible.
ShapeMesh Face(const BodyShape& s, const std::string& name)
{
    ShapeMesh m(name);
    m.SetSkin({J(B::Head)});
    for (const float x : {-0.034f, 0.034f}) {
        m.SetColor({0.95f, 0.95f, 0.95f, 1});
        m.Ellipsoid({x, 1.772f, 0.094f}, {0.017f, 0.011f, 0.012f}, Quaternion::Identity(), 10, 6);
        m.SetColor({0.1f, 0.15f, 0.25f, 1});
        m.Ellipsoid({x, 1.772f, 0.104f}, {0.007f, 0.007f, 0.005f}, Quaternion::Identity(), 8, 5);
        m.SetColor(s.hair);
        m.Box({x, 1.797f, 0.1f}, {0.034f, 0.008f, 0.01f});
    }
    m.SetColor(s.skin * 0.95f);
    m.Box({0, 1.745f, 0.112f}, {0.022f, 0.04f, 0.022f});
    m.SetColor({0.6f, 0.25f, 0.25f, 1});
    m.Box({0, 1.707f, 0.099f}, {0.045f, 0.01f, 0.01f});
    return m;
}

// Builds one tapering segment for either side, from the distance "from" to "to" and from radius r0
// to r1. For arms the distance is x from the body's middle, for legs it is the height y. hipWidth
// moves only the legs apart; arms ignore it.
void Limb(ShapeMesh& m, bool left, B upper, B lower, float from, float to, float r0, float r1, bool arm, float hipWidth)
{
    // Arms run along x from the shoulder, legs down y from the hip; each ring blends the two bones at the joints.
    const float side = left ? -1.0f : 1.0f;
    // For an upper arm from 0.12 to 0.5, t = 0.5 gives 0.31, which is x = -0.31 on the left side.
    // Arms take their height from the rig's shoulder.
    const auto at = [&](float t) {
        const float v = from + (to - from) * t;
        return arm ? Vector3(side * v, P(B::LeftUpperArm).y, 0) : Vector3(side * 0.1f * hipWidth, v, 0.0f);
    };
    const B parent = engine::HumanoidBoneParent(upper);
    std::vector<Ring> rings;
    const float ts[] = {0.0f, 0.12f, 0.5f, 0.85f, 1.0f};
    for (float t : ts) {
        engine::HumanoidBone a = upper, b = lower;
        float w = 0.0f;
        // The first ring belongs 40% to the parent and 60% to the upper bone, so the limb stays
        // attached to the body. Rings at 0.12 and 0.5 follow the upper bone alone; those at 0.85
        // and 1.0 give the lower bone 25% and 60%.
        if (t < 0.1f) {
            a = parent;
            b = upper;
            w = 0.6f;
        } else if (t > 0.8f) {
            w = t > 0.95f ? 0.6f : 0.25f;
        }
        rings.push_back({at(t), r0 + (r1 - r0) * t, r0 + (r1 - r0) * t, {J(a), J(b), w}});
    }
    m.Tube(rings, 20, true, true);
}

// A sleeve uses the shirt's colour and a slightly larger radius than bare skin. The arm ends at
// 0.5 while Forearms starts at 0.46, and that overlap covers the elbow seam between the two
// meshes.
ShapeMesh Arms(const BodyShape& s, const std::string& name, bool sleeve)
{
    ShapeMesh m(name);
    m.SetColor(sleeve ? s.shirt : s.skin);
    const float r = sleeve ? 0.058f : 0.05f;
    for (bool left : {true, false})
        Limb(m, left, left ? B::LeftUpperArm : B::RightUpperArm, left ? B::LeftLowerArm : B::RightLowerArm, 0.12f, 0.5f,
             r * s.girth, r * 0.85f * s.girth, true, 1.0f);
    return m;
}

// Here the hand plays the part of the lower bone in Limb, so the wrist end blends towards it.
// Sleeved and bare radii stay close to those at the end of the matching arm.
ShapeMesh Forearms(const BodyShape& s, const std::string& name, bool sleeve)
{
    ShapeMesh m(name);
    m.SetColor(sleeve ? s.shirt : s.skin);
    const float r = sleeve ? 0.05f : 0.043f;
    for (bool left : {true, false})
        Limb(m, left, left ? B::LeftLowerArm : B::RightLowerArm, left ? B::LeftHand : B::RightHand, 0.46f, 0.75f,
             r * s.girth, r * 0.8f * s.girth, true, 1.0f);
    return m;
}

// The palm spans 0.735 to 0.885 in x and so overlaps the forearm's end at 0.75. The height 1.5 is
// fixed here while Limb reads the shoulder's height from the rig, so the two must be kept in step.
ShapeMesh Hands(const BodyShape& s, const std::string& name)
{
    ShapeMesh m(name);
    m.SetColor(s.skin);
    for (bool left : {true, false}) {
        const float side = left ? -1.0f : 1.0f;
        m.SetSkin({J(left ? B::LeftHand : B::RightHand)});
        m.Ellipsoid({side * 0.81f, 1.5f, 0.0f}, {0.075f, 0.022f, 0.045f}, Quaternion::Identity(), 14, 8);
        m.Ellipsoid({side * 0.775f, 1.5f, 0.045f}, {0.03f, 0.014f, 0.014f}, Quaternion::Identity(), 8, 5);
    }
    return m;
}

// The lower end, at 0.5, reaches below the top of the shins at 0.56, and both have a radius of
// 0.06 * girth there, so the knee shows no step.
ShapeMesh Thighs(const BodyShape& s, const std::string& name)
{
    ShapeMesh m(name);
    m.SetColor(s.trousers);
    for (bool left : {true, false})
        Limb(m, left, left ? B::LeftUpperLeg : B::RightUpperLeg, left ? B::LeftLowerLeg : B::RightLowerLeg, 0.98f, 0.5f,
             0.085f * s.girth * (s.female ? 1.08f : 1.0f), 0.06f * s.girth, false, s.hips);
    return m;
}

// Ends at height 0.1, just inside the shoe box from Foots, whose top is at 0.115.
ShapeMesh Shins(const BodyShape& s, const std::string& name)
{
    ShapeMesh m(name);
    m.SetColor(s.trousers);
    for (bool left : {true, false})
        Limb(m, left, left ? B::LeftLowerLeg : B::RightLowerLeg, left ? B::LeftFoot : B::RightFoot, 0.56f, 0.1f,
             0.06f * s.girth, 0.042f * s.girth, false, s.hips);
    return m;
}

// Uses the same 0.1 * hips sideways offset as the legs in Limb; changing one without the other
// would part the feet from the shins.
ShapeMesh Foots(const BodyShape& s, const std::string& name)
{
    ShapeMesh m(name);
    for (bool left : {true, false}) {
        const float x = (left ? -0.1f : 0.1f) * s.hips;
        m.SetColor(s.shoes);
        m.SetSkin({J(left ? B::LeftFoot : B::RightFoot)});
        m.Box({x, 0.06f, 0.02f}, {0.1f, 0.11f, 0.17f});
        m.SetSkin({J(left ? B::LeftToes : B::RightToes)});
        m.Box({x, 0.04f, 0.14f}, {0.095f, 0.075f, 0.1f});
        m.SetColor({0.1f, 0.1f, 0.1f, 1});
        // The sole is shared equally between foot and toes, so it follows both when the toes bend.
        // It is slightly longer than the shoe, from z = -0.09 to 0.21.
        m.SetSkin({J(left ? B::LeftFoot : B::RightFoot), J(left ? B::LeftToes : B::RightToes), 0.5f});
        m.Box({x, 0.006f, 0.06f}, {0.105f, 0.012f, 0.3f});
    }
    return m;
}

// The twelve default clothes: name, what builds them, and the body slot renderer the body model wears them in
// (empty: an alternative the clothes configuration may choose instead).
struct ClothPart {
    std::string name;
    std::function<ShapeMesh(const BodyShape&, const std::string&)> build;
    std::string slot;
};

// The slot text must equal an entry of kSlots, or the body model leaves the part out; the part's
// own name plays no role in that match. With these choices the body wears sleeved upper arms and
// bare forearms.
const std::vector<ClothPart>& ClothParts()
{
    static const std::vector<ClothPart> parts = {
        {"ArmsFull", [](const BodyShape& s, const std::string& n) { return Arms(s, n, true); }, "Arms"},
        {"Body", Torso, "Body"},
        {"Face", Face, "Face"},
        {"Foots", Foots, "Foots"},
        {"ForearmsFull", [](const BodyShape& s, const std::string& n) { return Forearms(s, n, true); }, ""},
        {"HandlessArm", [](const BodyShape& s, const std::string& n) { return Arms(s, n, false); }, ""},
        {"HandlessForearms", [](const BodyShape& s, const std::string& n) { return Forearms(s, n, false); }, "Forearms"},
        {"Hands", Hands, "Hands"},
        {"Head", [](const BodyShape& s, const std::string& n) { return Head(s, n, false); }, ""},
        {"HeadFull", [](const BodyShape& s, const std::string& n) { return Head(s, n, true); }, "Head"},
        {"Shins", Shins, "Shins"},
        {"Thight", Thighs, "Thighs"},
    };
    return parts;
}

// The body slots that draw with a skinned renderer, in value order; External* start empty.
const char* const kSlots[] = {"Head", "Face", "Body", "Arms", "Forearms", "Hands", "Thighs", "Shins", "Foots",
                              "ExternalBody", "ExternalFoots", "ExternalForearms"};

// Accessory placeholders: slot name, bone, local offset.
struct Placeholder {
    const char* slot;
    B bone;
    Vector3 offset;
};
// Left-side offsets along the arm are negative in x and right-side ones positive, because the arms
// point away from the body in the rest pose.
const Placeholder kPlaceholders[] = {
    {"Hat", B::Head, {0, 0.16f, 0}},           {"Glass", B::Head, {0, 0.12f, 0.1f}},
    {"Mask", B::Head, {0, 0.08f, 0.1f}},       {"LeftBracelet", B::LeftLowerArm, {-0.22f, 0, 0}},
    {"RightBracelet", B::RightLowerArm, {0.22f, 0, 0}}, {"LeftHuckle", B::LeftHand, {-0.08f, 0, 0}},
    {"RightHuckle", B::RightHand, {0.08f, 0, 0}}, {"LeftPalm", B::LeftHand, {-0.06f, -0.02f, 0}},
    {"RightPalm", B::RightHand, {0.06f, -0.02f, 0}}, {"LeftToe", B::LeftToes, {0, 0.03f, 0}},
    {"RightToe", B::RightToes, {0, 0.03f, 0}},  {"BackPack", B::Chest, {0, 0.05f, -0.14f}},
};

// A parent of -1 makes a root; otherwise it is the index of a node already added. Callers keep the
// returned index, since references into the list could be invalidated by the next call.
int AddNode(ModelFile& f, std::string name, int parent, const Vector3& at = {}, const Quaternion& rotation = Quaternion::Identity())
{
    f.nodes.push_back({std::move(name), parent, at, rotation, Vector3::One(), -1, -1});
    return static_cast<int>(f.nodes.size()) - 1;
}

// Adds a new material on each call without looking for one of the same name. Its base colour is
// left at the default, because the builders set colours on the mesh itself.
int ClothMaterial(ModelFile& f, const std::string& name)
{
    ModelFileMaterial m;
    m.name = name;
    m.shader = "Standard";
    f.materials.push_back(m);
    return static_cast<int>(f.materials.size()) - 1;
}

// Puts the rig in first, then a node for each slot, then the attachment points, which need the
// rig's joint nodes as parents.
GeneratedModel BodyModel(const BodyShape& shape)
{
    GeneratedModel out{"Humanoid/" + shape.name + ".glb", {}};
    ModelFile& f = out.file;
    const int root = AddNode(f, "Humanoid", -1);
    f.skins.push_back(engine::AddHumanoidRigToModelFile(f, root, shape.name));
    // This reference stays valid because no further skin is added to the file in this function.
    const auto& joints = f.skins[0].joints;
    for (const char* slot : kSlots) {
        // The node is made even when no part fits the slot, so the External slots exist with no
        // mesh.
        const int node = AddNode(f, std::string("Slot_") + slot, root);
        for (const ClothPart& part : ClothParts()) {
            // Compares text, not pointers. If two parts named the same slot, the later one would
            // take the node and the earlier mesh would stay in the file without a node.
            if (part.slot != slot)
                continue;
            ShapeMesh mesh = part.build(shape, part.name);
            // The builders leave the material index to the caller, as it depends on how many
            // materials the file already holds.
            mesh.Mesh().subMeshes[0].material = ClothMaterial(f, part.name);
            f.meshes.push_back(std::move(mesh.Mesh()));
            f.nodes[static_cast<std::size_t>(node)].mesh = static_cast<int>(f.meshes.size()) - 1;
            f.nodes[static_cast<std::size_t>(node)].skin = 0;
        }
    }
    // Parented to joint nodes, so whatever is attached moves with its bone. The joint list is
    // indexed by the bone's value.
    for (const Placeholder& p : kPlaceholders)
        AddNode(f, std::string("Placeholder_") + p.slot, joints[static_cast<std::size_t>(p.bone)], p.offset);
    // Held weapons sit in the right palm, barrel forward.
    AddNode(f, "WeaponPlaceholder", joints[static_cast<std::size_t>(B::RightHand)], {0.07f, -0.01f, 0.0f});
    // The camera and effects follow these.
    AddNode(f, "CameraTarget", root, {0, 1.6f, 0});
    return out;
}

} // namespace

// Derived from Shapes on first use, so the names have the same order as the models from Humanoids
// and a new shape appears in both.
const std::vector<std::string>& BodyShapeNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const BodyShape& s : Shapes())
            n.push_back(s.name);
        return n;
    }();
    return names;
}

// Covers the alternatives with an empty slot too, in the order in which DefaultClothes returns its
// models.
const std::vector<std::string>& DefaultClothNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const ClothPart& p : ClothParts())
            n.push_back(p.name);
        return n;
    }();
    return names;
}

std::vector<GeneratedModel> Humanoids()
{
    std::vector<GeneratedModel> out;
    for (const BodyShape& shape : Shapes())
        out.push_back(BodyModel(shape));
    return out;
}

// Builds each part as a separate model with a full rig of its own, including parts that no body
// wears by default. They are cut to the first shape's proportions, whichever body they are later
// used with.
std::vector<GeneratedModel> DefaultClothes()
{
    std::vector<GeneratedModel> out;
    const BodyShape& male = Shapes().front();
    for (const ClothPart& part : ClothParts()) {
        GeneratedModel model{"Clothes/Default/" + part.name + ".glb", {}};
        ModelFile& f = model.file;
        const int root = AddNode(f, part.name, -1);
        // The whole rig is added even for a part that follows one bone, because the mesh stores
        // joint numbers that count through the complete skeleton.
        f.skins.push_back(engine::AddHumanoidRigToModelFile(f, root, part.name));
        ShapeMesh mesh = part.build(male, part.name);
        mesh.Mesh().subMeshes[0].material = ClothMaterial(f, part.name);
        f.meshes.push_back(std::move(mesh.Mesh()));
        const int node = AddNode(f, "Mesh", root);
        // The file was created in this pass of the loop and holds exactly one mesh and one skin,
        // so both indices are 0.
        f.nodes[static_cast<std::size_t>(node)].mesh = 0;
        f.nodes[static_cast<std::size_t>(node)].skin = 0;
        out.push_back(std::move(model));
    }
    return out;
}

} // namespace modelgen
