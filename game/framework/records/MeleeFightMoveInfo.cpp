/*
 * Registers the move's fields and turns its fractions of the hit clip into seconds. GetHitTime and
 * GetAnimationEndTime both scale HitClipLength, which asks the library for the clip on each call
 * and gives 0 after logging a failure, so both times become 0 as well.
 */
#include "game/framework/records/MeleeFightMoveInfo.h"

#include "engine/animation/AnimationAssets.h"
#include "engine/core/Log.h"

#include <filesystem>
#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Mission::NPC::MeleeFightMoveInfo, "Zumbra.Velk.Mission.NPC.MeleeFightMoveInfo")
{
    ENGINE_FIELD(moveTimeInterval);
    ENGINE_FIELD(hitTimePercent);
    ENGINE_FIELD(animationTimePercent);
    ENGINE_FIELD(moveShift);
    ENGINE_FIELD(moveAngle);
    ENGINE_FIELD(hitAnimation);
    ENGINE_FIELD(idleAnimation);
    ENGINE_FIELD(attackBone);
    ENGINE_FIELD(attackBoneOffset);
}

namespace Zumbra::Velk::Mission::NPC {

std::string MeleeFightMoveInfo::Name() const
{
    std::string name = std::filesystem::path(AssetPath()).filename().string();
    constexpr std::string_view suffix = ".asset.json";
    // The size test keeps the subtraction from wrapping around on short names. "Jab.asset.json"
    // becomes "Jab"; a name without the suffix stays whole.
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        name.resize(name.size() - suffix.size());
    }
    return name;
}

float MeleeFightMoveInfo::HitClipLength(engine::AnimationAssetLibrary& clips) const
{
    if (hitAnimation.empty()) {
        engine::Log::Error("HitAnimation not set!!! :" + Name());
        return 0.0f;
    }
    try {
        return clips.Clip(hitAnimation)->Length();
    } catch (const std::exception& error) {
        engine::Log::Error("HitAnimation of " + Name() + ": " + error.what());
        return 0.0f;
    }
}

float MeleeFightMoveInfo::GetHitTime(engine::AnimationAssetLibrary& clips) const
{
    // A clip of 1.2 seconds with the default 0.5 puts the hit at 0.6 seconds.
    return HitClipLength(clips) * hitTimePercent;
}

float MeleeFightMoveInfo::GetAnimationEndTime(engine::AnimationAssetLibrary& clips) const
{
    return HitClipLength(clips) * animationTimePercent;
}

} // namespace Zumbra::Velk::Mission::NPC
