#pragma once

// What the sound services need of the audio layer: clips, source templates, pooled sources and the
// mixer. The engine's audio module and tests both provide them.

#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"

#include <string>
#include <string_view>

namespace Zumbra::Velk::Global::Sound {

/// A clip by name with its length in seconds.
struct SoundClip {
    ENGINE_TYPE(SoundClip, void)
    std::string Name;
    float Length = 0.0f;
};

/// The settings every playback of a source template starts with.
struct SoundSourceTemplate {
    ENGINE_TYPE(SoundSourceTemplate, void)
    std::string Name;
    bool Loop = false;
    float Volume = 1.0f;
    float Pitch = 1.0f;
    std::string OutputGroup = "Sound";
    /// 0 sounds flat wherever the listener is; 1 sounds from its place in the world.
    float SpatialBlend = 0.0f;
    /// Full volume up to MinDistance, fading out towards MaxDistance (metres).
    float MinDistance = 1.0f;
    float MaxDistance = 500.0f;
};

/// One audio source taken from the pool.
class ISoundSource {
public:
    virtual ~ISoundSource() = default;
    /// False once the source's object has been destroyed.
    virtual bool Exists() const = 0;
    /// True while sounding.
    virtual bool IsPlaying() const = 0;
    virtual bool Loop() const = 0;
    virtual float Volume() const = 0;
    virtual void SetVolume(float volume) = 0;
    virtual float Pitch() const = 0;
    virtual void SetPitch(float pitch) = 0;
    /// Sets or clears (nullptr) the clip.
    virtual void SetClip(const SoundClip* clip) = 0;
    virtual const SoundClip* Clip() const = 0;
    /// Seconds the current clip lasts as it will sound (the clip record's length unless the source knows
    /// better); 0 without a clip.
    virtual float ClipLength() const
    {
        const SoundClip* clip = Clip();
        return clip != nullptr ? clip->Length : 0.0f;
    }
    virtual void SetPosition(const engine::Vector3& position) = 0;
    /// Seconds into the clip.
    virtual float Time() const = 0;
    virtual void SetTime(float seconds) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void UnPause() = 0;
};

/// Pooled audio sources by template.
class ISoundSourcePool {
public:
    virtual ~ISoundSourcePool() = default;
    /// An active source made from the template (looping, volume and pitch as the template says).
    virtual ISoundSource& Take(const SoundSourceTemplate& sourceTemplate) = 0;
    /// Gives the source back; false for a source that is not out of the pool.
    virtual bool Return(ISoundSource& source) = 0;
};

/// The audio mixer's exposed parameters and snapshots.
class ISoundMixer {
public:
    virtual ~ISoundMixer() = default;
    /// Sets an exposed parameter in decibels; false for an unknown name.
    virtual bool SetFloat(std::string_view name, float decibels) = 0;
    /// The index of a snapshot; -1 when none has that name.
    virtual int FindSnapshot(std::string_view name) const = 0;
    /// Blends to a snapshot over unscaled seconds; false for an unknown index.
    virtual bool TransitionTo(int snapshot, float seconds) = 0;
};

} // namespace Zumbra::Velk::Global::Sound
