/*
 * Gives each humanoid bone its name, parent and opposite-side bone from three constant tables
 * indexed by the bone's number, and builds the one rest pose that all callers share. The tables
 * must follow the order of the enum's values, so a new bone needs a row at the same place in each.
 * The lookups check the number first, so None yields an empty name or None instead of reading
 * outside a table.
 */
#include "engine/animation/HumanoidSkeleton.h"

namespace engine {

namespace {

constexpr std::array<std::string_view, kHumanoidBoneCount> kNames = {
    "Hips",          "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg",  "RightLowerLeg", "LeftFoot",
    "RightFoot",     "Spine",        "Chest",         "Neck",          "Head",          "LeftShoulder",
    "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",  "RightLowerArm", "LeftHand",
    "RightHand",     "LeftToes",     "RightToes",     "LeftEye",       "RightEye",      "Jaw",
};

using B = HumanoidBone;
// Each parent has a lower number than its children. Code that builds the skeleton in one pass
// relies on this, because the parent must exist before the child. A row left out at the end would
// still compile and read as Hips, the zero value.
constexpr std::array<HumanoidBone, kHumanoidBoneCount> kParents = {
    B::None,         B::Hips,         B::Hips,         B::LeftUpperLeg, B::RightUpperLeg, B::LeftLowerLeg,
    B::RightLowerLeg, B::Hips,        B::Spine,        B::Chest,        B::Neck,          B::Chest,
    B::Chest,        B::LeftShoulder, B::RightShoulder, B::LeftUpperArm, B::RightUpperArm, B::LeftLowerArm,
    B::RightLowerArm, B::LeftFoot,    B::RightFoot,    B::Head,         B::Head,          B::Head,
};

// The table is its own inverse: LeftFoot (5) gives RightFoot (6), which gives 5 again. Keep both
// rows of a pair in step.
constexpr std::array<HumanoidBone, kHumanoidBoneCount> kMirrors = {
    B::Hips,          B::RightUpperLeg, B::LeftUpperLeg, B::RightLowerLeg, B::LeftLowerLeg, B::RightFoot,
    B::LeftFoot,      B::Spine,         B::Chest,        B::Neck,          B::Head,         B::RightShoulder,
    B::LeftShoulder,  B::RightUpperArm, B::LeftUpperArm, B::RightLowerArm, B::LeftLowerArm, B::RightHand,
    B::LeftHand,      B::RightToes,     B::LeftToes,     B::RightEye,      B::LeftEye,      B::Jaw,
};

bool Valid(HumanoidBone bone) {
    const int index = static_cast<int>(bone);
    return index >= 0 && index < kHumanoidBoneCount;
}

// Offsets are relative to the parent, and rotations stay identity, so heights simply add up: the
// head is at 1.0 + 0.1 + 0.2 + 0.25 + 0.1 = 1.65, the toes at 1.0 - 0.05 - 0.43 - 0.42 - 0.08 =
// 0.02. The left side lies at negative x.
HumanoidPose MakeRestPose() {
    HumanoidPose pose;
    const auto set = [&pose](HumanoidBone bone, Vector3 position) { pose[bone].position = position; };
    set(B::Hips, {0.0f, 1.0f, 0.0f});
    set(B::Spine, {0.0f, 0.1f, 0.0f});
    set(B::Chest, {0.0f, 0.2f, 0.0f});
    set(B::Neck, {0.0f, 0.25f, 0.0f});
    set(B::Head, {0.0f, 0.1f, 0.0f});
    set(B::Jaw, {0.0f, 0.02f, 0.06f});
    set(B::LeftEye, {-0.03f, 0.08f, 0.08f});
    set(B::RightEye, {0.03f, 0.08f, 0.08f});
    set(B::LeftShoulder, {-0.05f, 0.2f, 0.0f});
    set(B::RightShoulder, {0.05f, 0.2f, 0.0f});
    set(B::LeftUpperArm, {-0.15f, 0.0f, 0.0f});
    set(B::RightUpperArm, {0.15f, 0.0f, 0.0f});
    set(B::LeftLowerArm, {-0.28f, 0.0f, 0.0f});
    set(B::RightLowerArm, {0.28f, 0.0f, 0.0f});
    set(B::LeftHand, {-0.25f, 0.0f, 0.0f});
    set(B::RightHand, {0.25f, 0.0f, 0.0f});
    set(B::LeftUpperLeg, {-0.1f, -0.05f, 0.0f});
    set(B::RightUpperLeg, {0.1f, -0.05f, 0.0f});
    set(B::LeftLowerLeg, {0.0f, -0.43f, 0.0f});
    set(B::RightLowerLeg, {0.0f, -0.43f, 0.0f});
    set(B::LeftFoot, {0.0f, -0.42f, 0.0f});
    set(B::RightFoot, {0.0f, -0.42f, 0.0f});
    set(B::LeftToes, {0.0f, -0.08f, 0.12f});
    set(B::RightToes, {0.0f, -0.08f, 0.12f});
    return pose;
}

} // namespace

std::string_view HumanoidBoneName(HumanoidBone bone) {
    return Valid(bone) ? kNames[static_cast<std::size_t>(bone)] : std::string_view();
}

// The match is exact, including case: "Hips" is found, "hips" gives None.
HumanoidBone HumanoidBoneFromName(std::string_view name) {
    for (int i = 0; i < kHumanoidBoneCount; ++i) {
        if (kNames[static_cast<std::size_t>(i)] == name) {
            return static_cast<HumanoidBone>(i);
        }
    }
    return HumanoidBone::None;
}

HumanoidBone HumanoidBoneParent(HumanoidBone bone) {
    return Valid(bone) ? kParents[static_cast<std::size_t>(bone)] : HumanoidBone::None;
}

HumanoidBone HumanoidBoneMirror(HumanoidBone bone) {
    return Valid(bone) ? kMirrors[static_cast<std::size_t>(bone)] : HumanoidBone::None;
}

const HumanoidPose& HumanoidRestPose() {
    static const HumanoidPose pose = MakeRestPose();
    return pose;
}

} // namespace engine
