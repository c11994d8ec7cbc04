#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/Asset.h"
#include "engine/core/ReflectionMath.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

/// How position keys are joined: straight lines, or a smooth curve through every key.
enum class TimelineInterpolation { Linear = 0, Smooth = 1 };
ENGINE_ENUM(TimelineInterpolation, "engine.TimelineInterpolation", {"Linear", TimelineInterpolation::Linear},
            {"Smooth", TimelineInterpolation::Smooth})

/// What an activation track leaves behind when the timeline stops.
enum class TimelinePostPlayback { Active = 0, Inactive = 1, Revert = 2, LeaveAsIs = 3 };
ENGINE_ENUM(TimelinePostPlayback, "engine.TimelinePostPlayback", {"Active", TimelinePostPlayback::Active},
            {"Inactive", TimelinePostPlayback::Inactive}, {"Revert", TimelinePostPlayback::Revert},
            {"LeaveAsIs", TimelinePostPlayback::LeaveAsIs})

/// One key of a transform track: a world pose at a time.
struct TimelineTransformKey {
    ENGINE_TYPE(TimelineTransformKey, void)
    float time = 0.0f;
    Vector3 position{};
    Quaternion rotation = Quaternion::Identity();
};

/// Moves one bound object (a cutscene camera, an actor) through its keys; before the first key it holds
/// the first pose, after the last the last.
struct TimelineTransformTrack {
    ENGINE_TYPE(TimelineTransformTrack, void)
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
    ENGINE_TYPE(TimelineActivationClip, void)
    float start = 0.0f;
    float end = 0.0f;
};

/// Activates the bound object inside its clips and deactivates it outside them.
struct TimelineActivationTrack {
    ENGINE_TYPE(TimelineActivationTrack, void)
    std::string name;
    std::string binding;
    std::vector<TimelineActivationClip> clips;
    TimelinePostPlayback postPlayback = TimelinePostPlayback::Revert;

    /// True when time falls inside a clip (start included, end excluded).
    bool IsActiveAt(float time) const;
};

/// A cutscene: a duration and its tracks. A configuration asset ("engine.TimelineAsset"), so scenes refer to
/// it by path; a duration left out (negative) becomes the end of the last key or clip.
class TimelineAsset : public Asset {
    ENGINE_TYPE(TimelineAsset, engine::Asset)

public:
    float duration = -1.0f;
    std::vector<TimelineTransformTrack> transformTracks;
    std::vector<TimelineActivationTrack> activationTracks;

    /// The time of the last key or clip end (0 for no tracks).
    float EndTime() const;
    /// The duration, or the end time when the duration was left out.
    float Length() const { return duration >= 0.0f ? duration : EndTime(); }

    /// Checks what the file format cannot: keys in time order, clips that end after they start.
    /// @return false with error "Timeline '<name>': track '<track>': field '<field>': <fault>"
    bool Validate(std::string_view name, std::string& error) const;

    /// Reads and checks the asset form {"$type": "engine.TimelineAsset", "duration": s, "transformTracks": [...],
    /// "activationTracks": [...]}. @return the asset, or null with error naming the timeline, the track and the field
    static std::unique_ptr<TimelineAsset> FromJson(const nlohmann::json& json, std::string_view name,
                                                   std::string* error = nullptr);
    /// Reads a file. @return null with error naming the file when it cannot be read, parsed or checked
    static std::unique_ptr<TimelineAsset> LoadFile(const std::filesystem::path& path, std::string* error = nullptr);

private:
    void DeriveDuration();
};

} // namespace engine
