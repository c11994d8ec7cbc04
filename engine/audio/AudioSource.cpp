/*
 * Ties a scene component to a source inside the audio engine. Settings live in the component's own
 * fields; once OnCreate has found the system and obtained an id, setters also forward them under
 * that id. Values set earlier wait in the fields until PushSettings hands them over together. A
 * null system_ means unconnected: playback calls then do nothing and playback queries return false
 * or 0.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REFLECT(AudioSource, "engine.AudioSource") {
    ENGINE_FIELD(clipName);
    ENGINE_FIELD(volume);
    ENGINE_FIELD(pitch);
    ENGINE_FIELD(loop);
    ENGINE_FIELD(playOnAwake);
    ENGINE_FIELD(spatialBlend);
    ENGINE_FIELD(minDistance);
    ENGINE_FIELD(maxDistance);
    ENGINE_FIELD(rolloffMode);
    ENGINE_FIELD(outputGroup);
}

// The list is empty because the listener has no authored settings.
ENGINE_REFLECT(AudioListener, "engine.AudioListener") {}

AudioSource::~AudioSource() {
    // Covers a component destroyed without OnDestroy; after OnDestroy or Detach the pointer is
    // null and nothing is released twice.
    if (system_) {
        system_->Audio().DestroySource(id_);
        system_->Unregister(*this);
    }
}

void AudioSource::Detach() {
    system_ = nullptr;
    id_ = {};
}

void AudioSource::OnCreate() {
    system_ = AudioSystem::Of(GetEngine());
    if (!system_) {
        return;
    }
    // The id must exist before PushSettings, which addresses the source by it.
    id_ = system_->Audio().CreateSource();
    system_->Register(*this);
    // A clip already given through SetClip wins over the authored name.
    if (!clip_ && !clipName.empty()) {
        clip_ = system_->GetClip(clipName);
    }
    PushSettings();
}

void AudioSource::PushSettings() {
    if (!system_) {
        return;
    }
    AudioEngine& audio = system_->Audio();
    audio.SetClip(id_, clip_);
    audio.SetVolume(id_, volume);
    audio.SetPitch(id_, pitch);
    audio.SetLoop(id_, loop);
    audio.SetSpatialBlend(id_, spatialBlend);
    audio.SetDistances(id_, minDistance, maxDistance);
    audio.SetRolloff(id_, rolloffMode);
    // On failure the outputGroup field keeps the unknown name.
    if (!audio.SetOutputGroup(id_, outputGroup)) {
        Log::Warning("AudioSource: no mixer group '" + outputGroup + "'; playing through the default group");
    }
    if (const Transform* transform = GetTransform()) {
        audio.SetPosition(id_, transform->Position());
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    if (system_) {
        system_->Audio().DestroySource(id_);
        system_->Unregister(*this);
        Detach();
    }
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    clip_ = std::move(clip);
    clipName = clip_ ? clip_->Name() : std::string();
    if (system_) {
        system_->Audio().SetClip(id_, clip_);
    }
}

void AudioSource::Play() {
    if (system_ && IsActiveAndEnabled()) {
        // The system moves sources at the end of the frame, and just those with a spatial blend
        // above 0, so the position is brought up to date here before the sound starts.
        if (const Transform* transform = GetTransform()) {
            system_->Audio().SetPosition(id_, transform->Position());
        }
        system_->Audio().Play(id_);
    }
}

void AudioSource::Stop() {
    if (system_) {
        system_->Audio().Stop(id_);
    }
}

void AudioSource::Pause() {
    if (system_) {
        system_->Audio().Pause(id_);
    }
}

void AudioSource::UnPause() {
    if (system_) {
        system_->Audio().UnPause(id_);
    }
}

bool AudioSource::IsPlaying() const {
    return system_ && system_->Audio().IsPlaying(id_);
}

void AudioSource::SetLoop(bool value) {
    loop = value;
    if (system_) {
        system_->Audio().SetLoop(id_, value);
    }
}

void AudioSource::SetVolume(float value) {
    // Clamping would let NaN through, because comparisons with it are false, so it is replaced
    // first.
    volume = std::isnan(value) ? 0.0f : Mathf::Clamp01(value);
    if (system_) {
        system_->Audio().SetVolume(id_, volume);
    }
}

void AudioSource::SetPitch(float value) {
    // NaN becomes normal speed; 5 becomes 3 and -1 becomes 0.
    pitch = std::isnan(value) ? 1.0f : std::clamp(value, 0.0f, 3.0f);
    if (system_) {
        system_->Audio().SetPitch(id_, pitch);
    }
}

float AudioSource::Time() const {
    return system_ ? system_->Audio().Time(id_) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    if (system_) {
        system_->Audio().SetTime(id_, seconds);
    }
}

void AudioSource::SetSpatialBlend(float value) {
    spatialBlend = Mathf::Clamp01(value);
    if (system_) {
        system_->Audio().SetSpatialBlend(id_, spatialBlend);
    }
}

void AudioSource::SetDistances(float min, float max) {
    // The minimum is fixed first because the maximum is held against it: (5, 2) is stored as 5 and
    // 5.
    minDistance = std::max(0.01f, min);
    maxDistance = std::max(minDistance, max);
    if (system_) {
        system_->Audio().SetDistances(id_, minDistance, maxDistance);
    }
}

void AudioSource::SetRolloff(AudioRolloff mode) {
    rolloffMode = mode;
    if (system_) {
        system_->Audio().SetRolloff(id_, mode);
    }
}

bool AudioSource::SetOutputGroup(const std::string& group) {
    // Without a system the name is stored unchecked, and PushSettings tests it when OnCreate
    // connects.
    if (system_ && !system_->Audio().SetOutputGroup(id_, group)) {
        return false;
    }
    outputGroup = group;
    return true;
}

float AudioSource::EffectiveGain() const {
    return system_ ? system_->Audio().EffectiveGain(id_) : 0.0f;
}

AudioListener::~AudioListener() {
    // OnDisable leaves system_ set, so this may be a second removal, which finds nothing to erase.
    if (system_) {
        system_->Unregister(*this);
    }
}

void AudioListener::OnEnable() {
    // Looked up on each enable; a listener that was disabled rejoins at the end of the list,
    // behind those already there.
    system_ = AudioSystem::Of(GetEngine());
    if (system_) {
        system_->Register(*this);
    }
}

void AudioListener::OnDisable() {
    if (system_) {
        system_->Unregister(*this);
    }
}

} // namespace engine
