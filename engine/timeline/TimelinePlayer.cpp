/*
 * Drives scene objects from a timeline asset: a playback position in seconds advances on update,
 * and the tracks are sampled there and written to the transforms and active flags of the objects
 * they resolve to. Play, SetTime and OnUpdate hand over to Evaluate, which looks the objects up
 * afresh on each call. Play records activation states that Stop may restore, so a fresh start
 * records before it evaluates.
 */
#include "engine/timeline/TimelinePlayer.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

ENGINE_REFLECT(TimelinePlayer, "engine.TimelinePlayer") {
    ENGINE_FIELD(timeline);
    ENGINE_FIELD(updateMode);
    ENGINE_FIELD(wrapMode);
    ENGINE_FIELD(playOnAwake);
}

void TimelinePlayer::SetAsset(std::shared_ptr<const TimelineAsset> asset) {
    // Stopping comes before the swap because ApplyPostPlayback reads the outgoing asset's
    // activation tracks and pairs them by index with activeBefore_.
    if (playing_ || paused_) Stop();
    asset_ = std::move(asset);
}

void TimelinePlayer::SetBinding(std::string_view trackOrBinding, SceneObject* object) {
    for (Binding& binding : bindings_) {
        if (binding.name == trackOrBinding) {
            binding.object = Handle<SceneObject>(object);
            return;
        }
    }
    bindings_.push_back(Binding{std::string(trackOrBinding), Handle<SceneObject>(object)});
}

SceneObject* TimelinePlayer::Resolve(const std::string& trackName, const std::string& bindingName) const {
    for (const Binding& binding : bindings_) {
        // The first matching entry decides, even if its handle yields null: a null binding mutes
        // the track instead of falling back to the name lookup.
        if (binding.name == trackName || binding.name == bindingName) return binding.object.Get();
    }
    const SceneObject* self = GetSceneObject();
    if (!self) return nullptr;
    if (Transform* child = self->GetTransform()->Find(bindingName)) return child->GetSceneObject();
    if (const Scene* scene = self->GetScene()) {
        for (SceneObject* root : scene->RootObjects()) {
            if (root->Name() == bindingName) return root;
        }
    }
    return nullptr;
}

double TimelinePlayer::Duration() const {
    const TimelineAsset* asset = Asset();
    return asset ? asset->Length() : 0.0;
}

bool TimelinePlayer::Play() {
    if (!asset_ && timeline) asset_ = timeline.Shared();
    if (!asset_) {
        Log::Warning("TimelinePlayer.Play without a timeline asset");
        return false;
    }
    std::string error;
    const std::string& name = !asset_->AssetPath().empty() ? asset_->AssetPath() : timeline.Path();
    if (!paused_ && !asset_->Validate(name.empty() ? "(unnamed)" : name, error)) {
        Log::Error(error);
        return false;
    }
    if (!paused_) {
        time_ = 0.0;
        // Has to precede Evaluate below, which may already switch objects at time 0. A resume
        // skips this, or Revert would restore the state the timeline itself had set.
        RememberActivation();
    }
    paused_ = false;
    playing_ = true;
    Evaluate();
    return true;
}

void TimelinePlayer::Pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
}

void TimelinePlayer::Stop() {
    // Read before the flags are cleared, so stopping an idle player resets the time but leaves the
    // objects alone.
    const bool wasRunning = playing_ || paused_;
    playing_ = false;
    paused_ = false;
    time_ = 0.0;
    if (wasRunning) ApplyPostPlayback();
}

void TimelinePlayer::SetTime(double time) {
    // Negative times become 0. There is no upper clamp here, and playing_ stays as it is, so
    // scrubbing works while paused.
    time_ = std::max(0.0, time);
    Evaluate();
}

void TimelinePlayer::RememberActivation() {
    activeBefore_.clear();
    if (!asset_) return;
    for (const TimelineActivationTrack& track : asset_->activationTracks) {
        SceneObject* object = Resolve(track.name, track.binding);
        // Unresolved tracks get an entry too, which keeps the indices in step with
        // activationTracks for ApplyPostPlayback.
        activeBefore_.emplace_back(Handle<SceneObject>(object), object && object->ActiveSelf());
    }
}

void TimelinePlayer::ApplyPostPlayback() {
    if (!asset_) return;
    for (std::size_t i = 0; i < asset_->activationTracks.size(); ++i) {
        const TimelineActivationTrack& track = asset_->activationTracks[i];
        SceneObject* object = Resolve(track.name, track.binding);
        if (!object) continue;
        switch (track.postPlayback) {
        case TimelinePostPlayback::Active: object->SetActive(true); break;
        case TimelinePostPlayback::Inactive: object->SetActive(false); break;
        case TimelinePostPlayback::Revert:
            // Restores only when the track still resolves to the object recorded at the start;
            // after a rebinding the saved flag belongs to another object.
            if (i < activeBefore_.size() && activeBefore_[i].first.Get() == object) object->SetActive(activeBefore_[i].second);
            break;
        case TimelinePostPlayback::LeaveAsIs: break;
        }
    }
}

void TimelinePlayer::Evaluate() {
    if (!asset_) return;
    const float t = static_cast<float>(time_);
    for (const TimelineTransformTrack& track : asset_->transformTracks) {
        SceneObject* object = Resolve(track.name, track.binding);
        if (!object) continue;
        Transform* transform = object->GetTransform();
        // Starts from the current pose, so a channel the track does not animate is written back
        // unchanged.
        Vector3 position = transform->Position();
        Quaternion rotation = transform->Rotation();
        Vector3 sampledPosition{};
        Quaternion sampledRotation = Quaternion::Identity();
        if (!track.Sample(t, sampledPosition, sampledRotation)) continue;
        if (track.animatePosition) position = sampledPosition;
        if (track.animateRotation) rotation = sampledRotation;
        transform->SetPositionAndRotation(position, rotation);
    }
    for (const TimelineActivationTrack& track : asset_->activationTracks) {
        SceneObject* object = Resolve(track.name, track.binding);
        if (!object) continue;
        const bool active = track.IsActiveAt(t);
        if (object->ActiveSelf() != active) object->SetActive(active);
    }
}

void TimelinePlayer::OnUpdate() {
    if (!playing_ || !asset_ || updateMode == TimelineUpdateMode::Manual) return;
    const Engine* engine = GetEngine();
    if (!engine) return;
    const GameClock& clock = engine->Clock();
    const double dt = updateMode == TimelineUpdateMode::UnscaledGameTime ? clock.UnscaledDeltaTime() : clock.DeltaTime();
    time_ += dt;
    const double duration = asset_->Length();
    if (time_ >= duration) {
        switch (wrapMode) {
        case TimelineWrapMode::Hold:
            time_ = duration;
            break;
        case TimelineWrapMode::Loop:
            // Carries the overshoot into the next round: 4.25 s on a 4 s timeline becomes 0.25 s.
            // The zero check matters because fmod by 0 gives NaN.
            time_ = duration > 0.0 ? std::fmod(time_, duration) : 0.0;
            break;
        case TimelineWrapMode::None:
            time_ = duration;
            // Shows the final pose first, since Stop sets the time to 0 and runs post-playback.
            // Returning skips the Evaluate below, which would pose everything at time 0 again.
            Evaluate();
            Stop();
            return;
        }
    }
    Evaluate();
}

void TimelinePlayer::OnStart() {
    if (playOnAwake) Play();
}

void TimelinePlayer::OnDisable() {
    if (playing_ || paused_) Stop();
}

} // namespace engine
