#pragma once

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorIK.h"
#include "engine/animation/AnimatorParameters.h"
#include "engine/animation/AnimatorPlayback.h"
#include "engine/animation/HumanoidAvatar.h"
#include "engine/animation/HumanoidSkeleton.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Animator;
class AnimationSubsystem;
class IVisibilitySource;
class AnimatorControllerAsset;
class Transform;

/// Which clock drives an animator; the numbers are the asset format's values.
enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };
/// What an animator does while no camera sees any renderer below it (in the last rendered frame); the numbers are
/// the asset format's values. CullUpdateTransforms keeps states, parameters, root motion and events running but
/// skips IK and the writing of the pose; CullCompletely stops the animator until it is seen again.
enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };
ENGINE_ENUM(AnimatorCullingMode, "engine.AnimatorCullingMode", {"AlwaysAnimate", AnimatorCullingMode::AlwaysAnimate},
            {"CullUpdateTransforms", AnimatorCullingMode::CullUpdateTransforms},
            {"CullCompletely", AnimatorCullingMode::CullCompletely})
/// Hand and foot goals of the IK pass.
enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
/// Knee and elbow hints of the IK pass.
enum class AvatarIKHint { LeftKnee = 0, RightKnee = 1, LeftElbow = 2, RightElbow = 3 };
ENGINE_ENUM(AnimatorUpdateMode, "engine.AnimatorUpdateMode", {"Normal", AnimatorUpdateMode::Normal},
            {"AnimatePhysics", AnimatorUpdateMode::AnimatePhysics}, {"UnscaledTime", AnimatorUpdateMode::UnscaledTime})

/// The avatar a scene or prefab file gives an animator. Humanoid finds the procedural rig's bone names
/// (with the animator's avatarPrefix) among its own child transforms; ProceduralRig builds that rig
/// below the object first when the object has none. Without an avatar, clips drive child transforms by path only.
enum class AnimatorAvatarKind { None = 0, Humanoid = 1, ProceduralRig = 2 };
ENGINE_ENUM(AnimatorAvatarKind, "engine.AnimatorAvatarKind", {"None", AnimatorAvatarKind::None},
            {"Humanoid", AnimatorAvatarKind::Humanoid}, {"ProceduralRig", AnimatorAvatarKind::ProceduralRig})

/// Body parts that target matching can place.
enum class AvatarTarget { Root = 0, Body = 1, LeftFoot = 2, RightFoot = 3, LeftHand = 4, RightHand = 5 };

/// Per-axis position weights and a rotation weight for target matching.
struct MatchTargetWeightMask {
    Vector3 positionXYZWeight = Vector3::One();
    float rotationWeight = 0.0f;
};

/// Target matching request (MatchTarget's settings).
struct MatchTargetSettings {
    Vector3 matchPosition;
    Quaternion matchRotation = Quaternion::Identity();
    AvatarTarget target = AvatarTarget::Root;
    MatchTargetWeightMask weightMask;
    float startNormalizedTime = 0.0f;
    float targetNormalizedTime = 1.0f;
};

/// A component on the animator's object that sets IK goals; called once per layer with an IK pass,
/// after the frame's animation and before the pose is written.
class IAnimatorIKHandler {
public:
    virtual ~IAnimatorIKHandler() = default;
    virtual void OnAnimatorIK(Animator& animator, int layerIndex) = 0;
};

/// A component on the animator's object that receives clip events.
class IAnimationEventHandler {
public:
    virtual ~IAnimationEventHandler() = default;
    virtual void OnAnimationEvent(Animator& animator, const AnimationEvent& event) = 0;
};

/// A component on the animator's object that applies root motion itself (DeltaPosition/DeltaRotation)
/// instead of the animator moving the body.
class IAnimatorMoveHandler {
public:
    virtual ~IAnimatorMoveHandler() = default;
    virtual void OnAnimatorMove(Animator& animator) = 0;
};

/// Plays a runtime controller on the transforms below its object: a humanoid rig through an avatar
/// and other transforms by path. Evaluated by the animation subsystem once per frame (or per
/// physics step in AnimatePhysics mode); misuse (unknown ids, wrong kinds, missing states) logs a
/// warning and changes nothing.
class Animator : public Component {
    ENGINE_TYPE(Animator, engine::Component)

public:
    Animator() = default;
    ~Animator() override;
    /// Copies the controller, avatar and settings (see Clone); the copy is unattached.
    Animator(const Animator& other);
    Animator& operator=(const Animator&) = delete;

    /// A copy for Instantiate: the same controller, avatar and settings, bound to the copied tree
    /// when it is first created; states and parameters start fresh.
    std::unique_ptr<Component> Clone() const override;

    /// Id of a parameter, state, tag or layer name; compute once and keep.
    static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    // ---- controller and avatar
    /// The controller running now (nullptr when none).
    const std::shared_ptr<RuntimeAnimatorController>& RuntimeController() const { return playback_.Controller(); }
    /// Installs a controller as it is (share it only if the bodies may share overrides); resets
    /// parameters, states and layer weights and forgets the controller asset. nullptr stops the animator.
    void SetRuntimeController(std::shared_ptr<RuntimeAnimatorController> controller);
    /// The controller file the animator was given (file field "controller"); empty when the controller came from code.
    const AssetRef<AnimatorControllerAsset>& ControllerAsset() const { return controllerAsset_; }
    /// Installs a controller file's controller (a copy of an override controller, so that the body overrides
    /// its own clips); an empty reference stops the animator.
    void SetControllerAsset(const AssetRef<AnimatorControllerAsset>& asset);
    /// Installs a fresh copy of controller (per-body overrides); returns the copy.
    std::shared_ptr<RuntimeAnimatorController> SetRuntimeControllerCopy(const RuntimeAnimatorController& controller);
    /// The running controller as an override controller, or nullptr when it is not one.
    AnimatorOverrideController* OverrideController() const;
    /// True when the running controller is an override controller.
    bool IsOverrideController() const { return OverrideController() != nullptr; }

    /// The avatar (nullptr when none).
    const std::shared_ptr<const HumanoidAvatar>& Avatar() const { return avatar_; }
    /// Sets the avatar and binds its bones among the transforms below this object (nullptr clears
    /// and releases the model). The file's avatar choice becomes None.
    void SetAvatar(std::shared_ptr<const HumanoidAvatar> avatar);
    /// The avatar chosen by the file (file field "avatar"); None when the avatar came from code.
    AnimatorAvatarKind AvatarKind() const { return avatarKind_; }
    /// Chooses the procedural rig's avatar (or none) and binds it when the animator is attached.
    void SetAvatarKind(AnimatorAvatarKind kind);
    /// Prefix of the bone transforms' names for the Humanoid choice ("mixamo:" gives "mixamo:Hips").
    const std::string& AvatarPrefix() const { return avatarPrefix_; }
    void SetAvatarPrefix(const std::string& prefix);
    /// Finds the bound transforms again (after re-parenting a model) and restarts the states.
    void Rebind();
    /// True when the avatar found at least the hips.
    bool IsHuman() const { return layout_->isHuman; }
    /// True when a controller is installed and the animator is active and enabled.
    bool IsInitialized() const { return playback_.HasController() && IsActiveAndEnabled(); }
    /// Transform of a humanoid bone, or nullptr when the avatar has none bound.
    Transform* GetBoneTransform(HumanoidBone bone) const;

    // ---- parameters (ids from StringToHash; names hash on each call)
    /// Sets a float parameter (a missing id or another kind warns and changes nothing).
    void SetFloat(int id, float value) { parameters_.SetFloat(id, value); }
    /// Damped set: moves towards value with damp time over deltaTime.
    void SetFloat(int id, float value, float dampTime, float deltaTime) { parameters_.SetFloatDamped(id, value, dampTime, deltaTime); }
    /// Sets an int parameter.
    void SetInteger(int id, int value) { parameters_.SetInt(id, value); }
    /// Sets a bool parameter.
    void SetBool(int id, bool value) { parameters_.SetBool(id, value); }
    /// Raises a trigger until a transition consumes it.
    void SetTrigger(int id) { parameters_.SetTrigger(id); }
    /// Lowers a trigger.
    void ResetTrigger(int id) { parameters_.ResetTrigger(id); }
    /// Parameter values; 0 or false (with a warning) when missing.
    float GetFloat(int id) const { return parameters_.GetFloat(id); }
    int GetInteger(int id) const { return parameters_.GetInt(id); }
    bool GetBool(int id) const { return parameters_.GetBool(id); }
    /// By-name forms (hash on each call; keep ids on hot paths).
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    /// The live parameter values.
    const AnimatorParameterSet& Parameters() const { return parameters_; }

    // ---- layers and states
    /// Layers of the running controller (see AnimatorPlayback for each operation).
    int LayerCount() const { return playback_.LayerCount(); }
    int GetLayerIndex(std::string_view name) const { return playback_.GetLayerIndex(name); }
    std::string_view GetLayerName(int layer) const { return playback_.GetLayerName(layer); }
    float GetLayerWeight(int layer) const { return playback_.GetLayerWeight(layer); }
    void SetLayerWeight(int layer, float weight) { playback_.SetLayerWeight(layer, weight); }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const { return playback_.GetCurrentStateInfo(layer); }
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const { return playback_.GetNextStateInfo(layer); }
    bool IsInTransition(int layer) const { return playback_.IsInTransition(layer); }
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const { return playback_.GetAnimatorTransitionInfo(layer); }
    bool HasState(int layer, int stateId) const { return playback_.HasState(layer, stateId); }
    /// Jumps to a state at the next evaluation (see AnimatorPlayback::Play).
    bool Play(int stateId, int layer = -1, float normalizedTime = -std::numeric_limits<float>::infinity()) {
        return playback_.Play(stateId, layer, normalizedTime);
    }
    bool Play(std::string_view state, int layer = -1, float normalizedTime = -std::numeric_limits<float>::infinity()) {
        return Play(StringToHash(state), layer, normalizedTime);
    }
    /// Cross-fades to a state over a share of the current state's length (0: at once).
    bool CrossFade(int stateId, float normalizedDuration, int layer = -1, float normalizedOffset = 0.0f) {
        return playback_.CrossFade(stateId, normalizedDuration, layer, normalizedOffset);
    }
    bool CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedOffset = 0.0f) {
        return CrossFade(StringToHash(state), normalizedDuration, layer, normalizedOffset);
    }
    /// Cross-fades to a state over seconds (0: at once).
    bool CrossFadeInFixedTime(int stateId, float seconds, int layer = -1, float normalizedOffset = 0.0f) {
        return playback_.CrossFadeInFixedTime(stateId, seconds, layer, normalizedOffset);
    }
    bool CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1, float normalizedOffset = 0.0f) {
        return CrossFadeInFixedTime(StringToHash(state), seconds, layer, normalizedOffset);
    }

    // ---- settings
    /// Clock of the animator: game time, physics steps or unscaled time (menus animate in a pause).
    AnimatorUpdateMode UpdateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
    AnimatorCullingMode CullingMode() const { return cullingMode_; }
    void SetCullingMode(AnimatorCullingMode mode) { cullingMode_ = mode; }
    /// True when some camera drew a renderer at or below the animator's object in the last rendered frame.
    bool HasVisibleRenderer() const;
    /// Whether the clips' root motion moves the body (its rigid body in the physics step when it has one).
    bool ApplyRootMotion() const { return applyRootMotion_; }
    void SetApplyRootMotion(bool apply) { applyRootMotion_ = apply; }
    /// Playback speed multiplier of the whole animator.
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

    // ---- root motion of the last evaluation (world space)
    /// Root-motion translation and turn of the last evaluation (reported whether or not applied).
    const Vector3& DeltaPosition() const { return deltaPosition_; }
    const Quaternion& DeltaRotation() const { return deltaRotation_; }
    /// Root-motion velocity of the last evaluation (world, metres per second).
    const Vector3& Velocity() const { return velocity_; }

    // ---- IK pass (goals are cleared before each pass; set them from IAnimatorIKHandler)
    /// Hand and foot goals: world position and rotation with their weights (0 ignores the goal).
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position) { Goal(goal).position = position; }
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) { Goal(goal).rotation = rotation; }
    void SetIKPositionWeight(AvatarIKGoal goal, float weight) { Goal(goal).positionWeight = weight; }
    void SetIKRotationWeight(AvatarIKGoal goal, float weight) { Goal(goal).rotationWeight = weight; }
    /// Elbow and knee hints: the world point the joint bends towards, and its weight.
    void SetIKHintPosition(AvatarIKHint hint, const Vector3& position) { HintGoal(hint).hint = position; }
    void SetIKHintPositionWeight(AvatarIKHint hint, float weight) { HintGoal(hint).hintWeight = weight; }
    /// The goal's position: the set one, or the animated one before it is set in this pass.
    Vector3 GetIKPosition(AvatarIKGoal goal) const { return ikGoals_[static_cast<std::size_t>(goal)].position; }
    Quaternion GetIKRotation(AvatarIKGoal goal) const { return ikGoals_[static_cast<std::size_t>(goal)].rotation; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return ikGoals_[static_cast<std::size_t>(goal)].positionWeight; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return ikGoals_[static_cast<std::size_t>(goal)].rotationWeight; }
    /// The world point the head (and with a body weight the spine) turns to.
    void SetLookAtPosition(const Vector3& position) { lookAtPosition_ = position; }
    /// Look-at weights: overall, share turned by the spine, by the head, (eyes unused), and the
    /// clamp (0 free, 0.5 at most 90 degrees, 1 no turn).
    void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f, float eyesWeight = 0.0f,
                         float clampWeight = 0.5f);

    // ---- target matching
    /// Moves the body so that target reaches matchPosition (weighted per axis) while the current state
    /// of the first layer runs from start to target normalised time. A new call replaces a running
    /// match; a call whose window has passed is ignored. Needs an avatar for the body parts other than Root.
    void MatchTarget(const MatchTargetSettings& settings);
    /// True while a match runs.
    bool IsMatchingTarget() const { return matching_; }
    /// Stops matching; completeMatch first moves the target all the way.
    void InterruptMatchTarget(bool completeMatch = true);

    // ---- evaluation
    /// One evaluation: parameters, states, pose, root motion, matching, IK pass, pose written out.
    void Evaluate(float deltaTime);
    /// Root motion not yet given to a rigid body (physics step), in world space; cleared by TakeBodyMotion.
    void TakeBodyMotion(Vector3& deltaPosition, Quaternion& deltaRotation);
    /// True when the last evaluation left root motion for a rigid body to take.
    bool HasBodyMotion() const { return bodyMotionPending_; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSubsystem;

    // What posing a bone reads every frame, kept small: the transform to write lives in an array of its own.
    struct BoundBone {
        Quaternion offsetRotation = Quaternion::Identity(); // fixed transforms between the parent and this bone
        Vector3 offsetPosition;
        std::int8_t parent = -1;  // bound humanoid bone or -1 for the animator's transform
        bool hasOffset = false;
        bool bound = false;
    };
    struct BoundGeneric {
        Handle<Transform> transform;
    };
    // What binding works out once from the rig: offsets between bound bones, the order parents first, the subtrees
    // for IK and the rest pose. Bodies of one model have equal layouts and share one, so that it stays in the cache
    // from one body to the next instead of each body bringing in its own copy every frame.
    struct BoneLayout {
        std::array<BoundBone, kHumanoidBoneCount> bones{};
        std::array<std::bitset<kHumanoidBoneCount>, kHumanoidBoneCount> subtrees{}; // bound bones at or below each
        std::array<std::int8_t, kHumanoidBoneCount> order{};                       // parents before children
        int orderCount = 0;
        HumanoidPose restPose;
        bool isHuman = false;

        bool SameAs(const BoneLayout& other) const;
    };
    /// The shared layout equal to `layout` (made from it when there is none yet).
    static std::shared_ptr<const BoneLayout> ShareLayout(const BoneLayout& layout);
    static const std::shared_ptr<const BoneLayout>& EmptyLayout();

    TwoBoneIKGoal& Goal(AvatarIKGoal goal) { return ikGoals_[static_cast<std::size_t>(goal)]; }
    void InstallControllerAsset();
    void ApplyAvatarChoice();
    void BuildProceduralRigIfMissing();
    TwoBoneIKGoal& HintGoal(AvatarIKHint hint);
    void BindHumanoid();
    void BindGeneric();
    void ComputeWorldPose();
    void MoveByRootMotion(float deltaTime);
    void UpdateMatching();
    void RunIKPass();
    void SolveLimb(HumanoidBone upper, HumanoidBone lower, HumanoidBone end, const TwoBoneIKGoal& goal);
    void SolveLookAt();
    void StoreWorldRotation(HumanoidBone bone, const Quaternion& world);
    void RotateSubtree(HumanoidBone bone, const Quaternion& turn);
    void CacheRootFrame();
    void ParentFrame(int bone, Vector3& position, Quaternion& rotation) const;
    void WritePose();
    void DispatchEvents();

    AnimatorParameterSet parameters_;
    AnimatorPlayback playback_;
    std::shared_ptr<const HumanoidAvatar> avatar_;
    AssetRef<AnimatorControllerAsset> controllerAsset_;
    AnimatorAvatarKind avatarKind_ = AnimatorAvatarKind::None;
    std::string avatarPrefix_;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    AnimatorCullingMode cullingMode_ = AnimatorCullingMode::AlwaysAnimate;
    // The visibility sources below the object with the objects holding them, gathered again only once a component
    // came or went or a transform changed parent: walking the whole skeleton and casting each component every
    // frame cost a culled body more than the rest of its evaluation.
    mutable std::vector<std::pair<const IVisibilitySource*, const SceneObject*>> visibilitySources_;
    mutable std::uint64_t visibilityComponentChanges_ = kBonesUnchecked;
    mutable std::uint64_t visibilityParentChanges_ = kBonesUnchecked;
    bool applyRootMotion_ = false;
    float speed_ = 1.0f;
    bool needsBind_ = false;
    AnimationSubsystem* subsystem_ = nullptr; // set while registered
    std::int32_t subsystemIndex_ = -1;        // place in the subsystem's list while registered

    std::shared_ptr<const BoneLayout> layout_ = EmptyLayout();
    std::array<Handle<Transform>, kHumanoidBoneCount> boneTransforms_{};
    // The bound bones as WritePose writes them: looked up from the handles again only once some transform has gone
    // since the last look (Transform::GoneCount), instead of reading the handle table for every bone every frame.
    std::array<Transform*, kHumanoidBoneCount> boneWrites_{};
    std::uint64_t boneWritesCheckedAt_ = kBonesUnchecked;
    static constexpr std::uint64_t kBonesUnchecked = ~std::uint64_t{0};
    HumanoidPose pose_;
    // The bones' world pose, worked out afresh from pose_ by each evaluation and match: while one runs it points at a
    // scratch frame shared by every animator (one a nesting level), which stays in the cache from one body to the
    // next instead of each body writing a copy of its own every frame; null otherwise.
    IKJoint* world_ = nullptr;
    Vector3 rootPosition_;
    Quaternion rootRotation_ = Quaternion::Identity();
    std::vector<BoundGeneric> generic_;
    std::vector<BoneLocalPose> genericDefaults_;
    std::vector<BoneLocalPose> genericPose_;

    Vector3 deltaPosition_;
    Quaternion deltaRotation_ = Quaternion::Identity();
    Vector3 velocity_;
    Vector3 bodyDeltaPosition_;
    Quaternion bodyDeltaRotation_ = Quaternion::Identity();
    bool bodyMotionPending_ = false;

    std::array<TwoBoneIKGoal, 4> ikGoals_{};
    Vector3 lookAtPosition_;
    float lookAtWeight_ = 0.0f;
    float lookAtBodyWeight_ = 0.0f;
    float lookAtHeadWeight_ = 1.0f;
    float lookAtClampWeight_ = 0.5f;

    MatchTargetSettings match_;
    bool matching_ = false;
    int matchState_ = -1;
    float matchLastTime_ = 0.0f;
    bool inEvaluation_ = false;

    std::vector<IAnimatorIKHandler*> ikHandlers_;
    std::vector<IAnimationEventHandler*> eventHandlers_;
};

} // namespace engine
