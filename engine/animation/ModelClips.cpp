/*
 * Converts animations between a model file, whose channels address nodes by index, and clips,
 * whose tracks address a humanoid bone or a path below the root node; it also appends the humanoid
 * skeleton to a file. Both directions take the first parentless node as the root, and its channels
 * stand for the clip's root motion instead of a track. Nodes must be in the file before a clip is
 * added, because tracks are resolved against them at that moment.
 */
#include "engine/animation/ModelClips.h"

#include <algorithm>

namespace engine {

namespace {

// Further parentless nodes count as ordinary ones. A file without nodes gives -1, which callers
// must handle.
int RootNode(const ModelFile& file)
{
    for (std::size_t i = 0; i < file.nodes.size(); ++i)
        if (file.nodes[i].parent < 0)
            return static_cast<int>(i);
    return -1;
}

// The node's names from below the root node down to it ("Door/Hinge"); empty for the root itself.
std::string PathOf(const ModelFile& file, int node, int root)
{
    std::string path;
    // Climbs towards the root and puts each name in front: "Hinge" first, then "Door/Hinge". Under
    // another parentless node the climb ends above it, so that node's name is part of the path.
    for (int n = node; n >= 0 && n != root; n = file.nodes[static_cast<std::size_t>(n)].parent)
        path = path.empty() ? file.nodes[static_cast<std::size_t>(n)].name : file.nodes[static_cast<std::size_t>(n)].name + "/" + path;
    return path;
}

int NodeAtPath(const ModelFile& file, std::string_view path, int root)
{
    // The root is left out because its own path is empty and would match an empty track path.
    // Where siblings share a name, the first in file order wins.
    for (std::size_t i = 0; i < file.nodes.size(); ++i)
        if (static_cast<int>(i) != root && PathOf(file, static_cast<int>(i), root) == path)
            return static_cast<int>(i);
    return -1;
}

} // namespace

std::shared_ptr<AnimationClip> ClipFromModelFile(const ModelFile& file, const ModelFileAnimation& animation)
{
    auto clip = std::make_shared<AnimationClip>(animation.name, animation.length, animation.loop);
    const int root = RootNode(file);
    // Rotation and translation arrive as separate channels; this lets both of a node's channels
    // fill the same track.
    std::vector<int> trackOfNode(file.nodes.size(), -1);
    for (const ModelFileChannel& channel : animation.channels) {
        // The range check has to precede the root comparison below, as root itself can be -1.
        // Scale is dropped, since only rotation and position keys are carried over.
        if (channel.node < 0 || static_cast<std::size_t>(channel.node) >= file.nodes.size() ||
            channel.path == ModelChannelPath::Scale)
            continue;
        // The times set the count, so a channel needs at least as many values as times.
        const auto keyCount = channel.times.size();
        if (channel.node == root) {
            if (channel.path == ModelChannelPath::Rotation)
                for (std::size_t k = 0; k < keyCount; ++k)
                    clip->RootRotations().push_back({channel.times[k], channel.rotations[k]});
            else
                for (std::size_t k = 0; k < keyCount; ++k)
                    clip->RootPositions().push_back({channel.times[k], channel.vectors[k]});
            continue;
        }
        int& index = trackOfNode[static_cast<std::size_t>(channel.node)];
        if (index < 0) {
            // A node named like a bone becomes a bone track wherever it sits in the tree; its path
            // is not kept.
            const HumanoidBone bone = HumanoidBoneFromName(file.nodes[static_cast<std::size_t>(channel.node)].name);
            if (bone != HumanoidBone::None)
                clip->AddTrack(bone);
            else
                clip->AddTrack(PathOf(file, channel.node, root));
            // Counts on AddTrack putting the new track last.
            index = static_cast<int>(clip->Tracks().size()) - 1;
        }
        AnimationTrack& track = clip->TrackAt(static_cast<std::size_t>(index));
        if (channel.path == ModelChannelPath::Rotation)
            for (std::size_t k = 0; k < keyCount; ++k)
                track.rotations.push_back({channel.times[k], channel.rotations[k]});
        else
            for (std::size_t k = 0; k < keyCount; ++k)
                track.positions.push_back({channel.times[k], channel.vectors[k]});
    }
    for (const ModelFileEvent& e : animation.events)
        clip->AddEvent({e.time, e.function, e.stringParameter, e.floatParameter, e.intParameter});
    return clip;
}

// Returns how many parts found no node: one for each such track, and one for root motion as a
// whole. Two unmatched tracks plus root motion in a file without a root give 3.
int AddClipToModelFile(const AnimationClip& clip, ModelFile& file)
{
    ModelFileAnimation out;
    out.name = clip.Name();
    out.length = clip.Length();
    out.loop = clip.IsLooping();
    const int root = RootNode(file);
    int skipped = 0;
    const auto addRotations = [&out](int node, const std::vector<RotationKey>& keys) {
        // A track with only rotation keys thus yields one channel, not a second empty one.
        if (keys.empty())
            return;
        ModelFileChannel c;
        c.node = node;
        c.path = ModelChannelPath::Rotation;
        for (const RotationKey& k : keys) {
            c.times.push_back(k.time);
            c.rotations.push_back(k.value);
        }
        out.channels.push_back(std::move(c));
    };
    const auto addPositions = [&out](int node, const std::vector<PositionKey>& keys) {
        if (keys.empty())
            return;
        ModelFileChannel c;
        c.node = node;
        c.path = ModelChannelPath::Translation;
        for (const PositionKey& k : keys) {
            c.times.push_back(k.time);
            c.vectors.push_back(k.value);
        }
        out.channels.push_back(std::move(c));
    };
    for (const AnimationTrack& track : clip.Tracks()) {
        const int node = track.bone != HumanoidBone::None ? file.FindNode(HumanoidBoneName(track.bone))
                                                          : NodeAtPath(file, track.path, root);
        if (node < 0) {
            ++skipped;
            continue;
        }
        addRotations(node, track.rotations);
        addPositions(node, track.positions);
    }
    if (clip.HasRootMotion()) {
        if (root < 0) {
            ++skipped;
        } else {
            addRotations(root, clip.RootRotations());
            addPositions(root, clip.RootPositions());
        }
    }
    for (const AnimationEvent& e : clip.Events())
        out.events.push_back({e.time, e.functionName, e.stringParameter, e.floatParameter, e.intParameter});
    // The animation is added even when tracks were skipped, so the returned count is the only sign
    // of a partial result.
    file.animations.push_back(std::move(out));
    return skipped;
}

// Adds one node per bone below parent (negative for none) and returns the skin without storing it
// in the file. In a file with no nodes yet and a negative parent, the hips become the root node,
// so their channels are read back as root motion.
ModelFileSkin AddHumanoidRigToModelFile(ModelFile& file, int parent, std::string skinName)
{
    const HumanoidPose& rest = HumanoidRestPose();
    ModelFileSkin skin;
    skin.name = std::move(skinName);
    std::vector<Matrix4x4> world(kHumanoidBoneCount);
    for (int i = 0; i < kHumanoidBoneCount; ++i) {
        const HumanoidBone bone = static_cast<HumanoidBone>(i);
        const HumanoidBone up = HumanoidBoneParent(bone);
        ModelFileNode node;
        node.name = std::string(HumanoidBoneName(bone));
        // Joints are in bone order, so a bone's number finds its node: with 5 nodes already
        // present, Hips is node 5 and Spine (7) is node 12 with parent 5.
        node.parent = up == HumanoidBone::None ? parent : skin.joints[static_cast<std::size_t>(up)];
        node.position = rest.bones[static_cast<std::size_t>(i)].position;
        node.rotation = rest.bones[static_cast<std::size_t>(i)].rotation;
        file.nodes.push_back(node);
        skin.joints.push_back(static_cast<int>(file.nodes.size()) - 1);
        const Matrix4x4 local = Matrix4x4::TRS(node.position, node.rotation, Vector3::One());
        // Accumulates from the hips down and leaves out the parent node's own transform, so the
        // bind matrices are relative to that parent. Spine ends up at height 1.0 + 0.1 = 1.1, and
        // its inverse moves by -1.1.
        world[static_cast<std::size_t>(i)] = up == HumanoidBone::None ? local : world[static_cast<std::size_t>(up)] * local;
        skin.inverseBindMatrices.push_back(world[static_cast<std::size_t>(i)].Inverse());
    }
    return skin;
}

} // namespace engine
