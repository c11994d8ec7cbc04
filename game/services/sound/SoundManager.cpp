/*
 * Plays sounds by type name on pooled sources and hands back integer ids through which callers
 * steer them. A play call looks the entry up in the database, takes a source from the pool and
 * registers a playback in a map and in a rotating queue; the per-frame update works through that
 * queue, then the radio, then the crossfades. Stopping is deferred to that update, and a playback
 * that ends normally gives its source back with pitch and volume restored. PostResolved must run
 * before the first sound, since it supplies a missing mixer and pool, resolves the snapshots and
 * builds the radio. Volumes are kept as linear values, turned into decibels for the mixer and
 * saved through the preferences. Three small interface components at the end feed clicks, slider
 * changes and pointer presses into the same play call.
 */
#include "game/services/sound/SoundManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/ui/Selectable.h"
#include "game/framework/container/Contexts.h"
#include "game/services/sound/EngineAudioAdapters.h"

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(Zumbra::Velk::Global::Sound::SoundManager, "Zumbra.Velk.Global.Sound.SoundManager")
{
    using namespace Zumbra::Velk::Global::Sound;
    t.Implements<ISoundManager, IRadioManager, Zumbra::IUpdater>();
    t.Mark(engine::TypeMark::Singleton);
    // One call: a second Mark of the same kind would replace the first list. The databases must be indexed
    // before the radio gathers its stations from them.
    t.Mark<Zumbra::Velk::Global::Preferences::IPreferenceManager, Zumbra::Velk::Global::Scenes::ILoadSceneManager,
           Zumbra::Velk::Common::Database::IDatabaseManager>(engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(radioSourceTemplate);
    ENGINE_FIELD(stations);
    // The mixer and the source pool are not listed among these: they are set from code, or filled
    // in by UseEngineAudio when left null.
    ENGINE_INJECT(preferenceManager);
    ENGINE_INJECT(context);
    ENGINE_INJECT(loadSceneManager);
    ENGINE_INJECT(databaseManager);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Sound::SoundClip, "Zumbra.Velk.Global.Sound.SoundClip")
{
    ENGINE_FIELD(Name);
    ENGINE_FIELD(Length);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Sound::SoundSourceTemplate, "Zumbra.Velk.Global.Sound.SoundSourceTemplate")
{
    ENGINE_FIELD(Name);
    ENGINE_FIELD(Loop);
    ENGINE_FIELD(Volume);
    ENGINE_FIELD(Pitch);
    ENGINE_FIELD(OutputGroup);
    ENGINE_FIELD(SpatialBlend);
    ENGINE_FIELD(MinDistance);
    ENGINE_FIELD(MaxDistance);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Sound::SoundInfo, "Zumbra.Velk.Global.Sound.SoundInfo")
{
    t.Implements<Zumbra::Velk::Common::Database::IInfo>();
    ENGINE_FIELD(soundType);
    ENGINE_FIELD(sourceTemplate);
    ENGINE_FIELD(clips);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Sound::SoundDatabase, "Zumbra.Velk.Global.Sound.SoundDatabase")
{
    (void)engine::TypeOf<SoundInfo>();
}
ENGINE_REFLECT(Zumbra::Velk::Global::Sound::ButtonClickSound, "Zumbra.Velk.Global.Sound.ButtonClickSound")
{
    ENGINE_FIELD(sound);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Sound::OnSliderValueChangeSound, "Zumbra.Velk.Global.Sound.OnSliderValueChangeSound")
{
    ENGINE_FIELD(Sound);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Sound::PointerDownSound, "Zumbra.Velk.Global.Sound.PointerDownSound")
{
    ENGINE_FIELD(Sound);
}

namespace Zumbra::Velk::Global::Sound {

using Common::EventController::EventContextType;
using Common::EventController::Listener;

// Incremented before use, so the first id is 1 and stays clear of the -1 that signals a refused
// sound. Being static, it is shared by all managers, so two of them do not hand out the same id.
int SoundManager::playbackIdCounter = 0;

namespace {

// Both spellings of "no sound" are filtered before the database lookup, which would throw for a
// type it does not know.
bool IsRefused(std::string_view type) { return type.empty() || type == "None"; }

/// The engine's mixer, looked up at each call so a sound manager outliving the audio system is harmless.
class EngineAudioMixer final : public ISoundMixer {
public:
    explicit EngineAudioMixer(engine::Engine& engine) : engine_(engine) {}
    bool SetFloat(std::string_view name, float decibels) override
    {
        engine::AudioSystem* audio = engine::AudioSystem::Of(&engine_);
        return audio != nullptr && audio->Mixer().SetFloat(name, decibels);
    }
    int FindSnapshot(std::string_view name) const override
    {
        engine::AudioSystem* audio = engine::AudioSystem::Of(&engine_);
        // Without an audio system the answer is -1, the same value the manager's snapshot fields
        // start with.
        return audio != nullptr ? audio->Mixer().FindSnapshot(name) : -1;
    }
    bool TransitionTo(int snapshot, float seconds) override
    {
        engine::AudioSystem* audio = engine::AudioSystem::Of(&engine_);
        return audio != nullptr && audio->Mixer().TransitionTo(snapshot, seconds);
    }

private:
    engine::Engine& engine_;
};

} // namespace

ISoundManager* FindGlobalSoundManager()
{
    Corvane::Core::GlobalContext* global = Corvane::Core::GlobalContext::InstanceOrNull();
    if (global == nullptr) {
        return nullptr;
    }
    // GetBean reports a missing bean by throwing; here that becomes nullptr, which the interface
    // components check before they play.
    try {
        return global->GetBean<ISoundManager>();
    } catch (const Corvane::Core::CorvaneException&) {
        return nullptr;
    }
}

// The result points into this entry instead of copying from it, so it must not be kept longer than
// the entry itself or past a change to its clip list.
RuntimeSoundInfo SoundInfo::GetRuntimeSoundInfo() const
{
    RuntimeSoundInfo info;
    info.SourceTemplate = &sourceTemplate;
    if (!clips.empty()) {
        // Relies on Range excluding its upper bound: with three clips the index is 0, 1 or 2. The
        // check for an empty list keeps the range from being empty.
        info.Clip = &clips[static_cast<std::size_t>(engine::GlobalRandom().Range(0, static_cast<int>(clips.size())))];
    }
    return info;
}

SoundManager::SoundManager()
{
    radioSourceTemplate.Name = "Radio";
    radioSourceTemplate.OutputGroup = "Radio";
}

SoundManager::~SoundManager() = default;

// Fills in just what is absent, so a mixer or pool given by the boot code stays in place.
// PostResolved calls it before it looks up snapshots and builds the radio, because both steps use
// the pointers set here.
void SoundManager::UseEngineAudio()
{
    engine::Engine* engine = GetEngine();
    if (engine == nullptr || (Mixer != nullptr && poolManager != nullptr)) {
        return;
    }
    EnsureEngineAudio(*engine);
    if (Mixer == nullptr) {
        // The owning pointer and the plain one are separate: the rest of the class uses the plain
        // pointer and need not care whether the object is its own or was supplied.
        ownMixer_ = std::make_unique<EngineAudioMixer>(*engine);
        Mixer = ownMixer_.get();
    }
    if (poolManager == nullptr) {
        ownPool_ = std::make_unique<EngineSoundSourcePool>(*engine, GetSceneObject());
        poolManager = ownPool_.get();
    }
}

float SoundManager::VolumeNormalizeToDecibel(float v)
{
    // The logarithm of zero is minus infinity and that of a negative number is undefined, so both
    // cases get the floor of -80. Otherwise 1 gives 0 dB, 0.5 about -6 dB and 0.1 gives -20 dB.
    if (engine::Mathf::Approximately(v, 0.0f) || v <= 0.0f) {
        return MinDecibelLevel;
    }
    return 20.0f * std::log10(v);
}

void SoundManager::PostResolved()
{
    if (loadSceneManager != nullptr) {
        loadSceneManager->AddListener<Scenes::UnloadSceneEvent>(
            Listener<Scenes::SceneEventParametrs>::Bind(this, &SoundManager::OnSceneUnload), EventContextType::Global);
    }
    // Has to come before the snapshot lookup and the radio's construction, since the radio
    // receives the pool pointer as it is at that moment.
    UseEngineAudio();
    if (Mixer != nullptr) {
        normalSnapshot = Mixer->FindSnapshot(mainSnapshotName);
        pausedSnapshot = Mixer->FindSnapshot(pauseSnapshotName);
    }
    // An assigned station database takes precedence; otherwise the stations are collected from the
    // database manager, and without one the radio gets an empty list.
    if (stations) {
        radioController = std::make_unique<RadioController>(poolManager, context, radioSourceTemplate, stations.Get());
    } else {
        std::vector<const RadioStationInfo*> entries;
        if (databaseManager != nullptr) {
            for (const RadioStationInfo* station : databaseManager->GetAllInfoByType<RadioStationInfo>()) {
                entries.push_back(station);
            }
        }
        radioController =
            std::make_unique<RadioController>(poolManager, context, radioSourceTemplate, std::move(entries));
    }
    LoadVolumes();
    // Lets OnStart apply the volumes again. If OnStart comes first it does nothing, and the load
    // just above does the work.
    isPostResolved = true;
}

void SoundManager::OnStart()
{
    if (isPostResolved) {
        LoadVolumes();
    }
}

// Goes through the public setters, so loading also updates the mixer and writes the values back.
// On a first run without saved preferences, the default of 0.5 is therefore stored for each
// volume.
void SoundManager::LoadVolumes()
{
    if (preferenceManager == nullptr) {
        return;
    }
    SetMusicVolume(preferenceManager->LoadValue<float>("MusicVolume", 0.5f));
    SetSoundVolume(preferenceManager->LoadValue<float>("SoundVolume", 0.5f));
    SetEffectVolume(preferenceManager->LoadValue<float>("EffectVolume", 0.5f));
    SetVoicesVolume(preferenceManager->LoadValue<float>("VoicesVolume", 0.5f));
    SetRadioVolume(preferenceManager->LoadValue<float>("RadioVolume", 0.5f));
    SetEnableSoundsStatus(preferenceManager->LoadValue<int>("IsSoundEnable", 1) == 1);
}

// The field and the preference hold the linear value, and the decibel form goes to the mixer
// alone. Each target is optional: without a mixer the getter still reports the new value and it is
// still saved.
void SoundManager::ApplyVolume(const char* parameter, std::string_view key, float value, float& field)
{
    field = value;
    if (Mixer != nullptr) {
        Mixer->SetFloat(parameter, VolumeNormalizeToDecibel(value));
    }
    if (preferenceManager != nullptr) {
        preferenceManager->SaveValue<float>(key, value);
    }
}

void SoundManager::SetMusicVolume(float value) { ApplyVolume(MusicVolumeKey, "MusicVolume", value, curMusicVolume); }
void SoundManager::SetSoundVolume(float value) { ApplyVolume(SoundVolumeKey, "SoundVolume", value, curSoundVolume); }
void SoundManager::SetEffectVolume(float value) { ApplyVolume(EffectVolumeKey, "EffectVolume", value, curEffectVolume); }
void SoundManager::SetVoicesVolume(float value) { ApplyVolume(VoicesVolumeKey, "VoicesVolume", value, curVoicesVolume); }
void SoundManager::SetRadioVolume(float value) { ApplyVolume(RadioVolumeKey, "RadioVolume", value, curRadioVolume); }

// Mutes through the master parameter, 0 dB for on and -80 dB for off, so the individual volumes
// keep their values and need no restoring when sound is switched on again.
void SoundManager::SetEnableSoundsStatus(bool status)
{
    enableStatus = status;
    if (Mixer != nullptr) {
        Mixer->SetFloat(MasterVolumeKey, VolumeNormalizeToDecibel(status ? 1.0f : 0.0f));
    }
    if (preferenceManager != nullptr) {
        preferenceManager->SaveValue<float>("IsSoundEnable", status ? 1.0f : 0.0f);
    }
}

void SoundManager::SetPause(bool isPaused)
{
    if (Mixer != nullptr) {
        Mixer->TransitionTo(isPaused ? pausedSnapshot : normalSnapshot, SnapshotTransitionTime);
    }
}

int SoundManager::Play(std::string_view type, float volumeScale) { return PlayInternal(type, volumeScale, nullptr, nullptr); }

int SoundManager::Play(std::string_view type, const engine::Vector3& position, float volumeScale)
{
    return PlayInternal(type, volumeScale, &position, nullptr);
}

int SoundManager::Play(std::string_view type, engine::Transform* targetTransform, float volumeScale)
{
    return PlayInternal(type, volumeScale, nullptr, targetTransform);
}

// Shared by the three Play overloads; a null position and a null target mean the sound stays at
// the origin, where StartPlayback puts it. The id is returned once the source is already playing.
int SoundManager::PlayInternal(std::string_view type, float volumeScale, const engine::Vector3* position,
                               engine::Transform* target)
{
    if (IsRefused(type)) {
        return -1;
    }
    if (databaseManager == nullptr || poolManager == nullptr) {
        engine::Log::Error("SoundManager: played before it was resolved");
        return -1;
    }
    // Looked up before an id is taken, so an unknown type registers nothing.
    const SoundInfo& info = databaseManager->GetInfo<SoundInfo>(type);
    const int id = ++playbackIdCounter;
    decltype(activePlaybackMap)::node_type node;
    // Reuses the map node and Playback object of an ended sound, changing the node's key to the
    // new id, which avoids two allocations.
    if (!spareNodes.empty()) {
        node = std::move(spareNodes.back());
        spareNodes.pop_back();
        node.key() = id;
    } else {
        // A node of its own, made in a scratch map, so both paths insert the same way.
        decltype(activePlaybackMap) scratch;
        scratch.emplace(id, std::make_unique<Playback>());
        node = scratch.extract(scratch.begin());
    }
    Playback& playback = *node.mapped();
    StartPlayback(playback, info, volumeScale);
    // Set after StartPlayback because that call resets the whole record, which would wipe an id
    // written earlier. The target fields below depend on the same order.
    playback.Id = id;
    if (position != nullptr) {
        playback.sourceInstance->SetPosition(*position);
    }
    if (target != nullptr) {
        playback.targetTransform = target;
        playback.hasTarget = true;
        // Places the source at once, because the following done in MUpdate starts with a later
        // turn of the queue.
        playback.sourceInstance->SetPosition(target->Position());
    }
    // The map decides whether an id is active; the queue just gives it its turn. Each active id
    // needs a queue entry, or it would never expire, be stopped or follow its target, while an id
    // left in the queue after its playback ended is dropped when its turn comes.
    activePlaybackMap.insert(std::move(node));
    playbackQueue.push_back(id);
    return id;
}

void SoundManager::StartPlayback(Playback& playback, const SoundInfo& info, float volumeScale)
{
    const RuntimeSoundInfo runtime = info.GetRuntimeSoundInfo();
    // Clears whatever a reused record held, so an old target or expiry time cannot leak into the
    // new sound.
    playback = Playback{};
    playback.pool = poolManager;
    ISoundSource& source = poolManager->Take(*runtime.SourceTemplate);
    playback.sourceInstance = &source;
    // Read before the volume scale is applied, so that DeletePlayback can put back the values the
    // source came with rather than the scaled ones.
    playback.defaultPitch = source.Pitch();
    playback.defaultVolume = source.Volume();
    // A pooled source may still stand where its last sound was played, so it is moved to the
    // origin until the caller gives it a place.
    source.SetPosition(engine::Vector3::Zero());
    // The clip must be set before its length is read below. Unscaled time is used, so slowing or
    // halting game time does not shift the expiry: a 2 second clip started at 10 expires at 12.
    source.SetClip(runtime.Clip);
    // The length the source reports: the clip it actually plays may be longer than its record says.
    playback.expireTime = engine::Time::UnscaledTime() + source.ClipLength();
    // The scale is limited to 0..1 and can lower the source's own volume but not raise it: 0.8
    // with a scale of 0.5 gives 0.4, and a scale of 3 leaves 0.8.
    source.SetVolume(source.Volume() * std::clamp(volumeScale, 0.0f, 1.0f));
    source.Play();
}

int SoundManager::CrossfadeTo(int playbackId, std::string_view type, float time)
{
    // The outgoing playback is checked before the new sound starts, so a dead id does not leave a
    // silent sound running without a fade. An empty type is caught by Play, which returns -1.
    if (type == "None" || activePlaybackMap.count(playbackId) == 0) {
        return -1;
    }
    // Starts at scale 0, so the new sound is silent until the first fade step raises it.
    const int id = Play(type, 0.0f);
    if (id < 0) {
        return -1;
    }
    // If Play throws for an unknown type, this is not reached and the outgoing sound goes on
    // unchanged.
    crossfadeQueue.push_back(Crossfade{0.0f, time, playbackId, id});
    return id;
}

// Records a request that MUpdate carries out when the id's turn comes. Until then the sound keeps
// playing and IsActive stays true. Inactive ids are not recorded, so the set does not collect ids
// that nothing would remove.
void SoundManager::Stop(int playbackId)
{
    if (activePlaybackMap.count(playbackId) != 0) {
        deletePlaybackIdSet.insert(playbackId);
    }
}

ISoundSource* SoundManager::SourceOf(int playbackId) const
{
    const auto found = activePlaybackMap.find(playbackId);
    return found == activePlaybackMap.end() ? nullptr : found->second->sourceInstance;
}

void SoundManager::SetPitch(int playbackId, float pitch)
{
    if (ISoundSource* source = SourceOf(playbackId); source != nullptr && source->Exists()) {
        source->SetPitch(pitch);
    }
}

// Replaces the volume outright, including the template's level and the scale given to Play. While
// a crossfade involves this id, its next step overwrites the value.
void SoundManager::SetVolume(int playbackId, float volume)
{
    if (ISoundSource* source = SourceOf(playbackId); source != nullptr && source->Exists()) {
        source->SetVolume(volume);
    }
}

bool SoundManager::IsExpired(const Playback& playback) const
{
    const ISoundSource* source = playback.sourceInstance;
    if (source == nullptr || !source->Exists()) {
        return true;
    }
    // Looping sources do not run out by time; they end through Stop, a finished crossfade, a scene
    // unload or the loss of their source.
    return !source->Loop() && engine::Time::UnscaledTime() >= playback.expireTime;
}

// The one place where a playback ends: MUpdate, a finished crossfade and the scene unload all come
// here. Unknown ids are harmless, so a sound that has already ended can be deleted again. The id
// may remain in the playback queue, where MUpdate discards it.
void SoundManager::DeletePlayback(int id)
{
    // Comes before the lookup, so a pending stop request disappears even when the playback is
    // already gone.
    deletePlaybackIdSet.erase(id);
    const auto found = activePlaybackMap.find(id);
    if (found == activePlaybackMap.end()) {
        return;
    }
    // Extracting instead of erasing keeps the node and its Playback alive, so they can be cleaned
    // below and kept for the next sound.
    auto node = activePlaybackMap.extract(found);
    Playback* playback = node.mapped().get();
    ISoundSource* source = playback->sourceInstance;
    if (source != nullptr && source->Exists()) {
        if (source->IsPlaying()) {
            source->Stop();
        }
        // Undoes SetPitch, SetVolume and crossfade changes before the source goes back. Otherwise
        // the next sound to take it could start with this one's settings, as StartPlayback reads
        // its defaults from the source.
        source->SetPitch(playback->defaultPitch);
        source->SetVolume(playback->defaultVolume);
        source->SetClip(nullptr);
        if (playback->pool != nullptr) {
            playback->pool->Return(*source);
        }
    }
    *playback = Playback{};
    // At most 256 spares are kept; nodes beyond that are freed when this function returns.
    if (spareNodes.size() < MaxSpareNodes) {
        spareNodes.push_back(std::move(node));
    }
}

void SoundManager::MUpdate()
{
    // The count is fixed before the loop because surviving ids are pushed back on the queue; this
    // way none is visited twice in a frame. With 50 active sounds a frame handles 20, the next
    // another 20, and the third the last 10 and the first 10 again, so a stop or a position update
    // can wait a few frames.
    const std::size_t playbacks = std::min<std::size_t>(MaxSoundHandlesPerUpdate, playbackQueue.size());
    for (std::size_t i = 0; i < playbacks; ++i) {
        const int id = playbackQueue.front();
        playbackQueue.pop_front();
        const auto found = activePlaybackMap.find(id);
        if (found == activePlaybackMap.end()) {
            continue;
        }
        Playback& playback = *found->second;
        if (IsExpired(playback) || deletePlaybackIdSet.count(id) != 0) {
            DeletePlayback(id);
            continue;
        }
        if (playback.hasTarget) {
            // When the handle no longer yields a transform, the sound plays on at the last
            // position it was given.
            if (engine::Transform* target = playback.targetTransform.Get()) {
                playback.sourceInstance->SetPosition(target->Position());
            }
        }
        playbackQueue.push_back(id);
    }

    if (radioController != nullptr) {
        radioController->UpdateRadio();
    }

    // Runs after the playbacks, so a sound that ended above is already out of the map when its
    // fade is stepped. The count is fixed beforehand for the same reason as there.
    const std::size_t fades = std::min<std::size_t>(MaxCrossfadeHandlesPerUpdate, crossfadeQueue.size());
    for (std::size_t i = 0; i < fades; ++i) {
        Crossfade fade = crossfadeQueue.front();
        crossfadeQueue.pop_front();
        // A fade of no length completes at once instead of dividing by zero.
        const float p =
            fade.Time > 0.0f ? (fade.Progress * fade.Time + engine::Time::UnscaledDeltaTime()) / fade.Time : 1.0f;
        // Looks the id up anew at each use, since either side may have ended since the last step.
        // A missing or expired side is skipped, and the other one goes on fading.
        auto live = [this](int id) -> Playback* {
            const auto found = activePlaybackMap.find(id);
            if (found == activePlaybackMap.end() || IsExpired(*found->second)) {
                return nullptr;
            }
            return found->second.get();
        };
        // The two volumes add up to 1. For a 2 second fade at progress 0.25 and a frame of 0.1 s,
        // p is (0.5 + 0.1) / 2 = 0.3, so the old sound is set to 0.7 and the new one to 0.3.
        if (Playback* from = live(fade.From)) {
            from->sourceInstance->SetVolume(1.0f - p);
        }
        if (Playback* to = live(fade.To)) {
            to->sourceInstance->SetVolume(p);
        }
        fade.Progress = p;
        if (p >= 1.0f) {
            // The last step can overshoot 1, so the new sound is set to exactly 1 below. The old
            // one is deleted directly, without waiting for its turn in the queue.
            DeletePlayback(fade.From);
            if (Playback* to = live(fade.To)) {
                to->sourceInstance->SetVolume(1.0f);
            }
        } else {
            crossfadeQueue.push_back(fade);
        }
    }
}

void SoundManager::OnSceneUnload(const Scenes::SceneEventParametrs& sceneEvent)
{
    // Unloading any other kind of scene leaves sounds and radio running.
    if (sceneEvent.SceneContainer.SceneType != Scenes::SceneType::Mission) {
        return;
    }
    // The ids are copied first because DeletePlayback takes entries out of the map, which would
    // invalidate the iterator of a loop running over it.
    std::vector<int> ids;
    ids.reserve(activePlaybackMap.size());
    for (const auto& [id, playback] : activePlaybackMap) {
        ids.push_back(id);
    }
    for (const int id : ids) {
        DeletePlayback(id);
    }
    activePlaybackMap.clear();
    // The queues still hold ids of the playbacks just deleted, and fades between them; emptying
    // them spares later updates from sorting them out.
    playbackQueue.clear();
    crossfadeQueue.clear();
    deletePlaybackIdSet.clear();
    SetActiveRadio(false);
}

void SoundManager::SetActiveRadio(bool status)
{
    if (radioController != nullptr) {
        radioController->SetActiveRadio(status);
    }
}

void SoundManager::SwitchStation(bool nextStation)
{
    if (radioController != nullptr) {
        radioController->SwitchStation(nextStation);
    }
}

// Without a radio both output arguments keep what the caller put in them.
void SoundManager::FillContentForRadioView(const engine::Sprite*& radioIcon, std::string& radioName)
{
    if (radioController != nullptr) {
        radioController->FillContentForRadioView(radioIcon, radioName);
    }
}

void ButtonClickSound::PlaySound()
{
    if (soundManager != nullptr) {
        soundManager->Play(sound, 1.0f);
    }
}

void ButtonClickSound::OnStart()
{
    // A manager assigned beforehand is kept; the global one is just the fallback.
    if (soundManager == nullptr) {
        soundManager = FindGlobalSoundManager();
    }
    engine::Button* button = GetComponent<engine::Button>();
    if (button == nullptr) {
        engine::Log::Warning("ButtonClickSound on '" + GetSceneObject()->Name() + "' has no button to listen to");
        return;
    }
    button_ = button;
    // The callback captures this component, so the id is stored for OnDestroy to remove it;
    // otherwise a click after destruction would call into a dead object.
    listenerId_ = button->onClick.AddListener([this] { PlaySound(); });
}

void ButtonClickSound::OnDestroy()
{
    // The handle is empty when no button was found in OnStart, and then there is nothing to
    // remove.
    if (engine::Button* button = button_.Get()) {
        button->onClick.RemoveListener(listenerId_);
    }
    button_ = nullptr;
}

// The new value is ignored: each change starts a playback of its own, so dragging the slider can
// overlap several.
void OnSliderValueChangeSound::OnValueChanged(float)
{
    if (soundManager != nullptr && Enabled()) {
        soundManager->Play(Sound, 1.0f);
    }
}

void OnSliderValueChangeSound::OnStart()
{
    if (soundManager == nullptr) {
        soundManager = FindGlobalSoundManager();
    }
}

// Paired with OnDisable, so repeated enabling does not stack up listeners. It does not need the
// manager yet, as OnValueChanged checks for it at each change.
void OnSliderValueChangeSound::OnEnable()
{
    engine::Slider* slider = GetComponent<engine::Slider>();
    if (slider == nullptr) {
        return;
    }
    slider_ = slider;
    listenerId_ = slider->onValueChanged.AddListener([this](float value) { OnValueChanged(value); });
}

void OnSliderValueChangeSound::OnDisable()
{
    if (engine::Slider* slider = slider_.Get()) {
        slider->onValueChanged.RemoveListener(listenerId_);
    }
    slider_ = nullptr;
    listenerId_ = 0;
}

void PointerDownSound::OnPointerDown()
{
    if (soundManager != nullptr) {
        soundManager->Play(Sound, 1.0f);
    }
}

// Forwards to the overload without arguments, as the event data has no bearing on the sound; code
// can trigger the same sound without making up an event.
void PointerDownSound::OnPointerDown(engine::PointerEventData&) { OnPointerDown(); }

void PointerDownSound::OnStart()
{
    if (soundManager == nullptr) {
        soundManager = FindGlobalSoundManager();
    }
}

} // namespace Zumbra::Velk::Global::Sound
