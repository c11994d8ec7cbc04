#pragma once

namespace engine {

/// Makes sure the audio components that scenes name ("engine.AudioSource", "engine.AudioListener") are
/// registered with the type registry, so content can create them by name.
void RegisterAudioTypes();

} // namespace engine
