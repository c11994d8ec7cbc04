/*
 * Supplies a ready-made humanoid animator controller for tests, described as JSON text and parsed
 * on first use. HumanoidTestController hands the text to the controller loader together with
 * ProceduralResolver, which turns a clip source into a built-in clip. Clip names need not match
 * their sources: WeaponReload plays Aim with its length set to 1.5.
 */
#pragma once

#include "engine/animation/AnimatorController.h"
#include "engine/animation/ProceduralClips.h"

#include <memory>
#include <string_view>

namespace engine::test {

/// A body controller on the built-in clips: locomotion blend, one-shots, a climb state for target
/// matching, and two upper layers (one with an IK pass).
inline constexpr const char* kHumanoidController = R"({
  "name": "TestHumanoid",
  "parameters": [
    {"name": "Forward", "type": "float"},
    {"name": "OnGround", "type": "bool", "default": true},
    {"name": "Jump", "type": "trigger"},
    {"name": "Sit", "type": "bool"}
  ],
  "clips": [
    {"name": "Idle", "source": "procedural:Idle"},
    {"name": "Walk", "source": "procedural:Walk"},
    {"name": "Run", "source": "procedural:Run"},
    {"name": "Jump", "source": "procedural:Jump"},
    {"name": "Sit", "source": "procedural:Sit"},
    {"name": "Climb", "source": "procedural:StandUpFromChest", "length": 1.0},
    {"name": "WeaponReload", "source": "procedural:Aim", "length": 1.5}
  ],
  "layers": [
    {"name": "Base Layer", "ikPass": true, "defaultState": "Move", "states": [
      {"name": "Move", "blend": {"parameter": "Forward", "children": [
        {"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 0.5}, {"clip": "Run", "threshold": 1}]},
       "transitions": [{"to": "Jump", "duration": 0.1, "conditions": [{"parameter": "Jump"}]},
                       {"to": "Sit", "duration": 0.2, "conditions": [{"parameter": "Sit"}]}]},
      {"name": "Walk", "clip": "Walk", "tag": "Locomotion"},
      {"name": "Jump", "clip": "Jump", "transitions": [{"to": "Move", "exitTime": 1.0, "duration": 0.1}]},
      {"name": "Sit", "clip": "Sit", "tag": "Seated"},
      {"name": "Climb", "clip": "Climb"}
    ]},
    {"name": "Weapon Layer", "weight": 0, "mask": ["LeftUpperArm", "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand"],
     "states": [{"name": "Aim", "clip": "WeaponReload"}]},
    {"name": "Look Layer", "ikPass": true, "weight": 1, "states": [{"name": "Empty"}]}
  ]
})";

/// Resolves "procedural:<Name>" references.
inline std::shared_ptr<const AnimationClip> ProceduralResolver(std::string_view reference) {
    constexpr std::string_view prefix = "procedural:";
    // substr clamps to the string's length, so a reference shorter than the prefix just compares
    // unequal and gives null.
    if (reference.substr(0, prefix.size()) != prefix) return nullptr;
    // Drops the prefix, so "procedural:Idle" asks for "Idle". A name the library doesn't have
    // gives null as well.
    return ProceduralHumanoidClip(reference.substr(prefix.size()));
}

/// The shared test controller (loaded once).
inline const std::shared_ptr<AnimatorController>& HumanoidTestController() {
    // A function-local static is built by the first caller, once even with several threads. The
    // controller isn't const, so a change made through this pointer is seen by later users in the
    // same process.
    static const std::shared_ptr<AnimatorController> controller =
        LoadAnimatorControllerJson(kHumanoidController, "TestHumanoid.controller.json", ProceduralResolver);
    return controller;
}

} // namespace engine::test
