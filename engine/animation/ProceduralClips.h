#pragma once

#include "engine/animation/AnimationClip.h"

#include <memory>
#include <span>
#include <string_view>

namespace engine {

/// Names of the built-in humanoid clips (the list in engine/animation/README.md), in a fixed order.
std::span<const std::string_view> ProceduralHumanoidClipNames();

/// A built-in humanoid clip made for the procedural rig (shared, built once); nullptr for an unknown
/// name. Clips that travel carry root motion (the gaits, strafes, step-in strikes, climbing out, getting
/// into and out of a car); a door, when there is one, is on the body's left, and mirrored states serve
/// the other side.
std::shared_ptr<const AnimationClip> ProceduralHumanoidClip(std::string_view name);

} // namespace engine
