#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/assets/ModelFile.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// Clips carried by model files. A channel of a node named like a humanoid bone ("Hips", "LeftUpperArm") becomes
/// that bone's track; a channel of the root node (the file's first node without a parent) becomes root motion;
/// channels of other nodes become path tracks ("Door/Hinge", the names below the root node). Scale channels are
/// not used.
std::shared_ptr<AnimationClip> ClipFromModelFile(const ModelFile& file, const ModelFileAnimation& animation);

/// Adds a clip to a model file for its nodes: bone tracks go to the nodes named like the bones, path tracks to the
/// nodes at those paths below the root node, root motion to the root node. Tracks whose node the file lacks are
/// skipped; returns how many were skipped.
int AddClipToModelFile(const AnimationClip& clip, ModelFile& file);

/// Adds the procedural humanoid rig to a model file: one node per bone, named and posed as HumanoidRestPose (hips
/// first), below node `parent` (-1 puts the hips at the top). Returns the skin that binds a mesh made in the
/// parent's space to those bones in the rest pose (joints in bone order, so joint i is HumanoidBone i).
ModelFileSkin AddHumanoidRigToModelFile(ModelFile& file, int parent, std::string skinName = "Humanoid");

} // namespace engine
