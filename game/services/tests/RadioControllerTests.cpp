/*
 * Drives RadioController through station switches, pause events and track ends, with a fake source
 * standing in for sound output. RadioWorld builds the stations, registers the pause events in a
 * context and hands both to the controller with a source pool. Tests write the source's time and
 * playing fields to imitate playback, then call UpdateRadio for a track end or Advance to let
 * engine time pass. State, station and track are read back from the controller.
 */
#include "game/services/sound/RadioController.h"

#include "engine/core/Engine.h"
#include "engine/math/Random.h"
#include "game/services/tests/ServiceDoubles.h"

#include <gtest/gtest.h>

using namespace services2_test;
using Zumbra::Velk::Global::Sound::RadioController;
using Zumbra::Velk::Global::Sound::RadioStationDatabase;
using Zumbra::Velk::Global::Sound::RadioStationInfo;
using State = RadioController::RadioState;

namespace {

// The radio is the last member and so is destroyed first, while the pool, context, pause events
// and stations it was given still exist.
struct RadioWorld {
    engine::Engine engine;
    FakeSourcePool pool;
    FakeContext context;
    FakePauseEvents pause;
    RadioStationDatabase stations;
    std::unique_ptr<RadioController> radio;

    // Station track counts; 0 is a station without tracks.
    explicit RadioWorld(std::vector<int> tracks = {2, 2, 2})
    {
        // Stations and tracks are picked at random; the seed makes runs repeat, but tests still
        // read or loop to the station they need.
        engine::GlobalRandom().Seed(7);
        for (std::size_t s = 0; s < tracks.size(); ++s) {
            auto info = std::make_unique<RadioStationInfo>();
            info->stationName = "Station " + std::to_string(s);
            for (int t = 0; t < tracks[s]; ++t) {
                // Names follow station and track, so station 1, track 0 is "s1t0"; each clip lasts
                // 100 seconds, the length the resume test counts on.
                info->audioClips.push_back({"s" + std::to_string(s) + "t" + std::to_string(t), 100.0f});
            }
            stations.entities.push_back(std::move(info));
        }
        context.Put<RadioController::PauseEvents>(&pause);
        radio = std::make_unique<RadioController>(&pool, &context, Zumbra::Velk::Global::Sound::SoundSourceTemplate{},
                                                  &stations);
    }
    // Call it again after switching the radio on, because the controller may then hold another
    // source. The cast needs sources that come from FakeSourcePool.
    FakeSource& Source() { return *static_cast<FakeSource*>(radio->Source()); }
    void Advance(float seconds)
    {
        for (float t = 0; t < seconds; t += 0.25f) {
            engine.Step(0.25f);
        }
    }
};

TEST(RadioController, StationsWrapBothWays)
{
    RadioWorld w;
    w.radio->SetActiveRadio(true);
    ASSERT_EQ(w.radio->State(), State::Play);
    while (w.radio->CurrentStation() != 2) {
        w.radio->SwitchStation(true);
    }
    w.radio->SwitchStation(true);
    EXPECT_EQ(w.radio->CurrentStation(), 0);
    w.radio->SwitchStation(false);
    EXPECT_EQ(w.radio->CurrentStation(), 2);
    const engine::Sprite* icon = nullptr;
    std::string name;
    w.radio->FillContentForRadioView(icon, name);
    EXPECT_EQ(name, "Station 2");
}

TEST(RadioController, ComingBackSoonResumesAndLateStartsAtRandom)
{
    RadioWorld w;
    w.radio->SetActiveRadio(true);
    const int station = w.radio->CurrentStation();
    const int track = w.radio->CurrentTrack();
    // Leaving at 40 s and returning after 3 s must resume at 43 s; the tolerance of 0.3 covers one
    // step of 0.25.
    w.Source().time = 40.0f;
    w.radio->SwitchStation(true);
    EXPECT_EQ(w.radio->StationMemory(station).LastTrackNumber, track);
    EXPECT_FLOAT_EQ(w.radio->StationMemory(station).TrackProgress, 40.0f);
    w.Advance(3.0f);
    w.radio->SwitchStation(false);
    EXPECT_EQ(w.radio->CurrentStation(), station);
    EXPECT_EQ(w.radio->CurrentTrack(), track);
    EXPECT_NEAR(w.Source().time, 43.0f, 0.3f);

    w.Source().time = 90.0f;
    w.radio->SwitchStation(true);
    w.Advance(20.0f); // longer than the 10 s left of the track
    w.radio->SwitchStation(false);
    EXPECT_EQ(w.radio->CurrentStation(), station);
    // 90 + 20 is 110 s, past the track's 100 s, so the saved position can't be resumed and a start
    // within the track is taken instead.
    EXPECT_NE(w.Source().time, 110.0f);
    EXPECT_LE(w.Source().time, 100.0f);
}

TEST(RadioController, EmptyStationStopsAndSwitchingOnStillWorks)
{
    RadioWorld w({0});
    w.radio->SetActiveRadio(true);
    EXPECT_EQ(w.radio->State(), State::Stop);
    EXPECT_FALSE(w.Source().IsPlaying());
    w.radio->SwitchStation(true);
    EXPECT_EQ(w.radio->State(), State::Stop);

    RadioWorld mixed({0, 1});
    mixed.radio->SetActiveRadio(true);
    while (mixed.radio->CurrentStation() != 0) {
        mixed.radio->SwitchStation(true);
    }
    // Stop is not final: moving from the station without tracks to one with a track plays again.
    mixed.radio->SwitchStation(true);
    EXPECT_EQ(mixed.radio->State(), State::Play);
}

TEST(RadioController, DisabledIgnoresSwitchAndOffStops)
{
    RadioWorld w;
    w.radio->SwitchStation(true);
    EXPECT_EQ(w.radio->State(), State::Disabled);
    w.radio->SetActiveRadio(true);
    w.radio->SetActiveRadio(false);
    EXPECT_EQ(w.radio->State(), State::Disabled);
    EXPECT_FALSE(w.Source().IsPlaying());
    const int station = w.radio->CurrentStation();
    w.radio->SwitchStation(true);
    EXPECT_EQ(w.radio->CurrentStation(), station);
}

TEST(RadioController, PauseHoldsTheTrackAndPauseWhileStoppedChangesNothing)
{
    RadioWorld w;
    w.radio->SetActiveRadio(true);
    w.Source().time = 12.0f;
    w.pause.controller.RaiseEvent<Ev::PauseActivateEvent>({});
    EXPECT_EQ(w.radio->State(), State::Pause);
    EXPECT_FALSE(w.Source().IsPlaying());
    w.radio->UpdateRadio(); // a paused source is not a finished track
    w.pause.controller.RaiseEvent<Ev::PauseDeactivateEvent>({});
    EXPECT_EQ(w.radio->State(), State::Play);
    EXPECT_TRUE(w.Source().IsPlaying());
    EXPECT_FLOAT_EQ(w.Source().time, 12.0f);

    RadioWorld empty({0});
    empty.radio->SetActiveRadio(true);
    empty.pause.controller.RaiseEvent<Ev::PauseActivateEvent>({});
    EXPECT_EQ(empty.radio->State(), State::Stop);
}

TEST(RadioController, TrackEndPlaysAnotherFromTheStart)
{
    RadioWorld single({1});
    single.radio->SetActiveRadio(true);
    // A source that stopped while the state is still Play is what UpdateRadio takes for a finished
    // track.
    single.Source().playing = false;
    single.radio->UpdateRadio();
    EXPECT_EQ(single.radio->CurrentTrack(), 0);
    EXPECT_FLOAT_EQ(single.Source().time, 0.0f);
    EXPECT_TRUE(single.Source().IsPlaying());

    RadioWorld two({2});
    two.radio->SetActiveRadio(true);
    // Five rounds, since a pick that allowed repeats would choose the other of two tracks each
    // time only once in 32 runs.
    for (int i = 0; i < 5; ++i) {
        const int before = two.radio->CurrentTrack();
        two.Source().playing = false;
        two.radio->UpdateRadio();
        EXPECT_NE(two.radio->CurrentTrack(), before);
    }
}

TEST(RadioController, ASourceLostWithItsSceneIsReplacedWhenSwitchedOn)
{
    RadioWorld w;
    w.radio->SetActiveRadio(true);
    FakeSource& lost = w.Source();
    w.radio->SetActiveRadio(false);
    // Marks the source as gone while the radio is off; the next switch-on has to fetch another.
    lost.exists = false;
    w.radio->SetActiveRadio(true);
    EXPECT_NE(&w.Source(), &lost);
    EXPECT_TRUE(w.Source().IsPlaying());
    EXPECT_EQ(w.radio->State(), State::Play);
}

TEST(RadioController, WithoutStationsEveryCallIsSilent)
{
    FakeSourcePool pool;
    RadioController radio(&pool, nullptr, {}, nullptr);
    radio.SetActiveRadio(true);
    radio.SwitchStation(true);
    radio.UpdateRadio();
    // Without a database the radio stays Disabled and takes no source from the pool.
    EXPECT_EQ(radio.State(), State::Disabled);
    EXPECT_TRUE(pool.all.empty());
}

} // namespace
