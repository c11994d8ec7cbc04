#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// How a 3D sound fades with distance.
enum class AudioRolloff { Logarithmic = 0, Linear = 1 };

/// Names one logical source of the audio engine; stale after DestroySource (generation-checked).
struct AudioSourceId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; ///< 0 never names a source.
    explicit operator bool() const { return generation != 0; }
    bool operator==(const AudioSourceId&) const = default;
};

/// Settings of the audio engine.
struct AudioEngineSettings {
    AudioMixerSettings mixer = AudioMixerSettings::Default();
    std::string defaultGroup = "Sound"; ///< The mixer group new sources play through.
};

/// The sound system without scene objects: logical sources (clip, volume, pitch, loop, time, 3D position
/// and attenuation, mixer group) that borrow a backend voice while they sound, a pool of voices reused as
/// sounds end, the mixer, and the listener. Main thread only; Update once per frame with unscaled time.
class AudioEngine {
public:
    explicit AudioEngine(std::unique_ptr<IAudioBackend> backend, const AudioEngineSettings& settings = {});
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    /// The mixer the sources play through, and the device behind it.
    AudioMixer& Mixer() { return mixer_; }
    const AudioMixer& Mixer() const { return mixer_; }
    IAudioBackend& Backend() { return *backend_; }

    /// Makes a silent source with default settings.
    AudioSourceId CreateSource();
    /// Stops and forgets a source; its id goes stale. Unknown ids are ignored.
    void DestroySource(AudioSourceId id);
    /// True while the id names a live source.
    bool IsValid(AudioSourceId id) const;
    /// Live sources.
    int SourceCount() const;

    /// Sets (or clears, with nullptr) the clip; a playing source stops.
    void SetClip(AudioSourceId id, std::shared_ptr<const AudioClip> clip);
    /// The clip; nullptr when none is set or the id is stale.
    std::shared_ptr<const AudioClip> Clip(AudioSourceId id) const;
    /// Settings of a source; stale ids are ignored and read as defaults.
    void SetVolume(AudioSourceId id, float volume);   ///< Clamped to 0..1.
    float Volume(AudioSourceId id) const;
    void SetPitch(AudioSourceId id, float pitch);     ///< Clamped to 0..3 (0 holds the sound still).
    float Pitch(AudioSourceId id) const;
    void SetLoop(AudioSourceId id, bool loop);
    bool Loop(AudioSourceId id) const;
    /// 0 plays flat (2D), 1 fully positioned (3D).
    void SetSpatialBlend(AudioSourceId id, float blend);
    float SpatialBlend(AudioSourceId id) const;
    /// Full volume up to `minDistance`; fading to `maxDistance` by the rolloff.
    void SetDistances(AudioSourceId id, float minDistance, float maxDistance);
    void SetRolloff(AudioSourceId id, AudioRolloff rolloff);
    void SetPosition(AudioSourceId id, const Vector3& position);
    Vector3 Position(AudioSourceId id) const;
    /// Routes the source through a mixer group; false (unchanged) for an unknown group.
    bool SetOutputGroup(AudioSourceId id, std::string_view group);
    std::string OutputGroup(AudioSourceId id) const;

    /// Starts the clip from the time set with SetTime (else the start); restarts a sounding source. False
    /// when there is no clip or no voice could be had (every voice holds a looping sound).
    bool Play(AudioSourceId id);
    /// Stops and rewinds; the voice returns to the pool.
    void Stop(AudioSourceId id);
    /// Holds a playing source where it is (it keeps its voice).
    void Pause(AudioSourceId id);
    /// Resumes a paused source.
    void UnPause(AudioSourceId id);
    /// True while sounding (not paused, not finished).
    bool IsPlaying(AudioSourceId id) const;
    bool IsPaused(AudioSourceId id) const;
    /// Seconds into the clip.
    float Time(AudioSourceId id) const;
    /// Moves to `seconds` into the clip (clamped); applies now when sounding, else at the next Play.
    void SetTime(AudioSourceId id, float seconds);

    /// Where the listener is and which way it faces.
    void SetListener(const Vector3& position, const Quaternion& rotation);
    /// The gain the source sounds with now: volume x mixer group x distance fade; 0 when not sounding.
    float EffectiveGain(AudioSourceId id) const;

    /// Runs the mixer's transitions, hands the current gains to the voices, lets the backend's time pass
    /// and frees the voices of sounds that have ended.
    void Update(float unscaledDeltaTime);

    /// Voices in use, and the pool size.
    int VoicesInUse() const;
    int VoiceCount() const { return backend_->VoiceCount(); }

private:
    struct Source {
        std::uint32_t generation = 0;
        bool alive = false;
        std::shared_ptr<const AudioClip> clip;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        float spatialBlend = 0.0f;
        float minDistance = 1.0f;
        float maxDistance = 500.0f;
        AudioRolloff rolloff = AudioRolloff::Logarithmic;
        Vector3 position;
        int group = 0;
        int voice = -1;
        bool paused = false;
        float startTime = 0.0f;
        std::uint64_t startedAt = 0; // play order, for choosing a voice to take over
    };

    Source* Get(AudioSourceId id);
    const Source* Get(AudioSourceId id) const;
    AudioVoiceParams ParamsFor(const Source& source) const;
    float DistanceGain(const Source& source) const;
    int AcquireVoice();
    void ReleaseVoice(Source& source);

    std::unique_ptr<IAudioBackend> backend_;
    AudioMixer mixer_;
    int defaultGroup_ = 0;
    std::vector<Source> sources_;
    std::vector<std::uint32_t> freeSources_;
    std::vector<int> voiceOwner_; // source index per voice, -1 when free
    std::uint64_t playCounter_ = 0;
    Vector3 listenerPosition_;
    Quaternion listenerRotation_ = Quaternion::Identity();
};

} // namespace engine
