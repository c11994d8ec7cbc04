/*
 * Stores keyed animation data, samples it by time and builds it from JSON text. Rotation and
 * position keys share one search that finds the pair around a time; the sampling functions blend
 * that pair and hold the end values outside the keyed range. RootMotionDelta samples the root keys
 * at both ends of an interval, cut at loop boundaries, and chains the pieces into one offset. The
 * JSON reader checks fields as it goes and throws at the first bad one, so a caller gets a
 * complete clip or an exception. Sampling relies on keys in time order, which the reader enforces
 * but the sampling itself does not check.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/animation/PoseMath.h"
#include "engine/assets/JsonParse.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

template <typename Key>
std::size_t UpperKey(std::span<const Key> keys, float time) {
    // Index of the first key after time; clips have few keys, so a linear scan beats bisection.
    std::size_t i = 0;
    while (i < keys.size() && keys[i].time <= time) {
        ++i;
    }
    return i;
}

} // namespace

AnimationTrack& AnimationClip::AddTrack(HumanoidBone bone) {
    // The flag is only ever raised here: once a track names a real bone, later path tracks leave
    // the clip humanoid.
    humanoid_ = humanoid_ || bone != HumanoidBone::None;
    AnimationTrack& track = tracks_.emplace_back();
    track.bone = bone;
    return track;
}

AnimationTrack& AnimationClip::AddTrack(std::string path) {
    // The bone stays None, which marks the track as one found by path.
    AnimationTrack& track = tracks_.emplace_back();
    track.path = std::move(path);
    return track;
}

void AnimationClip::AddEvent(AnimationEvent event) {
    // The upper bound places an event after those with the same time, so simultaneous events keep
    // the order they were added in. Adding 0.5 to events at 0.2, 0.5 and 0.9 inserts it third.
    const auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                                     [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(at, std::move(event));
}

Quaternion AnimationClip::SampleRotation(std::span<const RotationKey> keys, float time) {
    if (keys.empty()) {
        return Quaternion::Identity();
    }
    const std::size_t upper = UpperKey(keys, time);
    if (upper == 0) {
        return keys.front().value;
    }
    if (upper == keys.size()) {
        return keys.back().value;
    }
    const RotationKey& a = keys[upper - 1];
    const RotationKey& b = keys[upper];
    const float span = b.time - a.time;
    const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    // Keys are close together, so normalised lerp is indistinguishable from slerp and cheaper.
    return pose_math::NLerp(a.value, b.value, t);
}

// Follows the same steps as SampleRotation, with zero for an empty list. The unclamped lerp is
// enough because t already lies between 0 and 1 once both ends are dealt with.
Vector3 AnimationClip::SamplePosition(std::span<const PositionKey> keys, float time) {
    if (keys.empty()) {
        return Vector3::Zero();
    }
    const std::size_t upper = UpperKey(keys, time);
    if (upper == 0) {
        return keys.front().value;
    }
    if (upper == keys.size()) {
        return keys.back().value;
    }
    const PositionKey& a = keys[upper - 1];
    const PositionKey& b = keys[upper];
    const float span = b.time - a.time;
    const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    return Vector3::LerpUnclamped(a.value, b.value, t);
}

void AnimationClip::RootAt(float time, Vector3& position, Quaternion& rotation) const {
    position = SamplePosition(rootPositions_, time);
    rotation = SampleRotation(rootRotations_, time);
}

void AnimationClip::RootMotionDelta(float fromTime, float toTime, Vector3& deltaPosition,
                                    Quaternion& deltaRotation) const {
    // The outputs are set before the early return, so a clip without root keys, a zero length or
    // an interval that does not run forwards yields no motion rather than stale values.
    deltaPosition = Vector3::Zero();
    deltaRotation = Quaternion::Identity();
    if (!HasRootMotion() || length_ <= 0.0f || toTime <= fromTime) {
        return;
    }
    // Walk the interval cycle by cycle so that a looping clip keeps moving; each piece's offset is
    // expressed in the frame the root had at the piece's start.
    Vector3 position = Vector3::Zero();
    Quaternion rotation = Quaternion::Identity();
    // Position must be updated before rotation: the piece's offset is turned by the rotation
    // gathered up to its start, not its end. If a cycle moves 1 forward and turns 90 degrees, the
    // second cycle's step therefore goes along the turned direction.
    const auto addPiece = [&](float a, float b) {
        Vector3 pa;
        Vector3 pb;
        Quaternion ra;
        Quaternion rb;
        RootAt(a, pa, ra);
        RootAt(b, pb, rb);
        const Quaternion invA = Quaternion::Inverse(ra);
        position = position + rotation * (invA * (pb - pa));
        rotation = rotation * (invA * rb);
    };
    if (!loop_) {
        // Past its end a clip that does not loop stands still: both times clamp to the length and
        // the piece adds nothing.
        addPiece(std::clamp(fromTime, 0.0f, length_), std::clamp(toTime, 0.0f, length_));
    } else {
        // floor, unlike truncation, also maps negative times into the cycle: with length 1, -0.25
        // gives a cycle start of -1 and a = 0.75.
        float cycleStart = std::floor(fromTime / length_) * length_;
        float a = fromTime - cycleStart;
        float remaining = toTime - fromTime;
        int guard = 0;
        // With length 1, going from 0.75 to 2.25 walks the pieces 0.75 to 1, 0 to 1 and 0 to 0.25,
        // while remaining falls from 1.5 to 1.25, 0.25 and 0. The guard ends the loop after 64
        // pieces even if rounding keeps remaining above zero.
        while (remaining > 0.0f && guard++ < 64) {
            const float b = std::min(length_, a + remaining);
            addPiece(a, b);
            remaining -= b - a;
            a = 0.0f;
        }
    }
    deltaPosition = position;
    deltaRotation = rotation.Normalized();
}

namespace {

using nlohmann::json;

// Must not return: the reader goes on after its checks as if they had passed, for example by
// dereferencing the track pointer.
[[noreturn]] void Fail(std::string_view source, std::string_view field, std::string_view what) {
    throw std::runtime_error(std::string(source) + ": field '" + std::string(field) + "': " + std::string(what));
}

float Number(const json& value, std::string_view source, std::string_view field) {
    if (!value.is_number()) {
        Fail(source, field, "expected a number");
    }
    // The range is tested on the double, before the value is narrowed to float.
    if (!FitsFloat(value.get<double>())) {
        Fail(source, field, "value " + value.dump() + " is out of range");
    }
    return value.get<float>();
}

// Appends to out, turning each checked entry into a key through make, so one reader serves Euler
// rotations and positions alike.
template <typename Key, typename Make>
void ReadKeys(const json& array, std::vector<Key>& out, std::string_view source, const std::string& field, Make make) {
    if (!array.is_array()) {
        Fail(source, field, "expected an array of [time, x, y, z]");
    }
    // Starting at minus infinity accepts any first time, negative ones included.
    float last = -INFINITY;
    for (const json& key : array) {
        if (!key.is_array() || key.size() != 4) {
            Fail(source, field, "each key is [time, x, y, z]");
        }
        const float time = Number(key[0], source, field);
        // Equal times pass. Two keys at 0.5 make a jump: just before it the first is approached,
        // and from 0.5 on the second applies.
        if (time < last) {
            Fail(source, field, "keys must be in time order");
        }
        last = time;
        out.push_back(make(time, Vector3(Number(key[1], source, field), Number(key[2], source, field),
                                         Number(key[3], source, field))));
    }
}

void ReadTrackKeys(const json& object, std::vector<RotationKey>& rotations, std::vector<PositionKey>& positions,
                   std::string_view source, const std::string& prefix) {
    // Both lists are optional. The check must come before the lookup, because operator[] on a
    // const json object requires the key to exist.
    if (object.contains("rotations")) {
        ReadKeys(object["rotations"], rotations, source, prefix + ".rotations",
                 [](float t, Vector3 euler) { return RotationKey{t, Quaternion::Euler(euler)}; });
    }
    if (object.contains("positions")) {
        ReadKeys(object["positions"], positions, source, prefix + ".positions",
                 [](float t, Vector3 p) { return PositionKey{t, p}; });
    }
}

} // namespace

std::shared_ptr<AnimationClip> LoadAnimationClipJson(std::string_view jsonText, std::string_view sourceName) {
    json root;
    std::string why;
    if (!ParseJson(jsonText, root, &why)) {
        Fail(sourceName, "", "not valid JSON: " + why);
    }
    if (!root.is_object()) {
        Fail(sourceName, "", "expected an object");
    }
    if (!root.contains("name") || !root["name"].is_string()) {
        Fail(sourceName, "name", "expected a string");
    }
    auto clip = std::make_shared<AnimationClip>(root["name"].get<std::string>(), 0.0f, false);
    if (root.contains("length")) {
        const float length = Number(root["length"], sourceName, "length");
        // Written as a negated comparison so that NaN would be refused too.
        if (!(length >= 0.0f)) {
            Fail(sourceName, "length", "must not be negative");
        }
        clip->SetLength(length);
    }
    if (root.contains("loop")) {
        if (!root["loop"].is_boolean()) {
            Fail(sourceName, "loop", "expected true or false");
        }
        clip->SetLooping(root["loop"].get<bool>());
    }
    if (root.contains("tracks")) {
        const json& tracks = root["tracks"];
        if (!tracks.is_array()) {
            Fail(sourceName, "tracks", "expected an array");
        }
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const json& t = tracks[i];
            const std::string field = "tracks[" + std::to_string(i) + "]";
            AnimationTrack* track = nullptr;
            // A bone takes precedence over a path in the same track, and an unknown bone name is
            // an error even when a path is present.
            if (t.contains("bone")) {
                const HumanoidBone bone = t["bone"].is_string() ? HumanoidBoneFromName(t["bone"].get<std::string>())
                                                                : HumanoidBone::None;
                if (bone == HumanoidBone::None) {
                    Fail(sourceName, field + ".bone", "not a humanoid bone name");
                }
                track = &clip->AddTrack(bone);
            } else if (t.contains("path") && t["path"].is_string()) {
                track = &clip->AddTrack(t["path"].get<std::string>());
            } else {
                Fail(sourceName, field, "needs a 'bone' or a 'path'");
            }
            // The pointer is used up before the next AddTrack, which may move the tracks to new
            // storage.
            ReadTrackKeys(t, track->rotations, track->positions, sourceName, field);
        }
    }
    if (root.contains("root")) {
        ReadTrackKeys(root["root"], clip->RootRotations(), clip->RootPositions(), sourceName, "root");
    }
    if (root.contains("events")) {
        const json& events = root["events"];
        if (!events.is_array()) {
            Fail(sourceName, "events", "expected an array");
        }
        for (std::size_t i = 0; i < events.size(); ++i) {
            const json& e = events[i];
            const std::string field = "events[" + std::to_string(i) + "]";
            if (!e.is_object() || !e.contains("time") || !e.contains("function") || !e["function"].is_string()) {
                Fail(sourceName, field, "needs 'time' and 'function'");
            }
            AnimationEvent event;
            event.time = Number(e["time"], sourceName, field + ".time");
            event.functionName = e["function"].get<std::string>();
            if (e.contains("string")) {
                if (!e["string"].is_string()) {
                    Fail(sourceName, field + ".string", "expected a string");
                }
                event.stringParameter = e["string"].get<std::string>();
            }
            if (e.contains("float")) {
                event.floatParameter = Number(e["float"], sourceName, field + ".float");
            }
            if (e.contains("int")) {
                // A double holds every 32-bit integer exactly, so testing the range on the double
                // loses nothing before get<int>.
                if (!e["int"].is_number_integer() || !FitsInt(e["int"].get<double>())) {
                    Fail(sourceName, field + ".int", "expected an integer of at most 32 bits");
                }
                event.intParameter = e["int"].get<int>();
            }
            // AddEvent sorts, so the file may list events in any order, unlike keys.
            clip->AddEvent(std::move(event));
        }
    }
    // A clip without an explicit length lasts until its last key.
    if (!root.contains("length")) {
        float last = 0.0f;
        for (const AnimationTrack& track : clip->Tracks()) {
            // ReadKeys has refused unsorted keys, so the last entry has the list's latest time.
            // Empty lists are skipped because back() needs an element.
            if (!track.rotations.empty()) last = std::max(last, track.rotations.back().time);
            if (!track.positions.empty()) last = std::max(last, track.positions.back().time);
        }
        clip->SetLength(last);
    }
    return clip;
}

} // namespace engine
