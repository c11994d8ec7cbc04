#pragma once

#include "engine/animation/AnimationClip.h"

#include <memory>
#include <span>
#include <string_view>

namespace engine {

/// Names of the built-in humanoid clips: Idle, Walk, Run, Sprint, Jump, Fall, Land, Punch, Kick,
/// Swim, Sit, Drive, Die, StandUpFromBack, StandUpFromChest, Aim.
std::span<const std::string_view> ProceduralHumanoidClipNames();

/// A built-in humanoid clip made for the procedural rig (shared, built once); nullptr for an unknown
/// name. Walk, Run and Sprint carry forward root motion.
std::shared_ptr<const AnimationClip> ProceduralHumanoidClip(std::string_view name);

} // namespace engine
