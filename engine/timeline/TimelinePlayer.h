#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/timeline/TimelineAsset.h"

namespace engine {

class SceneObject;

/// Which clock drives a timeline: game time stops while the game is paused, unscaled time does not.
enum class TimelineUpdateMode { GameTime = 0, UnscaledGameTime = 1, Manual = 2 };

/// What happens at the end: hold the last pose and keep playing, start over, or stop.
enum class TimelineWrapMode { Hold = 0, Loop = 1, None = 2 };

ENGINE_ENUM(TimelineUpdateMode, "engine.TimelineUpdateMode", {"GameTime", TimelineUpdateMode::GameTime},
            {"UnscaledGameTime", TimelineUpdateMode::UnscaledGameTime}, {"Manual", TimelineUpdateMode::Manual})
ENGINE_ENUM(TimelineWrapMode, "engine.TimelineWrapMode", {"Hold", TimelineWrapMode::Hold},
            {"Loop", TimelineWrapMode::Loop}, {"None", TimelineWrapMode::None})

/// Plays a timeline asset on bound scene objects. Tracks bind by name (SetBinding), or else by their
/// binding path under this object, or else to a root object of that name in this object's scene.
class TimelinePlayer : public Component {
    ENGINE_COMPONENT(TimelinePlayer, engine::Component)

public:
    TimelinePlayer() = default;

    /// Sets the asset played (shared: many players may use one asset), instead of the timeline field.
    /// Stops a running playback first.
    void SetAsset(std::shared_ptr<const TimelineAsset> asset);
    /// The asset played: the one set, else the timeline field's.
    const TimelineAsset* Asset() const { return asset_ ? asset_.get() : timeline.Get(); }
    /// Binds a track (by track name or binding name) to an object, overriding the name lookup.
    void SetBinding(std::string_view trackOrBinding, SceneObject* object);

    /// Starts from the beginning, or resumes where a pause left off.
    /// @return false (logged) without an asset, or with one whose keys or clips are out of order
    bool Play();
    /// Pauses at the current time (IsPlaying becomes false; Play resumes).
    void Pause();
    /// Stops: the time goes back to 0 and activation tracks leave their objects as their post-playback says.
    void Stop();
    /// True from Play until Stop, a pause, or the end with wrap mode None.
    bool IsPlaying() const { return playing_; }
    /// Seconds into the timeline.
    double Time() const { return time_; }
    /// Jumps to a time and applies it at once.
    void SetTime(double time);
    /// The asset's duration; 0 without an asset.
    double Duration() const;
    /// Applies the current time to the bound objects.
    void Evaluate();

    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

    AssetRef<TimelineAsset> timeline;   ///< the asset a scene file names
    TimelineUpdateMode updateMode = TimelineUpdateMode::GameTime;
    TimelineWrapMode wrapMode = TimelineWrapMode::Hold;
    bool playOnAwake = false;           ///< starts on the first frame

private:
    struct Binding {
        std::string name;
        Handle<SceneObject> object;
    };
    SceneObject* Resolve(const std::string& trackName, const std::string& bindingName) const;
    void RememberActivation();
    void ApplyPostPlayback();

    std::shared_ptr<const TimelineAsset> asset_;
    std::vector<Binding> bindings_;
    std::vector<std::pair<Handle<SceneObject>, bool>> activeBefore_;
    double time_ = 0.0;
    bool playing_ = false;
    bool paused_ = false;
};

} // namespace engine
