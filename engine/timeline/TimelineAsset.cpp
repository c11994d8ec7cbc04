/*
 * Loads cutscene timelines from JSON, checks them, and answers what a track says at a given time.
 * LoadFile parses the file and passes it to FromJson, which lets the asset reader fill the
 * reflected fields and then runs Validate, so a caller gets either a checked asset or null with an
 * error text. Sampling relies on that check, because its key search needs keys in time order. The
 * reflection blocks at the end name the fields the reader fills and hook in the duration step.
 */
#include "engine/timeline/TimelineAsset.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"

namespace engine {

namespace {

// Centripetal-free Catmull-Rom through p1..p2 with neighbours p0 and p3 (uniform keys are the usual case).
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    // At t = 0 the terms leave p1 and at t = 1 they leave p2, so the curve passes through the
    // keys. For p0 = p1 = 0, p2 = 10, p3 = 20 and t = 0.5 the result is 4.375. Differences in
    // spacing between keys are not weighed in.
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

} // namespace

bool TimelineTransformTrack::Sample(float time, Vector3& position, Quaternion& rotation) const {
    if (keys.empty()) return false;
    // Together with the check against the last key, this leaves a time strictly between the first
    // and last keys, so the search below always finds a key on both sides.
    if (time <= keys.front().time || keys.size() == 1) {
        position = keys.front().position;
        rotation = keys.front().rotation;
        return true;
    }
    if (time >= keys.back().time) {
        position = keys.back().position;
        rotation = keys.back().rotation;
        return true;
    }
    // Finds the first key later than time, so a.time <= time < b.time. With keys at 0, 2, 2 and 4,
    // time 2 starts from the second key at 2: two keys at one time make a jump.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const TimelineTransformKey& key) { return t < key.time; });
    const std::size_t i = static_cast<std::size_t>(next - keys.begin());
    const TimelineTransformKey& a = keys[i - 1];
    const TimelineTransformKey& b = keys[i];
    const float span = b.time - a.time;
    // For keys at 2 and 6, time 3 gives t = 0.25.
    const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    if (interpolation == TimelineInterpolation::Smooth) {
        // At either end of the track a neighbour is missing, and the segment's own end key stands
        // in for it.
        const Vector3& before = i >= 2 ? keys[i - 2].position : a.position;
        const Vector3& after = i + 1 < keys.size() ? keys[i + 1].position : b.position;
        position = CatmullRom(before, a.position, b.position, after, t);
    } else {
        position = Vector3::Lerp(a.position, b.position, t);
    }
    // Rotation is a slerp between the two keys in both modes; Smooth changes the position alone.
    rotation = Quaternion::Slerp(a.rotation, b.rotation, t);
    return true;
}

bool TimelineActivationTrack::IsActiveAt(float time) const {
    // Clips may overlap or be out of order. With clips 1 to 3 and 3 to 5, time 3 belongs to the
    // second, so there is no gap; a clip with equal start and end is never active.
    return std::any_of(clips.begin(), clips.end(),
                       [time](const TimelineActivationClip& c) { return time >= c.start && time < c.end; });
}

// Stops at the first fault and writes error just then; on success error keeps its old text.
bool TimelineAsset::Validate(std::string_view name, std::string& error) const {
    auto fail = [&](const std::string& track, const std::string& field, const std::string& reason) {
        error = "Timeline '" + std::string(name) + "': track '" + track + "': field '" + field + "': " + reason;
        return false;
    };
    for (const TimelineTransformTrack& track : transformTracks) {
        for (std::size_t i = 1; i < track.keys.size(); ++i) {
            // Equal times pass, since they are how a jump is written. Tracks with no key or one
            // key skip the loop.
            if (track.keys[i].time < track.keys[i - 1].time) {
                return fail(track.name, "keys[" + std::to_string(i) + "].time", "keys must be in time order");
            }
        }
    }
    for (const TimelineActivationTrack& track : activationTracks) {
        for (std::size_t i = 0; i < track.clips.size(); ++i) {
            if (track.clips[i].end < track.clips[i].start) {
                return fail(track.name, "clips[" + std::to_string(i) + "].end", "ends before it starts");
            }
        }
    }
    return true;
}

// Run as the load hook, once the tracks are filled. A given duration, 0 included, stays as it is;
// a negative one becomes the end time and no longer follows later changes to the tracks.
void TimelineAsset::DeriveDuration() { duration = Length(); }

float TimelineAsset::EndTime() const {
    // Starting from 0 keeps the result from going negative. Every key is looked at, not just the
    // last, because the load hook calls this before Validate has checked the order.
    float end = 0.0f;
    for (const TimelineTransformTrack& track : transformTracks) {
        for (const TimelineTransformKey& key : track.keys) end = std::max(end, key.time);
    }
    for (const TimelineActivationTrack& track : activationTracks) {
        for (const TimelineActivationClip& clip : track.clips) end = std::max(end, clip.end);
    }
    return end;
}

std::unique_ptr<TimelineAsset> TimelineAsset::FromJson(const nlohmann::json& json, std::string_view name,
                                                       std::string* error) {
    // The asset reader does the fields; it needs no content folder for an asset without references.
    AssetDatabase reader{std::filesystem::path()};
    // Collected locally because the caller may pass no error pointer, while the reader and
    // Validate need somewhere to write.
    std::string message;
    ObjectPtr object = reader.ReadAsset(json.dump(), "Timeline '" + std::string(name) + "'", &message);
    std::unique_ptr<TimelineAsset> asset = object ? object.Release<TimelineAsset>() : nullptr;
    // The reader made an object, but of another type: it gives no message of its own for that, so
    // one is set here.
    if (object && !asset) message = "Timeline '" + std::string(name) + "': not an engine.TimelineAsset";
    if (asset && !asset->Validate(name, message)) asset.reset();
    // Written on failure only, so a successful load leaves the caller's string alone.
    if (!asset && error) *error = std::move(message);
    return asset;
}

std::unique_ptr<TimelineAsset> TimelineAsset::LoadFile(const std::filesystem::path& path, std::string* error) {
    std::ifstream file(path);
    if (!file) {
        if (error) *error = "Timeline '" + path.string() + "': cannot open the file";
        return nullptr;
    }
    // The last argument turns exceptions off; bad JSON then comes back as a discarded value,
    // tested next.
    const nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
    if (json.is_discarded()) {
        if (error) *error = "Timeline '" + path.string() + "': not valid JSON";
        return nullptr;
    }
    return FromJson(json, path.string(), error);
}

// The names listed in these blocks are the keys used in the JSON form, so renaming a field also
// changes which files can be read.
ENGINE_REFLECT(TimelineTransformKey, "engine.TimelineTransformKey") {
    ENGINE_FIELD(time);
    ENGINE_FIELD(position);
    ENGINE_FIELD(rotation);
}

ENGINE_REFLECT(TimelineTransformTrack, "engine.TimelineTransformTrack") {
    ENGINE_FIELD(name);
    ENGINE_FIELD(binding);
    ENGINE_FIELD(keys);
    ENGINE_FIELD(interpolation);
    ENGINE_FIELD(animatePosition);
    ENGINE_FIELD(animateRotation);
}

ENGINE_REFLECT(TimelineActivationClip, "engine.TimelineActivationClip") {
    ENGINE_FIELD(start);
    ENGINE_FIELD(end);
}

ENGINE_REFLECT(TimelineActivationTrack, "engine.TimelineActivationTrack") {
    ENGINE_FIELD(name);
    ENGINE_FIELD(binding);
    ENGINE_FIELD(clips);
    ENGINE_FIELD(postPlayback);
}

ENGINE_REFLECT(TimelineAsset, "engine.TimelineAsset") {
    ENGINE_FIELD(duration);
    ENGINE_FIELD(transformTracks);
    ENGINE_FIELD(activationTracks);
    // Registers the hook that settles a duration left out of the file.
    t.AfterLoad(&TimelineAsset::DeriveDuration);
}

} // namespace engine
