#pragma once

#include "engine/animation/HumanoidSkeleton.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// How a model's transforms map to humanoid bones: the transform name of each bone. An animator
/// with an avatar finds those transforms below itself and drives them.
class HumanoidAvatar {
public:
    /// An avatar whose transform names are the bone names with a prefix ("" gives "Hips", "Spine").
    explicit HumanoidAvatar(std::string name, std::string_view prefix = {});

    /// The avatar of the procedural rig (bone names as they are).
    static std::shared_ptr<const HumanoidAvatar> Default();

    const std::string& Name() const { return name_; }
    /// Transform name of a bone; "" for an unmapped bone.
    const std::string& BoneName(HumanoidBone bone) const;
    /// Maps a bone to a transform name ("" unmaps it).
    void SetBoneName(HumanoidBone bone, std::string transformName);

private:
    std::string name_;
    std::array<std::string, kHumanoidBoneCount> boneNames_;
};

} // namespace engine
