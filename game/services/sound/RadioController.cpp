/*
 * Plays station tracks through one pooled sound source and keeps, per station, the point where it
 * was left. Both constructors gather the stations and hand over to Start; until a source has been
 * taken, the public calls return at once. Switching on or changing station first selects a station
 * and fills trackList, then TurnTrack sets the clip, the time and playback. currentState decides
 * what the frame update and the pause events may do, and storage runs parallel to radioStations.
 */
#include "game/services/sound/RadioController.h"

#include "engine/core/Time.h"
#include "engine/math/Random.h"

ENGINE_REFLECT(Zumbra::Velk::Global::Sound::RadioStationInfo, "Zumbra.Velk.Global.Sound.RadioStationInfo")
{
    t.Implements<Zumbra::Velk::Common::Database::IInfo>();
    ENGINE_FIELD(stationName);
    ENGINE_FIELD(audioClips);
}

ENGINE_REFLECT(Zumbra::Velk::Global::Sound::RadioStationDatabase, "Zumbra.Velk.Global.Sound.RadioStationDatabase")
{
    (void)engine::TypeOf<RadioStationInfo>();
}

namespace Zumbra::Velk::Global::Sound {

using Common::EventController::EventContextType;
using Common::EventController::Listener;
using Common::EventController::PauseEventParametrs;

// The list receives pointers into audioClips, so they hold only while that vector is left
// unchanged.
void RadioStationInfo::FillAudioList(std::vector<const SoundClip*>& list) const
{
    list.clear();
    for (const SoundClip& clip : audioClips) {
        list.push_back(&clip);
    }
}

RadioController::RadioController(ISoundSourcePool* pool, Corvane::Core::CorvaneContext* ctx,
                                 const SoundSourceTemplate& radioSourceTemplate, const RadioStationDatabase* stations)
{
    if (stations == nullptr) {
        return;
    }
    for (const auto& entry : stations->GetEntities()) {
        // Skipping null entries closes up the numbering, so later code can dereference any station
        // index without a check.
        if (entry != nullptr) {
            radioStations.push_back(entry.get());
        }
    }
    Start(pool, ctx, radioSourceTemplate);
}

RadioController::RadioController(ISoundSourcePool* pool, Corvane::Core::CorvaneContext* ctx,
                                 const SoundSourceTemplate& radioSourceTemplate,
                                 std::vector<const RadioStationInfo*> stations)
{
    // Nulls go before the emptiness test, so a list of nothing but nulls also leaves the
    // controller empty and takes no source from the pool.
    std::erase(stations, nullptr);
    if (stations.empty()) {
        return;
    }
    radioStations = std::move(stations);
    Start(pool, ctx, radioSourceTemplate);
}

void RadioController::Start(ISoundSourcePool* pool, Corvane::Core::CorvaneContext* ctx,
                            const SoundSourceTemplate& radioSourceTemplate)
{
    if (pool == nullptr) {
        radioStations.clear();
        return;
    }
    // One zeroed timer per station, under the same index as in radioStations.
    storage.assign(radioStations.size(), TrackTimer{});
    pool_ = pool;
    sourceTemplate_ = radioSourceTemplate;
    radioSourceInstance = &pool->Take(radioSourceTemplate);
    radioSourceInstance->SetPosition(engine::Vector3::Zero());
    context = ctx;
}

RadioController::~RadioController() = default;

void RadioController::SetActiveRadio(bool status)
{
    if (!Usable()) {
        return;
    }
    // The pause events are looked up at the first call, whether it switches on or off, and only
    // once, so the listeners are not added twice. If the bean cannot be had, the radio works
    // without reacting to pauses.
    if (isFirstActivation) {
        isFirstActivation = false;
        if (context != nullptr) {
            try {
                canvasManager = context->GetBean<PauseEvents>();
            } catch (const Corvane::Core::CorvaneException&) {
                canvasManager = nullptr;
            }
        }
        if (canvasManager != nullptr) {
            canvasManager->AddListener<Common::EventController::PauseActivateEvent>(
                Listener<PauseEventParametrs>::Bind(this, &RadioController::OnPauseActivate, lifetime_),
                EventContextType::Global);
            canvasManager->AddListener<Common::EventController::PauseDeactivateEvent>(
                Listener<PauseEventParametrs>::Bind(this, &RadioController::OnPauseDeactivate, lifetime_),
                EventContextType::Global);
        }
    }
    if (!status) {
        currentState = RadioState::Disabled;
        radioSourceInstance->Stop();
        return;
    }
    if (!radioSourceInstance->Exists()) {
        // The source's object went with a scene; the radio plays on a fresh one.
        radioSourceInstance = &pool_->Take(sourceTemplate_);
        radioSourceInstance->SetPosition(engine::Vector3::Zero());
    }
    const int station = engine::GlobalRandom().Range(0, static_cast<int>(radioStations.size()));
    if (TryToSetNewRadioStation(station)) {
        TurnTrack(true, 0.0f);
        currentState = RadioState::Play;
    } else {
        // A station without tracks gives Stop, not Disabled, so SwitchStation can still move on
        // from it.
        radioSourceInstance->Stop();
        currentState = RadioState::Stop;
    }
}

// Wraps the number at both ends: with 5 stations, 5 becomes 0 and -1 becomes 4. The station index
// and trackList change even when the result is false, and the station list must not be empty
// because of the modulo.
bool RadioController::TryToSetNewRadioStation(int number)
{
    const int count = static_cast<int>(radioStations.size());
    currentRadioStationIndex = number < 0 ? count - 1 : number % count;
    radioStations[static_cast<std::size_t>(currentRadioStationIndex)]->FillAudioList(trackList);
    return !trackList.empty();
}

void RadioController::SetNewTrack(bool inRandomPlace)
{
    const int count = static_cast<int>(trackList.size());
    int index = 0;
    if (inRandomPlace) {
        index = engine::GlobalRandom().Range(0, count);
        // Steps past the current index so the same track is not drawn twice running: with 3
        // tracks, drawing 2 while 2 is current gives 0. With a single track the result stays 0.
        if (index == currentTrackIndex) {
            index = (index + 1) % count;
        }
    } else {
        // A remembered index from a longer list of another run cannot point past this one.
        index = storage[static_cast<std::size_t>(currentRadioStationIndex)].LastTrackNumber % count;
    }
    currentTrackIndex = index;
    radioSourceInstance->SetClip(trackList[static_cast<std::size_t>(index)]);
}

void RadioController::TurnTrack(bool inRandomPlace, float timeOffset)
{
    // Must come first, since the clip read next depends on the index it sets. The time offset
    // counts only when the place is not random.
    SetNewTrack(inRandomPlace);
    const SoundClip& clip = *trackList[static_cast<std::size_t>(currentTrackIndex)];
    float position = 0.0f;
    if (inRandomPlace) {
        position = engine::GlobalRandom().Range(0.0f, clip.Length);
    } else {
        position = storage[static_cast<std::size_t>(currentRadioStationIndex)].TrackProgress + timeOffset;
    }
    radioSourceInstance->SetTime(position);
    radioSourceInstance->Play();
}

void RadioController::SwitchStation(bool nextStation)
{
    if (!Usable() || currentState == RadioState::Disabled) {
        return;
    }
    // The old station's place is saved before the index moves. With a single station this is also
    // the record read back below, so delta is 0 and the track goes on where it was.
    TrackTimer& left = storage[static_cast<std::size_t>(currentRadioStationIndex)];
    left.LastTrackNumber = currentTrackIndex;
    left.TrackProgress = radioSourceInstance->Time();
    left.LastListeningTime = engine::Time::GameTime();

    if (TryToSetNewRadioStation(currentRadioStationIndex + (nextStation ? 1 : -1))) {
        const TrackTimer& memory = storage[static_cast<std::size_t>(currentRadioStationIndex)];
        const float delta = engine::Time::GameTime() - memory.LastListeningTime;
        const SoundClip& remembered =
            *trackList[static_cast<std::size_t>(memory.LastTrackNumber) % trackList.size()];
        // The station is treated as if it had kept playing. A 200 s track left at 50 s has 150 s
        // to go: back after 80 s it resumes at 130 s, after 160 s a random track starts at a
        // random place.
        const bool isTooLong = delta >= remembered.Length - memory.TrackProgress;
        TurnTrack(isTooLong, delta);
        currentState = RadioState::Play;
    } else {
        radioSourceInstance->Stop();
        currentState = RadioState::Stop;
    }
}

void RadioController::FillContentForRadioView(const engine::Sprite*& radioIcon, std::string& radioName) const
{
    // An empty controller leaves both outputs as the caller set them.
    if (!Usable()) {
        return;
    }
    const RadioStationInfo& station = *radioStations[static_cast<std::size_t>(currentRadioStationIndex)];
    radioIcon = station.GetLogoSprite();
    radioName = station.stationName;
}

void RadioController::UpdateRadio()
{
    // A silent source means a finished track only in the Play state, so a paused or switched-off
    // radio is not moved on.
    if (!Usable() || currentState != RadioState::Play || radioSourceInstance->IsPlaying() || trackList.empty()) {
        return;
    }
    if (trackList.size() == 1) {
        currentTrackIndex = 0;
        radioSourceInstance->SetClip(trackList[0]);
    } else {
        SetNewTrack(true);
    }
    radioSourceInstance->SetTime(0.0f);
    radioSourceInstance->Play();
}

void RadioController::OnPauseActivate(const PauseEventParametrs&)
{
    if (currentState == RadioState::Play) {
        currentState = RadioState::Pause;
        radioSourceInstance->Pause();
    }
}

void RadioController::OnPauseDeactivate(const PauseEventParametrs&)
{
    // Resumes only what the pause event itself halted; a radio switched off in the meantime stays
    // off.
    if (currentState == RadioState::Pause) {
        currentState = RadioState::Play;
        radioSourceInstance->UnPause();
    }
}

} // namespace Zumbra::Velk::Global::Sound
