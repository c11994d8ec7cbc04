/*
 * Builds humanoid animation clips from formulas and hands them out by name. ProceduralHumanoidClip
 * looks in a mutex-guarded cache and on a miss calls Make, which tries its own names and then
 * falls through to MakeMore. Their branches, directly or through a helper, give Build a function
 * from phase (0 to 1) to a ModelPose whose bone rotations are in model space. Build samples that
 * function at even steps and turns the result into parent-relative keys. Clips that travel get
 * root motion after Build returns. Where an arm is solved by position, the torso must already be
 * set, because the solver reads it back from the pose.
 */
#include "engine/animation/ProceduralClips.h"

#include "engine/animation/HumanoidSkeleton.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace engine {

namespace {

using B = HumanoidBone;
// One full turn in radians, so that phases can be counted in cycles.
constexpr float kTau = 6.28318531f;

// These names are handled in Make and those of the next table in MakeMore. A name listed without a
// branch is advertised but yields null, and a branch without a listing works but is not
// advertised, so change both together. The array size is written out: too few names leave empty
// entries at the end, too many do not compile.
constexpr std::array<std::string_view, 16> kCoreNames = {
    "Idle", "Walk", "Run",   "Sprint", "Jump", "Fall",            "Land",             "Punch",
    "Kick", "Swim", "Sit",   "Drive",  "Die",  "StandUpFromBack", "StandUpFromChest", "Aim",
};

// The rest of the library, grouped by what uses it.
constexpr std::array<std::string_view, 69> kMoreNames = {
    // on foot
    "WalkBackward", "RunBackward", "StrafeLeft", "StrafeRight", "RunLeft", "RunRight", "IdleTired", "RunTired",
    "JumpLeft", "JumpRight", "HardLanding",
    // weapons and items
    "AimPistol", "Shoot", "ShootPistol", "WeaponReload", "ReloadPistol", "ItemUse", "Throw", "ShootRope", "PowerKick",
    // melee
    "IdleFist", "PunchStep", "PunchStraight", "MeleeSwing", "MeleeStab",
    // hits and deaths
    "HitFront", "HitBack", "HitLeft", "HitRight", "HitHead", "DieBackward",
    // falling, gliding, slamming
    "FreeFall", "FreeFallForward", "FreeFallBack", "FreeFallLeft", "FreeFallRight", "Glide", "GlideLeft", "GlideRight",
    "SlamFall", "SlamLand",
    // water
    "SwimIdle", "SwimFast", "Dive", "ClimbOut",
    // vehicles
    "OpenDoor", "GetIn", "DriveLeft", "DriveRight", "GetOut", "JumpOut", "Eject", "DieInCar", "PullOut", "ThrownOut",
    "RideBike", "Pedal", "PilotHelicopter", "SitPassenger", "DeadExit",
    // pedestrians and waiting NPCs
    "WalkRelaxed", "WalkFemale", "WalkOld", "WalkHurried", "WalkPhone", "IdleLookAround", "IdlePhone", "IdleTalk",
    "IdleArmsCrossed",
};

// Joins the two tables at compile time, core names first. The views point at string literals, so
// they stay valid for the whole run.
constexpr std::array<std::string_view, kCoreNames.size() + kMoreNames.size()> AllNames() {
    std::array<std::string_view, kCoreNames.size() + kMoreNames.size()> all{};
    std::size_t i = 0;
    for (std::string_view n : kCoreNames) all[i++] = n;
    for (std::string_view n : kMoreNames) all[i++] = n;
    return all;
}
constexpr auto kNames = AllNames();

// A pose described in model space (what each bone points at), turned into local rotations.
struct ModelPose {
    // Rotations from rest axes to model space, not relative to the parent bone. An entry counts
    // only when its flag in `set` is true.
    std::array<Quaternion, kHumanoidBoneCount> rotation{};
    // A bone left false gets no rotation key from Build and turns with its parent through its rest
    // rotation.
    std::array<bool, kHumanoidBoneCount> set{};
    // Hip position in model space. A standing figure has its hips at height 1, which a pose keeps
    // unless it assigns another value.
    Vector3 hips = Vector3(0.0f, 1.0f, 0.0f);

    // Writing a bone again replaces the earlier value, which is how many clips start from a ready
    // pose and change one limb. Bones further down do not follow if they were set themselves,
    // since their rotations are in model space too.
    void Set(B bone, const Quaternion& q) {
        rotation[static_cast<std::size_t>(bone)] = q;
        set[static_cast<std::size_t>(bone)] = true;
    }
};

// Turns a hanging limb forward (towards +z) by degrees.
Quaternion Forward(float degrees) { return Quaternion::AngleAxis(-degrees, Vector3::Right()); }
// Turns the torso about the vertical axis (positive turns +z towards +x).
Quaternion Yaw(float degrees) { return Quaternion::AngleAxis(degrees, Vector3::Up()); }
// Tilts sideways (positive turns +y towards -x).
Quaternion Roll(float degrees) { return Quaternion::AngleAxis(degrees, Vector3::Forward()); }

// The left arm points sideways in the rest pose, so arm angles need this turn first to start from
// a hanging arm. It is computed once, on first use.
const Quaternion& LeftDown() {
    static const Quaternion q = Quaternion::FromToRotation(Vector3::Left(), Vector3::Down());
    return q;
}
// The mirror of LeftDown for the right arm.
const Quaternion& RightDown() {
    static const Quaternion q = Quaternion::FromToRotation(Vector3::Right(), Vector3::Down());
    return q;
}

// Limb settings in degrees: upper swing forward, bend of the middle joint, and sideways spread (a roll after the
// swing: positive turns a hanging limb in towards the middle, negative out to the side).
struct Limb {
    // Degrees from hanging: 0 is straight down, 90 straight ahead, 180 overhead.
    float swing = 0.0f;
    // Added to the swing for a forearm but subtracted for a shin, so a positive bend folds an
    // elbow forwards and a knee backwards.
    float bend = 0.0f;
    // The roll is about the forward axis, so its effect depends on the swing. At 90 degrees the
    // limb lies along that axis and is only twisted. Past 90 the sideways direction reverses: at
    // swing 175, a spread of 12 takes a raised arm outwards.
    float spread = 0.0f;
};

// Reads right to left: bring the rest arm down, swing it forward, spread it, then carry it with
// the torso. Swing {88, 5, -8} puts the upper arm 88 degrees from hanging and the forearm at 93.
// The angles count from `torso`, so pass the chest rotation for arms that should follow a leaning
// chest, or identity for arms that should not.
void SetArm(ModelPose& pose, bool left, const Quaternion& torso, const Limb& limb) {
    const Quaternion& down = left ? LeftDown() : RightDown();
    // The sign flips for the right side, so equal settings on both arms give a mirrored pose.
    const Quaternion spread = Roll(left ? limb.spread : -limb.spread);
    const Quaternion upper = torso * spread * Forward(limb.swing) * down;
    const Quaternion lower = torso * spread * Forward(limb.swing + limb.bend) * down;
    pose.Set(left ? B::LeftUpperArm : B::RightUpperArm, upper);
    pose.Set(left ? B::LeftLowerArm : B::RightLowerArm, lower);
    // The hand continues the forearm without a wrist bend. A caller that wants another hand
    // rotation must set it afterwards.
    pose.Set(left ? B::LeftHand : B::RightHand, lower);
}

// Points the upper arm and the forearm along directions in the torso's frame, for poses the swing, bend and spread of
// SetArm cannot reach (a forearm across the chest). The forearm turns from the upper arm's frame, so the elbow does not
// twist.
void PointArm(ModelPose& pose, bool left, const Quaternion& torso, const Vector3& upper, const Vector3& lower) {
    // The arm's direction in the rest pose, from which the shortest turn to the wanted direction
    // is taken.
    const Vector3 rest = left ? Vector3::Left() : Vector3::Right();
    const Quaternion upperTurn = Quaternion::FromToRotation(rest, upper.Normalized());
    // The first turn takes the rest direction to `upper`, the second takes `upper` on to `lower`.
    // The inputs are normalised here, so they may have any nonzero length.
    const Quaternion lowerTurn = Quaternion::FromToRotation(upper.Normalized(), lower.Normalized()) * upperTurn;
    pose.Set(left ? B::LeftUpperArm : B::RightUpperArm, torso * upperTurn);
    pose.Set(left ? B::LeftLowerArm : B::RightLowerArm, torso * lowerTurn);
    pose.Set(left ? B::LeftHand : B::RightHand, torso * lowerTurn);
}

// Where a bone of a model pose stands: bones the pose leaves unset turn with their parent.
Quaternion PoseRotation(const ModelPose& pose, B bone) {
    // Follows the same rule as Build for unset bones, so positions worked out while posing match
    // the exported keys.
    const auto i = static_cast<std::size_t>(bone);
    if (pose.set[i]) {
        return pose.rotation[i];
    }
    const B parent = HumanoidBoneParent(bone);
    // Recurses towards the hips until it meets a bone that is set. An unset bone without a parent
    // ends with its bare rest rotation.
    return (parent == B::None ? Quaternion::Identity() : PoseRotation(pose, parent)) * HumanoidRestPose().bones[i].rotation;
}

// Forward kinematics by recursion: the parent's position plus the bone's rest offset turned by the
// parent's rotation. The result is right only once the torso bones and `hips` have their final
// values, so call it after SetTorso.
Vector3 PosePosition(const ModelPose& pose, B bone) {
    const B parent = HumanoidBoneParent(bone);
    if (parent == B::None) {
        return pose.hips;
    }
    return PosePosition(pose, parent) + PoseRotation(pose, parent) * HumanoidRestPose()[bone].position;
}

// Bends an arm so that its hand reaches a model-space point (or points straight at it when it is too far), the
// elbow going the way of `bend`.
void ReachArm(ModelPose& pose, bool left, const Vector3& target, const Vector3& bend) {
    const HumanoidPose& rest = HumanoidRestPose();
    // The rest offset of the next joint is measured from this one, so its length is the length of
    // the bone between them.
    const float upper = rest[left ? B::LeftLowerArm : B::RightLowerArm].position.Magnitude();
    const float lower = rest[left ? B::LeftHand : B::RightHand].position.Magnitude();
    // Depends on the hips and torso already in the pose. Changing them afterwards moves the
    // shoulder and the hand misses its target.
    const Vector3 shoulder = PosePosition(pose, left ? B::LeftUpperArm : B::RightUpperArm);
    const Vector3 toTarget = target - shoulder;
    const Vector3 axis = toTarget.Normalized();
    // Keeps the distance within what the two bones can span, less a small margin so that the elbow
    // never locks quite straight or folds quite flat. A target beyond reach is pointed at with a
    // nearly straight arm.
    const float reach = std::clamp(toTarget.Magnitude(), std::abs(upper - lower) + 1e-3f, upper + lower - 1e-3f);
    // Law of cosines: how far along the line to the target the elbow's foot point lies. With bones
    // of 0.3 and 0.25 and a reach of 0.5 this is (0.09 - 0.0625 + 0.25) / 1.0 = 0.2775.
    const float along = (upper * upper - lower * lower + reach * reach) / (2.0f * reach);
    // The elbow's distance from that line; in the same example sqrt(0.09 - 0.077) = 0.114. The max
    // keeps rounding from putting a negative number under the root.
    const float out = std::sqrt(std::max(0.0f, upper * upper - along * along));
    // Removes the part of `bend` that runs along the arm, leaving the sideways direction for the
    // elbow. `bend` must therefore not be parallel to the line from shoulder to target.
    const Vector3 side = (bend - axis * Vector3::Dot(bend, axis)).Normalized();
    const Vector3 elbow = shoulder + axis * along + side * out;
    // The directions are already in model space, hence the identity torso. PointArm also
    // overwrites the hand rotation.
    PointArm(pose, left, Quaternion::Identity(), elbow - shoulder, shoulder + axis * reach - elbow);
}

// A pistol held out in both hands: the gun hand, placed by `aim` (SetArm's settings for the right arm), is drawn in
// before the chest's middle, turned as `aim` turns it, and the left hand cups it from below and behind.
void HoldPistol(ModelPose& pose, const Quaternion& torso, const Limb& aim) {
    // A first placement, made to learn the hand's rotation and how far ahead it lies. The arm
    // itself is solved again below.
    SetArm(pose, false, torso, aim);
    // Saved now because the next ReachArm replaces the hand rotation with the forearm's.
    const Quaternion gunTurn = pose.rotation[static_cast<std::size_t>(B::RightHand)];
    const Vector3 straight = PosePosition(pose, B::RightHand);
    // Starts at the right shoulder, shifts 0.14 towards the middle and goes 85% of the way the
    // first placement reached. The shortened distance is what makes the elbow bend.
    const Vector3 gunHand = PosePosition(pose, B::RightUpperArm) + torso * Vector3(-0.14f, 0.0f, 0.0f) +
                            (straight - PosePosition(pose, B::RightUpperArm)) * 0.85f;
    // The elbow is sent right and down; for the left arm below, left and down.
    ReachArm(pose, false, gunHand, torso * Vector3(1.0f, -1.0f, 0.0f));
    // Restores the rotation asked for by `aim`, so the pistol points the same way however the
    // elbow was solved.
    pose.Set(B::RightHand, gunTurn);
    // The left hand aims a little to the left of the gun hand, below and behind it, in the torso's
    // frame, so the grip stays together when the torso tilts.
    ReachArm(pose, true, gunHand + torso * Vector3(-0.05f, -0.04f, -0.05f), torso * Vector3(-1.0f, -1.0f, 0.0f));
}

// Legs already hang down at rest, so unlike SetArm no extra turn is needed. `foot` is added to the
// shin's angle. In a full Crouch the thigh is at 50, the shin at 50 - 90 = -40 and the foot at -40
// + 40 = 0, flat on the ground.
void SetLeg(ModelPose& pose, bool left, const Quaternion& pelvis, const Limb& limb, float foot = 0.0f) {
    const Quaternion spread = Roll(left ? limb.spread : -limb.spread);
    pose.Set(left ? B::LeftUpperLeg : B::RightUpperLeg, pelvis * spread * Forward(limb.swing));
    pose.Set(left ? B::LeftLowerLeg : B::RightLowerLeg, pelvis * spread * Forward(limb.swing - limb.bend));
    pose.Set(left ? B::LeftFoot : B::RightFoot, pelvis * spread * Forward(limb.swing - limb.bend + foot));
}

// The five rotations are independent and in model space: the chest does not add to the spine, nor
// the head to the chest. Callers that want the head to follow pass chest times an extra turn.
// Since the torso points up where limbs hang down, Forward with a negative angle leans it forward
// and a positive one leans it back.
void SetTorso(ModelPose& pose, const Quaternion& pelvis, const Quaternion& spine, const Quaternion& chest,
              const Quaternion& head) {
    pose.Set(B::Hips, pelvis);
    pose.Set(B::Spine, spine);
    pose.Set(B::Chest, chest);
    pose.Set(B::Neck, chest);
    pose.Set(B::Head, head);
}

// Keys every bone of a sampled pose function; a looping clip repeats its first pose at the end.
std::shared_ptr<AnimationClip> Build(std::string name, float length, bool loop, int keys,
                                     const std::function<ModelPose(float phase)>& poseAt) {
    // `keys` counts intervals, so keys + 1 samples are taken; 8 keys over 2 seconds give 9
    // samples, 0.25 s apart. It must be above zero, because the phase divides by it.
    auto clip = std::make_shared<AnimationClip>(std::move(name), length, loop);
    std::array<int, kHumanoidBoneCount> tracks{};
    // -1 marks a bone that has no track yet.
    tracks.fill(-1);
    // Finds a bone's track, adding it on first use, so bones that no pose sets get none. The index
    // is read from the track count right after adding, which relies on AddTrack appending.
    const auto track = [&](B bone) -> AnimationTrack& {
        int& index = tracks[static_cast<std::size_t>(bone)];
        if (index < 0) {
            clip->AddTrack(bone);
            index = static_cast<int>(clip->Tracks().size()) - 1;
        }
        return clip->TrackAt(static_cast<std::size_t>(index));
    };
    const HumanoidPose& rest = HumanoidRestPose();
    for (int k = 0; k <= keys; ++k) {
        const float phase = static_cast<float>(k) / static_cast<float>(keys);
        // The last key of a loop is sampled at phase 0 rather than 1, so both ends match exactly
        // and not merely up to rounding. A pose function used in a loop should itself come round
        // at phase 1, or the last interval jumps back to the start.
        const ModelPose model = poseAt(loop && k == keys ? 0.0f : phase);
        // Model-space rotation of each bone for this key, including unset bones, since their
        // children need it.
        std::array<Quaternion, kHumanoidBoneCount> world{};
        for (int i = 0; i < kHumanoidBoneCount; ++i) {
            const B bone = static_cast<B>(i);
            const B parent = HumanoidBoneParent(bone);
            // Read from earlier in this same loop, so the bone enumeration must list parents
            // before their children.
            const Quaternion parentWorld = parent == B::None ? Quaternion::Identity() : world[static_cast<std::size_t>(parent)];
            world[static_cast<std::size_t>(i)] = model.set[static_cast<std::size_t>(i)]
                                                     ? model.rotation[static_cast<std::size_t>(i)]
                                                     : parentWorld * rest.bones[static_cast<std::size_t>(i)].rotation;
            // No key is written, but the rotation stored above still serves the children.
            if (!model.set[static_cast<std::size_t>(i)]) {
                continue;
            }
            // Undoes the parent's rotation to get the local one, since world = parentWorld *
            // local. Normalising removes the rounding error of the products.
            const Quaternion local = (Quaternion::Inverse(parentWorld) * world[static_cast<std::size_t>(i)]).Normalized();
            track(bone).rotations.push_back({phase * length, local});
        }
        // The hips are the only bone with position keys; the other bones keep their rest offsets.
        // This also gives the hips a track when their rotation was not set.
        track(B::Hips).positions.push_back({phase * length, model.hips});
    }
    return clip;
}

// A sine with its period in phase units: 0 at phase 0, 1 at 0.25, -1 at 0.75. Multiply the phase
// by whole numbers in a loop, as in Wave(p * 2), so that it closes. `offset` shifts it by a part
// of a cycle.
float Wave(float phase, float offset = 0.0f) { return std::sin((phase + offset) * kTau); }
// Smoothstep: 0 to 0, 0.5 to 0.5, 1 to 1, with no speed at either end. It does not clamp, and
// beyond 1 it turns back (1.5 gives 0), so callers pass a value already within 0 to 1.
float Ease(float t) { return t * t * (3.0f - 2.0f * t); }
float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

// A gait: stride amplitude, knee range, arm swing, elbow bend, lean and bob.
struct Gait {
    // Degrees the thigh swings to either side of hanging. A negative value reverses the leg's
    // motion against its knee bend, as the backward gaits use.
    float stride;
    // The greatest knee bend in degrees; 15% of it remains throughout the step.
    float knee;
    float arm;
    float elbow;
    // Degrees the chest leans forward, negative for back. The spine takes half of it and the head
    // 0.3.
    float lean;
    // How far the hips dip, in the same units as the hip height.
    float bob;
};

// One cycle is two steps. The left leg and right arm swing with the sine, the right leg and left
// arm against it, and the pelvis and chest turn opposite ways. With the walk settings at phase
// 0.25, the left thigh is at 25 degrees, its knee at 45 * (0.15 + 0.85 * 0.309) = 18.6, and the
// left arm at -18.
ModelPose GaitPose(float phase, const Gait& g) {
    ModelPose pose;
    const float s = Wave(phase);
    const Quaternion pelvis = Yaw(4.0f * s);
    const Quaternion chest = Forward(-g.lean) * Yaw(-6.0f * s);
    SetTorso(pose, pelvis, Forward(-g.lean * 0.5f), chest, Forward(-g.lean * 0.3f));
    // The knee bends most while its leg swings through, and straightens as the foot reaches forward.
    const float leftKnee = g.knee * (0.15f + 0.85f * Clamp01(Wave(phase, 0.2f)));
    // The negated wave is the left knee's curve half a cycle later. Where the wave is negative the
    // clamp holds the knee at its 15% minimum.
    const float rightKnee = g.knee * (0.15f + 0.85f * Clamp01(-Wave(phase, 0.2f)));
    // A foot pitch of 0.3 of the knee bend partly levels the foot while the shin is folded back.
    SetLeg(pose, true, pelvis, {g.stride * s, leftKnee, 2.0f}, 0.3f * leftKnee);
    SetLeg(pose, false, pelvis, {-g.stride * s, rightKnee, 2.0f}, 0.3f * rightKnee);
    SetArm(pose, true, chest, {-g.arm * s, g.elbow, 8.0f});
    SetArm(pose, false, chest, {g.arm * s, g.elbow, 8.0f});
    // The cosine runs twice per cycle, once for each step. With bob 0.03 the hips are at 0.97 at
    // phases 0 and 0.5, when the legs pass each other, and at 1.0 at 0.25 and 0.75, when they are
    // furthest apart.
    pose.hips = Vector3(0.0f, 1.0f - g.bob * (0.5f + 0.5f * std::cos(2.0f * phase * kTau)), 0.0f);
    return pose;
}

// Root motion at a steady speed along +z: from zero to speed times length. Run covers 3.5 * 0.7 =
// 2.45 per cycle. Call it after Build, since it reads the clip's length, and keep the speed in
// step with the stride and cycle time, or the feet slide.
void AddForwardRoot(AnimationClip& clip, float speed) {
    clip.RootPositions() = {{0.0f, Vector3::Zero()}, {clip.Length(), Vector3(0.0f, 0.0f, speed * clip.Length())}};
}

// The base for most standing clips, which then overwrite the bones they animate. `breath` runs
// from -1 to 1 and rocks the chest by 1.5 degrees. The limbs use an identity frame, so they do not
// follow the chest.
ModelPose Standing(float breath = 0.0f) {
    ModelPose pose;
    SetTorso(pose, Quaternion::Identity(), Quaternion::Identity(), Forward(1.5f * breath), Quaternion::Identity());
    SetLeg(pose, true, Quaternion::Identity(), {0.0f, 2.0f, 3.0f});
    SetLeg(pose, false, Quaternion::Identity(), {0.0f, 2.0f, 3.0f});
    SetArm(pose, true, Quaternion::Identity(), {2.0f, 10.0f, 10.0f + 1.5f * breath});
    SetArm(pose, false, Quaternion::Identity(), {2.0f, 10.0f, 10.0f + 1.5f * breath});
    return pose;
}

// `depth` 0 is upright and 1 is lowest, with the hips at 0.7. Leg angles, lean and hip height
// scale together to keep the feet near the ground; a caller that overrides the hips alone moves
// the feet.
ModelPose Crouch(float depth) {
    ModelPose pose;
    const Quaternion chest = Forward(-20.0f * depth);
    SetTorso(pose, Quaternion::Identity(), Forward(-10.0f * depth), chest, Quaternion::Identity());
    SetLeg(pose, true, Quaternion::Identity(), {50.0f * depth, 90.0f * depth, 5.0f}, 40.0f * depth);
    SetLeg(pose, false, Quaternion::Identity(), {50.0f * depth, 90.0f * depth, 5.0f}, 40.0f * depth);
    SetArm(pose, true, chest, {-20.0f * depth, 20.0f, 12.0f});
    SetArm(pose, false, chest, {-20.0f * depth, 20.0f, 12.0f});
    pose.hips = Vector3(0.0f, 1.0f - 0.3f * depth, 0.0f);
    return pose;
}

// Thighs at 90 and shins at 90 - 90 = 0: level thighs and upright shins. The hip height of 0.55 is
// also what the clips for entering and leaving a seat start from or end at.
ModelPose Seated(float armsForward, float elbow) {
    ModelPose pose;
    SetTorso(pose, Quaternion::Identity(), Forward(-5.0f), Forward(-5.0f), Quaternion::Identity());
    SetLeg(pose, true, Quaternion::Identity(), {90.0f, 90.0f, 6.0f});
    SetLeg(pose, false, Quaternion::Identity(), {90.0f, 90.0f, 6.0f});
    SetArm(pose, true, Quaternion::Identity(), {armsForward, elbow, 10.0f});
    SetArm(pose, false, Quaternion::Identity(), {armsForward, elbow, 10.0f});
    pose.hips = Vector3(0.0f, 0.55f, 0.0f);
    return pose;
}

// Lying on the back (pitch -90) or the chest (+90) blended to standing by t.
ModelPose GettingUp(float t, float lyingPitch) {
    // Clamped before easing, since Ease turns back outside 0 to 1.
    const float e = Ease(Clamp01(t));
    ModelPose pose;
    const Quaternion pelvis = Forward(lyingPitch * (1.0f - e));
    SetTorso(pose, pelvis, pelvis, pelvis * Forward(-15.0f * std::sin(e * 3.14159f)), pelvis);
    // Zero at both ends and 100 degrees halfway, so the legs fold under the body and straighten
    // again. The thighs take 0.6 of it.
    const float knees = 100.0f * std::sin(e * 3.14159f);
    SetLeg(pose, true, Quaternion::Identity(), {knees * 0.6f, knees, 6.0f});
    SetLeg(pose, false, Quaternion::Identity(), {knees * 0.6f, knees, 6.0f});
    SetArm(pose, true, pelvis, {lyingPitch > 0.0f ? 60.0f * (1.0f - e) : 0.0f, 30.0f * (1.0f - e), 30.0f * (1.0f - e) + 10.0f});
    SetArm(pose, false, pelvis, {lyingPitch > 0.0f ? 60.0f * (1.0f - e) : 0.0f, 30.0f * (1.0f - e), 30.0f * (1.0f - e) + 10.0f});
    // Rises from 0.15 to 1.0, held lower on the way while the knees are bent: halfway it is 0.15 +
    // 0.425 - 0.25 = 0.325. The start matches the height at which Die and DieBackward end.
    pose.hips = Vector3(0.0f, 0.15f + 0.85f * e - 0.25f * std::sin(e * 3.14159f), 0.0f);
    return pose;
}


// Like AddForwardRoot, but takes the whole displacement over the clip in any direction instead of
// a speed.
void AddRoot(AnimationClip& clip, const Vector3& total) {
    clip.RootPositions() = {{0.0f, Vector3::Zero()}, {clip.Length(), total}};
}

// A gait turned to move sideways or backwards: the legs swing along the direction of travel.
std::shared_ptr<AnimationClip> DirectionalGait(std::string name, float length, const Gait& gait, float heading,
                                               const Vector3& velocity) {
    auto clip = Build(std::move(name), length, true, 16, [gait, heading](float p) {
        ModelPose pose = GaitPose(p, gait);
        // Hips face forward while the legs carry the body along the heading.
        const Quaternion legs = Yaw(heading * 0.5f);
        // Replaces the legs from GaitPose, using the same swing and knee formulas in a frame
        // turned by half the heading: -90 for a left strafe turns them 45 degrees to the left.
        // Changes to the formulas in GaitPose must be repeated here. The foot pitch is left at its
        // default, so the feet follow the shins.
        SetLeg(pose, true, legs, {gait.stride * Wave(p), gait.knee * (0.15f + 0.85f * Clamp01(Wave(p, 0.2f))), 2.0f});
        SetLeg(pose, false, legs, {-gait.stride * Wave(p), gait.knee * (0.15f + 0.85f * Clamp01(-Wave(p, 0.2f))), 2.0f});
        return pose;
    });
    // `velocity` is per second, so RunLeft moves 3.0 * 0.7 = 2.1 to the left in each cycle.
    AddRoot(*clip, velocity * length);
    return clip;
}

// A short flinch: the torso is thrown by `pitch` (back positive) and `roll`, and recovers.
std::shared_ptr<AnimationClip> Flinch(std::string name, float pitch, float roll, float headPitch) {
    return Build(std::move(name), 0.5f, false, 10, [pitch, roll, headPitch](float p) {
        // A half sine that ends at 90% of the clip, damped over time: 0 at the start, 0.865 at p =
        // 0.45 and 0 again from 0.9. The final pose therefore equals the first.
        const float k = std::sin(Clamp01(p / 0.9f) * 3.14159f) * (1.0f - 0.3f * p);
        ModelPose pose = Standing();
        const Quaternion chest = Forward(pitch * k) * Roll(roll * k);
        SetTorso(pose, Roll(roll * 0.3f * k), Forward(pitch * 0.4f * k), chest, chest * Forward(headPitch * k));
        SetArm(pose, true, chest, {20.0f * k, 40.0f * k + 10.0f, 20.0f + 25.0f * k});
        SetArm(pose, false, chest, {20.0f * k, 40.0f * k + 10.0f, 20.0f + 25.0f * k});
        SetLeg(pose, true, Quaternion::Identity(), {-8.0f * k, 15.0f * k, 4.0f});
        SetLeg(pose, false, Quaternion::Identity(), {8.0f * k, 10.0f * k, 4.0f});
        pose.hips.y = 1.0f - 0.05f * k;
        return pose;
    });
}

// Falling belly down: arms and legs spread, tilted by pitch (forward dive negative) and roll.
ModelPose Skydive(float p, float pitch, float roll, float tuck) {
    ModelPose pose;
    // -90 lays the body level with the face down. A pitch of 35 gives -125, with the head below
    // the hips, and -30 gives -60, with the head above them.
    const Quaternion body = Forward(-90.0f - pitch) * Roll(roll);
    SetTorso(pose, body, body, body, body * Forward(50.0f));
    // A negative spread sends the arms out to the sides: 80 degrees at tuck 0, 40 at tuck 0.8. The
    // waves on the two sides have opposite signs, so the body seems to rock in the air.
    SetArm(pose, true, body, {0.0f + 20.0f * tuck, 40.0f, -80.0f + 50.0f * tuck + 4.0f * Wave(p)});
    SetArm(pose, false, body, {0.0f + 20.0f * tuck, 40.0f, -80.0f + 50.0f * tuck - 4.0f * Wave(p)});
    SetLeg(pose, true, body, {-10.0f + 10.0f * tuck, 40.0f, -25.0f + 15.0f * tuck + 3.0f * Wave(p, 0.3f)});
    SetLeg(pose, false, body, {-10.0f + 10.0f * tuck, 40.0f, -25.0f + 15.0f * tuck - 3.0f * Wave(p, 0.3f)});
    return pose;
}

// Hanging below a canopy: hands up on the lines, legs together; a turn pulls one line down.
ModelPose Hanging(float p, float turn) {
    ModelPose pose;
    // `turn` is -1 for left and 1 for right. The negative roll tips the top of the body towards
    // the side of the turn.
    const Quaternion body = Roll(-10.0f * turn) * Forward(-8.0f);
    SetTorso(pose, body, body, body, body * Yaw(15.0f * turn));
    // The max lets just the arm on the turning side come down: in a left turn the left arm goes
    // from 175 to 135 and its bend from 30 to 60, while the right arm stays up.
    SetArm(pose, true, body, {175.0f - 40.0f * std::max(0.0f, -turn), 30.0f + 30.0f * std::max(0.0f, -turn), 12.0f});
    SetArm(pose, false, body, {175.0f - 40.0f * std::max(0.0f, turn), 30.0f + 30.0f * std::max(0.0f, turn), 12.0f});
    SetLeg(pose, true, body, {15.0f + 5.0f * Wave(p), 20.0f, 2.0f});
    SetLeg(pose, false, body, {15.0f - 5.0f * Wave(p), 20.0f, 2.0f});
    return pose;
}

// Seated with hands on a wheel or bars; lean tilts the body into a turn.
ModelPose Riding(float p, float lean, float arms, float knees, float pedal) {
    ModelPose pose;
    const Quaternion body = Roll(lean) * Forward(-15.0f);
    SetTorso(pose, Roll(lean), body, body, Roll(-lean * 0.5f));
    SetArm(pose, true, body, {arms, 35.0f, 14.0f});
    SetArm(pose, false, body, {arms, 35.0f, 14.0f});
    // The two legs move half a cycle apart; with `pedal` 0 they stay still.
    const float a = pedal * Wave(p), b = -pedal * Wave(p);
    // The same offset goes into swing and bend and cancels in the shin, which stays at -30 degrees
    // while the thigh goes up and down.
    SetLeg(pose, true, Quaternion::Identity(), {knees + a, knees + 30.0f + a, 8.0f});
    SetLeg(pose, false, Quaternion::Identity(), {knees + b, knees + 30.0f + b, 8.0f});
    pose.hips = Vector3(0.0f, 0.95f, 0.0f);
    return pose;
}

// A standing idle with the arms placed by `arms` and the head turned by `look` (degrees over the cycle).
ModelPose IdleWith(float p, const Limb& left, const Limb& right, float look, float stoop) {
    ModelPose pose = Standing(Wave(p));
    const Quaternion chest = Forward(-stoop);
    // The head sweeps from -look to +look once per cycle, starting and ending straight ahead, and
    // follows the stoop because it is built on the chest.
    SetTorso(pose, Quaternion::Identity(), Forward(-stoop * 0.5f), chest, chest * Yaw(look * Wave(p)));
    SetArm(pose, true, chest, left);
    SetArm(pose, false, chest, right);
    return pose;
}

// Reached from Make when none of its names match, and returns null when none match here either.
// The lambdas capture by value and run inside Build, so they may use the flags worked out here.
std::shared_ptr<AnimationClip> MakeMore(std::string_view name) {
    const std::string n(name);
    const Gait walk{25.0f, 45.0f, 18.0f, 15.0f, 2.0f, 0.03f};
    const Gait run{40.0f, 90.0f, 35.0f, 75.0f, 10.0f, 0.06f};
    // ---- on foot
    if (name == "WalkBackward") return DirectionalGait(n, 1.0f, {-20.0f, 40.0f, 12.0f, 15.0f, -2.0f, 0.03f}, 0.0f, {0, 0, -1.2f});
    // A negative stride with heading 0: each leg travels back, not forward, while its knee is most
    // bent.
    if (name == "RunBackward") return DirectionalGait(n, 0.7f, {-32.0f, 80.0f, 25.0f, 70.0f, -4.0f, 0.05f}, 0.0f, {0, 0, -3.0f});
    if (name == "StrafeLeft") return DirectionalGait(n, 1.0f, walk, -90.0f, {-1.3f, 0, 0});
    if (name == "StrafeRight") return DirectionalGait(n, 1.0f, walk, 90.0f, {1.3f, 0, 0});
    if (name == "RunLeft") return DirectionalGait(n, 0.7f, run, -90.0f, {-3.0f, 0, 0});
    if (name == "RunRight") return DirectionalGait(n, 0.7f, run, 90.0f, {3.0f, 0, 0});
    if (name == "IdleTired") {
        return Build(n, 1.5f, true, 8, [](float p) {
            // Bent over, hands on the knees, breathing hard.
            ModelPose pose = Crouch(0.6f);
            // Twice the phase gives two breaths per loop. The arms below count from this chest, so
            // a swing of 55 on a chest at -75 leaves the upper arms at -20 in model space.
            const Quaternion chest = Forward(-75.0f + 4.0f * Wave(p * 2.0f));
            SetTorso(pose, Forward(-30.0f), Forward(-55.0f), chest, chest * Forward(55.0f));
            SetArm(pose, true, chest, {55.0f, 5.0f, 8.0f});
            SetArm(pose, false, chest, {55.0f, 5.0f, 8.0f});
            return pose;
        });
    }
    if (name == "RunTired") {
        auto clip = Build(n, 0.8f, true, 16, [](float p) { return GaitPose(p, {30.0f, 70.0f, 15.0f, 40.0f, 18.0f, 0.05f}); });
        AddForwardRoot(*clip, 2.6f);
        return clip;
    }
    if (name == "JumpLeft" || name == "JumpRight") {
        const bool left = name == "JumpLeft";
        auto clip = Build(n, 0.6f, false, 10, [left](float p) {
            // A running take-off: one knee driven up, the other leg pushing back, arms opposite.
            const float up = std::sin(Clamp01(p) * 3.14159f);
            ModelPose pose;
            SetTorso(pose, Quaternion::Identity(), Forward(-8.0f), Forward(-12.0f), Quaternion::Identity());
            SetLeg(pose, left, Quaternion::Identity(), {70.0f * up, 90.0f * up, 3.0f});
            SetLeg(pose, !left, Quaternion::Identity(), {-25.0f * up, 30.0f, 3.0f});
            SetArm(pose, left, Quaternion::Identity(), {-35.0f * up, 50.0f, 12.0f});
            SetArm(pose, !left, Quaternion::Identity(), {60.0f * up, 60.0f, 12.0f});
            return pose;
        });
        return clip;
    }
    if (name == "HardLanding") {
        return Build(n, 1.0f, false, 12, [](float p) {
            // Down on one knee with a hand to the ground, then up.
            const float d = p < 0.2f ? Ease(p / 0.2f) : 1.0f - Ease(Clamp01((p - 0.5f) / 0.5f));
            ModelPose pose = Crouch(d);
            // Drops the right knee: bent by 120 where Crouch gives the left one 90.
            SetLeg(pose, false, Quaternion::Identity(), {20.0f * d, 120.0f * d, 8.0f}, 40.0f * d);
            SetArm(pose, false, Forward(-30.0f * d), {40.0f * d, 10.0f, 20.0f});
            // Set after Crouch on purpose, to go lower than its own value: 0.55 at full depth
            // instead of 0.7.
            pose.hips.y = 1.0f - 0.45f * d;
            return pose;
        });
    }
    // ---- weapons and items (the upper body; a masked weapon layer plays them over locomotion)
    if (name == "AimPistol") {
        return Build(n, 2.0f, true, 8, [](float p) {
            ModelPose pose = Standing(Wave(p));
            HoldPistol(pose, Quaternion::Identity(), {88.0f, 5.0f, -8.0f});
            return pose;
        });
    }
    if (name == "Shoot" || name == "ShootPistol") {
        const bool pistol = name == "ShootPistol";
        return Build(n, 0.2f, false, 6, [pistol](float p) {
            // Recoil: the aim kicks up and back and settles.
            const float kick = std::exp(-6.0f * p) * std::sin(std::min(p * 12.0f, 3.14159f * 0.5f));
            ModelPose pose = Standing();
            const Quaternion chest = Forward(6.0f * kick);
            SetTorso(pose, Quaternion::Identity(), Quaternion::Identity(), chest, chest);
            if (pistol) {
                // Needs the chest from SetTorso above, since the arms are solved from shoulder
                // positions. At kick 0 it equals the AimPistol arms.
                HoldPistol(pose, chest, {88.0f + 18.0f * kick, 5.0f + 20.0f * kick, -8.0f});
            } else {
                // At kick 0 these two arms equal those of Aim, so the shot starts from the aiming
                // pose. Change them together.
                SetArm(pose, false, chest, {80.0f + 8.0f * kick, 60.0f + 10.0f * kick, 20.0f});
                SetArm(pose, true, chest, {75.0f + 8.0f * kick, 20.0f, -25.0f});
            }
            return pose;
        });
    }
    if (name == "WeaponReload" || name == "ReloadPistol") {
        const float length = name == "WeaponReload" ? 1.5f : 1.0f;
        return Build(n, length, false, 12, [](float p) {
            // The weapon comes down, the left hand drops to the belt for a magazine and slaps it in.
            const float down = std::sin(Clamp01(p) * 3.14159f);
            // The left hand's own half sine from p = 0.15 to 0.75, within the longer dip of the
            // weapon, so it leaves after the weapon starts down and is back before it is up.
            const float reach = std::sin(Clamp01((p - 0.15f) / 0.6f) * 3.14159f);
            ModelPose pose = Standing();
            SetArm(pose, false, Quaternion::Identity(), {80.0f - 35.0f * down, 60.0f + 20.0f * down, 15.0f});
            SetArm(pose, true, Quaternion::Identity(), {75.0f - 70.0f * reach, 20.0f + 25.0f * reach, -25.0f + 40.0f * reach});
            SetTorso(pose, Quaternion::Identity(), Quaternion::Identity(), Forward(-8.0f * down),
                     Forward(15.0f * down));
            return pose;
        });
    }
    if (name == "ItemUse") {
        return Build(n, 1.0f, false, 10, [](float p) {
            // Reach forward with the right hand (a door handle, a medkit, a switch) and bring it back.
            const float r = std::sin(Clamp01(p) * 3.14159f);
            ModelPose pose = Standing();
            SetTorso(pose, Quaternion::Identity(), Forward(-5.0f * r), Forward(-12.0f * r), Forward(10.0f * r));
            // The elbow opens from 60 to 20 degrees as the arm rises. The frame repeats the
            // chest's lean, so the shoulder and arm tilt together.
            SetArm(pose, false, Forward(-12.0f * r), {70.0f * r + 2.0f, 60.0f - 40.0f * r, 10.0f});
            return pose;
        });
    }
    if (name == "Throw") {
        return Build(n, 0.9f, false, 12, [](float p) {
            // Wind back over the shoulder, then hurl forward.
            const float back = p < 0.45f ? Ease(p / 0.45f) : 1.0f - Ease(Clamp01((p - 0.45f) / 0.2f));
            // Starts where `back` peaks, at p = 0.45, and both are continuous there. Until 0.65
            // they overlap, so the arm passes from 160 degrees behind the shoulder into the
            // forward throw without a jump.
            const float fwd = p < 0.45f ? 0.0f : std::sin(Clamp01((p - 0.45f) / 0.55f) * 3.14159f);
            ModelPose pose = Standing();
            const Quaternion chest = Yaw(25.0f * back - 30.0f * fwd);
            SetTorso(pose, Yaw(10.0f * back), Quaternion::Identity(), chest, Quaternion::Identity());
            SetArm(pose, false, chest, {160.0f * back + 90.0f * fwd, 80.0f * back, 20.0f});
            SetArm(pose, true, chest, {50.0f * fwd, 30.0f, 20.0f});
            return pose;
        });
    }
    if (name == "ShootRope") {
        return Build(n, 0.8f, false, 10, [](float p) {
            // The left arm flung out straight at the target, held, then lowered.
            const float a = p < 0.2f ? Ease(p / 0.2f) : 1.0f - Ease(Clamp01((p - 0.6f) / 0.4f));
            ModelPose pose = Standing();
            SetTorso(pose, Quaternion::Identity(), Quaternion::Identity(), Yaw(20.0f * a), Quaternion::Identity());
            SetArm(pose, true, Yaw(20.0f * a), {90.0f * a + 2.0f, 10.0f, 10.0f});
            return pose;
        });
    }
    if (name == "PowerKick") {
        auto clip = Build(n, 1.0f, false, 14, [](float p) {
            // A chambered front kick; the foot lands at 42% of the clip.
            const float chamber = Ease(Clamp01(p / 0.3f)) * (1.0f - Ease(Clamp01((p - 0.6f) / 0.4f)));
            // Peaks at p = 0.425, when `chamber` is still 1, so the knee bend of 110 * (1 -
            // extend) reaches 0 and the leg is straight at 95 degrees.
            const float extend = std::sin(Clamp01((p - 0.25f) / 0.35f) * 3.14159f);
            ModelPose pose = Standing();
            SetTorso(pose, Forward(12.0f * extend), Forward(10.0f * extend), Forward(15.0f * extend), Quaternion::Identity());
            SetLeg(pose, false, Quaternion::Identity(), {95.0f * chamber, 110.0f * chamber * (1.0f - extend), 3.0f}, 30.0f * extend);
            SetArm(pose, true, Quaternion::Identity(), {30.0f, 70.0f, 20.0f + 20.0f * extend});
            SetArm(pose, false, Quaternion::Identity(), {-20.0f * extend, 50.0f, 25.0f});
            return pose;
        });
        AddRoot(*clip, {0, 0, 0.3f});
        return clip;
    }
    // ---- melee
    if (name == "IdleFist") {
        return Build(n, 1.2f, true, 8, [](float p) {
            ModelPose pose;
            const Quaternion chest = Yaw(-15.0f) * Forward(-8.0f);
            SetTorso(pose, Yaw(-10.0f), Forward(-4.0f), chest, Yaw(12.0f));
            SetArm(pose, true, chest, {50.0f, 120.0f, 15.0f});
            SetArm(pose, false, chest, {40.0f, 130.0f, 15.0f});
            SetLeg(pose, true, Quaternion::Identity(), {15.0f, 25.0f, 10.0f}, 8.0f);
            SetLeg(pose, false, Quaternion::Identity(), {-12.0f, 25.0f, 10.0f}, 8.0f);
            // Two small bounces per loop. The hips sit below 1 because the knees stay bent.
            pose.hips = Vector3(0.0f, 0.96f + 0.01f * Wave(p * 2.0f), 0.0f);
            return pose;
        });
    }
    if (name == "PunchStep" || name == "PunchStraight") {
        const bool step = name == "PunchStep";
        auto clip = Build(n, step ? 0.8f : 0.6f, false, 12, [step](float p) {
            // Full extension at p = 0.375 and back in guard from 0.75; the rest of the clip holds
            // the guard.
            const float strike = std::sin(Clamp01(p / 0.75f) * 3.14159f);
            ModelPose pose;
            // A positive yaw brings the left shoulder forward for the left-handed strike, a
            // negative one the right shoulder.
            const Quaternion chest = Yaw((step ? 30.0f : -30.0f) * strike) * Forward(-10.0f);
            SetTorso(pose, Yaw((step ? 10.0f : -10.0f) * strike), Forward(-4.0f), chest, Quaternion::Identity());
            // PunchStep strikes with the left hand, PunchStraight with the right.
            SetArm(pose, step, chest, {50.0f + 40.0f * strike, 120.0f * (1.0f - strike), 15.0f});
            SetArm(pose, !step, chest, {40.0f, 130.0f, 15.0f});
            SetLeg(pose, true, Quaternion::Identity(), {15.0f + 10.0f * strike * (step ? 1.0f : 0.0f), 25.0f, 10.0f}, 8.0f);
            SetLeg(pose, false, Quaternion::Identity(), {-12.0f, 25.0f, 10.0f}, 8.0f);
            pose.hips = Vector3(0.0f, 0.96f, 0.0f);
            return pose;
        });
        // The root ends ahead of its start even though the pose returns to guard, so the figure
        // keeps the ground it gained.
        AddRoot(*clip, {0, 0, step ? 0.5f : 0.15f});
        return clip;
    }
    if (name == "MeleeSwing") {
        return Build(n, 0.9f, false, 12, [](float p) {
            // Both hands on a bat: wound up over the right shoulder, swung across.
            const float wind = p < 0.35f ? Ease(p / 0.35f) : 1.0f - Ease(Clamp01((p - 0.35f) / 0.25f));
            const float swing = p < 0.35f ? 0.0f : std::sin(Clamp01((p - 0.35f) / 0.65f) * 3.14159f);
            ModelPose pose = Standing();
            // Winds 40 degrees to the right, then swings through to 50 degrees left. `wind` fades
            // until p = 0.6 while `swing` has already begun at 0.35, so the turn is continuous.
            const Quaternion chest = Yaw(40.0f * wind - 50.0f * swing);
            SetTorso(pose, Yaw(15.0f * wind - 20.0f * swing), Quaternion::Identity(), chest, Quaternion::Identity());
            SetArm(pose, false, chest, {90.0f + 40.0f * wind, 60.0f, 40.0f * wind - 30.0f * swing});
            SetArm(pose, true, chest, {90.0f + 30.0f * wind, 70.0f, -30.0f});
            return pose;
        });
    }
    if (name == "MeleeStab") {
        auto clip = Build(n, 0.6f, false, 10, [](float p) {
            // Peaks at p = 0.4 and is over at 0.8. The elbow opens from 110 to 10 degrees as the
            // arm comes up to 90.
            const float thrust = std::sin(Clamp01(p / 0.8f) * 3.14159f);
            ModelPose pose = Standing();
            SetTorso(pose, Quaternion::Identity(), Forward(-8.0f * thrust), Yaw(-20.0f * thrust) * Forward(-10.0f * thrust), Quaternion::Identity());
            SetArm(pose, false, Yaw(-20.0f * thrust), {40.0f + 50.0f * thrust, 100.0f * (1.0f - thrust) + 10.0f, 10.0f});
            SetArm(pose, true, Quaternion::Identity(), {30.0f, 90.0f, 15.0f});
            return pose;
        });
        AddRoot(*clip, {0, 0, 0.25f});
        return clip;
    }
    // ---- hits and deaths
    if (name == "HitFront") return Flinch(n, 25.0f, 0.0f, 15.0f);
    if (name == "HitBack") return Flinch(n, -30.0f, 0.0f, -10.0f);
    // A negative roll throws the torso to the right, away from a blow on the left; HitRight
    // mirrors it.
    if (name == "HitLeft") return Flinch(n, 5.0f, -25.0f, 0.0f);
    if (name == "HitRight") return Flinch(n, 5.0f, 25.0f, 0.0f);
    if (name == "HitHead") return Flinch(n, 15.0f, 8.0f, 40.0f);
    if (name == "DieBackward") {
        return Build(n, 1.2f, false, 12, [](float p) {
            // Thrown onto the back (Die falls forward).
            const float e = Ease(p);
            ModelPose pose;
            const Quaternion pelvis = Forward(90.0f * e);
            SetTorso(pose, pelvis, pelvis, pelvis, pelvis * Forward(-30.0f * e));
            SetLeg(pose, true, Quaternion::Identity(), {-20.0f * e + 40.0f * std::sin(e * 3.14159f), 40.0f * std::sin(e * 3.14159f), 8.0f});
            SetLeg(pose, false, Quaternion::Identity(), {-20.0f * e + 30.0f * std::sin(e * 3.14159f), 30.0f * std::sin(e * 3.14159f), 8.0f});
            SetArm(pose, true, pelvis, {120.0f * e, 30.0f, 20.0f + 30.0f * e});
            SetArm(pose, false, pelvis, {120.0f * e, 30.0f, 20.0f + 30.0f * e});
            // The hips sink from 1.0 to 0.15 and slide back by 0.3. They are animated in the pose,
            // not by root motion, so the clip's root stays put.
            pose.hips = Vector3(0.0f, 1.0f - 0.85f * e, -0.3f * e);
            return pose;
        });
    }
    // ---- falling, gliding, slamming
    if (name == "FreeFall") return Build(n, 1.0f, true, 8, [](float p) { return Skydive(p, 0.0f, 0.0f, 0.0f); });
    if (name == "FreeFallForward") return Build(n, 1.0f, true, 8, [](float p) { return Skydive(p, 35.0f, 0.0f, 0.8f); });
    if (name == "FreeFallBack") return Build(n, 1.0f, true, 8, [](float p) { return Skydive(p, -30.0f, 0.0f, 0.0f); });
    if (name == "FreeFallLeft") return Build(n, 1.0f, true, 8, [](float p) { return Skydive(p, 0.0f, 25.0f, 0.2f); });
    if (name == "FreeFallRight") return Build(n, 1.0f, true, 8, [](float p) { return Skydive(p, 0.0f, -25.0f, 0.2f); });
    if (name == "Glide") return Build(n, 2.0f, true, 8, [](float p) { return Hanging(p, 0.0f); });
    if (name == "GlideLeft") return Build(n, 2.0f, true, 8, [](float p) { return Hanging(p, -1.0f); });
    if (name == "GlideRight") return Build(n, 2.0f, true, 8, [](float p) { return Hanging(p, 1.0f); });
    if (name == "SlamFall") {
        return Build(n, 0.8f, true, 8, [](float p) {
            // Plunging feet first, one fist cocked for the impact.
            ModelPose pose;
            SetTorso(pose, Forward(-10.0f), Forward(-10.0f), Forward(-15.0f), Forward(20.0f));
            SetLeg(pose, true, Quaternion::Identity(), {35.0f, 70.0f, 10.0f});
            SetLeg(pose, false, Quaternion::Identity(), {10.0f, 30.0f, 10.0f});
            SetArm(pose, false, Quaternion::Identity(), {150.0f + 5.0f * Wave(p), 60.0f, 15.0f});
            SetArm(pose, true, Quaternion::Identity(), {20.0f, 40.0f, 60.0f});
            return pose;
        });
    }
    if (name == "SlamLand") {
        return Build(n, 0.8f, false, 10, [](float p) {
            // Fist to the ground from a crouch, then up.
            const float d = p < 0.25f ? Ease(p / 0.25f) : 1.0f - Ease(Clamp01((p - 0.5f) / 0.5f));
            ModelPose pose = Crouch(d);
            const Quaternion chest = Forward(-40.0f * d);
            SetTorso(pose, Forward(-10.0f * d), Forward(-20.0f * d), chest, Quaternion::Identity());
            SetArm(pose, false, chest, {40.0f * d, 5.0f, 15.0f});
            SetArm(pose, true, chest, {-30.0f * d, 30.0f, 50.0f * d + 10.0f});
            pose.hips.y = 1.0f - 0.5f * d;
            return pose;
        });
    }
    // ---- water
    if (name == "SwimIdle") {
        return Build(n, 2.0f, true, 12, [](float p) {
            // Treading water: upright, arms sculling, legs cycling.
            ModelPose pose;
            SetTorso(pose, Forward(-10.0f), Forward(-5.0f), Forward(-5.0f), Forward(5.0f));
            SetArm(pose, true, Quaternion::Identity(), {50.0f, 40.0f, 45.0f + 20.0f * Wave(p * 2.0f)});
            SetArm(pose, false, Quaternion::Identity(), {50.0f, 40.0f, 45.0f + 20.0f * Wave(p * 2.0f)});
            // Swing and bend share the same wave, so each shin stays at -20 degrees while the
            // thighs alternate.
            SetLeg(pose, true, Quaternion::Identity(), {30.0f + 20.0f * Wave(p), 50.0f + 20.0f * Wave(p), 8.0f});
            SetLeg(pose, false, Quaternion::Identity(), {30.0f - 20.0f * Wave(p), 50.0f - 20.0f * Wave(p), 8.0f});
            pose.hips = Vector3(0.0f, 1.0f + 0.03f * Wave(p * 2.0f), 0.0f);
            return pose;
        });
    }
    if (name == "SwimFast") {
        auto clip = Build(n, 0.8f, true, 16, [](float p) {
            ModelPose pose;
            const Quaternion body = Forward(-85.0f);
            SetTorso(pose, body * Yaw(10.0f * Wave(p)), body, body * Yaw(14.0f * Wave(p)), body * Forward(35.0f) * Yaw(25.0f * Wave(p)));
            // Three kicks per cycle, the legs opposed. The whole multiple keeps the loop closed.
            SetLeg(pose, true, body, {22.0f * Wave(p * 3.0f), 15.0f, 3.0f});
            SetLeg(pose, false, body, {-22.0f * Wave(p * 3.0f), 15.0f, 3.0f});
            SetArm(pose, true, body, {180.0f * p, 15.0f, 8.0f});
            SetArm(pose, false, body, {180.0f * p + 180.0f, 15.0f, 8.0f});
            return pose;
        });
        AddForwardRoot(*clip, 3.0f);
        return clip;
    }
    if (name == "Dive") {
        return Build(n, 1.4f, true, 16, [](float p) {
            // Underwater breaststroke, body level, a frog kick after the arm pull.
            ModelPose pose;
            const Quaternion body = Forward(-90.0f);
            SetTorso(pose, body, body, body, body * Forward(30.0f));
            const float pull = std::sin(Clamp01(p / 0.5f) * 3.14159f);
            // The kick runs from p = 0.4 to 0.9 and the pull from 0 to 0.5, so they overlap
            // briefly. Both are 0 at either end of the cycle, where the arms are stretched ahead.
            const float kick = std::sin(Clamp01((p - 0.4f) / 0.5f) * 3.14159f);
            SetArm(pose, true, body, {170.0f - 60.0f * pull, 20.0f + 50.0f * pull, 10.0f + 50.0f * pull});
            SetArm(pose, false, body, {170.0f - 60.0f * pull, 20.0f + 50.0f * pull, 10.0f + 50.0f * pull});
            SetLeg(pose, true, body, {10.0f * kick, 80.0f * kick, 5.0f + 30.0f * kick});
            SetLeg(pose, false, body, {10.0f * kick, 80.0f * kick, 5.0f + 30.0f * kick});
            return pose;
        });
    }
    if (name == "ClimbOut") {
        auto clip = Build(n, 1.2f, false, 14, [](float p) {
            // Hands on the ledge, a push up, a knee over, and standing.
            const float push = Ease(Clamp01(p / 0.5f));
            const float knee = std::sin(Clamp01((p - 0.35f) / 0.5f) * 3.14159f);
            const float stand = Ease(Clamp01((p - 0.7f) / 0.3f));
            ModelPose pose;
            const Quaternion chest = Forward(-40.0f * (1.0f - stand));
            SetTorso(pose, Forward(-15.0f * (1.0f - stand)), chest, chest, Quaternion::Identity());
            SetArm(pose, true, chest, {150.0f - 150.0f * push + 5.0f, 20.0f, 15.0f});
            SetArm(pose, false, chest, {150.0f - 150.0f * push + 5.0f, 20.0f, 15.0f});
            SetLeg(pose, true, Quaternion::Identity(), {90.0f * knee, 110.0f * knee, 6.0f});
            SetLeg(pose, false, Quaternion::Identity(), {-10.0f * (1.0f - stand), 20.0f * (1.0f - stand), 6.0f});
            return pose;
        });
        // Up first, then forward. The middle key at 0.6 s is half of the 1.2 s clip, where `push`
        // ends. The times are in seconds, so they must change with the clip's length.
        clip->RootPositions() = {{0.0f, Vector3::Zero()}, {0.6f, Vector3(0, 1.0f, 0.2f)}, {1.2f, Vector3(0, 1.1f, 0.7f)}};
        return clip;
    }
    // ---- vehicles (the door is on the body's left: mirrored states serve the passenger side)
    if (name == "OpenDoor") {
        return Build(n, 0.8f, false, 10, [](float p) {
            // The right hand takes the handle and swings the door open towards the body's left.
            const float reach = std::sin(Clamp01(p / 0.5f) * 3.14159f * 0.5f);
            const float pull = Ease(Clamp01((p - 0.4f) / 0.6f));
            ModelPose pose = Standing();
            const Quaternion chest = Yaw(-40.0f * pull) * Forward(-10.0f * reach);
            SetTorso(pose, Yaw(-15.0f * pull), Quaternion::Identity(), chest, Quaternion::Identity());
            SetArm(pose, false, chest, {60.0f * reach + 10.0f * pull, 30.0f, -10.0f + 40.0f * pull});
            return pose;
        });
    }
    if (name == "GetIn" || name == "GetOut") {
        const bool in = name == "GetIn";
        auto clip = Build(n, 1.2f, false, 12, [in](float p) {
            // Standing at the door, turned side-on, into the seat (or back out).
            const float t = Ease(in ? p : 1.0f - p);
            ModelPose pose = Seated(20.0f * t, 60.0f * t);
            const Quaternion pelvis = Yaw(-90.0f * (1.0f - t));
            // Replaces the torso and legs of Seated but keeps its arms. The pelvis starts turned
            // 90 degrees left and faces ahead once seated.
            SetTorso(pose, pelvis, pelvis * Forward(-5.0f), pelvis * Forward(-10.0f * std::sin(t * 3.14159f)), pelvis);
            SetLeg(pose, true, pelvis, {90.0f * t, 90.0f * t, 6.0f});
            // Squaring t makes the right leg lag behind the left: halfway, 22.5 degrees against
            // 45.
            SetLeg(pose, false, pelvis, {90.0f * t * t, 90.0f * t * t, 6.0f});
            pose.hips = Vector3(0.0f, 1.0f - 0.45f * t, 0.0f);
            return pose;
        });
        // Sideways into the seat through a door on the body's left.
        AddRoot(*clip, in ? Vector3(0.7f, 0, 0) : Vector3(-0.7f, 0, 0));
        return clip;
    }
    if (name == "DriveLeft" || name == "DriveRight") {
        const float turn = name == "DriveLeft" ? 1.0f : -1.0f;
        // The pose ignores the phase, so the loop is a held pose.
        return Build(n, 1.0f, true, 4, [turn](float) {
            ModelPose pose = Seated(55.0f, 55.0f);
            const Quaternion chest = Roll(6.0f * turn);
            SetTorso(pose, Quaternion::Identity(), Forward(-5.0f), chest * Forward(-5.0f), Roll(-4.0f * turn));
            // The arm on the side of the turn goes to 80 degrees and the other to 30, while the
            // head tilts against the lean of the chest.
            SetArm(pose, true, chest, {55.0f + 25.0f * turn, 55.0f, 18.0f});
            SetArm(pose, false, chest, {55.0f - 25.0f * turn, 55.0f, 18.0f});
            return pose;
        });
    }
    if (name == "JumpOut" || name == "Eject") {
        const bool eject = name == "Eject";
        auto clip = Build(n, eject ? 1.0f : 0.9f, false, 12, [eject](float p) {
            // From the seat, dived out head first (jumping) or thrown up and out (ejected).
            const float t = Ease(p);
            ModelPose pose;
            // An ejected body only tips forward, while one jumping out also turns left towards the
            // door. The root motion below matches: straight up, or sideways to the left.
            const Quaternion body = eject ? Forward(-60.0f * t) : Yaw(-90.0f * t) * Forward(-70.0f * t);
            SetTorso(pose, body, body, body, body * Forward(20.0f * t));
            SetArm(pose, true, body, {150.0f * t + 20.0f, 20.0f, 30.0f});
            SetArm(pose, false, body, {150.0f * t + 20.0f, 20.0f, 30.0f});
            SetLeg(pose, true, body, {90.0f * (1.0f - t), 90.0f * (1.0f - t) + 20.0f, 8.0f});
            SetLeg(pose, false, body, {90.0f * (1.0f - t), 90.0f * (1.0f - t) + 20.0f, 8.0f});
            // Leaves from the seat height of 0.55, peaks at 0.9 and comes back to 0.55. This comes
            // on top of the root motion.
            pose.hips = Vector3(0.0f, 0.55f + 0.35f * std::sin(t * 3.14159f), 0.0f);
            return pose;
        });
        AddRoot(*clip, eject ? Vector3(0, 1.5f, 0) : Vector3(-1.5f, 0, 0));
        return clip;
    }
    if (name == "DieInCar") {
        return Build(n, 1.0f, false, 10, [](float p) {
            // Slumped over the wheel.
            const float e = Ease(p);
            ModelPose pose = Seated(55.0f * (1.0f - e) + 10.0f, 55.0f);
            const Quaternion chest = Forward(-45.0f * e) * Roll(10.0f * e);
            SetTorso(pose, Quaternion::Identity(), Forward(-15.0f * e), chest, chest * Forward(30.0f * e) * Roll(20.0f * e));
            SetArm(pose, true, chest, {20.0f + 20.0f * e, 30.0f, 10.0f});
            SetArm(pose, false, chest, {20.0f + 20.0f * e, 30.0f, 10.0f});
            return pose;
        });
    }
    if (name == "PullOut") {
        return Build(n, 1.2f, false, 12, [](float p) {
            // Reaching into the cabin with both hands, yanking back and throwing aside.
            const float reach = std::sin(Clamp01(p / 0.5f) * 3.14159f * 0.5f);
            const float yank = Ease(Clamp01((p - 0.45f) / 0.55f));
            ModelPose pose = Crouch(0.25f * reach);
            // Reaching turns the chest to the left and leans it in; yanking turns it on to 40
            // degrees right and takes the lean away.
            const Quaternion chest = Yaw(-20.0f * reach + 60.0f * yank) * Forward(-25.0f * reach * (1.0f - yank));
            SetTorso(pose, Yaw(15.0f * yank), Forward(-10.0f * reach), chest, Quaternion::Identity());
            SetArm(pose, true, chest, {80.0f * reach - 30.0f * yank, 40.0f + 40.0f * yank, 10.0f});
            SetArm(pose, false, chest, {80.0f * reach - 30.0f * yank, 40.0f + 40.0f * yank, 10.0f});
            return pose;
        });
    }
    if (name == "ThrownOut" || name == "DeadExit") {
        const bool limp = name == "DeadExit";
        auto clip = Build(n, 1.0f, false, 12, [limp](float p) {
            // Out of the seat through the door onto the ground: struggling, or limp.
            const float t = Ease(p);
            ModelPose pose;
            const Quaternion body = Yaw(-90.0f * t) * Forward(-80.0f * t);
            SetTorso(pose, body, body, body, body * Forward(limp ? 40.0f * t : -10.0f));
            // Three swings over the clip, zero at the start and end, with the arms opposed. A limp
            // body gets none.
            const float flail = limp ? 0.0f : 25.0f * Wave(p * 3.0f);
            SetArm(pose, true, body, {60.0f + flail, 30.0f, 40.0f});
            SetArm(pose, false, body, {60.0f - flail, 30.0f, 40.0f});
            SetLeg(pose, true, body, {90.0f * (1.0f - t), 90.0f * (1.0f - t), 8.0f});
            SetLeg(pose, false, body, {90.0f * (1.0f - t) + 10.0f, 90.0f * (1.0f - t), 8.0f});
            pose.hips = Vector3(0.0f, 0.55f - 0.4f * t, 0.0f);
            return pose;
        });
        AddRoot(*clip, {-1.2f, 0, 0});
        return clip;
    }
    if (name == "RideBike") return Build(n, 2.0f, true, 4, [](float p) { return Riding(p, 0.0f, 60.0f, 65.0f, 0.0f); });
    if (name == "Pedal") return Build(n, 0.8f, true, 16, [](float p) { return Riding(p, 0.0f, 55.0f, 60.0f, 30.0f); });
    if (name == "PilotHelicopter") {
        return Build(n, 2.0f, true, 8, [](float p) {
            // Seated, right hand on the stick between the knees, left on the collective.
            ModelPose pose = Seated(35.0f, 60.0f);
            // Replaces the arms Seated set; the small wave moves the right hand alone.
            SetArm(pose, false, Quaternion::Identity(), {40.0f + 3.0f * Wave(p), 70.0f, -5.0f});
            SetArm(pose, true, Quaternion::Identity(), {20.0f, 70.0f, 25.0f});
            return pose;
        });
    }
    if (name == "SitPassenger") {
        return Build(n, 3.0f, true, 8, [](float p) {
            // Seated, hands on the lap, looking about.
            ModelPose pose = Seated(15.0f, 70.0f);
            SetTorso(pose, Quaternion::Identity(), Forward(-3.0f), Forward(-3.0f), Yaw(20.0f * Wave(p)));
            return pose;
        });
    }
    // ---- pedestrians and waiting NPCs
    if (name == "WalkRelaxed") {
        auto clip = Build(n, 1.15f, true, 16, [](float p) { return GaitPose(p, {22.0f, 40.0f, 10.0f, 10.0f, -2.0f, 0.02f}); });
        AddForwardRoot(*clip, 1.1f);
        return clip;
    }
    if (name == "WalkFemale") {
        auto clip = Build(n, 0.95f, true, 16, [](float p) {
            ModelPose pose = GaitPose(p, {22.0f, 42.0f, 14.0f, 20.0f, 1.0f, 0.025f});
            // Hips sway more, feet cross towards the line of travel.
            const Quaternion pelvis = Yaw(4.0f * Wave(p)) * Roll(5.0f * Wave(p));
            // The limbs are in model space and do not follow a new pelvis, so both legs have to be
            // set again below.
            pose.Set(B::Hips, pelvis);
            // Repeats the leg formulas of GaitPose; 22 and 42 must equal the stride and knee
            // passed to it above.
            SetLeg(pose, true, pelvis, {22.0f * Wave(p), 42.0f * (0.15f + 0.85f * Clamp01(Wave(p, 0.2f))), -2.0f});
            SetLeg(pose, false, pelvis, {-22.0f * Wave(p), 42.0f * (0.15f + 0.85f * Clamp01(-Wave(p, 0.2f))), -2.0f});
            return pose;
        });
        AddForwardRoot(*clip, 1.25f);
        return clip;
    }
    if (name == "WalkOld") {
        auto clip = Build(n, 1.4f, true, 16, [](float p) {
            ModelPose pose = GaitPose(p, {14.0f, 30.0f, 6.0f, 30.0f, 18.0f, 0.015f});
            // Overrides the swinging left arm with a still one; the right arm keeps its swing. The
            // frame uses the gait's lean of 18 without its yaw.
            SetArm(pose, true, Forward(-18.0f), {10.0f, 40.0f, 8.0f});
            return pose;
        });
        AddForwardRoot(*clip, 0.7f);
        return clip;
    }
    if (name == "WalkHurried") {
        auto clip = Build(n, 0.8f, true, 16, [](float p) { return GaitPose(p, {30.0f, 55.0f, 22.0f, 30.0f, 6.0f, 0.035f}); });
        AddForwardRoot(*clip, 1.9f);
        return clip;
    }
    if (name == "WalkPhone") {
        auto clip = Build(n, 1.1f, true, 16, [](float p) {
            ModelPose pose = GaitPose(p, {20.0f, 40.0f, 10.0f, 12.0f, 4.0f, 0.025f});
            // A phone held to the right ear.
            SetArm(pose, false, Forward(-4.0f), {30.0f, 150.0f, 35.0f});
            pose.Set(B::Head, Forward(-4.0f) * Roll(-10.0f));
            return pose;
        });
        AddForwardRoot(*clip, 1.1f);
        return clip;
    }
    if (name == "IdleLookAround") {
        // The head turns up to 60 degrees to either side.
        return Build(n, 4.0f, true, 16, [](float p) { return IdleWith(p, {2.0f, 10.0f, 10.0f}, {2.0f, 10.0f, 10.0f}, 60.0f, 0.0f); });
    }
    if (name == "IdlePhone") {
        // The right forearm ends at 30 + 150 = 180 degrees, straight up beside the head, as in
        // WalkPhone.
        return Build(n, 3.0f, true, 8, [](float p) { return IdleWith(p, {2.0f, 10.0f, 10.0f}, {30.0f, 150.0f, 35.0f}, 10.0f, 2.0f); });
    }
    if (name == "IdleTalk") {
        return Build(n, 2.0f, true, 12, [](float p) {
            return IdleWith(p, {20.0f + 15.0f * Wave(p), 60.0f, 15.0f}, {25.0f - 15.0f * Wave(p, 0.3f), 70.0f, 15.0f}, 10.0f, 0.0f);
        });
    }
    if (name == "IdleArmsCrossed") {
        return Build(n, 3.0f, true, 8, [](float p) {
            // Elbows forward at the sides, forearms across the chest below the shoulders, the left one over the right.
            ModelPose pose = IdleWith(p, {}, {}, 8.0f, -3.0f);
            // Must match the chest that IdleWith makes from its stoop of -3, or the arms come away
            // from the chest as it leans.
            const Quaternion chest = Forward(3.0f);
            const float breath = 0.03f * Wave(p);
            // `breath` moves the forearms' height slightly, and the same for both, so they do not
            // pass through one another.
            PointArm(pose, true, chest, {0.02f, -0.22f, 0.22f}, {1.0f, -0.05f + breath, 0.04f});
            PointArm(pose, false, chest, {-0.02f, -0.26f, 0.17f}, {-1.0f, 0.15f + breath, 0.06f});
            return pose;
        });
    }
    return nullptr;
}

// Compares the name with the core clips and then hands over to MakeMore. It builds a new clip on
// each call; sharing is left to the cache in ProceduralHumanoidClip.
std::shared_ptr<AnimationClip> Make(std::string_view name) {
    const std::string n(name);
    if (name == "Idle") {
        return Build(n, 2.0f, true, 8, [](float p) {
            ModelPose pose = Standing(Wave(p));
            // The hips move between 0.995 and 1.0, never above standing height, so the legs are
            // not stretched.
            pose.hips.y = 1.0f - 0.005f * (0.5f + 0.5f * Wave(p));
            return pose;
        });
    }
    if (name == "Walk") {
        auto clip = Build(n, 1.0f, true, 16, [](float p) { return GaitPose(p, {25.0f, 45.0f, 18.0f, 15.0f, 2.0f, 0.03f}); });
        AddForwardRoot(*clip, 1.4f);
        return clip;
    }
    if (name == "Run") {
        auto clip = Build(n, 0.7f, true, 16, [](float p) { return GaitPose(p, {40.0f, 90.0f, 35.0f, 75.0f, 10.0f, 0.06f}); });
        AddForwardRoot(*clip, 3.5f);
        return clip;
    }
    if (name == "Sprint") {
        auto clip = Build(n, 0.55f, true, 16, [](float p) { return GaitPose(p, {55.0f, 110.0f, 50.0f, 85.0f, 18.0f, 0.08f}); });
        AddForwardRoot(*clip, 6.0f);
        return clip;
    }
    if (name == "Jump") {
        return Build(n, 0.6f, false, 8, [](float p) {
            // Crouch, then push off with arms thrown up.
            ModelPose pose = Crouch(p < 0.3f ? Ease(p / 0.3f) * 0.6f : 0.6f * (1.0f - Ease(Clamp01((p - 0.3f) / 0.4f))));
            // The arms start up when the crouch is deepest, at p = 0.3, and stay up from 0.8, so
            // the clip ends with them raised.
            const float up = Ease(Clamp01((p - 0.3f) / 0.5f));
            SetArm(pose, true, Quaternion::Identity(), {150.0f * up, 10.0f, 15.0f});
            SetArm(pose, false, Quaternion::Identity(), {150.0f * up, 10.0f, 15.0f});
            return pose;
        });
    }
    if (name == "Fall") {
        return Build(n, 0.8f, true, 8, [](float p) {
            ModelPose pose;
            SetTorso(pose, Quaternion::Identity(), Forward(5.0f), Forward(5.0f), Forward(-10.0f));
            SetLeg(pose, true, Quaternion::Identity(), {20.0f + 10.0f * Wave(p), 40.0f, 8.0f});
            SetLeg(pose, false, Quaternion::Identity(), {20.0f - 10.0f * Wave(p), 40.0f, 8.0f});
            SetArm(pose, true, Quaternion::Identity(), {30.0f, 20.0f, 70.0f + 15.0f * Wave(p)});
            SetArm(pose, false, Quaternion::Identity(), {30.0f, 20.0f, 70.0f - 15.0f * Wave(p)});
            return pose;
        });
    }
    if (name == "Land") {
        // Deepest at 0.3 of 0.4 s, that is 0.12 s after touching down, at half of a full Crouch,
        // then a slower rise.
        return Build(n, 0.4f, false, 8, [](float p) { return Crouch(p < 0.3f ? Ease(p / 0.3f) * 0.5f : 0.5f * (1.0f - Ease((p - 0.3f) / 0.7f))); });
    }
    if (name == "Punch") {
        return Build(n, 0.6f, false, 12, [](float p) {
            ModelPose pose = Standing();
            // Fully extended at p = 0.4, with the right elbow straight, and back from 0.8.
            const float strike = std::sin(Clamp01(p / 0.8f) * 3.14159f);
            const Quaternion chest = Yaw(-25.0f * strike);
            SetTorso(pose, Quaternion::Identity(), Yaw(-10.0f * strike), chest, Quaternion::Identity());
            SetArm(pose, false, chest, {30.0f + 60.0f * strike, 110.0f * (1.0f - strike), 10.0f});
            SetArm(pose, true, chest, {50.0f, 120.0f, 10.0f});
            return pose;
        });
    }
    if (name == "Kick") {
        return Build(n, 0.8f, false, 12, [](float p) {
            ModelPose pose = Standing();
            const float kick = std::sin(Clamp01(p / 0.85f) * 3.14159f);
            SetTorso(pose, Quaternion::Identity(), Forward(10.0f * kick), Forward(15.0f * kick), Quaternion::Identity());
            // The knee bend is 0 both at rest and at full kick and greatest in between: at kick
            // 0.5 it is 60 * 0.5 * 0.5 * 2 = 30 degrees. The leg thus folds on the way out and
            // back and is straight at the peak.
            SetLeg(pose, false, Quaternion::Identity(), {85.0f * kick, 60.0f * (1.0f - kick) * kick * 2.0f, 3.0f}, 20.0f * kick);
            SetArm(pose, true, Quaternion::Identity(), {20.0f, 60.0f, 30.0f * kick + 10.0f});
            SetArm(pose, false, Quaternion::Identity(), {-20.0f * kick, 40.0f, 30.0f * kick + 10.0f});
            return pose;
        });
    }
    if (name == "Swim") {
        // The stroke carries the swimmer forward, as the gaits carry walkers.
        auto clip = Build(n, 1.2f, true, 16, [](float p) {
            ModelPose pose;
            // Belly down: the torso tips forward until the head leads.
            const Quaternion body = Forward(-75.0f);
            SetTorso(pose, body, body, body * Yaw(8.0f * Wave(p)), body * Forward(40.0f));
            // Two leg beats per cycle, the legs opposed.
            SetLeg(pose, true, body, {15.0f * Wave(p * 2.0f), 20.0f, 4.0f});
            SetLeg(pose, false, body, {-15.0f * Wave(p * 2.0f), 20.0f, 4.0f});
            // Crawl: the arms circle half a cycle apart.
            SetArm(pose, true, body, {180.0f * p, 25.0f, 12.0f});
            SetArm(pose, false, body, {180.0f * p + 180.0f, 25.0f, 12.0f});
            pose.hips = Vector3(0.0f, 1.0f + 0.02f * Wave(p * 2.0f), 0.0f);
            return pose;
        });
        AddForwardRoot(*clip, 2.0f);
        return clip;
    }
    if (name == "Sit") {
        return Build(n, 2.0f, true, 4, [](float) { return Seated(20.0f, 60.0f); });
    }
    if (name == "Drive") {
        return Build(n, 2.0f, true, 8, [](float p) {
            ModelPose pose = Seated(55.0f, 55.0f);
            // The arms move opposite ways by 3 degrees, like small corrections at a wheel.
            SetArm(pose, true, Quaternion::Identity(), {55.0f + 3.0f * Wave(p), 55.0f, 18.0f});
            SetArm(pose, false, Quaternion::Identity(), {55.0f - 3.0f * Wave(p), 55.0f, 18.0f});
            return pose;
        });
    }
    if (name == "Die") {
        return Build(n, 1.2f, false, 12, [](float p) {
            const float e = Ease(p);
            ModelPose pose;
            const Quaternion pelvis = Forward(-90.0f * e);
            SetTorso(pose, pelvis, pelvis, pelvis * Forward(10.0f * e), pelvis * Forward(-20.0f * e));
            SetLeg(pose, true, Quaternion::Identity(), {60.0f * std::sin(e * 3.14159f) * 0.5f, 30.0f * std::sin(e * 3.14159f), 8.0f});
            SetLeg(pose, false, Quaternion::Identity(), {60.0f * std::sin(e * 3.14159f) * 0.5f, 30.0f * std::sin(e * 3.14159f), 8.0f});
            SetArm(pose, true, pelvis, {40.0f * e, 20.0f, 10.0f + 50.0f * e});
            SetArm(pose, false, pelvis, {40.0f * e, 20.0f, 10.0f + 50.0f * e});
            // Ends at the same hip position as DieBackward: height 0.15 and 0.3 back.
            pose.hips = Vector3(0.0f, 1.0f - 0.85f * e, -0.3f * e);
            return pose;
        });
    }
    if (name == "StandUpFromBack") {
        return Build(n, 2.0f, false, 12, [](float p) { return GettingUp(p, -90.0f); });
    }
    if (name == "StandUpFromChest") {
        return Build(n, 2.0f, false, 12, [](float p) { return GettingUp(p, 90.0f); });
    }
    if (name == "Aim") {
        return Build(n, 2.0f, true, 8, [](float p) {
            ModelPose pose = Standing(Wave(p));
            // Rifle hold: right arm forward, left hand reaching across to the fore-grip.
            SetArm(pose, false, Quaternion::Identity(), {80.0f, 60.0f, 20.0f});
            SetArm(pose, true, Quaternion::Identity(), {75.0f, 20.0f, -25.0f});
            return pose;
        });
    }
    return MakeMore(name);
}

} // namespace

// Returns a view of the constant table, core names first, so the caller neither frees it nor needs
// the lock.
std::span<const std::string_view> ProceduralHumanoidClipNames() { return kNames; }

// Returns a shared, read-only clip; repeated calls with a known name give the same object, which
// the cache keeps alive. An unknown name gives null.
std::shared_ptr<const AnimationClip> ProceduralHumanoidClip(std::string_view name) {
    static std::mutex mutex;
    // The transparent comparison lets find take the string_view directly, without making a string
    // for each lookup.
    static std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> cache;
    // Held while the clip is built, so two threads asking for the same name cannot both build it.
    // Other callers wait meanwhile.
    const std::lock_guard lock(mutex);
    const auto it = cache.find(name);
    if (it != cache.end()) {
        return it->second;
    }
    std::shared_ptr<const AnimationClip> clip = Make(name);
    // Failures are not stored, so unknown names do not fill the cache, but each such call walks
    // the whole chain of comparisons again.
    if (clip != nullptr) {
        cache.emplace(std::string(name), clip);
    }
    return clip;
}

} // namespace engine
