/*
 * Turns a controller's playback into transforms for one body. Evaluate is the centre: it advances
 * playback, samples local poses, applies root motion, then works out world poses, target matching
 * and inverse kinematics, writes the transforms and finally raises events. Binding comes first and
 * maps avatar bones and clip paths to transforms; the resulting bone layout is immutable and
 * shared between animators whose rigs are equal. pose_ holds local poses and world_ the matching
 * world poses, and world_ points to a borrowed frame only while a pass runs. Callbacks may change
 * the controller or evaluate other animators midway, so several steps reread state instead of
 * caching it.
 */
#include "engine/animation/Animator.h"

#include "engine/core/Visibility.h"

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/AnimationSubsystem.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/animation/PoseMath.h"
#include "engine/core/HierarchyChanges.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Visibility.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace engine {

namespace {

// This table and the next two run in parallel with ikGoals_: index g means the same limb in each,
// so their order must change together.
constexpr std::array<HumanoidBone, 4> kGoalBones = {HumanoidBone::LeftFoot, HumanoidBone::RightFoot,
                                                    HumanoidBone::LeftHand, HumanoidBone::RightHand};
constexpr std::array<HumanoidBone, 4> kGoalMidBones = {HumanoidBone::LeftLowerLeg, HumanoidBone::RightLowerLeg,
                                                       HumanoidBone::LeftLowerArm, HumanoidBone::RightLowerArm};
constexpr std::array<HumanoidBone, 4> kGoalUpperBones = {HumanoidBone::LeftUpperLeg, HumanoidBone::RightUpperLeg,
                                                         HumanoidBone::LeftUpperArm, HumanoidBone::RightUpperArm};

std::size_t Index(HumanoidBone bone) { return static_cast<std::size_t>(bone); }

// The world-pose scratch of evaluations and matches, one frame a nesting level (a callback of one animator may
// evaluate or match another); a frame is made the first time its level is reached and kept.
class WorldScratch {
public:
    // Frames are held through unique_ptr, so growing the vector for a deeper level does not move
    // the arrays that outer levels still point to. A reused frame keeps its old contents.
    WorldScratch() {
        Frames& frames = Stack();
        if (frames.depth == frames.frames.size()) {
            frames.frames.push_back(std::make_unique<std::array<IKJoint, kHumanoidBoneCount>>());
        }
        frame_ = frames.frames[frames.depth++]->data();
    }
    // Only the depth drops, so scopes must end in reverse order of their start, as local objects
    // do.
    ~WorldScratch() { --Stack().depth; }
    WorldScratch(const WorldScratch&) = delete;
    WorldScratch& operator=(const WorldScratch&) = delete;
    IKJoint* Frame() const { return frame_; }

private:
    struct Frames {
        std::vector<std::unique_ptr<std::array<IKJoint, kHumanoidBoneCount>>> frames;
        std::size_t depth = 0;
    };
    static Frames& Stack() {
        // Each thread has its own stack, so evaluations on different threads do not share frames.
        thread_local Frames frames;
        return frames;
    }
    IKJoint* frame_ = nullptr;
};

// Shared layouts must be equal to the last bit: the usual comparisons allow for rounding.
bool Exactly(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Exactly(const Quaternion& a, const Quaternion& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

} // namespace

// Files name the controller and choose an avatar; controllers and avatars made in code are not saved.
ENGINE_REFLECT(Animator, "engine.Animator") {
    // The setters may run before the animator has a transform; the controller and avatar setters
    // then raise needsBind_ and leave the binding to OnCreate.
    t.Property("controller", &Animator::ControllerAsset, &Animator::SetControllerAsset);
    t.Property("avatar", &Animator::AvatarKind, &Animator::SetAvatarKind);
    t.Property("avatarPrefix", &Animator::AvatarPrefix, &Animator::SetAvatarPrefix);
    t.Property("updateMode", &Animator::UpdateMode, &Animator::SetUpdateMode);
    t.Property("cullingMode", &Animator::CullingMode, &Animator::SetCullingMode);
    t.Property("applyRootMotion", &Animator::ApplyRootMotion, &Animator::SetApplyRootMotion);
    t.Property("speed", &Animator::Speed, &Animator::SetSpeed);
}

Animator::~Animator() {
    // The subsystem keeps a plain pointer to this animator, which must not remain in its list.
    if (subsystem_ != nullptr) {
        subsystem_->Unregister(*this);
    }
}

// Copies settings, not run-time state: bone bindings, registration and a running match stay
// behind, as they refer to the other body's tree.
Animator::Animator(const Animator& other)
    : Component(other),
      avatar_(other.avatar_),
      controllerAsset_(other.controllerAsset_),
      avatarKind_(other.avatarKind_),
      avatarPrefix_(other.avatarPrefix_),
      updateMode_(other.updateMode_),
      cullingMode_(other.cullingMode_),
      applyRootMotion_(other.applyRootMotion_),
      speed_(other.speed_),
      needsBind_(true) {
    // The controller is shared as the original has it, except that a file's override controller is
    // copied for each body; the copy binds to its own tree in OnCreate.
    if (other.playback_.HasController()) {
        std::shared_ptr<RuntimeAnimatorController> controller = other.playback_.Controller();
        // An override controller set from code has no asset behind it and stays shared with the
        // original.
        if (controllerAsset_ && controller->IsOverride()) {
            controller = controller->Clone();
        }
        // Parameters start from the controller's declared ones, not from the values the original
        // has now. This comes before Install, which takes over the pointer.
        parameters_.Reset(controller->Data().parameters);
        playback_.Install(std::move(controller));
    }
}

std::unique_ptr<Component> Animator::Clone() const {
    return std::make_unique<Animator>(*this);
}

void Animator::OnCreate() {
    // The rig has to exist before Rebind looks for its bones.
    if (avatarKind_ == AnimatorAvatarKind::ProceduralRig) {
        BuildProceduralRigIfMissing();
    }
    if (needsBind_) {
        // Cleared once the binding is due, so a later OnCreate does not bind again unless
        // something asks for it.
        needsBind_ = false;
        Rebind();
    }
}

void Animator::OnEnable() {
    if (AnimationSubsystem* subsystem = AnimationSubsystem::For(GetEngine())) {
        subsystem->Register(*this);
    }
}

void Animator::OnDisable() {
    if (subsystem_ != nullptr) {
        subsystem_->Unregister(*this);
    }
    bodyMotionPending_ = false;
}

void Animator::SetRuntimeController(std::shared_ptr<RuntimeAnimatorController> controller) {
    // A controller given directly replaces the one from a file, so the asset reference goes.
    // SetControllerAsset puts its own back after this call.
    controllerAsset_.Reset();
    matching_ = false;
    if (controller != nullptr) {
        parameters_.Reset(controller->Data().parameters);
    } else {
        parameters_.Reset({});
    }
    // Installed after the parameters are read, since the move empties the pointer, and before
    // BindGeneric, which asks the playback for the new controller's paths.
    playback_.Install(std::move(controller));
    BindGeneric();
}

std::shared_ptr<RuntimeAnimatorController> Animator::SetRuntimeControllerCopy(const RuntimeAnimatorController& controller) {
    std::shared_ptr<RuntimeAnimatorController> copy = controller.Clone();
    // The returned copy is the very object now playing, so changes the caller makes to it act on
    // this animator and leave the source alone.
    SetRuntimeController(copy);
    return copy;
}

AnimatorOverrideController* Animator::OverrideController() const {
    // Gives nullptr both when nothing is installed and when the controller is not an override.
    return dynamic_cast<AnimatorOverrideController*>(playback_.Controller().get());
}

void Animator::SetControllerAsset(const AssetRef<AnimatorControllerAsset>& asset) {
    // An empty reference and an asset without a loaded controller are treated alike: playback is
    // cleared, but the reference is still stored below.
    const std::shared_ptr<RuntimeAnimatorController> controller = asset ? asset->controller : nullptr;
    if (controller == nullptr) {
        SetRuntimeController(nullptr);
    } else {
        SetRuntimeController(controller->IsOverride() ? controller->Clone() : controller);
    }
    // Has to follow SetRuntimeController, which resets this reference.
    controllerAsset_ = asset;
    // Read from a file before the animator is attached: bind once it is created.
    needsBind_ = needsBind_ || GetTransform() == nullptr;
}

void Animator::SetAvatar(std::shared_ptr<const HumanoidAvatar> avatar) {
    // An avatar passed in from code takes the place of the saved choice, so kind and prefix are
    // cleared with it.
    avatarKind_ = AnimatorAvatarKind::None;
    avatarPrefix_.clear();
    avatar_ = std::move(avatar);
    Rebind();
}

void Animator::SetAvatarKind(AnimatorAvatarKind kind) {
    avatarKind_ = kind;
    ApplyAvatarChoice();
}

void Animator::SetAvatarPrefix(const std::string& prefix) {
    avatarPrefix_ = prefix;
    ApplyAvatarChoice();
}

void Animator::ApplyAvatarChoice() {
    switch (avatarKind_) {
    case AnimatorAvatarKind::None:
        // Choosing None also drops an avatar that was set from code.
        avatar_ = nullptr;
        break;
    case AnimatorAvatarKind::Humanoid:
        // Without a prefix the common default avatar is used; a prefix makes a new one for this
        // animator.
        avatar_ = avatarPrefix_.empty() ? HumanoidAvatar::Default()
                                        : std::make_shared<const HumanoidAvatar>("Humanoid", avatarPrefix_);
        break;
    case AnimatorAvatarKind::ProceduralRig:
        // The built rig carries the plain bone names.
        avatar_ = HumanoidAvatar::Default();
        break;
    }
    // Without a transform there is no tree to search, so the choice is remembered and OnCreate
    // binds.
    if (GetTransform() == nullptr) {
        needsBind_ = true;
        return;
    }
    if (avatarKind_ == AnimatorAvatarKind::ProceduralRig) {
        BuildProceduralRigIfMissing();
    }
    Rebind();
}

void Animator::BuildProceduralRigIfMissing() {
    Transform* self = GetTransform();
    SceneObject* object = GetSceneObject();
    // A descendant with the hips' name counts as an existing rig, which keeps repeated calls from
    // building a second model.
    if (self == nullptr || object == nullptr || FindDescendant(*self, HumanoidBoneName(HumanoidBone::Hips)) != nullptr) {
        return;
    }
    CreateHumanoidModel(*object, "Model");
}

void Animator::Rebind() {
    // Searches the tree again as it stands now, so call this after the hierarchy below the
    // animator has been replaced. A running match ends where it is, without completing.
    BindHumanoid();
    BindGeneric();
    matching_ = false;
    if (playback_.HasController()) {
        playback_.Install(playback_.Controller());
    }
}

Transform* Animator::GetBoneTransform(HumanoidBone bone) const {
    const int index = static_cast<int>(bone);
    // The range check comes first because the value is used as an array index; a bone the avatar
    // did not find gives nullptr.
    if (index < 0 || index >= kHumanoidBoneCount) {
        return nullptr;
    }
    return layout_->bones[static_cast<std::size_t>(index)].bound ? boneTransforms_[static_cast<std::size_t>(index)].Get() : nullptr;
}

void Animator::BindHumanoid() {
    boneTransforms_ = {};
    // Forces WritePose to fetch its plain pointers again, since they still refer to the previous
    // binding.
    boneWritesCheckedAt_ = kBonesUnchecked;
    // The empty layout stands in until the new one is ready, so the early return below still
    // leaves layout_ pointing at a valid object.
    layout_ = EmptyLayout();
    Transform* self = GetTransform();
    if (avatar_ == nullptr || self == nullptr) {
        return;
    }
    BoneLayout layout;
    // Bones that are not found keep the standard rest pose. Found ones have it replaced by the
    // local pose they hold at this moment, so the model should be in its rest pose when it is
    // bound.
    layout.restPose = HumanoidRestPose();
    std::array<Transform*, kHumanoidBoneCount> found{};
    for (int i = 0; i < kHumanoidBoneCount; ++i) {
        const std::string& name = avatar_->BoneName(static_cast<HumanoidBone>(i));
        found[static_cast<std::size_t>(i)] = name.empty() ? nullptr : FindDescendant(*self, name);
    }
    std::array<int, kHumanoidBoneCount> depth{};
    for (int i = 0; i < kHumanoidBoneCount; ++i) {
        Transform* transform = found[static_cast<std::size_t>(i)];
        if (transform == nullptr) {
            continue;
        }
        BoundBone& bone = layout.bones[static_cast<std::size_t>(i)];
        boneTransforms_[static_cast<std::size_t>(i)] = Handle<Transform>(transform);
        bone.bound = true;
        layout.restPose.bones[static_cast<std::size_t>(i)] = {transform->LocalPosition(), transform->LocalRotation()};
        // Fold the fixed transforms between this bone and the nearest bound ancestor into an offset.
        Vector3 offsetPosition = Vector3::Zero();
        Quaternion offsetRotation = Quaternion::Identity();
        int d = 0;
        // The walk stops at the animator's own transform, whose frame ParentFrame supplies. A bone
        // with no bound ancestor below it keeps its initial parent.
        for (Transform* up = transform->Parent(); up != nullptr && up != self; up = up->Parent()) {
            const auto parent = std::find(found.begin(), found.end(), up);
            if (parent != found.end()) {
                bone.parent = static_cast<std::int8_t>(parent - found.begin());
                break;
            }
            // Each step puts one more outer transform in front of what has been gathered. With a
            // plain node at (0, 1, 0) between two bones, turned 90 degrees, the offset becomes
            // that position and that turn, and d is 1.
            offsetPosition = up->LocalPosition() + up->LocalRotation() * offsetPosition;
            offsetRotation = up->LocalRotation() * offsetRotation;
            ++d;
        }
        bone.offsetPosition = offsetPosition;
        bone.offsetRotation = offsetRotation;
        // Lets ParentFrame skip the extra multiplication for bones that sit directly under their
        // bound parent.
        bone.hasOffset = d > 0;
        depth[static_cast<std::size_t>(i)] = d;
    }
    // Parents before children: order by the number of bound ancestors.
    for (int i = 0; i < kHumanoidBoneCount; ++i) {
        // The depth array is reused: until here it counted folded transforms, from now on it holds
        // the number of bound ancestors.
        int level = 0;
        for (int p = layout.bones[static_cast<std::size_t>(i)].parent; p >= 0;
             p = layout.bones[static_cast<std::size_t>(p)].parent) {
            ++level;
        }
        depth[static_cast<std::size_t>(i)] = level;
        if (layout.bones[static_cast<std::size_t>(i)].bound) {
            layout.order[static_cast<std::size_t>(layout.orderCount++)] = static_cast<std::int8_t>(i);
        }
    }
    // A stable insertion sort: a library stable sort takes a scratch buffer, and pooled bodies bind at every take.
    for (int i = 1; i < layout.orderCount; ++i) {
        // Bones of equal level keep their enum order, since only strictly deeper ones are shifted.
        // Levels 0, 2, 1, 1 become 0, 1, 1, 2, with the two bones of level 1 in their earlier
        // order.
        const std::int8_t moving = layout.order[static_cast<std::size_t>(i)];
        int j = i;
        for (; j > 0 && depth[static_cast<std::size_t>(layout.order[static_cast<std::size_t>(j - 1)])] >
                            depth[static_cast<std::size_t>(moving)];
             --j) {
            layout.order[static_cast<std::size_t>(j)] = layout.order[static_cast<std::size_t>(j - 1)];
        }
        layout.order[static_cast<std::size_t>(j)] = moving;
    }
    for (int i = 0; i < kHumanoidBoneCount; ++i) {
        if (!layout.bones[static_cast<std::size_t>(i)].bound) {
            continue;
        }
        // Each bone sets its bit in its own set and in that of every bound ancestor, so
        // subtrees[p] includes p itself. RotateSubtree has to leave the pivot out for that reason.
        for (int p = i; p >= 0; p = layout.bones[static_cast<std::size_t>(p)].parent) {
            layout.subtrees[static_cast<std::size_t>(p)].set(static_cast<std::size_t>(i));
        }
    }
    // The hips decide whether the humanoid steps run at all: without them Evaluate works out no
    // world pose and runs no inverse kinematics, even if other bones were found.
    layout.isHuman = layout.bones[Index(HumanoidBone::Hips)].bound;
    // Shared only when complete, because other animators may use the same object from then on and
    // it must not change.
    layout_ = ShareLayout(layout);
}

bool Animator::BoneLayout::SameAs(const BoneLayout& other) const {
    // The compact fields are compared first, so most differing rigs are told apart before the loop
    // over the bones.
    if (orderCount != other.orderCount || isHuman != other.isHuman || subtrees != other.subtrees ||
        order != other.order) {
        return false;
    }
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const BoundBone& a = bones[i];
        const BoundBone& b = other.bones[i];
        const BoneLocalPose& ra = restPose.bones[i];
        const BoneLocalPose& rb = other.restPose.bones[i];
        if (a.parent != b.parent || a.hasOffset != b.hasOffset || a.bound != b.bound ||
            !Exactly(a.offsetPosition, b.offsetPosition) || !Exactly(a.offsetRotation, b.offsetRotation) ||
            !Exactly(ra.position, rb.position) || !Exactly(ra.rotation, rb.rotation)) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<const Animator::BoneLayout> Animator::ShareLayout(const BoneLayout& layout) {
    // Binding is rare (a body made or its rig replaced); the few live layouts are compared one by one.
    static std::mutex mutex;
    static std::vector<std::weak_ptr<const BoneLayout>> shared;
    // The list is common to all animators, so pruning, searching and adding happen under one lock.
    // Otherwise two threads could each add the same layout.
    const std::lock_guard<std::mutex> lock(mutex);
    // Only weak references are kept, so a layout dies with the last animator using it; its dead
    // entry is removed at the next binding.
    std::erase_if(shared, [](const std::weak_ptr<const BoneLayout>& entry) { return entry.expired(); });
    for (const std::weak_ptr<const BoneLayout>& entry : shared) {
        if (std::shared_ptr<const BoneLayout> existing = entry.lock(); existing && existing->SameAs(layout)) {
            return existing;
        }
    }
    auto made = std::make_shared<const BoneLayout>(layout);
    shared.push_back(made);
    return made;
}

const std::shared_ptr<const Animator::BoneLayout>& Animator::EmptyLayout() {
    // Made once on first use, an initialisation the language makes thread-safe, and then used by
    // every animator without a humanoid binding.
    static const std::shared_ptr<const BoneLayout> empty = [] {
        auto layout = std::make_shared<BoneLayout>();
        layout->restPose = HumanoidRestPose();
        return std::shared_ptr<const BoneLayout>(std::move(layout));
    }();
    return empty;
}

void Animator::BindGeneric() {
    const std::span<const std::string> paths = playback_.GenericPaths();
    // The three arrays run parallel to the playback's paths: entry i of each belongs to paths[i].
    // They are resized together, and a path that is not found keeps its slot with an empty handle
    // so later indices do not shift.
    generic_.assign(paths.size(), {});
    genericDefaults_.assign(paths.size(), {});
    genericPose_.assign(paths.size(), {});
    Transform* self = GetTransform();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Transform* transform = self != nullptr ? self->Find(paths[i]) : nullptr;
        if (transform == nullptr) {
            continue;
        }
        generic_[i].transform = Handle<Transform>(transform);
        // The local pose at binding time is the default handed to Sample for this path.
        genericDefaults_[i] = {transform->LocalPosition(), transform->LocalRotation()};
    }
    // The bindings are up to date now; leaving the flag set would make the next Evaluate bind a
    // second time.
    playback_.ConsumeBindingsChanged();
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float /*eyesWeight*/,
                               float clampWeight) {
    // Weights outside 0 to 1 are clamped, which SolveLookAt counts on when it divides the turn
    // among the bones. The eyes weight has no effect.
    lookAtWeight_ = std::clamp(weight, 0.0f, 1.0f);
    lookAtBodyWeight_ = std::clamp(bodyWeight, 0.0f, 1.0f);
    lookAtHeadWeight_ = std::clamp(headWeight, 0.0f, 1.0f);
    lookAtClampWeight_ = std::clamp(clampWeight, 0.0f, 1.0f);
}

TwoBoneIKGoal& Animator::HintGoal(AvatarIKHint hint) {
    // A knee or elbow hint is stored in the goal of the foot or hand on the same limb. RightElbow
    // leaves the switch so that the function returns on every path.
    switch (hint) {
    case AvatarIKHint::LeftKnee: return Goal(AvatarIKGoal::LeftFoot);
    case AvatarIKHint::RightKnee: return Goal(AvatarIKGoal::RightFoot);
    case AvatarIKHint::LeftElbow: return Goal(AvatarIKGoal::LeftHand);
    case AvatarIKHint::RightElbow: break;
    }
    return Goal(AvatarIKGoal::RightHand);
}

void Animator::MatchTarget(const MatchTargetSettings& settings) {
    if (!playback_.HasController()) {
        Log::Warning("Animator: MatchTarget: no controller");
        return;
    }
    // The root can be matched on any body, but a body part needs the world poses that are worked
    // out only for a humanoid.
    if (settings.target != AvatarTarget::Root && !layout_->isHuman) {
        Log::Warning("Animator: MatchTarget: body parts need a humanoid avatar");
        return;
    }
    const AnimatorStateInfo info = playback_.GetCurrentStateInfo(0);
    // A target time that has already passed is ignored without a message, and a match already
    // running then goes on unchanged.
    if (!info.valid || info.normalizedTime >= settings.targetNormalizedTime) {
        return;
    }
    match_ = settings;
    matching_ = true;
    // The match belongs to the state now playing on layer 0; UpdateMatching drops it as soon as
    // that state changes.
    matchState_ = playback_.CurrentStateIndex(0);
    matchLastTime_ = info.normalizedTime;
}

void Animator::InterruptMatchTarget(bool completeMatch) {
    if (!matching_) {
        return;
    }
    if (completeMatch) {
        // With both times at minus infinity, any current time is past the target, so
        // UpdateMatching takes the whole remaining share at once. If the state has changed
        // meanwhile, it ends the match without moving the body.
        match_.startNormalizedTime = -std::numeric_limits<float>::infinity();
        match_.targetNormalizedTime = -std::numeric_limits<float>::infinity();
        // Inside this animator's own evaluation (from one of its callbacks) the match works in that evaluation's frame.
        std::optional<WorldScratch> scratch;
        // Outside an evaluation there is no frame, so one is borrowed for this call and world_ is
        // reset afterwards, before the frame can serve someone else.
        if (world_ == nullptr) {
            scratch.emplace();
            world_ = scratch->Frame();
        }
        if (layout_->isHuman) {
            ComputeWorldPose();
        }
        UpdateMatching();
        if (scratch) {
            world_ = nullptr;
        }
    }
    matching_ = false;
}

// Gives the world frame in which the bone's local pose is expressed. The parent's entry in world_
// must be current, which is why bones are visited in layout order.
void Animator::ParentFrame(int bone, Vector3& position, Quaternion& rotation) const {
    const BoundBone& b = layout_->bones[static_cast<std::size_t>(bone)];
    Vector3 parentPosition;
    Quaternion parentRotation;
    if (b.parent >= 0) {
        parentPosition = world_[static_cast<std::size_t>(b.parent)].position;
        parentRotation = world_[static_cast<std::size_t>(b.parent)].rotation;
    } else {
        parentPosition = rootPosition_;
        parentRotation = rootRotation_;
    }
    if (!b.hasOffset) {
        position = parentPosition;
        rotation = parentRotation;
        return;
    }
    // The folded fixed transforms are applied between the parent and the bone. This must give the
    // same result as walking the skipped nodes one by one.
    position = parentPosition + parentRotation * b.offsetPosition;
    rotation = parentRotation * b.offsetRotation;
}

void Animator::CacheRootFrame() {
    const Transform* self = GetTransform();
    // The root frame is read once for a whole pass. Code that moves the root in between must call
    // ComputeWorldPose again, as UpdateMatching does.
    rootPosition_ = self->Position();
    rootRotation_ = self->Rotation();
}

void Animator::RotateSubtree(HumanoidBone bone, const Quaternion& turn) {
    // A turn of one bone carries its whole subtree rigidly; only that bone's local rotation changes.
    const std::size_t pivotIndex = Index(bone);
    const Vector3 pivot = world_[pivotIndex].position;
    const std::bitset<kHumanoidBoneCount>& subtree = layout_->subtrees[pivotIndex];
    for (int k = 0; k < layout_->orderCount; ++k) {
        const std::size_t i = static_cast<std::size_t>(layout_->order[static_cast<std::size_t>(k)]);
        // The bones below are turned about the pivot directly in world space. Their local poses
        // stay valid, because parent and child turn together.
        if (subtree.test(i) && i != pivotIndex) {
            world_[i].position = pivot + turn * (world_[i].position - pivot);
            world_[i].rotation = turn * world_[i].rotation;
        }
    }
    // The pivot comes last and through its local rotation, which is the single value WritePose
    // needs to carry the turn to the whole subtree.
    StoreWorldRotation(bone, pose_math::Normalize(turn * world_[pivotIndex].rotation));
}

void Animator::ComputeWorldPose() {
    CacheRootFrame();
    if (layout_->orderCount < kHumanoidBoneCount) {
        // The frame is shared: bones the avatar did not find read as they always have, at the origin.
        for (int i = 0; i < kHumanoidBoneCount; ++i) {
            if (!layout_->bones[static_cast<std::size_t>(i)].bound) {
                world_[static_cast<std::size_t>(i)] = IKJoint{};
            }
        }
    }
    // Layout order puts parents first, so the entry ParentFrame reads has already been computed
    // for this pose.
    for (int k = 0; k < layout_->orderCount; ++k) {
        const int i = layout_->order[static_cast<std::size_t>(k)];
        Vector3 framePosition;
        Quaternion frameRotation;
        ParentFrame(i, framePosition, frameRotation);
        const BoneLocalPose& local = pose_.bones[static_cast<std::size_t>(i)];
        world_[static_cast<std::size_t>(i)] = {framePosition + frameRotation * local.position, frameRotation * local.rotation};
    }
}

void Animator::StoreWorldRotation(HumanoidBone bone, const Quaternion& worldRotation) {
    const int i = static_cast<int>(bone);
    // An unbound bone has no frame or transform to store into, so the call does nothing.
    if (!layout_->bones[static_cast<std::size_t>(i)].bound) {
        return;
    }
    Vector3 framePosition;
    Quaternion frameRotation;
    ParentFrame(i, framePosition, frameRotation);
    BoneLocalPose& local = pose_.bones[static_cast<std::size_t>(i)];
    // The conjugate equals the inverse only for a unit quaternion, so the frame rotation is taken
    // as normalised. Local rotation is then inverse(frame) * world.
    const Quaternion frameInverse(-frameRotation.x, -frameRotation.y, -frameRotation.z, frameRotation.w);
    local.rotation = pose_math::Normalize(frameInverse * worldRotation);
    // Entries for bones further down are not refreshed here. A caller that changes a chain must
    // store from the top down, so that each bone converts against its parent's new rotation.
    world_[static_cast<std::size_t>(i)] = {framePosition + frameRotation * local.position, worldRotation};
}

void Animator::MoveByRootMotion(float deltaTime) {
    Transform* self = GetTransform();
    deltaPosition_ = self->TransformVector(playback_.DeltaPosition());
    deltaRotation_ = playback_.DeltaRotation();
    // Divided by the plain deltaTime although playback advanced by deltaTime * speed_, so the
    // speed shows in the velocity: at speed 2 a clip moving 1 per second reports 2. A zero step
    // reports no velocity.
    velocity_ = deltaTime > 0.0f ? deltaPosition_ / deltaTime : Vector3::Zero();
    if (!applyRootMotion_) {
        return;
    }
    // A move handler takes over completely: the deltas are ready for it to read, and neither the
    // transform nor the stored body motion is changed here.
    if (IAnimatorMoveHandler* handler = GetComponent<IAnimatorMoveHandler>()) {
        handler->OnAnimatorMove(*this);
        return;
    }
    if (AnimationSubsystem::HasBody(*this)) {
        // The physics steps move the body (see AnimationSubsystem::OnPhysicsStepBegin).
        bodyDeltaPosition_ = bodyDeltaPosition_ + deltaPosition_;
        bodyDeltaRotation_ = (bodyDeltaRotation_ * deltaRotation_).Normalized();
        bodyMotionPending_ = true;
        return;
    }
    const Quaternion rotation = self->Rotation();
    self->SetPositionAndRotation(self->Position() + deltaPosition_, (rotation * deltaRotation_).Normalized());
}

void Animator::TakeBodyMotion(Vector3& deltaPosition, Quaternion& deltaRotation) {
    // Reads and empties the store in one call, so the same motion is not applied to a body twice.
    deltaPosition = bodyDeltaPosition_;
    deltaRotation = bodyDeltaRotation_;
    bodyDeltaPosition_ = Vector3::Zero();
    bodyDeltaRotation_ = Quaternion::Identity();
    bodyMotionPending_ = false;
}

void Animator::UpdateMatching() {
    // The normalised times of the match mean nothing in another state, so a transition on layer 0
    // ends it.
    if (playback_.CurrentStateIndex(0) != matchState_) {
        matching_ = false;
        return;
    }
    const float time = playback_.GetCurrentStateInfo(0).normalizedTime;
    if (time < match_.startNormalizedTime) {
        matchLastTime_ = time;
        return;
    }
    const float from = std::max(matchLastTime_, match_.startNormalizedTime);
    const bool done = time >= match_.targetNormalizedTime || match_.targetNormalizedTime <= from;
    // The share is the part of the remaining way due in this step. With a target time of 0.6,
    // going from 0.2 to 0.3 gives 0.1 / 0.4 = 0.25, and then to 0.4 gives 0.1 / 0.3, a third of
    // the remaining 0.75. Half the way is done at half the time, so the approach is even. When
    // done, the share is 1 and no division takes place.
    const float share = done ? 1.0f : std::clamp((time - from) / (match_.targetNormalizedTime - from), 0.0f, 1.0f);
    matchLastTime_ = time;

    Transform* self = GetTransform();
    // The root's own pose is the starting value, which serves the Root target and also a body part
    // whose bone is not bound.
    Vector3 targetPosition = self->Position();
    Quaternion targetRotation = self->Rotation();
    HumanoidBone bone = HumanoidBone::None;
    switch (match_.target) {
    case AvatarTarget::Root: break;
    case AvatarTarget::Body: bone = HumanoidBone::Hips; break;
    case AvatarTarget::LeftFoot: bone = HumanoidBone::LeftFoot; break;
    case AvatarTarget::RightFoot: bone = HumanoidBone::RightFoot; break;
    case AvatarTarget::LeftHand: bone = HumanoidBone::LeftHand; break;
    case AvatarTarget::RightHand: bone = HumanoidBone::RightHand; break;
    }
    if (bone != HumanoidBone::None && layout_->bones[Index(bone)].bound) {
        targetPosition = world_[Index(bone)].position;
        targetRotation = world_[Index(bone)].rotation;
    }
    Vector3 rootPosition = self->Position();
    Quaternion rootRotation = self->Rotation();
    const float rotationShare = share * std::clamp(match_.weightMask.rotationWeight, 0.0f, 1.0f);
    if (rotationShare > 0.0f) {
        // Turn the body about the target point so the target's rotation approaches the match.
        const Quaternion turn = Quaternion::Slerp(Quaternion::Identity(),
                                                  match_.matchRotation * Quaternion::Inverse(targetRotation), rotationShare);
        // Turning about the target point leaves that point where it is, so the offset computed
        // below from targetPosition still holds after the rotation.
        rootPosition = targetPosition + turn * (rootPosition - targetPosition);
        rootRotation = (turn * rootRotation).Normalized();
    }
    // The mask scales each axis separately: a weight of (1, 0, 1) pulls the body sideways and
    // forwards but leaves its height to the animation.
    const Vector3 offset = Vector3::Scale(match_.matchPosition - targetPosition, match_.weightMask.positionXYZWeight) * share;
    self->SetPositionAndRotation(rootPosition + offset, rootRotation);
    if (layout_->isHuman) {
        // The root has moved, so the cached root frame and the world poses are out of date for the
        // inverse kinematics that follows.
        ComputeWorldPose();
    }
    if (done) {
        matching_ = false;
    }
}

void Animator::RunIKPass() {
    for (std::size_t g = 0; g < kGoalBones.size(); ++g) {
        TwoBoneIKGoal& goal = ikGoals_[g];
        const IKJoint& end = world_[Index(kGoalBones[g])];
        // Goals start afresh from the animated pose on every pass, so a handler has to set its
        // weights each time; nothing carries over from the last evaluation.
        goal = {};
        goal.position = end.position;
        goal.rotation = end.rotation;
        goal.hint = world_[Index(kGoalMidBones[g])].position;
    }
    lookAtWeight_ = 0.0f;
    lookAtBodyWeight_ = 0.0f;
    lookAtHeadWeight_ = 1.0f;
    lookAtClampWeight_ = 0.5f;
    const IKJoint& head = world_[Index(HumanoidBone::Head)];
    // Until a handler sets a point, the look-at target lies one unit ahead of the head, where it
    // already faces.
    lookAtPosition_ = head.position + head.rotation * Vector3::Forward();

    // Holding the controller keeps the layers reference valid even if a handler installs another
    // one.
    const std::shared_ptr<RuntimeAnimatorController> controller = playback_.Controller();
    const auto& layers = controller->Data().layers;
    bool called = false;
    for (std::size_t layer = 0; layer < layers.size(); ++layer) {
        // Once a handler has replaced the controller, the remaining layers belong to the old one
        // and are passed over.
        if (!layers[layer].ikPass || playback_.Controller() != controller) {
            continue;
        }
        // Handlers are gathered at the first layer that asks for the pass, so a controller without
        // such layers pays for no component search.
        if (!called) {
            GetSceneObject()->GetComponents<IAnimatorIKHandler>(ikHandlers_);
            called = true;
        }
        for (IAnimatorIKHandler* handler : ikHandlers_) {
            handler->OnAnimatorIK(*this, static_cast<int>(layer));
        }
    }
    if (!called) {
        return;
    }
    // Look-at runs before the limbs because turning the spine and chest moves the arms. In the
    // other order, hands already on their goals would be carried off them.
    if (lookAtWeight_ > 0.0f) {
        SolveLookAt();
    }
    for (std::size_t g = 0; g < kGoalBones.size(); ++g) {
        const TwoBoneIKGoal& goal = ikGoals_[g];
        if (goal.positionWeight > 0.0f || goal.rotationWeight > 0.0f) {
            SolveLimb(kGoalUpperBones[g], kGoalMidBones[g], kGoalBones[g], goal);
        }
    }
}

void Animator::SolveLimb(HumanoidBone upper, HumanoidBone lower, HumanoidBone end, const TwoBoneIKGoal& goal) {
    // The solver needs the whole chain, so a limb with any bone missing keeps its animated pose.
    if (!layout_->bones[Index(upper)].bound || !layout_->bones[Index(lower)].bound || !layout_->bones[Index(end)].bound) {
        return;
    }
    // The solver works on copies, because each StoreWorldRotation writes world_ and reads the
    // parent's entry from it.
    IKJoint a = world_[Index(upper)];
    IKJoint b = world_[Index(lower)];
    IKJoint c = world_[Index(end)];
    SolveTwoBoneIK(a, b, c, goal);
    // Stored from the top down: the lower bone's local rotation is worked out from the upper
    // bone's new one, and the end's from both.
    StoreWorldRotation(upper, a.rotation);
    StoreWorldRotation(lower, b.rotation);
    StoreWorldRotation(end, c.rotation);
}

void Animator::SolveLookAt() {
    if (!layout_->bones[Index(HumanoidBone::Head)].bound) {
        return;
    }
    const IKJoint& head = world_[Index(HumanoidBone::Head)];
    const Vector3 forward = head.rotation * Vector3::Forward();
    const Vector3 wanted = (lookAtPosition_ - head.position).Normalized();
    // A target at the head itself gives no direction to turn to.
    if (wanted.SqrMagnitude() < 1e-10f) {
        return;
    }
    // The clamp limits the whole turn: 0.5 allows 90 degrees, 1 none.
    const float maxRadians = (1.0f - lookAtClampWeight_) * 3.14159265f;
    const Vector3 goal = Vector3::RotateTowards(forward, wanted, maxRadians, 0.0f).Normalized();
    const float body = lookAtWeight_ * lookAtBodyWeight_;
    // The head's weight covers the whole turn, of which the body does its part first. With weights
    // of 1, body 0.5 and head 1, spine and chest take 0.25 each and the head 0.5; a body weight
    // above the head weight leaves the head nothing.
    const float headPart = std::max(0.0f, lookAtWeight_ * lookAtHeadWeight_ - body);
    const std::array<std::pair<HumanoidBone, float>, 3> parts = {
        std::pair{HumanoidBone::Spine, body * 0.5f}, std::pair{HumanoidBone::Chest, body * 0.5f},
        std::pair{HumanoidBone::Head, headPart}};
    float done = 0.0f;
    for (const auto& [bone, part] : parts) {
        if (part <= 0.0f || !layout_->bones[Index(bone)].bound || done >= 1.0f) {
            continue;
        }
        // Each bone turns the head by a share of what is still left, since earlier turns have
        // already moved it. For parts of 0.25, 0.25 and 0.5 the shares are 0.25, a third and 1,
        // which leaves 0.75, then 0.5, then none of the turn.
        const float share = std::min(1.0f, part / (1.0f - done));
        done += part;
        // Read again for each bone, because the previous RotateSubtree changed the head's world
        // rotation.
        const IKJoint& h = world_[Index(HumanoidBone::Head)];
        const Vector3 current = h.rotation * Vector3::Forward();
        const Quaternion turn = Quaternion::Slerp(Quaternion::Identity(), Quaternion::FromToRotation(current, goal), share);
        RotateSubtree(bone, turn);
    }
}

void Animator::WritePose() {
    // Plain pointers are cached so that the handles need not be looked up on every frame. They are
    // fetched again once the gone count differs from the one last seen, so a pointer to a vanished
    // transform is not used.
    if (boneWritesCheckedAt_ != Transform::GoneCount()) {
        for (std::size_t i = 0; i < boneWrites_.size(); ++i) {
            boneWrites_[i] = boneTransforms_[i].Get();
        }
        boneWritesCheckedAt_ = Transform::GoneCount();
    }
    for (int k = 0; k < layout_->orderCount; ++k) {
        const int i = layout_->order[static_cast<std::size_t>(k)];
        // Bones whose transform no longer exists are skipped, and the rest of the pose is still
        // written.
        if (Transform* transform = boneWrites_[static_cast<std::size_t>(i)]) {
            const BoneLocalPose& local = pose_.bones[static_cast<std::size_t>(i)];
            transform->SetLocalPositionAndRotation(local.position, local.rotation);
        }
    }
    for (std::size_t i = 0; i < generic_.size() && i < genericPose_.size(); ++i) {
        if (Transform* transform = generic_[i].transform.Get()) {
            transform->SetLocalPositionAndRotation(genericPose_[i].position, genericPose_[i].rotation);
        }
    }
}

void Animator::DispatchEvents() {
    const std::span<const AnimatorFiredEvent> events = playback_.FiredEvents();
    if (events.empty()) {
        return;
    }
    GetSceneObject()->GetComponents<IAnimationEventHandler>(eventHandlers_);
    // Indexed afresh each time: a handler may install another controller, which drops the list.
    for (std::size_t i = 0; i < playback_.FiredEvents().size(); ++i) {
        const AnimationEvent* event = playback_.FiredEvents()[i].event;
        // The size is checked before every call because the handler just called may have emptied
        // the list. The event itself stays alive, as Evaluate holds the controller that was
        // running.
        for (std::size_t h = 0; h < eventHandlers_.size() && i < playback_.FiredEvents().size(); ++h) {
            eventHandlers_[h]->OnAnimationEvent(*this, *event);
        }
    }
}

bool Animator::HasVisibleRenderer() const {
    const SceneObject* object = GetSceneObject();
    if (object == nullptr) {
        return false;
    }
    // The list of sources is rebuilt only when a component or parent count has moved, so an
    // unchanged scene costs two comparisons before the sources are asked.
    if (visibilityComponentChanges_ != detail::g_componentChanges ||
        visibilityParentChanges_ != detail::g_parentChanges) {
        // Inactive objects too: whether one is active is asked below, as it changes without either count moving.
        visibilitySources_.clear();
        object->VisitChildren<Component>(true, [this](Component* component) {
            if (const auto* source = dynamic_cast<const IVisibilitySource*>(component)) {
                visibilitySources_.emplace_back(source, component->GetSceneObject());
            }
            return false;
        });
        visibilityComponentChanges_ = detail::g_componentChanges;
        visibilityParentChanges_ = detail::g_parentChanges;
    }
    // A body without any visibility source counts as not visible, so Evaluate culls it unless its
    // mode is AlwaysAnimate.
    return std::any_of(visibilitySources_.begin(), visibilitySources_.end(), [](const auto& source) {
        return source.first->WasVisible() && source.second->ActiveInHierarchy();
    });
}

void Animator::Evaluate(float deltaTime) {
    // The inEvaluation_ test stops a callback from evaluating the same animator again, which would
    // overwrite the pose in use. Other animators may be evaluated from there.
    if (!playback_.HasController() || inEvaluation_ || GetTransform() == nullptr) {
        return;
    }
    // Bodies no camera sees skip the work their culling mode allows.
    const bool culled = cullingMode_ != AnimatorCullingMode::AlwaysAnimate && !HasVisibleRenderer();
    // Here not even time advances. In the other culled case playback, root motion and events go
    // on, and just the pose work below is left out.
    if (culled && cullingMode_ == AnimatorCullingMode::CullCompletely) {
        return;
    }
    inEvaluation_ = true;
    // Keeps clips and state machines alive should a callback install another controller.
    const std::shared_ptr<RuntimeAnimatorController> running = playback_.Controller();
    playback_.Update(deltaTime * speed_, parameters_);
    // Has to come before Sample, which writes one generic pose per bound path and so needs arrays
    // that fit the current paths.
    if (playback_.ConsumeBindingsChanged()) {
        BindGeneric(); // new clip paths or replaced clips
    }
    playback_.Sample(layout_->restPose, pose_, genericDefaults_, genericPose_);
    // The root moves before the world poses are computed, because ComputeWorldPose caches the root
    // frame.
    MoveByRootMotion(deltaTime);
    if (!culled) {
        const WorldScratch scratch;
        world_ = scratch.Frame();
        if (layout_->isHuman) {
            ComputeWorldPose();
        }
        if (matching_) {
            // Matching moves the root, so it runs before the inverse kinematics: goals in world
            // space are then solved from the body's final place.
            UpdateMatching();
        }
        if (layout_->isHuman) {
            RunIKPass();
        }
        WritePose();
        // The frame goes back when this block ends, so the pointer is cleared;
        // InterruptMatchTarget takes null as the sign to borrow its own.
        world_ = nullptr;
    }
    // Events come last, so handlers see the transforms already written for this frame. The
    // evaluation mark is still set, which keeps them from starting this animator again.
    DispatchEvents();
    inEvaluation_ = false;
}

} // namespace engine
