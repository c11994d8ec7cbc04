/*
 * Connects the audio components to the audio engine and supplies clips by name. Components
 * register themselves as raw pointers, which the system doesn't own, so they must unregister
 * before they die, and the system must detach them before it goes. OnRender copies transforms into
 * the audio engine and then advances it. GetClip fills a cache that sources share.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {

namespace {

// A clip name from content data may hold folders ("Weapons/shot") but never climbs out of the clip folder.
bool IsSafeClipName(const std::string& name) {
    // A NUL would cut the path short in system calls, and a backslash separates folders on some
    // platforms but not on others.
    if (name.empty() || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) {
        return false;
    }
    const std::filesystem::path path(name);
    // On Windows a name such as "C:shot" is not absolute yet still has a root name, so both are
    // tested.
    if (path.is_absolute() || path.has_root_name()) {
        return false;
    }
    // Whole path parts are compared: "a/../b" is refused, while "a..b" passes.
    return std::none_of(path.begin(), path.end(), [](const auto& part) { return part == ".."; });
}

} // namespace

AudioSystem::AudioSystem(const AudioSystemSettings& settings)
    : AudioSystem(CreateAudioBackend(settings.backend, settings.voiceCount), settings) {}

AudioSystem::AudioSystem(std::unique_ptr<IAudioBackend> backend, const AudioSystemSettings& settings)
    : audio_(std::make_unique<AudioEngine>(std::move(backend), settings.engine)),
      clipFolder_(settings.clipFolder.empty() ? Application::ContentFolder() / "Sounds" : settings.clipFolder) {
    Log::Info("Audio: " + audio_->Backend().Name() + " backend with " + std::to_string(audio_->VoiceCount()) +
              " voices");
}

AudioSystem::~AudioSystem() {
    // Detach clears the component's pointer without calling Unregister, so the list doesn't change
    // during the loop and later component destructors don't call into a dead system.
    for (AudioSource* source : sources_) {
        source->Detach();
    }
    for (AudioListener* listener : listeners_) {
        listener->Detach();
    }
}

void AudioSystem::OnRender(Engine& engine) {
    for (AudioSource* source : sources_) {
        // Flat sounds don't depend on position, so they are skipped.
        if (source->spatialBlend > 0.0f) {
            if (const Transform* transform = source->GetTransform()) {
                audio_->SetPosition(source->SourceId(), transform->Position());
            }
        }
    }
    if (!listeners_.empty()) {
        if (const Transform* transform = listeners_.front()->GetTransform()) {
            audio_->SetListener(transform->Position(), transform->Rotation());
        }
    }
    // Runs last so the update works with this frame's positions.
    audio_->Update(engine.Clock().UnscaledDeltaTime());
}

void AudioSystem::OnDetached(Engine&) {
    for (AudioSource* source : sources_) {
        source->Detach();
    }
    sources_.clear();
    for (AudioListener* listener : listeners_) {
        listener->Detach();
    }
    listeners_.clear();
}

std::shared_ptr<const AudioClip> AudioSystem::GetClip(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    // Synthesised clips are cached too, so a WAV file added after the first request is not picked
    // up.
    if (const auto it = clips_.find(name); it != clips_.end()) {
        return it->second;
    }
    std::shared_ptr<const AudioClip> clip;
    if (IsSafeClipName(name)) {
        const auto file = clipFolder_ / (name + ".wav");
        std::error_code ec;
        // The error_code overload reports a failed file query as false instead of throwing; the
        // name then gets a synthesised sound.
        if (std::filesystem::is_regular_file(file, ec)) {
            std::string error;
            clip = AudioClip::LoadWav(file, &error);
            if (!clip) {
                Log::Error("Audio: cannot load '" + file.string() + "': " + error);
            }
        }
    } else {
        Log::Warning("Audio: clip name '" + name + "' is not a path inside the clip folder; synthesising it");
    }
    if (!clip) {
        clip = SynthesizeSound(name);
    }
    clips_[name] = clip;
    return clip;
}

void AudioSystem::AddClip(std::shared_ptr<const AudioClip> clip) {
    if (clip) {
        // std::move is just a cast here; the pointer is emptied inside the assignment, after
        // Name() has supplied the key. An existing entry is replaced, but sources holding the old
        // clip keep it.
        clips_[clip->Name()] = std::move(clip);
    }
}

AudioSystem* AudioSystem::Of(Engine* engine) {
    return engine ? engine->GetSubsystem<AudioSystem>() : nullptr;
}

void AudioSystem::Register(AudioSource& source) {
    // Joining twice has no effect, and the order of joining is kept, which decides the listener in
    // use.
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) {
        sources_.push_back(&source);
    }
}

void AudioSystem::Unregister(AudioSource& source) {
    std::erase(sources_, &source);
}

void AudioSystem::Register(AudioListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) {
        listeners_.push_back(&listener);
    }
}

void AudioSystem::Unregister(AudioListener& listener) {
    std::erase(listeners_, &listener);
}

} // namespace engine
