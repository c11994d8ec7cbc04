#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <array>
#include <string_view>

namespace engine {

/// Humanoid bones; the numbers are the asset format's values.
enum class HumanoidBone : int {
    Hips = 0,
    LeftUpperLeg = 1,
    RightUpperLeg = 2,
    LeftLowerLeg = 3,
    RightLowerLeg = 4,
    LeftFoot = 5,
    RightFoot = 6,
    Spine = 7,
    Chest = 8,
    Neck = 9,
    Head = 10,
    LeftShoulder = 11,
    RightShoulder = 12,
    LeftUpperArm = 13,
    RightUpperArm = 14,
    LeftLowerArm = 15,
    RightLowerArm = 16,
    LeftHand = 17,
    RightHand = 18,
    LeftToes = 19,
    RightToes = 20,
    LeftEye = 21,
    RightEye = 22,
    Jaw = 23,
    None = -1,
};

inline constexpr int kHumanoidBoneCount = 24;

ENGINE_ENUM(HumanoidBone, "engine.HumanoidBone", {"Hips", HumanoidBone::Hips}, {"LeftUpperLeg", HumanoidBone::LeftUpperLeg},
            {"RightUpperLeg", HumanoidBone::RightUpperLeg}, {"LeftLowerLeg", HumanoidBone::LeftLowerLeg},
            {"RightLowerLeg", HumanoidBone::RightLowerLeg}, {"LeftFoot", HumanoidBone::LeftFoot},
            {"RightFoot", HumanoidBone::RightFoot}, {"Spine", HumanoidBone::Spine}, {"Chest", HumanoidBone::Chest},
            {"Neck", HumanoidBone::Neck}, {"Head", HumanoidBone::Head}, {"LeftShoulder", HumanoidBone::LeftShoulder},
            {"RightShoulder", HumanoidBone::RightShoulder}, {"LeftUpperArm", HumanoidBone::LeftUpperArm},
            {"RightUpperArm", HumanoidBone::RightUpperArm}, {"LeftLowerArm", HumanoidBone::LeftLowerArm},
            {"RightLowerArm", HumanoidBone::RightLowerArm}, {"LeftHand", HumanoidBone::LeftHand},
            {"RightHand", HumanoidBone::RightHand}, {"LeftToes", HumanoidBone::LeftToes},
            {"RightToes", HumanoidBone::RightToes}, {"LeftEye", HumanoidBone::LeftEye},
            {"RightEye", HumanoidBone::RightEye}, {"Jaw", HumanoidBone::Jaw}, {"None", HumanoidBone::None})

/// The bone's name as rigs and clip files spell it ("Hips", "LeftUpperArm"); "" for None.
std::string_view HumanoidBoneName(HumanoidBone bone);
/// The bone with that name, or None.
HumanoidBone HumanoidBoneFromName(std::string_view name);
/// The bone's parent in the humanoid hierarchy; None for the hips (whose parent is the model root).
HumanoidBone HumanoidBoneParent(HumanoidBone bone);
/// The bone of the other side (LeftHand <-> RightHand); centre bones map to themselves.
HumanoidBone HumanoidBoneMirror(HumanoidBone bone);

/// Local pose of one bone relative to its parent.
struct BoneLocalPose {
    Vector3 position;
    Quaternion rotation = Quaternion::Identity();
};

/// A pose of every humanoid bone, in parent space; the hips are relative to the model root.
struct HumanoidPose {
    std::array<BoneLocalPose, kHumanoidBoneCount> bones{};

    BoneLocalPose& operator[](HumanoidBone bone) { return bones[static_cast<std::size_t>(bone)]; }
    const BoneLocalPose& operator[](HumanoidBone bone) const { return bones[static_cast<std::size_t>(bone)]; }
};

/// The procedural rig's rest pose: a 1.8 m figure standing on the origin, facing +z, arms out along x.
const HumanoidPose& HumanoidRestPose();

/// Mirrors a local rotation across the body's sagittal (y-z) plane.
inline Quaternion MirrorRotation(const Quaternion& q) { return Quaternion(q.x, -q.y, -q.z, q.w); }
/// Mirrors a local position across the body's sagittal plane.
inline Vector3 MirrorPosition(const Vector3& p) { return Vector3(-p.x, p.y, p.z); }

} // namespace engine
