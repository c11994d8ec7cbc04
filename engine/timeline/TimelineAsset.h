#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

/// How position keys are joined: straight lines, or a smooth curve through every key.
enum class TimelineInterpolation { Linear = 0, Smooth = 1 };

/// What an activation track leaves behind when the timeline stops.
enum class TimelinePostPlayback { Active = 0, Inactive = 1, Revert = 2, LeaveAsIs = 3 };

/// One key of a transform track: a world pose at a time.
struct TimelineTransformKey {
    float time = 0.0f;
    Vector3 position{};
    Quaternion rotation = Quaternion::Identity();
};

/// Moves one bound object (a cutscene camera, an actor) through its keys; before the first key it holds
/// the first pose, after the last the last.
struct TimelineTransformTrack {
    std::string name;
    std::string binding;   ///< path of the bound object under the player's object, or a root object's name
    std::vector<TimelineTransformKey> keys;  ///< in time order
    TimelineInterpolation interpolation = TimelineInterpolation::Linear;
    bool animatePosition = true;
    bool animateRotation = true;

    /// The pose at a time. @return false (pose untouched) for a track without keys
    bool Sample(float time, Vector3& position, Quaternion& rotation) const;
};

/// One span of time in which the bound object is active.
struct TimelineActivationClip {
    float start = 0.0f;
    float end = 0.0f;
};

/// Activates the bound object inside its clips and deactivates it outside them.
struct TimelineActivationTrack {
    std::string name;
    std::string binding;
    std::vector<TimelineActivationClip> clips;
    TimelinePostPlayback postPlayback = TimelinePostPlayback::Revert;

    /// True when time falls inside a clip (start included, end excluded).
    bool IsActiveAt(float time) const;
};

/// A cutscene: a duration and its tracks.
struct TimelineAsset {
    std::string name;
    float duration = 0.0f;
    std::vector<TimelineTransformTrack> transformTracks;
    std::vector<TimelineActivationTrack> activationTracks;

    /// Reads {"duration": s, "tracks": [{"kind": "transform"|"activation", "name", "binding", ...}]}; a missing
    /// duration becomes the end of the last key or clip.
    /// @return the asset, or null with error "Timeline '<name>': track '<track>': field '<field>': <fault>"
    static std::unique_ptr<TimelineAsset> FromJson(const nlohmann::json& json, std::string_view name,
                                                   std::string* error = nullptr);
    /// Reads a file. @return null with error naming the file when it cannot be read, parsed or checked
    static std::unique_ptr<TimelineAsset> LoadFile(const std::filesystem::path& path, std::string* error = nullptr);
};

} // namespace engine
