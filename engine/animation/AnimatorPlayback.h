#pragma once

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorParameters.h"
#include "engine/animation/HumanoidSkeleton.h"

#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What a layer is playing: a snapshot of its current or next state.
struct AnimatorStateInfo {
    int fullPathHash = 0;
    int shortNameHash = 0;
    int tagHash = 0;
    /// Cycles played: the integer part counts loops, the fraction is the position in the cycle.
    float normalizedTime = 0.0f;
    /// Seconds of one cycle at speed 1 (1 for an empty state).
    float length = 0.0f;
    float speed = 1.0f;           // the state's own speed
    float speedMultiplier = 1.0f; // its speed parameter (1 without one)
    bool loop = false;
    bool valid = false; // false when there is no such state (no next state outside transitions)

    /// True when name is the state's short name or "<layer>.<state>" path.
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
};

/// Progress of a layer's running transition.
struct AnimatorTransitionInfo {
    float normalizedTime = 0.0f; // 0..1 share of the transition done
    float duration = 0.0f;       // seconds
    bool anyState = false;
    bool valid = false;
};

/// An animation event passed during the last update.
struct AnimatorFiredEvent {
    const AnimationEvent* event = nullptr;
    const AnimationClip* clip = nullptr;
    int layer = 0;
};

/// The state machines of one animator without any scene: layers, states, transitions, times,
/// events, root motion and pose sampling. Update advances time and takes transitions; Sample
/// writes the pose for the times reached.
class AnimatorPlayback {
public:
    AnimatorPlayback() = default;

    /// Installs a controller (nullptr clears) and puts every layer in its default state at time 0.
    void Install(std::shared_ptr<RuntimeAnimatorController> controller);
    const std::shared_ptr<RuntimeAnimatorController>& Controller() const { return controller_; }
    bool HasController() const { return controller_ != nullptr; }

    /// Advances every layer by deltaTime seconds and takes at most one transition per layer.
    void Update(float deltaTime, AnimatorParameterSet& parameters);

    /// Queues a jump to a state, applied at the next update. layer -1 takes the first layer that has
    /// the state; normalizedTime -infinity keeps the current time when the state is already playing,
    /// else starts at 0. Returns false (with a warning) when no such state exists.
    bool Play(int stateHash, int layer = -1, float normalizedTime = -std::numeric_limits<float>::infinity());
    /// Queues a cross-fade whose duration is a share of the current state's length; 0 is an immediate Play.
    bool CrossFade(int stateHash, float normalizedDuration, int layer = -1, float normalizedOffset = 0.0f);
    /// Queues a cross-fade of the given seconds; 0 is an immediate Play.
    bool CrossFadeInFixedTime(int stateHash, float seconds, int layer = -1, float normalizedOffset = 0.0f);

    int LayerCount() const { return static_cast<int>(layers_.size()); }
    /// Index of the layer so named, or -1.
    int GetLayerIndex(std::string_view name) const;
    /// The layer's name; "" when out of range.
    std::string_view GetLayerName(int layer) const;
    /// The layer's weight; 0 when out of range.
    float GetLayerWeight(int layer) const;
    /// Sets a layer's weight (clamped to 0..1); the first layer always weighs 1.
    void SetLayerWeight(int layer, float weight);

    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    AnimatorStateInfo GetNextStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
    /// True when the layer has a state with the short-name or full-path hash.
    bool HasState(int layer, int stateHash) const;
    /// Index of the current state in its layer's state list, or -1.
    int CurrentStateIndex(int layer) const;

    /// Events passed during the last update, in layer and time order.
    std::span<const AnimatorFiredEvent> FiredEvents() const { return events_; }
    /// Root motion of the last update, in the body's space at its start: the first layer's, then each
    /// weighted layer's over it (an override layer replaces by its weight, an additive one adds); layers
    /// whose clips carry no root motion, and masked layers without the hips, leave it as it is.
    const Vector3& DeltaPosition() const { return deltaPosition_; }
    const Quaternion& DeltaRotation() const { return deltaRotation_; }

    /// Paths of the non-humanoid transforms the controller's clips animate (slots of Sample's generic output).
    std::span<const std::string> GenericPaths() const { return genericPaths_; }
    /// True when the bindings changed since the caller last looked (paths added, overrides replaced).
    bool ConsumeBindingsChanged();

    /// Writes the blended pose of every layer. pose starts as the rest pose, generic as its defaults
    /// (sized like GenericPaths). Bones no clip animates keep the starting values.
    void Sample(const HumanoidPose& restPose, HumanoidPose& pose, std::span<const BoneLocalPose> genericDefaults,
                std::span<BoneLocalPose> generic);

private:
    struct StateRun {
        int state = -1;
        float time = 0.0f;     // normalised
        float previous = 0.0f; // normalised time before the last update
        bool mirror = false;
        bool anyState = false;
    };
    struct Request {
        enum class Kind { None, Play, Fade } kind = Kind::None;
        int state = -1;
        float time = 0.0f;
        float duration = 0.0f;
        bool fixed = true;
    };
    struct LayerRun {
        StateRun current;
        StateRun next;
        bool inTransition = false;
        float transitionElapsed = 0.0f;
        float transitionDuration = 0.0f;
        float weight = 0.0f;
        Request request;
        const AnimatorTransitionDesc* transition = nullptr; // the running transition; nullptr for cross-fades
        // An interrupted transition blends on from the pose it showed, frozen, instead of jumping.
        bool frozen = false;
        bool sampled = false; // the layer's poses hold its pose of the last Sample (interruptible transitions only)
    };
    // The poses an interruption freezes, kept apart from the layers' running data, so that what every update reads
    // of all layers lies together in a few cache lines.
    struct LayerPoses {
        HumanoidPose frozen;
        HumanoidPose last;
        std::vector<BoneLocalPose> frozenGeneric;
        std::vector<BoneLocalPose> lastGeneric;
    };
    struct Weighted {
        int clip = -1;
        float weight = 0.0f;
    };

    const AnimatorLayerDesc& LayerDesc(int layer) const;
    const AnimatorStateDesc* StateDesc(int layer, int state) const;
    float ClipLengthAt(int slot) const;
    bool ClipLoops(int slot) const;
    float StateLength(const AnimatorStateDesc& state, const AnimatorParameterSet* parameters) const;
    float StateSpeed(const AnimatorStateDesc& state, const AnimatorParameterSet& parameters) const;
    int StateMotions(const AnimatorStateDesc& state, const AnimatorParameterSet* parameters, Weighted* out) const;
    AnimatorStateInfo MakeInfo(int layer, const StateRun& run) const;
    bool Enqueue(int stateHash, int layer, Request request, const char* operation);
    void ApplyRequest(int layer, LayerRun& run);
    void Advance(int layer, StateRun& run, float deltaTime, const AnimatorParameterSet& parameters, float rootWeight);
    void CollectEvents(int layer, int slot, float fromNormalized, float toNormalized);
    bool ConditionsHold(const AnimatorTransitionDesc& transition, const AnimatorParameterSet& parameters) const;
    bool ExitTimeReached(const AnimatorTransitionDesc& transition, const StateRun& run) const;
    void StartTransition(int layer, LayerRun& run, const AnimatorTransitionDesc& transition, bool anyState,
                         AnimatorParameterSet& parameters);
    bool TryInterrupt(int layer, LayerRun& run, AnimatorParameterSet& parameters);
    bool TryInterruptFrom(int layer, LayerRun& run, bool destination, AnimatorParameterSet& parameters);
    void Interrupt(int layer, LayerRun& run, const AnimatorTransitionDesc& transition, bool anyState, bool fromDestination,
                   AnimatorParameterSet& parameters);
    void AccumulateRootMotion(int layer, float layerWeight);
    void RefreshBindings();
    void SampleRun(int layer, const StateRun& run, HumanoidPose& pose, std::span<BoneLocalPose> generic);
    void SampleClip(int slot, float normalizedTime, bool mirror, float weight, HumanoidPose& pose,
                    std::span<BoneLocalPose> generic);

    std::shared_ptr<RuntimeAnimatorController> controller_;
    std::uint32_t revision_ = 0;
    std::vector<LayerRun> layers_;
    std::vector<LayerPoses> layerPoses_; // one a layer
    std::vector<AnimatorFiredEvent> events_;
    Vector3 deltaPosition_;
    Quaternion deltaRotation_ = Quaternion::Identity();
    float rootWeightSum_ = 0.0f; // of the layer being advanced
    Vector3 layerDeltaPosition_;
    Quaternion layerDeltaRotation_ = Quaternion::Identity();
    const AnimatorParameterSet* lastParameters_ = nullptr; // for blend weights while sampling

    std::vector<std::string> genericPaths_;
    std::vector<std::vector<int>> trackSlots_; // per clip slot, per track: generic slot or -1
    bool bindingsChanged_ = true;
    // The poses a layer is sampled into are scratch shared by every playback (see Sample), so that each animator's
    // own data stays small and the scratch stays in the cache from one animator to the next.
};

/// Weights of the motions of a 1D blend for a parameter value; writes count weights into out.
void AnimatorBlend1DWeights(std::span<const AnimatorBlendChildDesc> children, float value, std::span<float> out);
/// Weights of the motions of a 2D blend (inverse distance) for a parameter point.
void AnimatorBlend2DWeights(std::span<const AnimatorBlendChildDesc> children, float x, float y, std::span<float> out);

} // namespace engine
