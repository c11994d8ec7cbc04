/*
 * Keeps one transform name per humanoid bone in an array indexed by the bone's number; the
 * constructor fills every slot and later calls read or replace single ones.
 */
#include "engine/animation/HumanoidAvatar.h"

namespace engine {

HumanoidAvatar::HumanoidAvatar(std::string name, std::string_view prefix) : name_(std::move(name)) {
    for (int i = 0; i < kHumanoidBoneCount; ++i) {
        boneNames_[static_cast<std::size_t>(i)] = std::string(prefix) + std::string(HumanoidBoneName(static_cast<HumanoidBone>(i)));
    }
}

std::shared_ptr<const HumanoidAvatar> HumanoidAvatar::Default() {
    // Built on the first call and then shared, so it is handed out as const: a remapped bone would
    // change for every holder.
    static const std::shared_ptr<const HumanoidAvatar> avatar = std::make_shared<HumanoidAvatar>("Humanoid");
    return avatar;
}

const std::string& HumanoidAvatar::BoneName(HumanoidBone bone) const {
    // The result is a reference, so the fallback for None (-1) must outlive the call.
    static const std::string empty;
    const int index = static_cast<int>(bone);
    return index >= 0 && index < kHumanoidBoneCount ? boneNames_[static_cast<std::size_t>(index)] : empty;
}

void HumanoidAvatar::SetBoneName(HumanoidBone bone, std::string transformName) {
    const int index = static_cast<int>(bone);
    if (index >= 0 && index < kHumanoidBoneCount) {
        boneNames_[static_cast<std::size_t>(index)] = std::move(transformName);
    }
}

} // namespace engine
