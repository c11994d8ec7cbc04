/*
 * Turns a humanoid model's bone hierarchy into eleven jointed rigid bodies, driven by one constant
 * table of shapes, mass shares and joint limits. Building first resolves every bone by name, then
 * either takes over parts the bones already carry or adds colliders and bodies, then joints, and
 * last puts the bodies in a collision group. The table's order is shared by the body and joint
 * arrays, so one index means the same bone everywhere. Later calls switch the bodies between
 * kinematic and dynamic or read and set their motion through those arrays.
 */
#include "engine/physics/HumanoidRagdoll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectionMath.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

ENGINE_REFLECT(engine::HumanoidRagdollSettings, "engine.HumanoidRagdollSettings") {
    ENGINE_FIELD(totalMass);
    ENGINE_FIELD(drag);
    ENGINE_FIELD(angularDrag);
    ENGINE_FIELD(jointBreakForce);
    ENGINE_FIELD(startKinematic);
    ENGINE_FIELD(collisionDetectionMode);
    ENGINE_FIELD(maxDepenetrationVelocity);
    ENGINE_FIELD(thickness);
    ENGINE_FIELD(selfCollision);
}

ENGINE_REFLECT(engine::HumanoidRagdoll, "engine.HumanoidRagdoll") { ENGINE_FIELD(settings); }

namespace engine {

namespace {

enum class Shape { Box, Capsule, Sphere };

// One body of the ragdoll: its bone, the body it hangs from, the bone that ends it (its length),
// its shape, its share of the mass, and its joint (frame and lopsided ranges in degrees).
struct BoneSpec {
    std::string_view name;
    // Index into kBones, -1 for the hips. It also indexes bodies_ when the joints are connected,
    // so reordering the table means renumbering the parents.
    int parent;
    // Looked up below the bone itself; empty for the hips and the head, whose shapes need no end
    // bone.
    std::string_view end;
    Shape shape;
    float radius;  // capsules and spheres; boxes: half depth
    // Relative weight, not a fraction of one: the table adds up to 0.92, and Build divides by that
    // sum.
    float massShare;
    Vector3 swingAxis;
    Vector2 twist;
    Vector2 swing1;
    Vector2 swing2;
};

// Left limbs bend towards +z (forward) with positive turns about y, right ones with negative.
constexpr std::array<BoneSpec, HumanoidRagdoll::kBoneCount> kBones = {{
    {"Hips", -1, "", Shape::Box, 0.1f, 0.16f, {}, {}, {}, {}},
    {"Chest", 0, "Neck", Shape::Box, 0.1f, 0.24f, {1, 0, 0}, {-25, 25}, {-30, 45}, {-25, 25}},
    {"Head", 1, "", Shape::Sphere, 0.11f, 0.08f, {1, 0, 0}, {-45, 45}, {-40, 40}, {-30, 30}},
    {"LeftUpperArm", 1, "LeftLowerArm", Shape::Capsule, 0.05f, 0.03f, {0, 1, 0}, {-60, 60}, {-60, 90}, {-80, 60}},
    {"LeftLowerArm", 3, "LeftHand", Shape::Capsule, 0.045f, 0.025f, {0, 1, 0}, {-70, 70}, {-5, 140}, {-5, 5}},
    {"RightUpperArm", 1, "RightLowerArm", Shape::Capsule, 0.05f, 0.03f, {0, 1, 0}, {-60, 60}, {-90, 60}, {-60, 80}},
    {"RightLowerArm", 5, "RightHand", Shape::Capsule, 0.045f, 0.025f, {0, 1, 0}, {-70, 70}, {-140, 5}, {-5, 5}},
    {"LeftUpperLeg", 0, "LeftLowerLeg", Shape::Capsule, 0.07f, 0.11f, {1, 0, 0}, {-20, 20}, {-100, 30}, {-10, 45}},
    {"LeftLowerLeg", 7, "LeftFoot", Shape::Capsule, 0.055f, 0.055f, {1, 0, 0}, {-5, 5}, {-5, 130}, {-3, 3}},
    {"RightUpperLeg", 0, "RightLowerLeg", Shape::Capsule, 0.07f, 0.11f, {1, 0, 0}, {-20, 20}, {-100, 30}, {-45, 10}},
    {"RightLowerLeg", 9, "RightFoot", Shape::Capsule, 0.055f, 0.055f, {1, 0, 0}, {-5, 5}, {-5, 130}, {-3, 3}},
}};

// Hands and feet ride on the body above them.
struct ExtraPart {
    std::string_view name;
    Vector3 size;
    // In the bone's own space. The left hand's box is 0.16 long and centred at x = -0.08, so at
    // thickness 1 it runs from -0.16 to 0, starting at the wrist.
    Vector3 center;
};
constexpr std::array<ExtraPart, 4> kParts = {{
    {"LeftHand", {0.16f, 0.04f, 0.09f}, {-0.08f, 0.0f, 0.0f}},
    {"RightHand", {0.16f, 0.04f, 0.09f}, {0.08f, 0.0f, 0.0f}},
    {"LeftFoot", {0.1f, 0.08f, 0.24f}, {0.0f, -0.04f, 0.06f}},
    {"RightFoot", {0.1f, 0.08f, 0.24f}, {0.0f, -0.04f, 0.06f}},
}};

// Searches strictly below root, so a root that itself bears the name is not returned. Null when
// nothing matches.
Transform* FindBone(Transform& root, std::string_view name) {
    // Breadth first: the nearest bone of that name.
    thread_local std::vector<Transform*> queue;
    // The queue keeps its capacity between calls on a thread; assign drops what the last search
    // left in it.
    queue.assign(1, &root);
    for (size_t i = 0; i < queue.size(); ++i) {
        Transform* t = queue[i];
        if (t != &root && t->GetSceneObject()->Name() == name) {
            return t;
        }
        // Appending may reallocate the queue, which is why the loop goes by index and holds t as a
        // copied pointer.
        queue.insert(queue.end(), t->Children().begin(), t->Children().end());
    }
    return nullptr;
}

// A vector along the dominant local axis: capsules lie along x, y or z.
int DominantAxis(const Vector3& v) {
    // The sign is ignored and ties go to x, then y: (-0.02, -0.4, 0.05) gives 1.
    const float ax = std::fabs(v.x);
    const float ay = std::fabs(v.y);
    const float az = std::fabs(v.z);
    return ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
}

// Reuses a component the object already has, so bones that carry some of the parts do not get a
// second body or joint.
template <class T>
T* Ensure(SceneObject& object) {
    if (T* existing = object.GetComponent<T>()) {
        return existing;
    }
    return object.AddComponent<T>();
}

}  // namespace

// Only the settings are copied. The body and joint pointers stay null and built_ false, so the
// copy never points at the source's bones; its own Build finds the parts on its own bones.
HumanoidRagdoll::HumanoidRagdoll(const HumanoidRagdoll& other) : Component(other), settings(other.settings) {}

const std::array<std::string_view, HumanoidRagdoll::kBoneCount>& HumanoidRagdoll::BoneNames() {
    static const std::array<std::string_view, kBoneCount> names = [] {
        std::array<std::string_view, kBoneCount> out{};
        for (int i = 0; i < kBoneCount; ++i) {
            out[i] = kBones[i].name;
        }
        return out;
    }();
    return names;
}

// Changes nothing on the model, which lets Build fail before it has added a single part. On
// failure the bones array is only partly filled.
bool HumanoidRagdoll::FindBones(std::array<Transform*, kBoneCount>& bones, std::string* error) const {
    Transform& root = *GetTransform();
    for (int i = 0; i < kBoneCount; ++i) {
        bones[i] = FindBone(root, kBones[i].name);
        const std::string_view end = kBones[i].end;
        if (bones[i] == nullptr || (!end.empty() && FindBone(*bones[i], end) == nullptr)) {
            if (error != nullptr) {
                *error = "no bone '" + std::string(bones[i] == nullptr ? kBones[i].name : end) + "' below '" +
                         GetSceneObject()->Name() + "'";
            }
            return false;
        }
    }
    return true;
}

// All or nothing: every bone needs a body, and every bone but the hips a joint, or the copy is not
// taken as built.
bool HumanoidRagdoll::Adopt(const std::array<Transform*, kBoneCount>& bones) {
    for (int i = 0; i < kBoneCount; ++i) {
        bodies_[i] = bones[i]->GetSceneObject()->GetComponent<Rigidbody>();
        joints_[i] = kBones[i].parent >= 0 ? bones[i]->GetSceneObject()->GetComponent<ConeTwistJoint>() : nullptr;
        if (bodies_[i] == nullptr || (kBones[i].parent >= 0 && joints_[i] == nullptr)) {
            // Forget the parts found so far, so that a partly equipped model shows no half-filled
            // arrays; Build then completes it.
            bodies_.fill(nullptr);
            joints_.fill(nullptr);
            return false;
        }
    }
    built_ = true;
    // The hips stand for all the bodies, since SetKinematic switches them together.
    kinematic_ = bodies_[0]->IsKinematic();
    GroupBones();  // not the template's group: a copy's bones touch the template's
    return true;
}

void HumanoidRagdoll::GroupBones() {
    const uint32_t group = settings.selfCollision ? 0 : Rigidbody::NewCollisionGroup();
    // No null check here: both callers run this only once all eleven bodies are in place.
    for (Rigidbody* body : bodies_) {
        body->SetCollisionGroup(group);
    }
}

// Calling it again on a built ragdoll does nothing, so later changes to the settings have no
// effect on the bodies.
bool HumanoidRagdoll::Build(std::string* error) {
    if (built_) {
        return true;
    }
    std::array<Transform*, kBoneCount> bones{};
    if (!FindBones(bones, error)) {
        return false;
    }
    if (Adopt(bones)) {
        return true;  // a copy of a built model
    }
    // Keeps a zero or negative thickness from giving colliders without volume.
    const float thickness = std::max(settings.thickness, 0.01f);
    float shares = 0.0f;
    for (const BoneSpec& spec : kBones) {
        shares += spec.massShare;
    }
    for (int i = 0; i < kBoneCount; ++i) {
        const BoneSpec& spec = kBones[i];
        Transform& bone = *bones[i];
        SceneObject& object = *bone.GetSceneObject();
        const float radius = spec.radius * thickness;
        // A collider already on the bone is kept as it is, while the body below still gets its
        // values from the settings.
        if (object.GetComponent<Collider>() == nullptr) {
            switch (spec.shape) {
                case Shape::Capsule: {
                    // The end bone's position in this bone's space gives length, axis and centre
                    // at once: (-0.28, 0, 0) makes a capsule 0.28 long on x, centred at x = -0.14.
                    const Vector3 along = bone.InverseTransformPoint(FindBone(bone, spec.end)->Position());
                    const float length = along.Magnitude();
                    auto* capsule = object.AddComponent<CapsuleCollider>(radius, std::max(length, 2.0f * radius),
                                                                         DominantAxis(along), along * 0.5f);
                    (void)capsule;
                    break;
                }
                case Shape::Sphere:
                    object.AddComponent<SphereCollider>(radius, Vector3(0.0f, radius * 0.7f, 0.0f));
                    break;
                case Shape::Box: {
                    // The hips are measured from entry 7, the left upper leg. With the leg at
                    // (0.1, -0.05, 0) and thickness 1, the width is 0.2 + 0.14 = 0.34 and the box
                    // runs from y = -0.1 to 0.12.
                    if (i == 0) {
                        // The hips span the two legs, from below the hip joints up to the spine.
                        const Vector3 leg = bone.InverseTransformPoint(bones[7]->Position());
                        const float width = 2.0f * std::fabs(leg.x) + 2.0f * kBones[7].radius * thickness;
                        const float low = leg.y - 0.05f;
                        const float high = 0.12f;
                        object.AddComponent<BoxCollider>(Vector3(width, high - low, 2.0f * radius),
                                                         Vector3(0.0f, (high + low) * 0.5f, 0.0f));
                    } else {
                        // The chest from the spine below it up to the neck.
                        const Vector3 top = bone.InverseTransformPoint(FindBone(bone, spec.end)->Position());
                        // Reaches below the bone by 0.6 of the distance to the neck: a neck at y =
                        // 0.25 gives a box from -0.15 to 0.25, centred at 0.05.
                        const float low = -0.6f * top.y;
                        const float width = 0.34f * thickness;
                        object.AddComponent<BoxCollider>(Vector3(width, top.y - low, 2.0f * radius),
                                                         Vector3(0.0f, (top.y + low) * 0.5f, 0.0f));
                    }
                    break;
                }
            }
        }
        Rigidbody* body = Ensure<Rigidbody>(object);
        // Dividing by the sum makes the masses add up to totalMass: of 70 kg the hips get 70 *
        // 0.16 / 0.92, about 12.2 kg.
        body->SetMass(settings.totalMass * spec.massShare / shares);
        body->SetDrag(settings.drag);
        body->SetAngularDrag(settings.angularDrag);
        body->SetCollisionDetectionMode(settings.collisionDetectionMode);
        body->SetMaxDepenetrationVelocity(settings.maxDepenetrationVelocity);
        body->SetIsKinematic(settings.startKinematic);
        bodies_[i] = body;
    }
    for (const ExtraPart& part : kParts) {
        // These bones get a collider but no body or joint of their own.
        if (Transform* t = FindBone(*GetTransform(), part.name); t != nullptr && !t->GetSceneObject()->GetComponent<Collider>()) {
            t->GetSceneObject()->AddComponent<BoxCollider>(part.size * thickness, part.center);
        }
    }
    // Starts at 1 because the hips hang from nothing; joints_[0] stays null.
    for (int i = 1; i < kBoneCount; ++i) {
        const BoneSpec& spec = kBones[i];
        Transform& bone = *bones[i];
        auto* joint = Ensure<ConeTwistJoint>(*bone.GetSceneObject());
        Vector3 axis;
        Vector3 anchor;
        if (spec.end.empty()) {
            // The head turns about the top of the neck, its axis up the neck.
            anchor = bone.InverseTransformPoint(bone.Parent()->Position());
            axis = -anchor;
        } else {
            axis = bone.InverseTransformPoint(FindBone(bone, spec.end)->Position());
        }
        joint->SetAnchor(anchor);
        // An end bone closer than 0.1 mm (1e-4 squared is 1e-8) gives no usable direction, so the
        // axis falls back to up.
        joint->SetAxis(axis.SqrMagnitude() > 1e-8f ? axis.Normalized() : Vector3::Up());
        joint->SetSwingAxis(spec.swingAxis);
        joint->SetTwistRange(spec.twist);
        // The limits need not be symmetric: a lower leg's -5 to 130 lets the knee fold far one way
        // and hardly at all the other.
        joint->SetSwing1Range(spec.swing1);
        joint->SetSwing2Range(spec.swing2);
        joint->SetBreakForce(settings.jointBreakForce);
        joint->SetConnectedBody(bodies_[spec.parent]);
        joints_[i] = joint;
    }
    GroupBones();
    built_ = true;
    kinematic_ = settings.startKinematic;
    return true;
}

void HumanoidRagdoll::OnCreate() {
    std::string error;
    // A failure is logged and leaves built_ false, so Build can be called again once the bones are
    // there.
    if (!built_ && !Build(&error)) {
        Log::Error("HumanoidRagdoll: " + error);
    }
}

void HumanoidRagdoll::SetKinematic(bool kinematic) {
    if (!built_ || kinematic == kinematic_) {
        kinematic_ = built_ ? kinematic_ : kinematic;
        return;
    }
    kinematic_ = kinematic;
    // The speed the animation gave each bone over the last step, which Bullet keeps for kinematic
    // bodies; going physical carries it on.
    std::array<Vector3, kBoneCount> velocities{};
    std::array<Vector3, kBoneCount> spins{};
    // All speeds are read before any body changes mode, and written back only after every body is
    // dynamic. When going kinematic they are dropped.
    for (int i = 0; i < kBoneCount; ++i) {
        velocities[i] = bodies_[i]->Velocity();
        spins[i] = bodies_[i]->AngularVelocity();
    }
    for (int i = 0; i < kBoneCount; ++i) {
        bodies_[i]->SetIsKinematic(kinematic);
    }
    if (!kinematic) {
        for (int i = 0; i < kBoneCount; ++i) {
            bodies_[i]->SetVelocity(velocities[i]);
            bodies_[i]->SetAngularVelocity(spins[i]);
        }
    }
}

// Knows only the eleven bones with bodies: "LeftHand" gives null, although its collider belongs to
// the ragdoll.
Rigidbody* HumanoidRagdoll::BoneBody(std::string_view boneName) const {
    for (int i = 0; i < kBoneCount; ++i) {
        if (kBones[i].name == boneName) {
            return bodies_[i];
        }
    }
    return nullptr;
}

// Leaves the spin of each body as it is, and does nothing before the ragdoll is built.
void HumanoidRagdoll::SetVelocity(const Vector3& velocity) {
    for (Rigidbody* body : bodies_) {
        if (body != nullptr) {
            body->SetVelocity(velocity);
        }
    }
}

float HumanoidRagdoll::MaxSpeed() const {
    float speed = 0.0f;
    for (const Rigidbody* body : bodies_) {
        if (body != nullptr) {
            speed = std::max(speed, body->Speed());
        }
    }
    return speed;
}

float HumanoidRagdoll::MaxJointGap() const {
    float gap = 0.0f;
    for (const ConeTwistJoint* joint : joints_) {
        // The hips' entry is null even on a built ragdoll, so this check is needed after Build
        // too.
        if (joint != nullptr) {
            gap = std::max(gap, joint->AnchorGap());
        }
    }
    return gap;
}

// An already built ragdoll is returned as it stands, and the settings passed in are ignored.
HumanoidRagdoll* CreateHumanoidRagdoll(SceneObject& modelRoot, const HumanoidRagdollSettings& settings, std::string* error) {
    HumanoidRagdoll* ragdoll = modelRoot.GetComponent<HumanoidRagdoll>();
    const bool added = ragdoll == nullptr;
    if (added) {
        // With its settings from the start: on an active model it builds as it is added.
        ragdoll = modelRoot.AddComponent<HumanoidRagdoll>(settings);
    } else if (!ragdoll->IsBuilt()) {
        ragdoll->settings = settings;
    }
    if (ragdoll == nullptr) {
        return nullptr;
    }
    // On an active model the component has already built itself while being added, and this
    // returns at once; otherwise the building happens here. After a failure in OnCreate it runs
    // again and fills error for the caller.
    if (!ragdoll->Build(error)) {
        // Only a component added by this call is removed; one that was there before stays on the
        // model.
        if (added) {
            modelRoot.GetEngine()->DestroyImmediate(ragdoll);
        }
        return nullptr;
    }
    return ragdoll;
}

}  // namespace engine
