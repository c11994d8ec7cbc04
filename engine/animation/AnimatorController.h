#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorParameters.h"
#include "engine/animation/HumanoidSkeleton.h"

#include <bitset>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// How a condition compares its parameter; the numbers are the asset format's values.
enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorConditionDesc {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    int parameterHash = 0;
    float threshold = 0.0f;
};

/// Which transitions may cut a running transition short: those of its source state, of its
/// destination state, or both in the order named. The numbers are the asset format's values.
enum class AnimatorInterruptionSource { None = 0, Source = 1, Destination = 2, SourceThenDestination = 3, DestinationThenSource = 4 };

/// A transition out of a state (or out of any state). Exit time is in normalised time of the source
/// state: below 1 it is checked on every cycle, from 1 on once. Duration is seconds, or a share of
/// the source state's length when hasFixedDuration is false. While it runs, transitions of the
/// states interruptionSource names (and any-state transitions, unless it is None) may replace it;
/// with orderedInterruption only the source state's transitions listed before it may.
struct AnimatorTransitionDesc {
    std::string destination;
    int destinationState = -1;
    bool hasExitTime = false;
    float exitTime = 0.0f;
    bool hasFixedDuration = true;
    float duration = 0.0f;
    float offset = 0.0f;             // normalised start time of the destination
    bool canTransitionToSelf = false; // any-state transitions only
    AnimatorInterruptionSource interruptionSource = AnimatorInterruptionSource::None;
    bool orderedInterruption = true;
    std::vector<AnimatorConditionDesc> conditions;
};

/// One motion of a blend state: a clip slot placed at a threshold (1D) or a position (2D).
struct AnimatorBlendChildDesc {
    int clip = -1;
    float threshold = 0.0f;
    float positionX = 0.0f;
    float positionY = 0.0f;
};

enum class AnimatorBlendKind { None = 0, Simple1D = 1, Freeform2D = 2 };

struct AnimatorStateDesc {
    std::string name;
    int nameHash = 0;
    int fullPathHash = 0; // hash of "<layer name>.<state name>"
    std::string tag;
    int tagHash = 0;
    int clip = -1; // clip slot of a single-motion state; -1 for an empty state (1 s long)
    float speed = 1.0f;
    int speedParameterHash = 0; // 0: none; else a float multiplying the speed
    bool mirror = false;
    int mirrorParameterHash = 0; // 0: none; else a bool that mirrors
    float cycleOffset = 0.0f;
    AnimatorBlendKind blend = AnimatorBlendKind::None;
    int blendParameterHash = 0;
    int blendParameterYHash = 0;
    std::vector<AnimatorBlendChildDesc> children;
    std::vector<AnimatorTransitionDesc> transitions;
};

enum class AnimatorLayerBlending { Override = 0, Additive = 1 };

struct AnimatorLayerDesc {
    std::string name;
    int nameHash = 0;
    float defaultWeight = 0.0f; // the first layer always weighs 1
    AnimatorLayerBlending blending = AnimatorLayerBlending::Override;
    bool ikPass = false;
    std::bitset<kHumanoidBoneCount> mask; // humanoid bones the layer drives
    bool masked = false;                  // false: every bone
    int defaultState = 0;
    std::vector<AnimatorStateDesc> states;
    std::vector<AnimatorTransitionDesc> anyStateTransitions;

    /// Index of the state with the short-name or full-path hash, or -1.
    int FindState(int hash) const;
};

/// The immutable definition of a controller asset: parameters, layers with their state machines,
/// and the clip slots the states play (slots are addressed by their clip's name).
struct AnimatorControllerData {
    std::string name;
    std::vector<AnimatorParameterDesc> parameters;
    std::vector<AnimatorLayerDesc> layers;
    std::vector<std::shared_ptr<const AnimationClip>> clips;

    /// Resolves destination names to indices and fills every hash; throws std::runtime_error on a dangling name.
    void Finalize();
    /// Index of the clip slot with the name, or -1.
    int FindClipSlot(std::string_view clipName) const;
};

/// A controller an animator can run: a plain controller asset or an override of one.
class RuntimeAnimatorController {
public:
    virtual ~RuntimeAnimatorController() = default;

    /// The state machines (shared between copies).
    virtual const AnimatorControllerData& Data() const = 0;
    /// The clip a slot plays once overrides are applied; nullptr for an empty slot.
    virtual const AnimationClip* ClipAt(int slot) const = 0;
    /// True for override controllers.
    virtual bool IsOverride() const { return false; }
    /// A per-body copy: overrides of the copy are independent of the original.
    virtual std::shared_ptr<RuntimeAnimatorController> Clone() const = 0;
    /// Bumped whenever a clip changes, so animators can refresh their bindings.
    std::uint32_t Revision() const { return revision_; }

    const std::string& Name() const { return Data().name; }
    /// Length in seconds of the clip playing in the slot named name (or of a clip so named); -1 with a warning when none.
    float ClipLength(std::string_view name) const;
    /// The clips the controller plays, in slot order, after overrides (nullptr for empty slots).
    void GetAnimationClips(std::vector<const AnimationClip*>& out) const;

protected:
    void Touch() { ++revision_; }

private:
    std::uint32_t revision_ = 0;
};

/// A controller asset. Copies share the definition.
class AnimatorController final : public RuntimeAnimatorController {
public:
    explicit AnimatorController(std::shared_ptr<const AnimatorControllerData> data) : data_(std::move(data)) {}

    const AnimatorControllerData& Data() const override { return *data_; }
    const std::shared_ptr<const AnimatorControllerData>& SharedData() const { return data_; }
    const AnimationClip* ClipAt(int slot) const override;
    std::shared_ptr<RuntimeAnimatorController> Clone() const override;

private:
    std::shared_ptr<const AnimatorControllerData> data_;
};

/// A placeholder clip and the clip that replaces it (nullptr: not replaced).
using AnimationClipOverride = std::pair<std::shared_ptr<const AnimationClip>, std::shared_ptr<const AnimationClip>>;

/// A controller that plays another controller's state machines with some clips replaced, each
/// addressed by the placeholder clip's name.
class AnimatorOverrideController final : public RuntimeAnimatorController {
public:
    /// Overrides base; an override of an override starts from its replacements. base must not be null.
    explicit AnimatorOverrideController(const RuntimeAnimatorController& base);

    const AnimatorControllerData& Data() const override { return *data_; }
    const AnimationClip* ClipAt(int slot) const override;
    bool IsOverride() const override { return true; }
    std::shared_ptr<RuntimeAnimatorController> Clone() const override;

    /// Replaces the placeholder clip named originalName (nullptr restores it); false when no slot has that name.
    bool SetOverride(std::string_view originalName, std::shared_ptr<const AnimationClip> clip);
    /// The replacement of the placeholder clip named originalName, or the placeholder itself when not
    /// replaced; nullptr when no slot has that name.
    const AnimationClip* GetOverride(std::string_view originalName) const;
    /// Writes every (placeholder, replacement) pair into out (cleared first).
    void GetOverrides(std::vector<AnimationClipOverride>& out) const;
    /// Applies pairs by their placeholder's name; pairs naming no slot are skipped. Returns how many applied.
    int ApplyOverrides(std::span<const AnimationClipOverride> overrides);
    std::size_t OverridesCount() const { return overrides_.size(); }

private:
    std::shared_ptr<const AnimatorControllerData> data_;
    std::vector<std::shared_ptr<const AnimationClip>> overrides_; // per slot
};

/// Finds clips named in controller assets: "procedural:Walk" or a content-relative file path.
using AnimationClipResolver = std::function<std::shared_ptr<const AnimationClip>(std::string_view reference)>;

/// Reads a controller asset from JSON; throws std::runtime_error naming the source and field on a fault.
std::shared_ptr<AnimatorController> LoadAnimatorControllerJson(std::string_view jsonText, std::string_view sourceName,
                                                               const AnimationClipResolver& clips);

} // namespace engine
