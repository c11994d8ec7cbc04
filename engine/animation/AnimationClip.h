#pragma once

#include "engine/animation/HumanoidSkeleton.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct RotationKey {
    float time = 0.0f;
    Quaternion value = Quaternion::Identity();
};

struct PositionKey {
    float time = 0.0f;
    Vector3 value;
};

/// Keys of one animated transform: a humanoid bone, or a path below the animator ("Door/Hinge").
struct AnimationTrack {
    HumanoidBone bone = HumanoidBone::None;
    std::string path;                  // used when bone is None
    std::vector<RotationKey> rotations; // sorted by time
    std::vector<PositionKey> positions; // sorted by time
};

/// A named call raised when playback passes its time.
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
};

/// Keyed bone rotations and positions with events and an optional root-motion track. Keys are
/// interpolated linearly (rotations by slerp) and held outside their range.
class AnimationClip {
public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length, bool loop) : name_(std::move(name)), length_(length), loop_(loop) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// Length in seconds (0 for an empty placeholder).
    float Length() const { return length_; }
    void SetLength(float length) { length_ = length; }
    bool IsLooping() const { return loop_; }
    void SetLooping(bool loop) { loop_ = loop; }

    /// Adds a track and returns it for filling; keys must be added in time order.
    AnimationTrack& AddTrack(HumanoidBone bone);
    AnimationTrack& AddTrack(std::string path);
    std::span<const AnimationTrack> Tracks() const { return tracks_; }
    /// A track for editing (index from Tracks()); references from AddTrack move when more are added.
    AnimationTrack& TrackAt(std::size_t index) { return tracks_[index]; }

    void AddEvent(AnimationEvent event);
    /// Events sorted by time.
    std::span<const AnimationEvent> Events() const { return events_; }

    /// Root motion: the model root's offset from the clip's start (in the body's space) over time.
    std::vector<PositionKey>& RootPositions() { return rootPositions_; }
    std::vector<RotationKey>& RootRotations() { return rootRotations_; }
    const std::vector<PositionKey>& RootPositions() const { return rootPositions_; }
    const std::vector<RotationKey>& RootRotations() const { return rootRotations_; }
    bool HasRootMotion() const { return !rootPositions_.empty() || !rootRotations_.empty(); }
    /// Root offset between two clip times; a looping clip adds whole cycles for each wrap between them.
    void RootMotionDelta(float fromTime, float toTime, Vector3& deltaPosition, Quaternion& deltaRotation) const;

    /// True when the clip has any humanoid bone track.
    bool IsHumanoid() const { return humanoid_; }

    static Quaternion SampleRotation(std::span<const RotationKey> keys, float time);
    static Vector3 SamplePosition(std::span<const PositionKey> keys, float time);

private:
    void RootAt(float time, Vector3& position, Quaternion& rotation) const;

    std::string name_;
    float length_ = 0.0f;
    bool loop_ = false;
    bool humanoid_ = false;
    std::vector<AnimationTrack> tracks_;
    std::vector<AnimationEvent> events_;
    std::vector<PositionKey> rootPositions_;
    std::vector<RotationKey> rootRotations_;
};

/// Reads a clip from its JSON form; throws std::runtime_error naming the field on a malformed clip.
/// Rotations are Euler degrees [time, x, y, z]; positions [time, x, y, z].
std::shared_ptr<AnimationClip> LoadAnimationClipJson(std::string_view jsonText, std::string_view sourceName);

} // namespace engine
