/*
 * Checks clips, the built-in humanoid clip library and the two-bone IK solver by sampled numbers
 * instead of rendered frames. The clip tests sample keys, parse JSON and read root motion
 * directly. The library tests send a named clip through PoseAt, which turns local bone tracks into
 * model-space joint positions, and compare those with coarse bounds. Distances are in metres, with
 * +y up, +z ahead of the body and its left side at negative x. The IK tests need no clip: they
 * build three joints by hand, solve in place and measure the result.
 */
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorIK.h"
#include "engine/animation/HumanoidSkeleton.h"
#include "engine/animation/ProceduralClips.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// Each axis is compared on its own, so the tolerance is per component: with 0.001 the two points
// may lie up to about 0.0017 apart. The label tells table rows apart when a check fails.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// World positions of the procedural rig posed by a clip at a time (root at the origin facing +z).
std::array<Vector3, kHumanoidBoneCount> PoseAt(const AnimationClip& clip, float time) {
    // Starting from the rest pose gives a bone without a track a valid local position and
    // rotation, so a clip that keys a few bones can still be posed.
    HumanoidPose pose = HumanoidRestPose();
    for (const AnimationTrack& track : clip.Tracks()) {
        // Tracks bound by path instead of a humanoid bone have no slot in the pose, so they must
        // not be used as an index.
        if (track.bone == HumanoidBone::None) continue;
        // Rotations and positions are applied separately because a track may carry just one of
        // them. An empty list leaves the rest value, which for positions is the bone's offset from
        // its parent.
        if (!track.rotations.empty()) pose[track.bone].rotation = AnimationClip::SampleRotation(track.rotations, time);
        if (!track.positions.empty()) pose[track.bone].position = AnimationClip::SamplePosition(track.positions, time);
    }
    std::array<Vector3, kHumanoidBoneCount> position{};
    std::array<Quaternion, kHumanoidBoneCount> rotation{};
    // One forward pass is enough only while a parent has a lower index than its children. A child
    // visited first would read its parent's unfilled entry and end up misplaced.
    for (int i = 0; i < kHumanoidBoneCount; ++i) {
        const HumanoidBone parent = HumanoidBoneParent(static_cast<HumanoidBone>(i));
        const Vector3 pp = parent == HumanoidBone::None ? Vector3::Zero() : position[static_cast<std::size_t>(parent)];
        const Quaternion pr = parent == HumanoidBone::None ? Quaternion::Identity() : rotation[static_cast<std::size_t>(parent)];
        // The offset is turned by the parent's accumulated rotation, not by the bone's own, which
        // affects just its descendants. With a parent at (0, 1, 0) turned 90 degrees about y, a
        // local offset of (0, 0, 1) lands at (1, 1, 0).
        position[static_cast<std::size_t>(i)] = pp + pr * pose.bones[static_cast<std::size_t>(i)].position;
        rotation[static_cast<std::size_t>(i)] = pr * pose.bones[static_cast<std::size_t>(i)].rotation;
    }
    return position;
}

// A bone's position is the joint where it begins: the lower leg gives the knee, the lower arm the
// elbow and the upper arm the shoulder. The bone must be a real one, not None, since its value is
// used as the index.
Vector3 At(const std::array<Vector3, kHumanoidBoneCount>& pose, HumanoidBone bone) {
    return pose[static_cast<std::size_t>(bone)];
}

TEST(AnimationClip, KeysInterpolateAndHoldOutsideTheirRange) {
    const std::vector<PositionKey> keys = {{1.0f, Vector3(0, 0, 0)}, {2.0f, Vector3(2, 0, 0)}};
    EXPECT_FLOAT_EQ(AnimationClip::SamplePosition(keys, 0.0f).x, 0.0f) << "before the first key";
    // A quarter of the way from 1 s to 2 s, so x is 0.25 * 2 = 0.5.
    EXPECT_FLOAT_EQ(AnimationClip::SamplePosition(keys, 1.25f).x, 0.5f);
    EXPECT_FLOAT_EQ(AnimationClip::SamplePosition(keys, 9.0f).x, 2.0f) << "after the last key";
    const std::vector<RotationKey> turns = {{0.0f, Quaternion::Identity()}, {1.0f, Quaternion::Euler(0, 90, 0)}};
    EXPECT_NEAR(Quaternion::Angle(AnimationClip::SampleRotation(turns, 0.5f), Quaternion::Euler(0, 45, 0)), 0.0f, 0.1f);
}

TEST(AnimationClip, JsonClipReadsTracksRootAndEvents) {
    // Each key row is a time followed by three numbers. The events are listed with 0.4 s before
    // 0.1 s, so the checks on Events() below hold only if loading sorts them.
    const auto clip = LoadAnimationClipJson(R"({
        "name": "DoorOpen", "loop": false,
        "tracks": [{"path": "Door/Hinge", "rotations": [[0, 0, 0, 0], [0.5, 0, 80, 0]]},
                   {"bone": "Head", "positions": [[0, 0, 0.1, 0]]}],
        "root": {"positions": [[0, 0, 0, 0], [0.5, 0, 0, 1]]},
        "events": [{"time": 0.4, "function": "Latch", "int": 2}, {"time": 0.1, "function": "Creak", "string": "low"}]
    })", "door.json");
    EXPECT_EQ(clip->Name(), "DoorOpen");
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f) << "length from the last key";
    ASSERT_EQ(clip->Tracks().size(), 2u);
    EXPECT_EQ(clip->Tracks()[0].path, "Door/Hinge");
    EXPECT_EQ(clip->Tracks()[1].bone, HumanoidBone::Head);
    EXPECT_TRUE(clip->IsHumanoid());
    ASSERT_EQ(clip->Events().size(), 2u);
    EXPECT_EQ(clip->Events()[0].functionName, "Creak") << "events are kept in time order";
    EXPECT_EQ(clip->Events()[0].stringParameter, "low");
    EXPECT_EQ(clip->Events()[1].intParameter, 2);
    Vector3 delta;
    Quaternion turn;
    // The interval runs well past the end at 0.5 s. The root is at z 0.5 at 0.25 s and at z 1 at
    // the end, so the delta is 0.5; a clip that wrapped round would give 4.75 / 0.5 = 9.5.
    clip->RootMotionDelta(0.25f, 5.0f, delta, turn);
    EXPECT_NEAR(delta.z, 0.5f, 1e-5f) << "a one-shot clip's root stops at its end";

    // Each row pairs a file with text its error must contain, so a rejection for the wrong reason
    // still fails. 4294967296 is 2^32, one more than 32 bits can hold; 1e300 and 1e39 fit a double
    // but exceed the float maximum of about 3.4e38; 1e400 exceeds even a double, so it is refused
    // as JSON and no field is named.
    const char* bad[][2] = {
        {R"({"tracks": []})", "name"},
        {R"({"name": "x", "tracks": [{"bone": "Tail"}]})", "tracks[0].bone"},
        {R"({"name": "x", "tracks": [{"path": "a", "rotations": [[1, 0, 0, 0], [0, 0, 0, 0]]}]})", "time order"},
        {R"({"name": "x", "events": [{"time": 1}]})", "events[0]"},
        // Wrong kinds and numbers too large for their field.
        {R"({"name": "x", "events": [{"time": 1, "function": "F", "string": 5}]})", "events[0].string"},
        {R"({"name": "x", "events": [{"time": 1, "function": "F", "int": 1e30}]})", "events[0].int"},
        {R"({"name": "x", "events": [{"time": 1, "function": "F", "int": 4294967296}]})", "events[0].int"},
        {R"({"name": "x", "events": [{"time": 1, "function": "F", "float": 1e300}]})", "events[0].float"},
        {R"({"name": "x", "length": 1e39})", "length"},
        {R"({"name": "x", "tracks": [{"path": "a", "positions": [[0, 1e400, 0, 0]]}]})", "not valid JSON"},
    };
    for (const auto& c : bad) {
        try {
            LoadAnimationClipJson(c[0], "bad.json");
            ADD_FAILURE() << "accepted " << c[0];
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c[1]), std::string::npos) << error.what();
        }
    }
}

TEST(AnimationClip, LoopingRootMotionTurnsWithTheBody) {
    // A loop that walks 1 m forward while turning 90 degrees: the second cycle heads along +x.
    AnimationClip clip("Turn", 1.0f, true);
    clip.RootPositions() = {{0.0f, Vector3::Zero()}, {1.0f, Vector3(0, 0, 1)}};
    clip.RootRotations() = {{0.0f, Quaternion::Identity()}, {1.0f, Quaternion::Euler(0, 90, 0)}};
    Vector3 delta;
    Quaternion turn;
    // The first cycle moves (0, 0, 1). The second starts turned by 90 degrees, so its own (0, 0,
    // 1) becomes (1, 0, 0) and the sum is (1, 0, 1). Adding cycles without turning them would give
    // (0, 0, 2).
    clip.RootMotionDelta(0.0f, 2.0f, delta, turn);
    ExpectNear(delta, Vector3(1, 0, 1), 1e-4f, "two cycles");
    EXPECT_NEAR(Quaternion::Angle(turn, Quaternion::Euler(0, 180, 0)), 0.0f, 0.1f);
}

TEST(ProceduralClips, EveryNamedClipExistsAndPosesReadAtAGlance) {
    std::set<std::string_view> seen;
    for (std::string_view name : ProceduralHumanoidClipNames()) {
        EXPECT_TRUE(seen.insert(name).second) << "listed twice: " << name;
        const auto clip = ProceduralHumanoidClip(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->Length(), 0.0f) << name;
        EXPECT_TRUE(clip->IsHumanoid()) << name;
        // Compares pointers: asking twice must return the same shared clip, not an equal copy.
        EXPECT_EQ(ProceduralHumanoidClip(name), clip) << "built once: " << name;
        for (const AnimationTrack& track : clip->Tracks()) {
            for (const RotationKey& key : track.rotations) {
                ASSERT_NEAR(std::abs(Quaternion::Dot(key.value, key.value)), 1.0f, 1e-3f) << name;
                ASSERT_LE(key.time, clip->Length() + 1e-4f) << name;
            }
            // A cycle ends where it starts, so it loops without a jump.
            if (clip->IsLooping() && !track.rotations.empty()) {
                // The absolute value is needed because q and -q are the same rotation. A dot
                // product above 0.9999 leaves at most about 1.6 degrees between the first and last
                // key.
                EXPECT_GT(std::abs(Quaternion::Dot(track.rotations.front().value, track.rotations.back().value)), 0.9999f) << name;
            }
        }
    }
    EXPECT_EQ(ProceduralHumanoidClip("Moonwalk"), nullptr);

    const auto idle = PoseAt(*ProceduralHumanoidClip("Idle"), 0.0f);
    EXPECT_LT(At(idle, HumanoidBone::LeftHand).y, At(idle, HumanoidBone::LeftUpperArm).y - 0.4f) << "arms hang";
    EXPECT_LT(At(idle, HumanoidBone::LeftHand).x, 0.0f) << "left hand on the left";
    EXPECT_NEAR(At(idle, HumanoidBone::LeftFoot).y, 0.1f, 0.03f) << "standing on the ground";

    // Walking a quarter cycle puts the left foot ahead and the right behind, with the right arm ahead.
    const auto walk = PoseAt(*ProceduralHumanoidClip("Walk"), 0.25f);
    EXPECT_GT(At(walk, HumanoidBone::LeftFoot).z, 0.15f);
    EXPECT_LT(At(walk, HumanoidBone::RightFoot).z, -0.15f);
    EXPECT_GT(At(walk, HumanoidBone::RightHand).z, At(walk, HumanoidBone::LeftHand).z);

    const auto sit = PoseAt(*ProceduralHumanoidClip("Sit"), 0.0f);
    EXPECT_LT(At(sit, HumanoidBone::Hips).y, 0.6f);
    EXPECT_GT(At(sit, HumanoidBone::LeftLowerLeg).z, 0.3f) << "knees forward";

    const auto aim = PoseAt(*ProceduralHumanoidClip("Aim"), 0.0f);
    EXPECT_GT(At(aim, HumanoidBone::RightHand).z, 0.3f) << "rifle arm forward";

    const auto dead = PoseAt(*ProceduralHumanoidClip("Die"), 1.2f);
    EXPECT_LT(At(dead, HumanoidBone::Head).y, 0.5f) << "lying down";
    const auto up = PoseAt(*ProceduralHumanoidClip("StandUpFromChest"), 2.0f);
    EXPECT_GT(At(up, HumanoidBone::Head).y, 1.6f) << "standing again";

    Vector3 delta;
    Quaternion turn;
    // The interval is exactly one second, so the distance in metres is also the speed in metres
    // per second.
    ProceduralHumanoidClip("Run")->RootMotionDelta(0.0f, 1.0f, delta, turn);
    EXPECT_NEAR(delta.z, 3.5f, 1e-3f) << "run speed";

    // The rest of the library, by what a glance at each pose should show.
    struct Shape {
        const char* clip;
        float time;
        HumanoidBone bone;
        int axis;     // 0 x, 1 y, 2 z of the bone's model-space position
        float above;  // the coordinate (time in seconds) is above this ...
        float below;  // ... and below this
        const char* what;
    };
    // Both bounds are exclusive. Left and right rows mirror their signs: in FreeFall the left
    // hand's x must lie between -0.9 and -0.35 and the right hand's between 0.35 and 0.9, so a
    // left hand folded in at -0.1 fails.
    const Shape shapes[] = {
        {"IdleFist", 0.0f, HumanoidBone::LeftHand, 1, 1.25f, 1.7f, "fists up"},
        {"AimPistol", 0.0f, HumanoidBone::RightHand, 2, 0.45f, 1.0f, "pistol arm straight out"},
        {"WeaponReload", 0.6f, HumanoidBone::LeftHand, 1, 0.6f, 1.2f, "left hand down at the belt"},
        {"HardLanding", 0.3f, HumanoidBone::Hips, 1, 0.3f, 0.7f, "down on a knee"},
        {"FreeFall", 0.0f, HumanoidBone::Head, 2, 0.5f, 1.2f, "lying on the air, head forward"},
        {"FreeFall", 0.0f, HumanoidBone::LeftHand, 0, -0.9f, -0.35f, "arms spread out wide, not folded under the chest"},
        {"FreeFall", 0.0f, HumanoidBone::RightHand, 0, 0.35f, 0.9f, "arms spread out wide, not folded under the chest"},
        {"FreeFall", 0.0f, HumanoidBone::LeftFoot, 0, -0.6f, -0.15f, "legs apart, not crossed"},
        {"FreeFallBack", 0.0f, HumanoidBone::RightFoot, 0, 0.15f, 0.6f, "legs apart, not crossed"},
        {"Glide", 0.0f, HumanoidBone::LeftHand, 1, 1.9f, 2.6f, "hands up on the lines"},
        {"SwimIdle", 0.0f, HumanoidBone::Head, 1, 1.5f, 2.0f, "treading water upright"},
        {"Dive", 0.0f, HumanoidBone::Head, 2, 0.4f, 1.2f, "swimming level"},
        {"Drive", 0.0f, HumanoidBone::Hips, 1, 0.4f, 0.7f, "seated"},
        {"SitPassenger", 0.0f, HumanoidBone::LeftLowerLeg, 2, 0.3f, 0.8f, "knees forward"},
        {"DieInCar", 1.0f, HumanoidBone::Head, 2, 0.1f, 0.8f, "slumped forward"},
        {"DieBackward", 1.2f, HumanoidBone::Head, 2, -1.5f, -0.4f, "on the back, head behind"},
        {"Swim", 0.0f, HumanoidBone::Head, 2, 0.4f, 1.2f, "belly down, head leading"},
        {"RideBike", 0.0f, HumanoidBone::RightHand, 2, 0.2f, 1.0f, "hands on the bars"},
        {"IdlePhone", 0.0f, HumanoidBone::RightHand, 1, 1.4f, 1.9f, "phone at the ear"},
        {"PowerKick", 0.42f, HumanoidBone::RightFoot, 2, 0.4f, 1.2f, "the kick lands at 42%"},
    };
    for (const Shape& c : shapes) {
        const auto clip = ProceduralHumanoidClip(c.clip);
        ASSERT_NE(clip, nullptr) << c.clip;
        const float v = At(PoseAt(*clip, c.time), c.bone)[c.axis];
        EXPECT_GT(v, c.above) << c.clip << ": " << c.what;
        EXPECT_LT(v, c.below) << c.clip << ": " << c.what;
    }

    // A pistol is held in both hands: the left hand meets the gun hand out in front, through the recoil too.
    for (const auto& [name, time] : {std::pair{"AimPistol", 0.0f}, std::pair{"AimPistol", 1.0f}, std::pair{"ShootPistol", 0.03f},
                                     std::pair{"ShootPistol", 0.15f}}) {
        const auto grip = PoseAt(*ProceduralHumanoidClip(name), time);
        // Hands that met at the chest would pass this check too, so the z check after it is needed
        // to show the gun is held out.
        EXPECT_LT(Vector3::Distance(At(grip, HumanoidBone::LeftHand), At(grip, HumanoidBone::RightHand)), 0.1f)
            << name << " at " << time << " s: the support hand on the gun hand";
        EXPECT_GT(At(grip, HumanoidBone::RightHand).z, 0.4f) << name << " at " << time << " s: the gun held out";
    }

    // Clips that travel carry root motion the way the body goes; standing poses carry none.
    struct Travel {
        const char* clip;
        Vector3 direction;
    };
    const Travel travels[] = {
        {"WalkBackward", {0, 0, -1}}, {"StrafeLeft", {-1, 0, 0}}, {"StrafeRight", {1, 0, 0}}, {"RunTired", {0, 0, 1}},
        {"PunchStep", {0, 0, 1}},     {"ClimbOut", {0, 1, 0}},    {"GetIn", {1, 0, 0}},       {"GetOut", {-1, 0, 0}},
        {"JumpOut", {-1, 0, 0}},      {"Eject", {0, 1, 0}},       {"WalkOld", {0, 0, 1}},     {"WalkFemale", {0, 0, 1}},
    };
    for (const Travel& c : travels) {
        const auto clip = ProceduralHumanoidClip(c.clip);
        ASSERT_TRUE(clip && clip->HasRootMotion()) << c.clip;
        clip->RootMotionDelta(0.0f, clip->Length(), delta, turn);
        // Normalizing removes the length of the travel, so a short step counts the same as a long
        // walk. A dot product above 0.7 accepts directions within about 45 degrees of the expected
        // one.
        EXPECT_GT(Vector3::Dot(delta.Normalized(), c.direction), 0.7f) << c.clip;
    }
    for (const char* still : {"Idle", "Aim", "Glide", "SwimIdle", "IdleLookAround", "OpenDoor"}) {
        EXPECT_FALSE(ProceduralHumanoidClip(still)->HasRootMotion()) << still;
    }
}

TEST(ProceduralClips, StandingIdlesHoldTheArmsTheirNamesSay) {
    // Each hand is placed relative to its own shoulder in model space: up (y), forward (z) and across, towards the
    // other side of the body (a shoulder stands 0.2 m from the middle, so more than that crosses it). No standing idle
    // lifts an upper arm to horizontal, the look of a body nobody posed.
    struct Box {
        float upMin, upMax, forwardMin, forwardMax, acrossMin, acrossMax;
    };
    // Metres from the shoulder, with both ends of each range included. A hand 0.5 below, 0.05
    // ahead and 0.1 inward of its shoulder is inside this box.
    const Box hanging{-0.65f, -0.4f, -0.1f, 0.15f, 0.0f, 0.15f};
    struct Case {
        const char* clip;
        Box left, right;
        float maxLift; // degrees from hanging straight down, the greater of the two upper arms
        const char* what;
        float toKnee = 0.0f; // when set, each hand lies within this of its own knee
    };
    const Case cases[] = {
        {"Idle", hanging, hanging, 25.0f, "arms at the sides"},
        {"IdleLookAround", hanging, hanging, 25.0f, "arms at the sides while the head turns"},
        {"IdlePhone", hanging, {-0.05f, 0.15f, 0.05f, 0.3f, -0.05f, 0.2f}, 60.0f, "the right hand up by the head"},
        {"IdleTalk", {-0.45f, -0.1f, 0.2f, 0.45f, 0.0f, 0.2f}, {-0.45f, -0.1f, 0.2f, 0.45f, 0.0f, 0.2f}, 50.0f,
         "both hands out in front, gesturing"},
        {"IdleArmsCrossed", {-0.3f, -0.12f, 0.12f, 0.3f, 0.22f, 0.45f}, {-0.3f, -0.12f, 0.12f, 0.3f, 0.22f, 0.45f}, 50.0f,
         "forearms across the chest below the shoulders, each hand past the middle"},
        {"IdleFist", {-0.15f, 0.1f, 0.15f, 0.4f, -0.15f, 0.2f}, {-0.15f, 0.1f, 0.15f, 0.4f, -0.15f, 0.2f}, 65.0f,
         "fists up in front of the chin"},
        {"IdleTired", {-0.65f, -0.4f, -0.2f, 0.2f, -0.1f, 0.2f}, {-0.65f, -0.4f, -0.2f, 0.2f, -0.1f, 0.2f}, 60.0f,
         "bent over, hands on the knees", 0.25f},
    };
    // The side factor makes across positive towards the other half of the body for both arms. A
    // left shoulder at x -0.2 with its hand at 0.05 gives 0.25; the mirrored right arm gives
    // (-0.05 - 0.2) * -1 = 0.25 too. Both exceed 0.2, so each hand has crossed the middle.
    const auto inBox = [](const Vector3& shoulder, const Vector3& hand, float side, const Box& box, std::string& why) {
        const float up = hand.y - shoulder.y, forward = hand.z - shoulder.z, across = (hand.x - shoulder.x) * side;
        char text[96];
        std::snprintf(text, sizeof text, "up %.2f forward %.2f across %.2f", up, forward, across);
        why = text;
        return up >= box.upMin && up <= box.upMax && forward >= box.forwardMin && forward <= box.forwardMax &&
               across >= box.acrossMin && across <= box.acrossMax;
    };
    for (const Case& c : cases) {
        const auto clip = ProceduralHumanoidClip(c.clip);
        ASSERT_NE(clip, nullptr) << c.clip;
        // Samples sit at 0/8 to 7/8 of the clip, so a 4 s clip would be read every half second.
        // The end itself is left out; in a cycle it matches the start.
        for (int k = 0; k < 8; ++k) {
            const float time = clip->Length() * static_cast<float>(k) / 8.0f;
            const auto pose = PoseAt(*clip, time);
            const std::string at = std::string(c.clip) + " at " + std::to_string(time) + " s (" + c.what + "): ";
            std::string why;
            // inBox runs before the message is streamed, so why already holds this hand's
            // measurements when it is printed.
            EXPECT_TRUE(inBox(At(pose, HumanoidBone::LeftUpperArm), At(pose, HumanoidBone::LeftHand), 1.0f, c.left, why))
                << at << "left hand " << why;
            EXPECT_TRUE(inBox(At(pose, HumanoidBone::RightUpperArm), At(pose, HumanoidBone::RightHand), -1.0f, c.right, why))
                << at << "right hand " << why;
            for (const auto& [upper, elbow] : {std::pair{HumanoidBone::LeftUpperArm, HumanoidBone::LeftLowerArm},
                                               std::pair{HumanoidBone::RightUpperArm, HumanoidBone::RightLowerArm}}) {
                // The upper arm's direction runs from shoulder to elbow. Straight down measures 0
                // degrees and horizontal 90, so the table's limits of 25 to 65 rule out a raised
                // arm however the forearm is bent.
                const float lift = Vector3::Angle(At(pose, elbow) - At(pose, upper), Vector3::Down());
                EXPECT_LT(lift, c.maxLift) << at << HumanoidBoneName(upper) << " lifted " << lift << " degrees";
            }
            if (c.toKnee > 0.0f) {
                EXPECT_LT(Vector3::Distance(At(pose, HumanoidBone::LeftHand), At(pose, HumanoidBone::LeftLowerLeg)), c.toKnee)
                    << at << "left hand off the knee";
                EXPECT_LT(Vector3::Distance(At(pose, HumanoidBone::RightHand), At(pose, HumanoidBone::RightLowerLeg)), c.toKnee)
                    << at << "right hand off the knee";
            }
        }
    }
}

TEST(TwoBoneIK, ReachesReachableGoalsKeepingLengthsAndBendingTowardsTheHint) {
    struct Case {
        const char* name;
        Vector3 goal;
        Vector3 hint;
    };
    // The chain is 0.3 + 0.25 long, so it can reach points from 0.05 to 0.55 away from the
    // shoulder. The goals lie about 0.47, 0.37 and 0.11 away, so all three can be met exactly.
    const Case cases[] = {
        {"forward and down", Vector3(0.2f, -0.3f, 0.3f), Vector3(0, 0, -1)},
        {"across the body", Vector3(-0.3f, 0.1f, 0.2f), Vector3(0, -1, 0)},
        {"close to the shoulder", Vector3(0.05f, 0.0f, 0.1f), Vector3(0, -1, 0)},
    };
    for (const Case& c : cases) {
        // The joints are rebuilt for each case because the solver overwrites them. They start
        // straight along +x, where the pose itself gives no bend direction and the hint has to
        // decide.
        IKJoint shoulder{Vector3(0, 0, 0), Quaternion::Identity()};
        IKJoint elbow{Vector3(0.3f, 0, 0), Quaternion::Identity()};
        IKJoint hand{Vector3(0.55f, 0, 0), Quaternion::Identity()};
        TwoBoneIKGoal goal;
        goal.position = c.goal;
        goal.positionWeight = 1.0f;
        goal.hint = c.hint;
        goal.hintWeight = 1.0f;
        goal.rotation = Quaternion::Euler(0, 0, 90);
        goal.rotationWeight = 1.0f;
        SolveTwoBoneIK(shoulder, elbow, hand, goal);
        ExpectNear(hand.position, c.goal, 1e-3f, c.name);
        EXPECT_NEAR(Vector3::Distance(shoulder.position, elbow.position), 0.3f, 1e-4f) << c.name;
        EXPECT_NEAR(Vector3::Distance(elbow.position, hand.position), 0.25f, 1e-3f) << c.name;
        // The elbow lies on the hint's side of the shoulder-goal line.
        const Vector3 axis = c.goal.Normalized();
        // Removing the part along the shoulder-goal line leaves the sideways bend of the elbow;
        // the shoulder is at the origin, so the elbow's position is already its offset. The same
        // is done to the hint, and a positive dot product means both point to the same side.
        const Vector3 bend = Vector3::ProjectOnPlane(elbow.position, axis);
        EXPECT_GT(Vector3::Dot(bend, Vector3::ProjectOnPlane(c.hint, axis)), 0.0f) << c.name;
        EXPECT_NEAR(Quaternion::Angle(hand.rotation, goal.rotation), 0.0f, 0.1f) << c.name;
        // The bones' rotations carry their positions: the shoulder's rotation turns the rest direction onto the elbow.
        ExpectNear(shoulder.position + shoulder.rotation * Vector3(0.3f, 0, 0), elbow.position, 1e-3f, c.name);
    }
}

TEST(TwoBoneIK, UnreachableGoalStretchesTheChainStraightTowardsIt) {
    IKJoint hip{Vector3(0, 1, 0), Quaternion::Identity()};
    IKJoint knee{Vector3(0, 0.55f, 0.05f), Quaternion::Identity()};
    IKJoint foot{Vector3(0, 0.1f, 0), Quaternion::Identity()};
    // The lengths must be taken before solving, because the solver moves the joints. Each is
    // sqrt(0.45^2 + 0.05^2), about 0.453, so full reach is about 0.906 against a goal 3 m away.
    const float upper = Vector3::Distance(hip.position, knee.position);
    const float lower = Vector3::Distance(knee.position, foot.position);
    TwoBoneIKGoal goal;
    goal.position = Vector3(0, 1, 3);
    goal.positionWeight = 1.0f;
    SolveTwoBoneIK(hip, knee, foot, goal);
    const Vector3 direction = (goal.position - hip.position).Normalized();
    ExpectNear(foot.position, hip.position + direction * (upper + lower), 1e-3f, "end at full reach");
    ExpectNear(knee.position, hip.position + direction * upper, 2e-3f, "knee on the line");

    // Half the position weight aims halfway between the animated end and the goal.
    IKJoint a{Vector3(0, 0, 0)};
    // The 1 cm offset keeps the three joints off one line, so the animated pose itself shows which
    // way to bend.
    IKJoint b{Vector3(0, -0.3f, 0.01f)};
    IKJoint e{Vector3(0, -0.6f, 0)};
    TwoBoneIKGoal half;
    half.position = Vector3(0, -0.4f, 0);
    // Halfway between the end at y -0.6 and the goal at y -0.4 is y -0.5, which the 0.6 m chain
    // can reach.
    half.positionWeight = 0.5f;
    SolveTwoBoneIK(a, b, e, half);
    ExpectNear(e.position, Vector3(0, -0.5f, 0), 1e-3f, "weighted goal");
}

} // namespace
} // namespace engine
