#include "engine/animation/ProceduralClips.h"

#include "engine/animation/HumanoidSkeleton.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace engine {

namespace {

using B = HumanoidBone;
constexpr float kTau = 6.28318531f;

constexpr std::array<std::string_view, 16> kNames = {
    "Idle", "Walk", "Run",   "Sprint", "Jump", "Fall",            "Land",             "Punch",
    "Kick", "Swim", "Sit",   "Drive",  "Die",  "StandUpFromBack", "StandUpFromChest", "Aim",
};

// A pose described in model space (what each bone points at), turned into local rotations.
struct ModelPose {
    std::array<Quaternion, kHumanoidBoneCount> rotation{};
    std::array<bool, kHumanoidBoneCount> set{};
    Vector3 hips = Vector3(0.0f, 1.0f, 0.0f);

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

const Quaternion& LeftDown() {
    static const Quaternion q = Quaternion::FromToRotation(Vector3::Left(), Vector3::Down());
    return q;
}
const Quaternion& RightDown() {
    static const Quaternion q = Quaternion::FromToRotation(Vector3::Right(), Vector3::Down());
    return q;
}

// Limb settings in degrees: upper swing forward, bend of the middle joint, and sideways spread.
struct Limb {
    float swing = 0.0f;
    float bend = 0.0f;
    float spread = 0.0f;
};

void SetArm(ModelPose& pose, bool left, const Quaternion& torso, const Limb& limb) {
    const Quaternion& down = left ? LeftDown() : RightDown();
    const Quaternion spread = Roll(left ? limb.spread : -limb.spread);
    const Quaternion upper = torso * spread * Forward(limb.swing) * down;
    const Quaternion lower = torso * spread * Forward(limb.swing + limb.bend) * down;
    pose.Set(left ? B::LeftUpperArm : B::RightUpperArm, upper);
    pose.Set(left ? B::LeftLowerArm : B::RightLowerArm, lower);
    pose.Set(left ? B::LeftHand : B::RightHand, lower);
}

void SetLeg(ModelPose& pose, bool left, const Quaternion& pelvis, const Limb& limb, float foot = 0.0f) {
    const Quaternion spread = Roll(left ? limb.spread : -limb.spread);
    pose.Set(left ? B::LeftUpperLeg : B::RightUpperLeg, pelvis * spread * Forward(limb.swing));
    pose.Set(left ? B::LeftLowerLeg : B::RightLowerLeg, pelvis * spread * Forward(limb.swing - limb.bend));
    pose.Set(left ? B::LeftFoot : B::RightFoot, pelvis * spread * Forward(limb.swing - limb.bend + foot));
}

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
    auto clip = std::make_shared<AnimationClip>(std::move(name), length, loop);
    std::array<int, kHumanoidBoneCount> tracks{};
    tracks.fill(-1);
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
        const ModelPose model = poseAt(loop && k == keys ? 0.0f : phase);
        std::array<Quaternion, kHumanoidBoneCount> world{};
        for (int i = 0; i < kHumanoidBoneCount; ++i) {
            const B bone = static_cast<B>(i);
            const B parent = HumanoidBoneParent(bone);
            const Quaternion parentWorld = parent == B::None ? Quaternion::Identity() : world[static_cast<std::size_t>(parent)];
            world[static_cast<std::size_t>(i)] = model.set[static_cast<std::size_t>(i)]
                                                     ? model.rotation[static_cast<std::size_t>(i)]
                                                     : parentWorld * rest.bones[static_cast<std::size_t>(i)].rotation;
            if (!model.set[static_cast<std::size_t>(i)]) {
                continue;
            }
            const Quaternion local = (Quaternion::Inverse(parentWorld) * world[static_cast<std::size_t>(i)]).Normalized();
            track(bone).rotations.push_back({phase * length, local});
        }
        track(B::Hips).positions.push_back({phase * length, model.hips});
    }
    return clip;
}

float Wave(float phase, float offset = 0.0f) { return std::sin((phase + offset) * kTau); }
float Ease(float t) { return t * t * (3.0f - 2.0f * t); }
float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

// A gait: stride amplitude, knee range, arm swing, elbow bend, lean and bob.
struct Gait {
    float stride;
    float knee;
    float arm;
    float elbow;
    float lean;
    float bob;
};

ModelPose GaitPose(float phase, const Gait& g) {
    ModelPose pose;
    const float s = Wave(phase);
    const Quaternion pelvis = Yaw(4.0f * s);
    const Quaternion chest = Forward(-g.lean) * Yaw(-6.0f * s);
    SetTorso(pose, pelvis, Forward(-g.lean * 0.5f), chest, Forward(-g.lean * 0.3f));
    // The knee bends most while its leg swings through, and straightens as the foot reaches forward.
    const float leftKnee = g.knee * (0.15f + 0.85f * Clamp01(Wave(phase, 0.2f)));
    const float rightKnee = g.knee * (0.15f + 0.85f * Clamp01(-Wave(phase, 0.2f)));
    SetLeg(pose, true, pelvis, {g.stride * s, leftKnee, 2.0f}, 0.3f * leftKnee);
    SetLeg(pose, false, pelvis, {-g.stride * s, rightKnee, 2.0f}, 0.3f * rightKnee);
    SetArm(pose, true, chest, {-g.arm * s, g.elbow, 8.0f});
    SetArm(pose, false, chest, {g.arm * s, g.elbow, 8.0f});
    pose.hips = Vector3(0.0f, 1.0f - g.bob * (0.5f + 0.5f * std::cos(2.0f * phase * kTau)), 0.0f);
    return pose;
}

void AddForwardRoot(AnimationClip& clip, float speed) {
    clip.RootPositions() = {{0.0f, Vector3::Zero()}, {clip.Length(), Vector3(0.0f, 0.0f, speed * clip.Length())}};
}

ModelPose Standing(float breath = 0.0f) {
    ModelPose pose;
    SetTorso(pose, Quaternion::Identity(), Quaternion::Identity(), Forward(1.5f * breath), Quaternion::Identity());
    SetLeg(pose, true, Quaternion::Identity(), {0.0f, 2.0f, 3.0f});
    SetLeg(pose, false, Quaternion::Identity(), {0.0f, 2.0f, 3.0f});
    SetArm(pose, true, Quaternion::Identity(), {2.0f, 10.0f, 10.0f + 1.5f * breath});
    SetArm(pose, false, Quaternion::Identity(), {2.0f, 10.0f, 10.0f + 1.5f * breath});
    return pose;
}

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
    const float e = Ease(Clamp01(t));
    ModelPose pose;
    const Quaternion pelvis = Forward(lyingPitch * (1.0f - e));
    SetTorso(pose, pelvis, pelvis, pelvis * Forward(-15.0f * std::sin(e * 3.14159f)), pelvis);
    const float knees = 100.0f * std::sin(e * 3.14159f);
    SetLeg(pose, true, Quaternion::Identity(), {knees * 0.6f, knees, 6.0f});
    SetLeg(pose, false, Quaternion::Identity(), {knees * 0.6f, knees, 6.0f});
    SetArm(pose, true, pelvis, {lyingPitch > 0.0f ? 60.0f * (1.0f - e) : 0.0f, 30.0f * (1.0f - e), 30.0f * (1.0f - e) + 10.0f});
    SetArm(pose, false, pelvis, {lyingPitch > 0.0f ? 60.0f * (1.0f - e) : 0.0f, 30.0f * (1.0f - e), 30.0f * (1.0f - e) + 10.0f});
    pose.hips = Vector3(0.0f, 0.15f + 0.85f * e - 0.25f * std::sin(e * 3.14159f), 0.0f);
    return pose;
}

std::shared_ptr<AnimationClip> Make(std::string_view name) {
    const std::string n(name);
    if (name == "Idle") {
        return Build(n, 2.0f, true, 8, [](float p) {
            ModelPose pose = Standing(Wave(p));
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
        return Build(n, 0.4f, false, 8, [](float p) { return Crouch(p < 0.3f ? Ease(p / 0.3f) * 0.5f : 0.5f * (1.0f - Ease((p - 0.3f) / 0.7f))); });
    }
    if (name == "Punch") {
        return Build(n, 0.6f, false, 12, [](float p) {
            ModelPose pose = Standing();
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
            SetLeg(pose, false, Quaternion::Identity(), {85.0f * kick, 60.0f * (1.0f - kick) * kick * 2.0f, 3.0f}, 20.0f * kick);
            SetArm(pose, true, Quaternion::Identity(), {20.0f, 60.0f, 30.0f * kick + 10.0f});
            SetArm(pose, false, Quaternion::Identity(), {-20.0f * kick, 40.0f, 30.0f * kick + 10.0f});
            return pose;
        });
    }
    if (name == "Swim") {
        return Build(n, 1.2f, true, 16, [](float p) {
            ModelPose pose;
            const Quaternion body = Forward(75.0f);
            SetTorso(pose, body, body, body * Yaw(8.0f * Wave(p)), body * Forward(-40.0f));
            SetLeg(pose, true, body, {15.0f * Wave(p * 2.0f), 20.0f, 4.0f});
            SetLeg(pose, false, body, {-15.0f * Wave(p * 2.0f), 20.0f, 4.0f});
            // Crawl: the arms circle half a cycle apart.
            SetArm(pose, true, body, {180.0f * p, 25.0f, 12.0f});
            SetArm(pose, false, body, {180.0f * p + 180.0f, 25.0f, 12.0f});
            pose.hips = Vector3(0.0f, 1.0f + 0.02f * Wave(p * 2.0f), 0.0f);
            return pose;
        });
    }
    if (name == "Sit") {
        return Build(n, 2.0f, true, 4, [](float) { return Seated(20.0f, 60.0f); });
    }
    if (name == "Drive") {
        return Build(n, 2.0f, true, 8, [](float p) {
            ModelPose pose = Seated(55.0f, 55.0f);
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
    return nullptr;
}

} // namespace

std::span<const std::string_view> ProceduralHumanoidClipNames() { return kNames; }

std::shared_ptr<const AnimationClip> ProceduralHumanoidClip(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> cache;
    const std::lock_guard lock(mutex);
    const auto it = cache.find(name);
    if (it != cache.end()) {
        return it->second;
    }
    std::shared_ptr<const AnimationClip> clip = Make(name);
    if (clip != nullptr) {
        cache.emplace(std::string(name), clip);
    }
    return clip;
}

} // namespace engine
