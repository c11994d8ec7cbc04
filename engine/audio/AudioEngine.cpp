/*
 * Plays many logical sources through a fixed set of backend voices. Sources sit in reusable slots
 * named by index and generation, and each call looks its id up through Get, so stale ids fall
 * through. Play borrows a voice, and the source's `voice` and the voice's entry in `voiceOwner_`
 * must always mirror each other until ReleaseVoice clears both. Most setters only store a value,
 * which reaches the backend at the next Play or Update. Update therefore has to run every frame,
 * both to apply changes and to take back the voices of ended sounds.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

#include <algorithm>

namespace engine {

// A null backend is replaced by a NullAudioBackend, so `backend_` can be used without checks. An
// unknown default group falls back to index 0, which exists because the mixer makes a group when
// its settings have none. The voice table is sized here once.
AudioEngine::AudioEngine(std::unique_ptr<IAudioBackend> backend, const AudioEngineSettings& settings)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()), mixer_(settings.mixer) {
    defaultGroup_ = std::max(0, mixer_.FindGroup(settings.defaultGroup));
    voiceOwner_.assign(static_cast<std::size_t>(backend_->VoiceCount()), -1);
}

// Members are destroyed after this body, so the backend still exists while the owned voices are
// stopped.
AudioEngine::~AudioEngine() {
    for (int voice = 0; voice < static_cast<int>(voiceOwner_.size()); ++voice) {
        if (voiceOwner_[static_cast<std::size_t>(voice)] >= 0) {
            backend_->Stop(voice);
        }
    }
}

// A default id has generation 0 and matches nothing, as live slots start at 1. The pointer refers
// into `sources_`, so do not keep it across CreateSource, which may reallocate the vector.
AudioEngine::Source* AudioEngine::Get(AudioSourceId id) {
    if (id.index >= sources_.size()) {
        return nullptr;
    }
    Source& source = sources_[id.index];
    return source.alive && source.generation == id.generation ? &source : nullptr;
}

const AudioEngine::Source* AudioEngine::Get(AudioSourceId id) const {
    return const_cast<AudioEngine*>(this)->Get(id);
}

AudioSourceId AudioEngine::CreateSource() {
    std::uint32_t index = 0;
    if (!freeSources_.empty()) {
        index = freeSources_.back();
        freeSources_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(sources_.size());
        sources_.emplace_back();
    }
    Source& source = sources_[index];
    // Read before the slot is reset, because the reset would put the generation back to 0. Slot 0
    // first gives {0, 1} and after a destroy {0, 2}, so the old id no longer matches. On
    // wrap-around 0 is skipped, since it marks an invalid id.
    const std::uint32_t generation = source.generation + 1 == 0 ? 1 : source.generation + 1;
    source = Source{};
    source.generation = generation;
    source.alive = true;
    source.group = defaultGroup_;
    return {index, generation};
}

// A second call with the same id finds nothing, so a slot cannot enter the free list twice. The
// clip reference is dropped now instead of when the slot is next used.
void AudioEngine::DestroySource(AudioSourceId id) {
    if (Source* source = Get(id)) {
        ReleaseVoice(*source);
        source->alive = false;
        source->clip.reset();
        freeSources_.push_back(id.index);
    }
}

bool AudioEngine::IsValid(AudioSourceId id) const {
    return Get(id) != nullptr;
}

int AudioEngine::SourceCount() const {
    return static_cast<int>(std::count_if(sources_.begin(), sources_.end(), [](const Source& s) { return s.alive; }));
}

// The voice goes back first, even when the same clip is set again. The pending start time is
// cleared because it was clamped to the old clip's length.
void AudioEngine::SetClip(AudioSourceId id, std::shared_ptr<const AudioClip> clip) {
    if (Source* source = Get(id)) {
        ReleaseVoice(*source);
        source->clip = std::move(clip);
        source->startTime = 0.0f;
    }
}

std::shared_ptr<const AudioClip> AudioEngine::Clip(AudioSourceId id) const {
    const Source* source = Get(id);
    return source ? source->clip : nullptr;
}

void AudioEngine::SetVolume(AudioSourceId id, float volume) {
    if (Source* source = Get(id)) {
        // NaN needs its own test, since comparisons with it are false and a clamp can let it
        // through; here it means silence, and in SetPitch normal speed.
        source->volume = std::isnan(volume) ? 0.0f : Mathf::Clamp01(volume);
    }
}

float AudioEngine::Volume(AudioSourceId id) const {
    const Source* source = Get(id);
    return source ? source->volume : 0.0f;
}

void AudioEngine::SetPitch(AudioSourceId id, float pitch) {
    if (Source* source = Get(id)) {
        source->pitch = std::isnan(pitch) ? 1.0f : std::clamp(pitch, 0.0f, 3.0f);
    }
}

float AudioEngine::Pitch(AudioSourceId id) const {
    const Source* source = Get(id);
    return source ? source->pitch : 1.0f;
}

void AudioEngine::SetLoop(AudioSourceId id, bool loop) {
    if (Source* source = Get(id)) {
        source->loop = loop;
    }
}

bool AudioEngine::Loop(AudioSourceId id) const {
    const Source* source = Get(id);
    return source && source->loop;
}

void AudioEngine::SetSpatialBlend(AudioSourceId id, float blend) {
    if (Source* source = Get(id)) {
        source->spatialBlend = Mathf::Clamp01(blend);
    }
}

float AudioEngine::SpatialBlend(AudioSourceId id) const {
    const Source* source = Get(id);
    return source ? source->spatialBlend : 0.0f;
}

// The minimum stays above zero because DistanceGain builds its inverse fade on it, and the maximum
// is never below the minimum: (5, 2) is stored as 5 and 5.
void AudioEngine::SetDistances(AudioSourceId id, float minDistance, float maxDistance) {
    if (Source* source = Get(id)) {
        source->minDistance = std::max(0.01f, minDistance);
        source->maxDistance = std::max(source->minDistance, maxDistance);
    }
}

void AudioEngine::SetRolloff(AudioSourceId id, AudioRolloff rolloff) {
    if (Source* source = Get(id)) {
        source->rolloff = rolloff;
    }
}

void AudioEngine::SetPosition(AudioSourceId id, const Vector3& position) {
    if (Source* source = Get(id)) {
        source->position = position;
    }
}

Vector3 AudioEngine::Position(AudioSourceId id) const {
    const Source* source = Get(id);
    return source ? source->position : Vector3();
}

bool AudioEngine::SetOutputGroup(AudioSourceId id, std::string_view group) {
    Source* source = Get(id);
    const int index = mixer_.FindGroup(group);
    if (!source || index < 0) {
        return false;
    }
    source->group = index;
    return true;
}

std::string AudioEngine::OutputGroup(AudioSourceId id) const {
    const Source* source = Get(id);
    return source ? mixer_.GroupName(source->group) : std::string();
}

// Returns a voice with no owner, or -1. The caller must then fill in both `source.voice` and
// `voiceOwner_`.
int AudioEngine::AcquireVoice() {
    for (std::size_t voice = 0; voice < voiceOwner_.size(); ++voice) {
        if (voiceOwner_[voice] < 0) {
            return static_cast<int>(voice);
        }
    }
    // Every voice sounds: the oldest one-shot gives way; looping sounds (engines, music) are kept.
    int oldest = -1;
    std::uint64_t oldestStart = 0;
    // Reached only when every voice has an owner, so each entry is a valid index. With a loop
    // started at 7 and one-shots at 9 and 12, the one from 9 loses its voice. Paused one-shots can
    // be taken too.
    for (std::size_t voice = 0; voice < voiceOwner_.size(); ++voice) {
        const Source& owner = sources_[static_cast<std::size_t>(voiceOwner_[voice])];
        if (!owner.loop && (oldest < 0 || owner.startedAt < oldestStart)) {
            oldest = static_cast<int>(voice);
            oldestStart = owner.startedAt;
        }
    }
    if (oldest >= 0) {
        ReleaseVoice(sources_[static_cast<std::size_t>(voiceOwner_[static_cast<std::size_t>(oldest)])]);
    }
    return oldest;
}

// The one place that breaks the link between source and voice. `startTime` is left alone; callers
// that rewind reset it themselves.
void AudioEngine::ReleaseVoice(Source& source) {
    if (source.voice >= 0) {
        backend_->Stop(source.voice);
        voiceOwner_[static_cast<std::size_t>(source.voice)] = -1;
        source.voice = -1;
    }
    source.paused = false;
}

bool AudioEngine::Play(AudioSourceId id) {
    Source* source = Get(id);
    if (!source || !source->clip) {
        return false;
    }
    // A source that already has a voice keeps it and restarts there. Otherwise AcquireVoice may
    // take one from another source, but it never grows `sources_`, so the `source` pointer stays
    // valid.
    if (source->voice < 0) {
        const int voice = AcquireVoice();
        if (voice < 0) {
            Log::Warning("Audio: no free voice for '" + source->clip->Name() + "'");
            return false;
        }
        source->voice = voice;
        voiceOwner_[static_cast<std::size_t>(voice)] = static_cast<int>(id.index);
    }
    source->paused = false;
    // A restart also counts as the newest sound, which puts it last in line to lose its voice.
    source->startedAt = ++playCounter_;
    backend_->Start(source->voice, source->clip, ParamsFor(*source), source->startTime);
    // A time set before Play is used once; the next Play begins at the start unless SetTime is
    // called again.
    source->startTime = 0.0f;
    return true;
}

void AudioEngine::Stop(AudioSourceId id) {
    if (Source* source = Get(id)) {
        ReleaseVoice(*source);
        source->startTime = 0.0f;
    }
}

void AudioEngine::Pause(AudioSourceId id) {
    Source* source = Get(id);
    if (source && source->voice >= 0 && !source->paused) {
        source->paused = true;
        backend_->SetPaused(source->voice, true);
    }
}

void AudioEngine::UnPause(AudioSourceId id) {
    Source* source = Get(id);
    if (source && source->voice >= 0 && source->paused) {
        source->paused = false;
        backend_->SetPaused(source->voice, false);
    }
}

bool AudioEngine::IsPlaying(AudioSourceId id) const {
    const Source* source = Get(id);
    // The backend is asked as well, because an ended sound holds its voice until the next Update
    // releases it.
    return source && source->voice >= 0 && !source->paused && !backend_->IsFinished(source->voice);
}

bool AudioEngine::IsPaused(AudioSourceId id) const {
    const Source* source = Get(id);
    return source && source->voice >= 0 && source->paused;
}

float AudioEngine::Time(AudioSourceId id) const {
    const Source* source = Get(id);
    if (!source) {
        return 0.0f;
    }
    return source->voice >= 0 ? backend_->PlaybackSeconds(source->voice) : source->startTime;
}

// While a voice is held the backend owns the position; without one it waits in `startTime` for
// Play. Seeking to 10 in a 4-second clip gives 4, and NaN gives 0.
void AudioEngine::SetTime(AudioSourceId id, float seconds) {
    Source* source = Get(id);
    if (!source || !source->clip) {
        return;
    }
    const float clamped = std::clamp(std::isnan(seconds) ? 0.0f : seconds, 0.0f, source->clip->Length());
    if (source->voice >= 0) {
        backend_->Seek(source->voice, clamped);
    } else {
        source->startTime = clamped;
    }
}

void AudioEngine::SetListener(const Vector3& position, const Quaternion& rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation;
}

// Finds the fade for a fully 3D sound, then mixes it with full volume by the blend. Linear with
// distances 10 and 110 fades to 0.5 at 60, and a blend of 0.5 lifts that to 0.75. Logarithmic with
// a minimum of 2 gives 0.25 at 8.
float AudioEngine::DistanceGain(const Source& source) const {
    if (source.spatialBlend <= 0.0f) {
        return 1.0f;
    }
    const float distance = Vector3::Distance(source.position, listenerPosition_);
    float fade = 1.0f;
    if (distance > source.minDistance) {
        if (source.rolloff == AudioRolloff::Linear) {
            const float range = source.maxDistance - source.minDistance;
            // Equal minimum and maximum leave no range to divide by; the sound then cuts to
            // silence just past that distance.
            fade = range > 0.0f ? Mathf::Clamp01(1.0f - (distance - source.minDistance) / range) : 0.0f;
        } else {
            // Inverse distance, held at its value at the maximum distance beyond it.
            fade = source.minDistance / std::min(distance, source.maxDistance);
        }
    }
    return Mathf::Lerp(1.0f, fade, source.spatialBlend);
}

AudioVoiceParams AudioEngine::ParamsFor(const Source& source) const {
    AudioVoiceParams params;
    params.gain = source.volume * mixer_.GroupGain(source.group) * DistanceGain(source);
    params.pitch = source.pitch;
    params.loop = source.loop;
    // Direction switches on at half blend while the distance fade is gradual: a blend of 0.3 fades
    // a little with distance but is sent without a direction.
    params.spatial = source.spatialBlend >= 0.5f;
    if (params.spatial) {
        // The inverse rotation turns the world offset into the listener's own axes. An offset too
        // short to normalise, when source and listener coincide, counts as straight ahead.
        const Vector3 local = Quaternion::Inverse(listenerRotation_) * (source.position - listenerPosition_);
        params.direction = local.SqrMagnitude() > 1e-8f ? local.Normalized() : Vector3::Forward();
    }
    return params;
}

float AudioEngine::EffectiveGain(AudioSourceId id) const {
    const Source* source = Get(id);
    if (!source || !IsPlaying(id)) {
        return 0.0f;
    }
    return ParamsFor(*source).gain;
}

// The order matters: the mixer moves first so that the voices get this frame's gains, and they get
// them before the backend's time passes. Ended sounds are collected last, so their voices are free
// for the next Play.
void AudioEngine::Update(float unscaledDeltaTime) {
    mixer_.Update(unscaledDeltaTime);
    for (std::size_t voice = 0; voice < voiceOwner_.size(); ++voice) {
        if (voiceOwner_[voice] >= 0) {
            backend_->SetParams(static_cast<int>(voice), ParamsFor(sources_[static_cast<std::size_t>(voiceOwner_[voice])]));
        }
    }
    backend_->Advance(unscaledDeltaTime);
    for (std::size_t voice = 0; voice < voiceOwner_.size(); ++voice) {
        const int owner = voiceOwner_[voice];
        if (owner >= 0 && backend_->IsFinished(static_cast<int>(voice))) {
            ReleaseVoice(sources_[static_cast<std::size_t>(owner)]);
        }
    }
}

int AudioEngine::VoicesInUse() const {
    return static_cast<int>(std::count_if(voiceOwner_.begin(), voiceOwner_.end(), [](int owner) { return owner >= 0; }));
}

} // namespace engine
