#pragma once

// The vehicle radio: random stations and tracks, per-station memory of where it was left, pause
// with the game.

#include "engine/core/TypeRegistry.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/data/Databases.h"
#include "game/framework/events/EventCore.h"
#include "game/framework/events/EventFamilies.h"
#include "game/services/sound/SoundSources.h"

#include <string>
#include <vector>

namespace engine {
class Sprite;
}

namespace Zumbra::Velk::Global::Sound {

/// A radio station entry: its name, logo and tracks.
class RadioStationInfo : public Common::Database::IInfo {
public:
    ENGINE_TYPE(RadioStationInfo, void)

    std::string stationName;
    const engine::Sprite* logoSprite = nullptr;
    std::vector<SoundClip> audioClips;

    std::string GetName() const override { return stationName; }
    /// Empties the list and adds the tracks in order.
    void FillAudioList(std::vector<const SoundClip*>& list) const;
    const engine::Sprite* GetLogoSprite() const { return logoSprite; }
};

/// The station database; its entries in order are the stations, numbered from 0.
class RadioStationDatabase final : public Common::Database::Database<RadioStationInfo> {
    ENGINE_TYPE(RadioStationDatabase, Common::Database::Database<RadioStationInfo>)
};

/// The radio as the vehicles and their control panels use it.
class IRadioManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IRadioManager, "Zumbra.Velk.Global.Sound.IRadioManager", Corvane::Core::IBean)
    /// Switches the radio on (a random station) or off.
    virtual void SetActiveRadio(bool status) = 0;
    /// Steps to the next (true) or previous station; nothing while the radio is off.
    virtual void SwitchStation(bool nextStation) = 0;
    /// Sets the image to the current station's logo and the text to its name.
    virtual void FillContentForRadioView(const engine::Sprite*& radioIcon, std::string& radioName) = 0;
};

/// The radio's plain controller, owned by the sound manager.
class RadioController {
public:
    enum class RadioState : int { Disabled = 0, Stop = 1, Play = 2, Pause = 3 };
    struct TrackTimer {
        int LastTrackNumber = 0;
        float TrackProgress = 0.0f;
        float LastListeningTime = 0.0f;
    };
    using PauseEvents = Common::EventController::IEventController<Common::EventController::PauseEvent,
                                                                  Common::EventController::PauseEventParametrs>;

    /// Without a station database the controller stays empty and every call does nothing.
    RadioController(ISoundSourcePool* pool, Corvane::Core::CorvaneContext* context,
                    const SoundSourceTemplate& radioSourceTemplate, const RadioStationDatabase* stations);
    /// The same over station entries gathered elsewhere (the databases' station entries, in index order);
    /// with no stations the controller stays empty.
    RadioController(ISoundSourcePool* pool, Corvane::Core::CorvaneContext* context,
                    const SoundSourceTemplate& radioSourceTemplate, std::vector<const RadioStationInfo*> stations);
    ~RadioController();
    RadioController(const RadioController&) = delete;
    RadioController& operator=(const RadioController&) = delete;

    void SetActiveRadio(bool status);
    void SwitchStation(bool nextStation);
    void FillContentForRadioView(const engine::Sprite*& radioIcon, std::string& radioName) const;
    /// One frame: a finished track is followed by a random one from its start.
    void UpdateRadio();

    RadioState State() const { return currentState; }
    int CurrentStation() const { return currentRadioStationIndex; }
    int CurrentTrack() const { return currentTrackIndex; }
    const TrackTimer& StationMemory(int station) const { return storage.at(static_cast<std::size_t>(station)); }
    ISoundSource* Source() const { return radioSourceInstance; }

private:
    bool TryToSetNewRadioStation(int number);
    void TurnTrack(bool inRandomPlace, float timeOffset);
    void SetNewTrack(bool inRandomPlace);
    void OnPauseActivate(const Common::EventController::PauseEventParametrs&);
    void OnPauseDeactivate(const Common::EventController::PauseEventParametrs&);
    void Start(ISoundSourcePool* pool, Corvane::Core::CorvaneContext* context,
               const SoundSourceTemplate& radioSourceTemplate);
    bool Usable() const { return radioSourceInstance != nullptr && !radioStations.empty(); }

    bool isFirstActivation = true;
    int currentRadioStationIndex = 0;
    int currentTrackIndex = 0;
    ISoundSource* radioSourceInstance = nullptr;
    ISoundSourcePool* pool_ = nullptr;
    SoundSourceTemplate sourceTemplate_;
    std::vector<const SoundClip*> trackList;
    std::vector<const RadioStationInfo*> radioStations;
    std::vector<TrackTimer> storage;
    Corvane::Core::CorvaneContext* context = nullptr;
    PauseEvents* canvasManager = nullptr;
    RadioState currentState = RadioState::Disabled;
    Common::EventController::ListenerLifetime lifetime_;
};

} // namespace Zumbra::Velk::Global::Sound
