#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>
#include <string_view>

namespace engine {

/// What kind of sound a sound id stands for; the synthesiser picks a recipe per kind.
enum class SynthSoundKind {
    Shot, Laser, Launcher, Explosion, Hit, Metal, Engine, Rotor, Siren, Brake, Door, Footstep, Splash, Water,
    Click, Chime, Fanfare, Failure, Voice, Heartbeat, Breath, Wind, Ambient, Music, Radio, Fire, Spark, Wood,
    Boing, Reload, Chain, Blip,
};

/// The kind of sound an id stands for, from its path ("Attack/Pistol/Normal" is a shot, "Car/Engine/..." an
/// engine, "Music/..." a music loop, "Radio/..." a radio track); unknown ids are blips.
SynthSoundKind ClassifySoundId(std::string_view soundId);

/// True for kinds that are meant to loop (engines, rotors, sirens, ambience, music, radio, heartbeat ...).
bool IsLoopingSoundKind(SynthSoundKind kind);

/// A clip synthesised for a sound id: every id gives a recognisable sound of its kind, the same one every
/// time (the id seeds the variation). Looping kinds loop seamlessly. Mono, `sampleRate` Hz.
std::shared_ptr<const AudioClip> SynthesizeSound(std::string_view soundId, int sampleRate = 22050);

} // namespace engine
