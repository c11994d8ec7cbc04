#pragma once

#include "engine/audio/AudioEngine.h"
#include "engine/core/EngineSubsystem.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class AudioSource;
class AudioListener;

/// Settings of the audio subsystem.
struct AudioSystemSettings {
    AudioBackendKind backend = AudioBackendKind::Null; ///< Tests stay headless; the game asks for the device.
    int voiceCount = 32;
    AudioEngineSettings engine;
    std::filesystem::path clipFolder; ///< WAV files by clip name; empty: the content folder's "Sounds".
};

/// The audio module in the frame: owns the audio engine, keeps the sources and the listener in step with
/// their transforms at the end of each frame, and advances the sound by unscaled time (sound plays on
/// while the game is paused). Clips are found by name: a WAV file in the clip folder, else a synthesised
/// sound for that id.
class AudioSystem final : public IEngineSubsystem {
public:
    explicit AudioSystem(const AudioSystemSettings& settings = {});
    /// Runs with a backend made by the caller (tests hand in a loopback device).
    AudioSystem(std::unique_ptr<IAudioBackend> backend, const AudioSystemSettings& settings = {});
    ~AudioSystem() override;

    /// Late in the frame, after rendering has queued its work.
    int Priority() const override { return 900; }
    /// Moves sources and the listener to their transforms, then advances the sound by the unscaled frame time.
    void OnRender(Engine& engine) override;
    /// Lets go of every component (the engine is shutting down).
    void OnDetached(Engine& engine) override;

    /// The audio engine and its mixer.
    AudioEngine& Audio() { return *audio_; }
    AudioMixer& Mixer() { return audio_->Mixer(); }

    /// The clip of a name: "<clip folder>/<name>.wav" when that file exists, otherwise synthesised from the
    /// name; cached. Names that would leave the clip folder are synthesised, never opened.
    std::shared_ptr<const AudioClip> GetClip(const std::string& name);
    /// Puts a clip into the cache under its name (tests, generated clips).
    void AddClip(std::shared_ptr<const AudioClip> clip);

    /// The audio system of an engine; nullptr when the engine has none.
    static AudioSystem* Of(Engine* engine);

    /// The listener sounds are heard from (the first that joined); nullptr when there is none.
    const AudioListener* Listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

    /// Called by the components as they join and leave.
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void Register(AudioListener& listener);
    void Unregister(AudioListener& listener);

private:
    std::unique_ptr<AudioEngine> audio_;
    std::filesystem::path clipFolder_;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
};

} // namespace engine
