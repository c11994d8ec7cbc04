#include "engine/timeline/TimelineAsset.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Centripetal-free Catmull-Rom through p1..p2 with neighbours p0 and p3 (uniform keys are the usual case).
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

class TimelineReader {
public:
    explicit TimelineReader(std::string_view name) : name_(name) {}
    std::string error;

    bool Fail(const std::string& track, const std::string& field, const std::string& reason) {
        error = "Timeline '" + std::string(name_) + "'";
        if (!track.empty()) error += ": track '" + track + "'";
        if (!field.empty()) error += ": field '" + field + "'";
        error += ": " + reason;
        return false;
    }

    bool Number(const nlohmann::json& json, const char* key, const std::string& track, const std::string& where,
                float& out, bool required) {
        const auto it = json.find(key);
        if (it == json.end()) return !required || Fail(track, where + key, "missing");
        if (!it->is_number()) return Fail(track, where + key, "expected a number");
        out = it->get<float>();
        return true;
    }

    bool Vector(const nlohmann::json& json, const char* key, const std::string& track, const std::string& where,
                Vector3& out) {
        const auto it = json.find(key);
        if (it == json.end()) return true;
        if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
            !(*it)[2].is_number()) {
            return Fail(track, where + key, "expected three numbers");
        }
        out = Vector3{(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
        return true;
    }

    bool Rotation(const nlohmann::json& json, const std::string& track, const std::string& where, Quaternion& out) {
        const auto it = json.find("rotation");
        if (it == json.end()) return true;
        if (!it->is_array() || (it->size() != 3 && it->size() != 4)) {
            return Fail(track, where + "rotation", "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
        }
        for (const auto& v : *it) {
            if (!v.is_number()) return Fail(track, where + "rotation", "expected numbers");
        }
        if (it->size() == 3) {
            out = Quaternion::Euler((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
        } else {
            out = Quaternion((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>())
                      .Normalized();
        }
        return true;
    }

    bool ReadTransform(const nlohmann::json& json, TimelineTransformTrack& track) {
        if (const auto mode = json.find("interpolation"); mode != json.end()) {
            if (*mode == "Linear") {
                track.interpolation = TimelineInterpolation::Linear;
            } else if (*mode == "Smooth") {
                track.interpolation = TimelineInterpolation::Smooth;
            } else {
                return Fail(track.name, "interpolation", "unknown value " + mode->dump());
            }
        }
        for (const char* flag : {"animatePosition", "animateRotation"}) {
            const auto it = json.find(flag);
            if (it == json.end()) continue;
            if (!it->is_boolean()) return Fail(track.name, flag, "expected true or false");
            (std::string(flag) == "animatePosition" ? track.animatePosition : track.animateRotation) = it->get<bool>();
        }
        const auto keys = json.find("keys");
        if (keys == json.end() || !keys->is_array()) return Fail(track.name, "keys", "missing or not an array");
        for (std::size_t i = 0; i < keys->size(); ++i) {
            const nlohmann::json& key = (*keys)[i];
            const std::string where = "keys[" + std::to_string(i) + "].";
            if (!key.is_object()) return Fail(track.name, "keys[" + std::to_string(i) + "]", "expected an object");
            TimelineTransformKey k;
            if (!Number(key, "time", track.name, where, k.time, true) ||
                !Vector(key, "position", track.name, where, k.position) || !Rotation(key, track.name, where, k.rotation)) {
                return false;
            }
            if (!track.keys.empty() && k.time < track.keys.back().time) {
                return Fail(track.name, where + "time", "keys must be in time order");
            }
            track.keys.push_back(k);
        }
        return true;
    }

    bool ReadActivation(const nlohmann::json& json, TimelineActivationTrack& track) {
        if (const auto post = json.find("postPlayback"); post != json.end()) {
            static const std::pair<const char*, TimelinePostPlayback> kNames[] = {
                {"Active", TimelinePostPlayback::Active},
                {"Inactive", TimelinePostPlayback::Inactive},
                {"Revert", TimelinePostPlayback::Revert},
                {"LeaveAsIs", TimelinePostPlayback::LeaveAsIs},
            };
            const auto found = std::find_if(std::begin(kNames), std::end(kNames),
                                            [&](const auto& entry) { return *post == entry.first; });
            if (found == std::end(kNames)) return Fail(track.name, "postPlayback", "unknown value " + post->dump());
            track.postPlayback = found->second;
        }
        const auto clips = json.find("clips");
        if (clips == json.end() || !clips->is_array()) return Fail(track.name, "clips", "missing or not an array");
        for (std::size_t i = 0; i < clips->size(); ++i) {
            const nlohmann::json& clip = (*clips)[i];
            const std::string where = "clips[" + std::to_string(i) + "].";
            if (!clip.is_object()) return Fail(track.name, "clips[" + std::to_string(i) + "]", "expected an object");
            TimelineActivationClip c;
            if (!Number(clip, "start", track.name, where, c.start, true) ||
                !Number(clip, "end", track.name, where, c.end, true)) {
                return false;
            }
            if (c.end < c.start) return Fail(track.name, where + "end", "ends before it starts");
            track.clips.push_back(c);
        }
        return true;
    }

    bool Read(const nlohmann::json& json, TimelineAsset& asset) {
        if (!json.is_object()) return Fail("", "", "expected a JSON object");
        const auto tracks = json.find("tracks");
        if (tracks == json.end() || !tracks->is_array()) return Fail("", "tracks", "missing or not an array");
        float end = 0.0f;
        for (std::size_t i = 0; i < tracks->size(); ++i) {
            const nlohmann::json& track = (*tracks)[i];
            const std::string where = "tracks[" + std::to_string(i) + "]";
            if (!track.is_object()) return Fail("", where, "expected an object");
            const std::string name = track.value("name", where);
            const auto binding = track.find("binding");
            if (binding == track.end() || !binding->is_string()) return Fail(name, "binding", "missing");
            const std::string kind = track.value("kind", "");
            if (kind == "transform") {
                TimelineTransformTrack t;
                t.name = name;
                t.binding = binding->get<std::string>();
                if (!ReadTransform(track, t)) return false;
                if (!t.keys.empty()) end = std::max(end, t.keys.back().time);
                asset.transformTracks.push_back(std::move(t));
            } else if (kind == "activation") {
                TimelineActivationTrack t;
                t.name = name;
                t.binding = binding->get<std::string>();
                if (!ReadActivation(track, t)) return false;
                for (const TimelineActivationClip& clip : t.clips) end = std::max(end, clip.end);
                asset.activationTracks.push_back(std::move(t));
            } else {
                return Fail(name, "kind", "expected \"transform\" or \"activation\"");
            }
        }
        asset.duration = end;
        if (json.contains("duration")) {
            if (!json["duration"].is_number() || json["duration"].get<float>() < 0.0f) {
                return Fail("", "duration", "expected a number of seconds, 0 or more");
            }
            asset.duration = json["duration"].get<float>();
        }
        return true;
    }

private:
    std::string_view name_;
};

} // namespace

bool TimelineTransformTrack::Sample(float time, Vector3& position, Quaternion& rotation) const {
    if (keys.empty()) return false;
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
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const TimelineTransformKey& key) { return t < key.time; });
    const std::size_t i = static_cast<std::size_t>(next - keys.begin());
    const TimelineTransformKey& a = keys[i - 1];
    const TimelineTransformKey& b = keys[i];
    const float span = b.time - a.time;
    const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    if (interpolation == TimelineInterpolation::Smooth) {
        const Vector3& before = i >= 2 ? keys[i - 2].position : a.position;
        const Vector3& after = i + 1 < keys.size() ? keys[i + 1].position : b.position;
        position = CatmullRom(before, a.position, b.position, after, t);
    } else {
        position = Vector3::Lerp(a.position, b.position, t);
    }
    rotation = Quaternion::Slerp(a.rotation, b.rotation, t);
    return true;
}

bool TimelineActivationTrack::IsActiveAt(float time) const {
    return std::any_of(clips.begin(), clips.end(),
                       [time](const TimelineActivationClip& c) { return time >= c.start && time < c.end; });
}

std::unique_ptr<TimelineAsset> TimelineAsset::FromJson(const nlohmann::json& json, std::string_view name,
                                                       std::string* error) {
    auto asset = std::make_unique<TimelineAsset>();
    asset->name = std::string(name);
    TimelineReader reader(name);
    if (!reader.Read(json, *asset)) {
        if (error) *error = reader.error;
        return nullptr;
    }
    return asset;
}

std::unique_ptr<TimelineAsset> TimelineAsset::LoadFile(const std::filesystem::path& path, std::string* error) {
    std::ifstream file(path);
    if (!file) {
        if (error) *error = "Timeline '" + path.string() + "': cannot open the file";
        return nullptr;
    }
    const nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
    if (json.is_discarded()) {
        if (error) *error = "Timeline '" + path.string() + "': not valid JSON";
        return nullptr;
    }
    return FromJson(json, path.string(), error);
}

} // namespace engine
