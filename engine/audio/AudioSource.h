#pragma once

#include "engine/audio/AudioEngine.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

#include <memory>
#include <string>

namespace engine {

ENGINE_ENUM(AudioRolloff, "engine.AudioRolloff", {"Logarithmic", AudioRolloff::Logarithmic},
            {"Linear", AudioRolloff::Linear})

class AudioSystem;

/// A sound on a scene object. It plays through the engine's audio system, follows its object's position
/// (for 3D sounds) and stops when disabled. Without an audio system in the engine every call is silent.
/// Pools reuse sources: SetClip(nullptr) clears one, and a Handle<AudioSource> tells when one is destroyed.
class AudioSource : public Component {
public:
    ENGINE_COMPONENT(AudioSource, Component)

    // Authored settings (read from scenes and prefabs).
    std::string clipName;                 ///< A clip by name (see AudioSystem::GetClip); empty for none.
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;             ///< Plays when enabled.
    float spatialBlend = 0.0f;            ///< 0: flat, 1: positioned in the world.
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    AudioRolloff rolloffMode = AudioRolloff::Logarithmic;
    std::string outputGroup = "Sound";    ///< The mixer group it plays through.

    ~AudioSource() override;

    /// Sets or clears (nullptr) the clip; a playing source stops.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    /// The clip; nullptr when none is set.
    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }

    void Play();      ///< Starts (or restarts) the clip; does nothing without a clip or while inactive.
    void Stop();      ///< Stops and rewinds.
    void Pause();     ///< Holds the sound where it is.
    void UnPause();   ///< Resumes a paused sound.
    /// True while sounding (not paused, not finished).
    bool IsPlaying() const;

    /// Playback settings; each setter applies at once to a sounding source.
    bool Loop() const { return loop; }
    void SetLoop(bool value);
    float Volume() const { return volume; }
    void SetVolume(float value);          ///< Clamped to 0..1.
    float Pitch() const { return pitch; }
    void SetPitch(float value);
    /// Seconds into the clip.
    float Time() const;
    void SetTime(float seconds);
    void SetSpatialBlend(float value);
    void SetDistances(float min, float max);
    void SetRolloff(AudioRolloff mode);
    /// Routes through a mixer group; false (unchanged) for an unknown group.
    bool SetOutputGroup(const std::string& group);
    /// The gain it sounds with now (volume, mixer and distance); 0 while silent.
    float EffectiveGain() const;

    /// Joins the audio system; plays on enable when playOnAwake; stops on disable; leaves on destroy.
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// The audio engine's source behind the component (invalid without an audio system).
    AudioSourceId SourceId() const { return id_; }
    void Detach(); ///< The audio system went away.

private:
    void PushSettings();

    AudioSystem* system_ = nullptr;
    AudioSourceId id_;
    std::shared_ptr<const AudioClip> clip_;
};

/// Where the sound is heard from: the first enabled listener's transform (usually the camera's).
class AudioListener : public Component {
public:
    ENGINE_COMPONENT(AudioListener, Component)
    ~AudioListener() override;

    /// Joins and leaves the audio system's listeners.
    void OnEnable() override;
    void OnDisable() override;
    /// The audio system went away.
    void Detach() { system_ = nullptr; }

private:
    AudioSystem* system_ = nullptr;
};

} // namespace engine
