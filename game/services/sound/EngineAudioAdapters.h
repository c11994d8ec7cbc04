#pragma once

// The sound services over the engine's audio module: the mixer, sources on pooled scene objects, and
// the audio system a sound manager plays through when nothing else was given to it.

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "game/services/sound/SoundSources.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Zumbra::Velk::Global::Sound {

/// The mixer of the engine's audio system.
class EngineSoundMixer final : public ISoundMixer {
public:
    explicit EngineSoundMixer(engine::AudioMixer& mixer) : mixer_(mixer) {}
    bool SetFloat(std::string_view name, float decibels) override { return mixer_.SetFloat(name, decibels); }
    int FindSnapshot(std::string_view name) const override { return mixer_.FindSnapshot(name); }
    bool TransitionTo(int snapshot, float seconds) override { return mixer_.TransitionTo(snapshot, seconds); }

private:
    engine::AudioMixer& mixer_;
};

/// One engine audio source on its own scene object.
class EngineSoundSource final : public ISoundSource {
public:
    EngineSoundSource(engine::AudioSource* source, engine::AudioSystem* system) : source_(source), system_(system) {}
    bool Exists() const override { return source_.Get() != nullptr; }
    bool IsPlaying() const override { return Exists() && source_.Get()->IsPlaying(); }
    bool Loop() const override { return Exists() && source_.Get()->Loop(); }
    float Volume() const override { return Exists() ? source_.Get()->Volume() : 0.0f; }
    void SetVolume(float volume) override
    {
        if (auto* s = source_.Get()) {
            s->SetVolume(volume);
        }
    }
    float Pitch() const override { return Exists() ? source_.Get()->Pitch() : 1.0f; }
    void SetPitch(float pitch) override
    {
        if (auto* s = source_.Get()) {
            s->SetPitch(pitch);
        }
    }
    void SetClip(const SoundClip* clip) override
    {
        clip_ = clip;
        if (auto* s = source_.Get()) {
            s->SetClip(clip != nullptr && system_ != nullptr ? system_->GetClip(clip->Name) : nullptr);
        }
    }
    const SoundClip* Clip() const override { return clip_; }
    /// The engine clip's own length: a WAV file in the clip folder may differ from the record.
    float ClipLength() const override
    {
        const engine::AudioSource* s = source_.Get();
        if (s != nullptr && s->Clip() != nullptr) {
            return s->Clip()->Length();
        }
        return ISoundSource::ClipLength();
    }
    void SetPosition(const engine::Vector3& position) override
    {
        if (auto* s = source_.Get()) {
            s->GetSceneObject()->GetTransform()->SetPosition(position);
        }
    }
    float Time() const override { return Exists() ? source_.Get()->Time() : 0.0f; }
    void SetTime(float seconds) override
    {
        if (auto* s = source_.Get()) {
            s->SetTime(seconds);
        }
    }
    void Play() override
    {
        if (auto* s = source_.Get()) {
            s->Play();
        }
    }
    void Stop() override
    {
        if (auto* s = source_.Get()) {
            s->Stop();
        }
    }
    void Pause() override
    {
        if (auto* s = source_.Get()) {
            s->Pause();
        }
    }
    void UnPause() override
    {
        if (auto* s = source_.Get()) {
            s->UnPause();
        }
    }
    engine::AudioSource* Source() const { return source_.Get(); }

    /// The pool's book-keeping: the free list the source goes back to while it is handed out.
    std::vector<EngineSoundSource*>* home = nullptr;

private:
    engine::Handle<engine::AudioSource> source_;
    engine::AudioSystem* system_ = nullptr;
    const SoundClip* clip_ = nullptr;
};

/// Audio sources made once per use and kept for reuse, one object each, per template name. New objects
/// go to the scene the owner is in at that moment (a global service's sources outlast mission scenes),
/// or the active scene without an owner.
class EngineSoundSourcePool final : public ISoundSourcePool {
public:
    explicit EngineSoundSourcePool(engine::Engine& engine, engine::SceneObject* owner = nullptr)
        : engine_(engine), owner_(owner)
    {
    }

    ISoundSource& Take(const SoundSourceTemplate& t) override
    {
        auto& free = free_[t.Name];
        EngineSoundSource* source = nullptr;
        while (!free.empty() && source == nullptr) {
            source = free.back();
            free.pop_back();
            if (!source->Exists()) {
                source = nullptr;
            }
        }
        if (source == nullptr) {
            engine::SceneObject* owner = owner_.Get();
            engine::Scene* scene = owner != nullptr ? owner->GetScene() : nullptr;
            engine::SceneObject* object = engine_.CreateObject("Sound " + t.Name, scene);
            auto* audio = object->AddComponent<engine::AudioSource>();
            all_.push_back(std::make_unique<EngineSoundSource>(audio, engine_.GetSubsystem<engine::AudioSystem>()));
            source = all_.back().get();
        }
        engine::AudioSource* audio = source->Source();
        audio->SetLoop(t.Loop);
        audio->SetVolume(t.Volume);
        audio->SetPitch(t.Pitch);
        if (!audio->SetOutputGroup(t.OutputGroup)) {
            audio->SetOutputGroup("Sound");
        }
        audio->SetSpatialBlend(t.SpatialBlend);
        audio->SetDistances(t.MinDistance, t.MaxDistance);
        audio->GetSceneObject()->SetActive(true);
        // The free list stays where it is in the map, so the source can go back without a lookup by name
        // (handing out and taking back allocate nothing once the pool is warm).
        source->home = &free;
        ++outCount_;
        return *source;
    }

    bool Return(ISoundSource& source) override
    {
        auto* engineSource = dynamic_cast<EngineSoundSource*>(&source);
        if (engineSource == nullptr || engineSource->home == nullptr || !Owns(*engineSource)) {
            return false;
        }
        if (engine::AudioSource* audio = engineSource->Source()) {
            audio->GetSceneObject()->SetActive(false);
        }
        engineSource->home->push_back(engineSource);
        engineSource->home = nullptr;
        --outCount_;
        return true;
    }

    /// Sources handed out now.
    std::size_t OutCount() const { return outCount_; }

private:
    engine::Engine& engine_;
    engine::Handle<engine::SceneObject> owner_;
    std::vector<std::unique_ptr<EngineSoundSource>> all_;
    bool Owns(const EngineSoundSource& source) const
    {
        for (const auto& own : all_) {
            if (own.get() == &source) {
                return true;
            }
        }
        return false;
    }

    std::unordered_map<std::string, std::vector<EngineSoundSource*>> free_;
    std::size_t outCount_ = 0;
};

/// The engine's audio system, added when the engine has none: the sound device when the game shows a
/// window, the silent backend when it runs headless (tests, servers, the headless boot).
inline engine::AudioSystem& EnsureEngineAudio(engine::Engine& engine)
{
    if (engine::AudioSystem* existing = engine.GetSubsystem<engine::AudioSystem>()) {
        return *existing;
    }
    const engine::RenderSystem* render = engine.GetSubsystem<engine::RenderSystem>();
    engine::AudioSystemSettings settings;
    settings.backend = render != nullptr && !render->IsHeadless() ? engine::AudioBackendKind::Device
                                                                  : engine::AudioBackendKind::Null;
    return *engine.AddSubsystem(std::make_unique<engine::AudioSystem>(settings));
}

} // namespace Zumbra::Velk::Global::Sound
