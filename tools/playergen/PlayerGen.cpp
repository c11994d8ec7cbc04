/*
 * Builds the player model prefabs as JSON, in a plain and a ragdoll variant, and writes them to
 * disk. The tables and the engine's rest pose feed a writer that makes one object per bone,
 * attaches colliders, hit zones and placeholders, and then nests the bones into a tree. Objects
 * and components refer to each other by number, so an id and the references to it must change
 * together. The text goes to a temporary file that is then renamed into place.
 */
#include "tools/playergen/PlayerGen.h"

#include "engine/animation/HumanoidSkeleton.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>

#include <unistd.h>

namespace playergen {

namespace {

using Json = nlohmann::ordered_json;
using engine::HumanoidBone;

// The slot renderers look up their meshes in this model by name, such as "Slot_Head", so its mesh
// names and the slot table must agree.
constexpr const char* kBodyModel = "Generated/Models/Humanoid/Male.glb";

// The model's clothes slots drawn by a skinned renderer (each a slot node of the body model), and the accessory
// placeholders (each on a bone, offset like the body model's own placeholders).
constexpr const char* kRendererSlots[] = {"Head", "Face", "Body", "Arms", "Forearms", "Hands", "Thighs", "Shins", "Foots",
                                          "ExternalBody", "ExternalFoots", "ExternalForearms"};
// The slot name also forms the node's name, as in "Placeholder_Hat". The offset is a position
// local to the bone.
struct Placeholder {
    const char* slot;
    HumanoidBone bone;
    std::array<float, 3> offset;
};
// The position in the table sets the id: Hat is 300 and BackPack 303. An entry put in the middle
// shifts the ids after it.
constexpr Placeholder kPlaceholders[] = {
    {"Hat", HumanoidBone::Head, {0.0f, 0.16f, 0.0f}},
    {"Glass", HumanoidBone::Head, {0.0f, 0.12f, 0.1f}},
    {"Mask", HumanoidBone::Head, {0.0f, 0.08f, 0.1f}},
    {"BackPack", HumanoidBone::Chest, {0.0f, 0.1f, -0.15f}},
};

// The ragdoll's parts: bone, collider shape (capsule radius and length along the bone, or a sphere), share of
// the mass, and the joint's twist and swing limits (degrees).
struct RagdollPart {
    HumanoidBone bone;
    float radius;
    float length; // 0: a sphere
    // Multiplied by kPlayerMass. The shares add up to 1, so the parts together weigh the full 70;
    // keep that sum when changing one.
    float massShare;
    float twist;
    // Written as both swing limits of the joint, which makes the swing cone round.
    float swing;
};
// A part must come after the part it hangs from, because a joint can connect only to bodies
// already listed. With Hips moved below Chest, the chest would get no joint.
constexpr RagdollPart kRagdollParts[] = {
    {HumanoidBone::Hips, 0.14f, 0.0f, 0.16f, 0.0f, 0.0f},
    {HumanoidBone::Chest, 0.16f, 0.3f, 0.2f, 20.0f, 25.0f},
    {HumanoidBone::Head, 0.11f, 0.0f, 0.08f, 35.0f, 40.0f},
    {HumanoidBone::LeftUpperArm, 0.05f, 0.26f, 0.04f, 30.0f, 80.0f},
    {HumanoidBone::RightUpperArm, 0.05f, 0.26f, 0.04f, 30.0f, 80.0f},
    {HumanoidBone::LeftLowerArm, 0.04f, 0.24f, 0.03f, 10.0f, 70.0f},
    {HumanoidBone::RightLowerArm, 0.04f, 0.24f, 0.03f, 10.0f, 70.0f},
    {HumanoidBone::LeftUpperLeg, 0.07f, 0.4f, 0.12f, 20.0f, 60.0f},
    {HumanoidBone::RightUpperLeg, 0.07f, 0.4f, 0.12f, 20.0f, 60.0f},
    {HumanoidBone::LeftLowerLeg, 0.055f, 0.4f, 0.09f, 5.0f, 70.0f},
    {HumanoidBone::RightLowerLeg, 0.055f, 0.4f, 0.09f, 5.0f, 70.0f},
};
constexpr float kPlayerMass = 70.0f;

// Rounds to five decimals, so that a widened float such as 0.14f is written as 0.14 and not with
// its float error. Negative zero equals 0.0 and is replaced by plain zero, which keeps "-0.0" out
// of the files.
double Round(float v)
{
    const double r = std::round(static_cast<double>(v) * 100000.0) / 100000.0;
    return r == 0.0 ? 0.0 : r;
}
Json Vec(float x, float y, float z) { return Json::array({Round(x), Round(y), Round(z)}); }
// Makes a reference like {"$ref": 100}, which points to whatever carries the id 100.
Json Ref(int id) { return {{"$ref", id}}; }
// The pointer is read as a C string, so bone names have to be null-terminated.
const char* Name(HumanoidBone bone) { return engine::HumanoidBoneName(bone).data(); }

/// Writes one model; ids: 1 the root, 100 + bone the bones, 200 + n the slots, 300 + n the placeholders,
/// 400 the weapon placeholder, 500 + n the hit zones and ragdoll parts.
class ModelWriter {
public:
    // The hit zone flag matters just for the plain variant; in the ragdoll each part has its own
    // hit zone.
    ModelWriter(std::string name, bool ragdoll, int layer, bool bodyHitZone)
        : ragdoll_(ragdoll), bodyHitZone_(bodyHitZone), layer_(layer)
    {
        root_ = {{"name", std::move(name)}, {"id", 1}, {"layer", layer}};
    }

    // Call it once per writer: it appends to the member lists and moves stored children out, so a
    // second call would not give the same result. The order inside matters: bone objects first,
    // then their parts, then the nesting, then the lists of references.
    Json Build()
    {
        const engine::HumanoidPose& rest = engine::HumanoidRestPose();
        for (int i = 0; i < engine::kHumanoidBoneCount; ++i) {
            const auto bone = static_cast<HumanoidBone>(i);
            Json object = {{"name", Name(bone)},
                           {"id", BoneId(bone)},
                           {"layer", layer_},
                           {"transform", {{"position", Vec(rest.bones[static_cast<std::size_t>(i)].position.x,
                                                          rest.bones[static_cast<std::size_t>(i)].position.y,
                                                          rest.bones[static_cast<std::size_t>(i)].position.z)}}}};
            objects_[i] = object;
        }
        // Runs after the loop above, which would overwrite components already added to a bone, and
        // before the nesting below, which copies bones into their parents and would miss later
        // additions.
        AddBoneParts();
        // Children: bones below their parents, the hips below the root.
        for (int i = engine::kHumanoidBoneCount - 1; i >= 0; --i) {
            // Counting down finishes a bone's children before the bone itself is copied into its
            // parent. This relies on the enum listing parents ahead of their children.
            const auto bone = static_cast<HumanoidBone>(i);
            const HumanoidBone parent = engine::HumanoidBoneParent(bone);
            Json& object = objects_[i];
            if (childrenOf_.count(i) != 0) {
                for (Json& child : childrenOf_[i]) {
                    object["children"].push_back(std::move(child));
                }
            }
            if (parent != HumanoidBone::None) {
                // Inserting at the front undoes the countdown and puts bones ahead of the
                // accessories. For children 5 and 8 of a bone that holds a placeholder, 8 goes in
                // first, then 5, giving 5, 8, placeholder.
                childrenOf_[static_cast<int>(parent)].insert(childrenOf_[static_cast<int>(parent)].begin(), object);
            }
        }
        // The hips object now contains the whole skeleton, so it is the one bone taken from the
        // map.
        Json children = Json::array({objects_[static_cast<int>(HumanoidBone::Hips)]});
        Json clothes = Json::array();
        int slot = 0;
        for (const char* name : kRendererSlots) {
            // Ids follow the table: Head is 200 and ExternalForearms, the twelfth, is 211.
            const int id = 200 + slot++;
            // The external slots start empty: only clothes worn over the body draw there.
            Json renderer = {{"$type", "engine.SkinnedMeshRenderer"}};
            // rfind with position 0 looks for a match at the very start, so this is a prefix test.
            if (std::string_view(name).rfind("External", 0) != 0) {
                renderer["model"] = kBodyModel;
                renderer["mesh"] = std::string("Slot_") + name;
            }
            // The slot nodes sit directly under the root beside the hips, not under bones.
            children.push_back({{"name", std::string("Slot_") + name},
                                {"id", id},
                                {"layer", layer_},
                                {"components", Json::array({std::move(renderer)})}});
            // A clothes entry has either a renderer or a placeholder; the other one is written as
            // null.
            clothes.push_back({{"slot", name}, {"placeHolder", nullptr}, {"renderer", Ref(id)}});
        }
        // Goes through the vector to keep the table's order; the map would give the names
        // alphabetically.
        for (const std::string& placeholder : placeholderSlots_) {
            clothes.push_back({{"slot", placeholder}, {"placeHolder", Ref(placeholderIds_[placeholder])}, {"renderer", nullptr}});
        }
        root_["children"] = std::move(children);

        Json bones = Json::array();
        for (int i = 0; i < engine::kHumanoidBoneCount; ++i) {
            bones.push_back({{"BoneType", Name(static_cast<HumanoidBone>(i))}, {"Transform", Ref(BoneId(static_cast<HumanoidBone>(i)))}});
        }
        // Copies the reference lists as AddBoneParts left them. In the plain variant "Rigidbodies"
        // is an empty array.
        Json helper = {{"$type", "Zumbra.Velk.Mission.Player.PlayerModelHelper"},
                       {"BodyBones", std::move(bones)},
                       {"Rigidbodies", rigidbodies_},
                       {"Colliders", colliders_},
                       {"Hittables", hittables_},
                       {"CollisionEnterRouters", routers_},
                       {"WeaponPlaceholder", Ref(400)},
                       {"clotheObjectsInfo", std::move(clothes)}};
        Json components = Json::array();
        // The capsule is 1.8 high around a centre at 0.9, so it reaches from 0 to 1.8. Ids 2 and 3
        // are the ones AddBoneParts has already put into the lists.
        if (!ragdoll_) {
            // The main collider: the body's capsule, standing on the feet.
            components.push_back({{"$type", "engine.CapsuleCollider"}, {"id", 2}, {"radius", 0.3}, {"height", 1.8},
                                  {"direction", 1}, {"center", Vec(0.0f, 0.9f, 0.0f)}});
            if (bodyHitZone_) {
                // The capsule is what a shot meets first, so it is the body's hit zone.
                components.push_back({{"$type", "Zumbra.Velk.Mission.PlayerShoot.Hittable"}, {"id", 3}, {"bodyPartType", "Body"}});
            }
        }
        components.push_back(std::move(helper));
        root_["components"] = std::move(components);
        return {{"root", root_}};
    }

private:
    // Bone ids stay clear of the slot ids from 200 on as long as there are at most 100 bones.
    static int BoneId(HumanoidBone bone) { return 100 + static_cast<int>(bone); }

    // Parks the child until the nesting loop in Build adds it to its bone.
    void AddChild(HumanoidBone bone, Json child) { childrenOf_[static_cast<int>(bone)].push_back(std::move(child)); }

    // Fills the reference lists and hangs the extra nodes on the bones. Placeholders and the
    // weapon node are made for both variants; after that, the plain one gets a head zone and
    // returns, and the ragdoll gets its parts.
    void AddBoneParts()
    {
        // These refer to root components that Build creates later under the same two conditions.
        // Change one place without the other and a reference points to nothing.
        if (!ragdoll_) {
            colliders_.push_back(Ref(2));
            if (bodyHitZone_) {
                hittables_.push_back(Ref(3));
            }
        }
        // Accessories and the weapon.
        int n = 0;
        for (const Placeholder& p : kPlaceholders) {
            const int id = 300 + n++;
            placeholderIds_[p.slot] = id;
            placeholderSlots_.push_back(p.slot);
            AddChild(p.bone, {{"name", std::string("Placeholder_") + p.slot},
                              {"id", id},
                              {"layer", layer_},
                              {"transform", {{"position", Vec(p.offset[0], p.offset[1], p.offset[2])}}}});
        }
        // The helper refers to id 400 in both variants, so this node has to be added before the
        // branch below.
        AddChild(HumanoidBone::RightHand, {{"name", "WeaponPlaceholder"},
                                           {"id", 400},
                                           {"layer", layer_},
                                           {"transform", {{"position", Vec(0.07f, -0.01f, 0.0f)}}},
                                           {"components", Json::array({{{"$type", "Zumbra.Velk.Mission.Common.WeaponPlaceholderPseudoTag"}}})}});
        if (!ragdoll_) {
            // The head's hit zone: a small trigger the shots find; its collisions reach the body.
            Json zone = {{"name", "HeadHitZone"},
                         {"id", 500},
                         {"layer", layer_},
                         {"transform", {{"position", Vec(0.0f, 0.1f, 0.0f)}}},
                         {"components", Json::array({{{"$type", "engine.SphereCollider"}, {"id", 501}, {"radius", 0.12}, {"isTrigger", true}},
                                                     {{"$type", "Zumbra.Velk.Mission.PlayerShoot.Hittable"}, {"id", 502}, {"bodyPartType", "Head"}},
                                                     {{"$type", "Zumbra.Velk.Mission.UniversalDialing.CollisionEnterRouter"}, {"id", 503}}})}};
            AddChild(HumanoidBone::Head, std::move(zone));
            colliders_.push_back(Ref(501));
            hittables_.push_back(Ref(502));
            routers_.push_back(Ref(503));
            return;
        }
        // The ragdoll: a body and a collider per part, each jointed to the part above it.
        int part = 0;
        std::map<int, int> bodyOf; // bone -> rigidbody component id
        for (const RagdollPart& p : kRagdollParts) {
            // Each part takes a block of ten ids: Hips has 601 for the collider, 602 for the body,
            // 603 for the router and 604 for the hit zone, and Chest starts at 611.
            const int base = 600 + 10 * part++;
            Json components = Json::array();
            // The height includes both round caps: an upper arm is 0.26 + 2 * 0.05 = 0.36. Its
            // centre lies half the length below the bone, at -0.13, as limbs hang down from their
            // joint; the chest's is shifted up instead.
            if (p.length > 0.0f) {
                components.push_back({{"$type", "engine.CapsuleCollider"}, {"id", base + 1}, {"radius", Round(p.radius)},
                                      {"height", Round(p.length + 2.0f * p.radius)}, {"direction", 1},
                                      {"center", Vec(0.0f, p.bone == HumanoidBone::Chest ? 0.1f : -p.length * 0.5f, 0.0f)}});
            } else {
                components.push_back({{"$type", "engine.SphereCollider"}, {"id", base + 1}, {"radius", Round(p.radius)},
                                      {"center", Vec(0.0f, p.bone == HumanoidBone::Head ? 0.1f : 0.0f, 0.0f)}});
            }
            // The hips weigh 70 * 0.16 = 11.2. Bodies are written as kinematic, so physics does
            // not move them until that is switched off.
            components.push_back({{"$type", "engine.Rigidbody"}, {"id", base + 2}, {"mass", Round(kPlayerMass * p.massShare)},
                                  {"isKinematic", true}});
            components.push_back({{"$type", "Zumbra.Velk.Mission.UniversalDialing.CollisionEnterRouter"}, {"id", base + 3}});
            // Every part can be shot; the head counts as the head.
            components.push_back({{"$type", "Zumbra.Velk.Mission.PlayerShoot.Hittable"}, {"id", base + 4},
                                  {"bodyPartType", p.bone == HumanoidBone::Head ? "Head" : "Body"}});
            hittables_.push_back(Ref(base + 4));
            // The joint to the nearest jointed part above.
            for (HumanoidBone up = engine::HumanoidBoneParent(p.bone); up != HumanoidBone::None;
                 up = engine::HumanoidBoneParent(up)) {
                // Bones without a part are stepped over on the way up. Hips comes first, while the
                // map is still empty, and so gets no joint.
                if (const auto found = bodyOf.find(static_cast<int>(up)); found != bodyOf.end()) {
                    components.push_back({{"$type", "engine.ConeTwistJoint"}, {"connectedBody", Ref(found->second)},
                                          {"twistLimit", Round(p.twist)}, {"swingLimit1", Round(p.swing)},
                                          {"swingLimit2", Round(p.swing)}});
                    break;
                }
            }
            // Makes this body available to the parts listed later.
            bodyOf[static_cast<int>(p.bone)] = base + 2;
            colliders_.push_back(Ref(base + 1));
            rigidbodies_.push_back(Ref(base + 2));
            routers_.push_back(Ref(base + 3));
            // The components go on the bone object itself, not on a child node. The first
            // push_back creates the array, so bones without a part have no "components" key.
            for (auto& c : components) {
                objects_[static_cast<int>(p.bone)]["components"].push_back(c);
            }
        }
    }

    bool ragdoll_ = false;
    bool bodyHitZone_ = false;
    int layer_ = 0;
    Json root_;
    // Keyed by bone number. Once nesting is done, a bone's copy inside its parent is what counts,
    // so changes here no longer reach the output, except through the hips.
    std::map<int, Json> objects_;
    // Keyed by the parent's bone number; holds accessories first and child bones as nesting goes
    // on.
    std::map<int, std::vector<Json>> childrenOf_;
    Json colliders_ = Json::array();
    Json rigidbodies_ = Json::array();
    Json hittables_ = Json::array();
    Json routers_ = Json::array();
    std::vector<std::string> placeholderSlots_;
    std::map<std::string, int> placeholderIds_;
};

} // namespace

// With the name "Player" the root is called "PlayerModel" or "PlayerRagdollModel", matching the
// file names used below.
nlohmann::ordered_json PlayerModelJson(bool ragdoll, int layer, const std::string& name, bool bodyHitZone)
{
    return ModelWriter(name + (ragdoll ? "RagdollModel" : "Model"), ragdoll, layer, bodyHitZone).Build();
}

bool WriteText(const std::filesystem::path& file, const std::string& text, std::string& error)
{
    std::error_code ec;
    // The result isn't checked here: without the folder, opening the temporary file fails and that
    // is reported.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Several build folders may write at once: each writes its own temporary and renames it.
    const std::filesystem::path temp = file.string() + ".tmp." + std::to_string(::getpid());
    {
        // The inner block closes the stream before the rename, so the text has been handed over by
        // then.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    // The temporary file lies in the target folder, so the rename stays on one file system and
    // replaces an old file in one step. Readers see the old text or the new one, not a
    // half-written file.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        error = "cannot rename " + temp.string() + ": " + ec.message();
        // Comes after the message is built, because remove overwrites ec.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool WritePlayerModels(const std::filesystem::path& folder, int layer, std::string& error, const std::string& name,
                       bool bodyHitZone)
{
    // The ragdoll file is written only if the first succeeds; if the second fails, the first stays
    // on disk.
    return WriteText(folder / (name + "Model.prefab.json"),
                     PlayerModelJson(false, layer, name, bodyHitZone).dump(1) + "\n", error) &&
           WriteText(folder / (name + "RagdollModel.prefab.json"),
                     PlayerModelJson(true, layer, name, bodyHitZone).dump(1) + "\n", error);
}

} // namespace playergen
