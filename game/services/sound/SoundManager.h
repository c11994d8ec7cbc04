#pragma once

// Every sound of the game by its sound type: pooled sources, playback ids, crossfades, the mixer's
// saved volumes and pause snapshot, and the vehicle radio it hosts.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/ui/EventSystem.h"
#include "game/framework/common/RingQueue.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/data/Databases.h"
#include "game/framework/events/SceneEvents.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/sound/RadioController.h"
#include "game/services/sound/SoundSources.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {
class Button;
class Slider;
} // namespace engine

namespace Zumbra::Velk::Global::Sound {

/// One clip of a sound entry together with the source template it plays on.
struct RuntimeSoundInfo {
    const SoundClip* Clip = nullptr;
    const SoundSourceTemplate* SourceTemplate = nullptr;
};

/// A sound entry of the sound database: a source template and its clips.
class SoundInfo : public Common::Database::IInfo {
public:
    ENGINE_TYPE(SoundInfo, void)

    std::string soundType;
    SoundSourceTemplate sourceTemplate;
    std::vector<SoundClip> clips;

    std::string GetName() const override { return soundType; }
    /// One clip chosen uniformly at random (the engine's global generator); Clip is nullptr without clips.
    RuntimeSoundInfo GetRuntimeSoundInfo() const;
};

/// The database of sound entries.
class SoundDatabase final : public Common::Database::Database<SoundInfo> {
    ENGINE_TYPE(SoundDatabase, Common::Database::Database<SoundInfo>)
};

/// The game's sounds as the rest of the game plays and steers them.
class ISoundManager : public virtual Corvane::Core::IPostResolved {
public:
    ENGINE_INTERFACE(ISoundManager, "Zumbra.Velk.Global.Sound.ISoundManager", Corvane::Core::IPostResolved)
    /// Plays a sound; the playback id, -1 for "None" or "". Throws the database's exception for an unknown type.
    virtual int Play(std::string_view type, float volumeScale) = 0;
    /// Plays a sound at a world position; -1 for "None" or "".
    virtual int Play(std::string_view type, const engine::Vector3& position, float volumeScale) = 0;
    /// Plays a sound that follows a transform; -1 for "None" or "".
    virtual int Play(std::string_view type, engine::Transform* targetTransform, float volumeScale) = 0;
    /// Fades the playback out and a new sound in over `time` seconds; the new id, -1 for "None" or an inactive id.
    virtual int CrossfadeTo(int playbackId, std::string_view type, float time) = 0;
    /// Ends the playback at its next update turn; inactive ids are ignored.
    virtual void Stop(int playbackId) = 0;
    /// Sets the source's pitch at once; inactive ids are ignored.
    virtual void SetPitch(int playbackId, float pitch) = 0;
    /// Sets the source's volume at once; inactive ids are ignored.
    virtual void SetVolume(int playbackId, float volume) = 0;
    /// Moves the mixer to the "Pause" (true) or "Main" (false) snapshot in 0.1 s.
    virtual void SetPause(bool isPaused) = 0;
    virtual float GetMusicVolume() const = 0;
    virtual float GetSoundVolume() const = 0;
    virtual float GetRadioVolume() const = 0;
    virtual float GetVoicesVolume() const = 0;
    virtual float GetEffectVolume() const = 0;
    virtual bool GetEnableSoundStatus() const = 0;
    /// Each volume setter applies the value (0..1) to its mixer parameter and saves it.
    virtual void SetMusicVolume(float value) = 0;
    virtual void SetSoundVolume(float value) = 0;
    virtual void SetRadioVolume(float value) = 0;
    virtual void SetVoicesVolume(float value) = 0;
    virtual void SetEffectVolume(float value) = 0;
    /// The master switch; applied to "masterVal" and saved.
    virtual void SetEnableSoundsStatus(bool status) = 0;
};

/// The sound service: a bean of the global context, updated once per frame by it.
class SoundManager final : public engine::Component, public ISoundManager, public IRadioManager, public IUpdater {
    ENGINE_COMPONENT(SoundManager, engine::Component)

public:
    static constexpr int MaxSoundHandlesPerUpdate = 20;
    static constexpr int MaxCrossfadeHandlesPerUpdate = 20;
    static constexpr float MinDecibelLevel = -80.0f;
    static constexpr const char* SoundVolumeKey = "soundVol";
    static constexpr const char* MusicVolumeKey = "musicVol";
    static constexpr const char* EffectVolumeKey = "effectVol";
    static constexpr const char* RadioVolumeKey = "radioVol";
    static constexpr const char* VoicesVolumeKey = "voicesVol";
    static constexpr const char* MasterVolumeKey = "masterVal";
    static constexpr float SnapshotTransitionTime = 0.1f;
    static constexpr const char* mainSnapshotName = "Main";
    static constexpr const char* pauseSnapshotName = "Pause";

    /// One playing sound.
    struct Playback {
        int Id = 0;
        ISoundSource* sourceInstance = nullptr;
        float expireTime = 0.0f;
        engine::Handle<engine::Transform> targetTransform;
        bool hasTarget = false;
        ISoundSourcePool* pool = nullptr;
        float defaultPitch = 1.0f;
        float defaultVolume = 1.0f;
    };
    struct Crossfade {
        float Progress = 0.0f;
        float Time = 0.0f;
        // Ids, not pointers: a side that was stopped meanwhile must not be touched again.
        int From = 0;
        int To = 0;
    };

    SoundManager();
    SoundManager(const SoundManager&) : SoundManager() {}
    ~SoundManager() override;

    // ---- set in the editor (or by the boot code) ----
    /// The mixer; left empty, the engine's audio mixer (the audio system is added when missing).
    ISoundMixer* Mixer = nullptr;
    SoundSourceTemplate radioSourceTemplate;
    /// The radio's stations; left empty, every station entry of the databases.
    engine::AssetRef<RadioStationDatabase> stations;

    // ---- injected, or set by the boot code (the pool: left empty, the manager makes its sources on objects
    // of its own scene) ----
    ISoundSourcePool* poolManager = nullptr;
    Preferences::IPreferenceManager* preferenceManager = nullptr;
    Corvane::Core::CorvaneContext* context = nullptr;
    Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    Common::Database::IDatabaseManager* databaseManager = nullptr;

    int Play(std::string_view type, float volumeScale) override;
    int Play(std::string_view type, const engine::Vector3& position, float volumeScale) override;
    int Play(std::string_view type, engine::Transform* targetTransform, float volumeScale) override;
    int CrossfadeTo(int playbackId, std::string_view type, float time) override;
    void Stop(int playbackId) override;
    void SetPitch(int playbackId, float pitch) override;
    void SetVolume(int playbackId, float volume) override;
    void SetPause(bool isPaused) override;
    float GetMusicVolume() const override { return curMusicVolume; }
    float GetSoundVolume() const override { return curSoundVolume; }
    float GetRadioVolume() const override { return curRadioVolume; }
    float GetVoicesVolume() const override { return curVoicesVolume; }
    float GetEffectVolume() const override { return curEffectVolume; }
    bool GetEnableSoundStatus() const override { return enableStatus; }
    void SetMusicVolume(float value) override;
    void SetSoundVolume(float value) override;
    void SetRadioVolume(float value) override;
    void SetVoicesVolume(float value) override;
    void SetEffectVolume(float value) override;
    void SetEnableSoundsStatus(bool status) override;
    /// Subscribes to scene unloads, finds the snapshots, makes the radio and applies the saved volumes.
    void PostResolved() override;
    void SetActiveRadio(bool status) override;
    void SwitchStation(bool nextStation) override;
    void FillContentForRadioView(const engine::Sprite*& radioIcon, std::string& radioName) override;
    /// One frame: playbacks, the radio, crossfades.
    void MUpdate() override;
    /// Applies the saved volumes once more on the first frame.
    void OnStart() override;

    /// -80 for a volume of about 0, otherwise 20 log10(v).
    static float VolumeNormalizeToDecibel(float v);
    /// Always true.
    bool IsDatabaseOk() const { return true; }
    /// The radio (nullptr before PostResolved).
    RadioController* Radio() const { return radioController.get(); }
    /// Active playbacks.
    std::size_t ActivePlaybackCount() const { return activePlaybackMap.size(); }
    /// True while the id plays.
    bool IsActive(int playbackId) const { return activePlaybackMap.count(playbackId) != 0; }
    /// The source of an active playback; nullptr otherwise.
    ISoundSource* SourceOf(int playbackId) const;
    /// Queued crossfades.
    std::size_t CrossfadeCount() const { return crossfadeQueue.size(); }

private:
    int PlayInternal(std::string_view type, float volumeScale, const engine::Vector3* position, engine::Transform* target);
    void StartPlayback(Playback& playback, const SoundInfo& info, float volumeScale);
    bool IsExpired(const Playback& playback) const;
    void DeletePlayback(int id);
    void UseEngineAudio();
    void LoadVolumes();
    void ApplyVolume(const char* parameter, std::string_view key, float value, float& field);
    void OnSceneUnload(const Scenes::SceneEventParametrs& sceneEvent);

    static int playbackIdCounter;
    int normalSnapshot = -1;
    int pausedSnapshot = -1;
    std::unordered_set<int> deletePlaybackIdSet;
    std::unordered_map<int, std::unique_ptr<Playback>> activePlaybackMap;
    // Entries of ended playbacks, reused by the next ones: playing a sound allocates nothing once warm.
    std::vector<std::unordered_map<int, std::unique_ptr<Playback>>::node_type> spareNodes;
    static constexpr std::size_t MaxSpareNodes = 256;
    // Both rotate every frame: ring buffers, so that a steady frame allocates nothing.
    Velk::Common::RingQueue<int> playbackQueue;
    Velk::Common::RingQueue<Crossfade> crossfadeQueue;
    float curMusicVolume = 0.5f;
    float curSoundVolume = 0.5f;
    float curEffectVolume = 0.5f;
    float curVoicesVolume = 0.5f;
    float curRadioVolume = 0.5f;
    bool enableStatus = true;
    // Declared before the radio so the radio lets go of its source first.
    std::unique_ptr<ISoundMixer> ownMixer_;
    std::unique_ptr<ISoundSourcePool> ownPool_;
    std::unique_ptr<RadioController> radioController;
    bool isPostResolved = false;
};

/// The global context's sound manager; nullptr when there is no global context or it has none.
ISoundManager* FindGlobalSoundManager();

/// Plays its sound when the button on its object is clicked.
class ButtonClickSound final : public engine::Component {
    ENGINE_COMPONENT(ButtonClickSound, engine::Component)
public:
    std::string sound = "None";
    ISoundManager* soundManager = nullptr;
    /// Plays `sound` at volume scale 1 (nothing before the sound manager is known).
    void PlaySound();
    /// Takes the global sound manager (unless one was given) and joins the button's click listeners.
    void OnStart() override;
    /// Leaves the button's click listeners.
    void OnDestroy() override;

private:
    engine::Handle<engine::Button> button_;
    int listenerId_ = 0;
};

/// Plays its sound on each value change of the slider on its object while enabled.
class OnSliderValueChangeSound final : public engine::Component {
    ENGINE_COMPONENT(OnSliderValueChangeSound, engine::Component)
public:
    std::string Sound = "None";
    ISoundManager* soundManager = nullptr;
    /// The slider's value-change listener; silent while disabled or before the manager is known.
    void OnValueChanged(float value);
    /// Takes the global sound manager unless one was given.
    void OnStart() override;
    /// Listens to the slider while enabled.
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Handle<engine::Slider> slider_;
    int listenerId_ = 0;
};

/// Plays its sound whenever a pointer goes down on its element.
class PointerDownSound final : public engine::Component, public engine::IPointerDownHandler {
    ENGINE_COMPONENT(PointerDownSound, engine::Component)
public:
    std::string Sound = "None";
    ISoundManager* soundManager = nullptr;
    /// Plays `Sound` at volume scale 1 (nothing before the sound manager is known).
    void OnPointerDown();
    /// The event system's pointer-down on this element.
    void OnPointerDown(engine::PointerEventData& data) override;
    /// Takes the global sound manager unless one was given.
    void OnStart() override;
};

} // namespace Zumbra::Velk::Global::Sound
