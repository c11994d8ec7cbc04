/*
 * Checks the sound manager's bookkeeping against fakes for its pool, mixer, preferences, databases
 * and scenes: which ids it hands out, when playbacks end, and what reaches sources and mixer. Time
 * is driven by hand: a frame steps the engine's clock and then gives the manager its turn, in
 * which stops, expiries, fades and target following take effect. Sources travel between pool and
 * playbacks, so a source pointer kept by a test can outlive the id it was fetched with. One test
 * covers the engine-backed source pool by itself.
 */
#include "game/services/sound/SoundManager.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/services/sound/EngineAudioAdapters.h"
#include "game/services/tests/ServiceDoubles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace services2_test;
using Zumbra::Velk::Global::Sound::SoundInfo;
using Zumbra::Velk::Global::Sound::SoundManager;

namespace {

// The manager is a plain member here, not a component in a scene, so nothing but Frames gives it a
// turn. The engine supplies the clock and the objects that sounds follow.
struct SoundWorld {
    engine::Engine engine;
    FakePreferences prefs;
    FakeDatabases databases;
    FakeSceneManager scenes;
    FakeSourcePool pool;
    FakeMixer mixer;
    // Declared last and so destroyed first, while the fakes it points to still exist.
    SoundManager manager;

    // PostResolved comes last because it needs every bean in place. It also writes the default
    // settings into the preferences, which the settings test reads without any further call.
    SoundWorld()
    {
        AddSound("Music/Menu", 10.0f, false);
        AddSound("Ambience/City", 30.0f, true);
        AddSound("Click", 0.5f, false);
        manager.Mixer = &mixer;
        manager.poolManager = &pool;
        manager.preferenceManager = &prefs;
        manager.loadSceneManager = &scenes;
        manager.databaseManager = &databases;
        manager.PostResolved();
    }
    // The length in the record decides when a one-shot ends, as the fake sources have no engine
    // clip to ask. A template volume of 1 makes a source's volume equal to the scale given to
    // Play.
    void AddSound(const std::string& type, float length, bool loop)
    {
        auto info = std::make_unique<SoundInfo>();
        info->soundType = type;
        info->sourceTemplate.Loop = loop;
        info->sourceTemplate.Volume = 1.0f;
        info->clips.push_back({type + ".ogg", length});
        databases.Add(std::move(info));
    }
    void Frames(int count, float dt = 0.1f)
    {
        for (int i = 0; i < count; ++i) {
            engine.Step(dt);
            manager.MUpdate();
        }
    }
    // The cast holds because each source the manager has comes from the fake pool. Fetch the
    // source while its id is active; the tests that look at it later keep the pointer.
    FakeSource* Source(int id) { return static_cast<FakeSource*>(manager.SourceOf(id)); }
};

TEST(SoundManager, RefusedTypesAndSuccessiveIds)
{
    SoundWorld w;
    // A refused type gives -1 and leaves no playback behind, with or without a position.
    EXPECT_EQ(w.manager.Play("None", 1.0f), -1);
    EXPECT_EQ(w.manager.Play("", 1.0f), -1);
    EXPECT_EQ(w.manager.Play("None", engine::Vector3(1, 2, 3), 1.0f), -1);
    EXPECT_EQ(w.manager.ActivePlaybackCount(), 0u);
    const int a = w.manager.Play("Click", 1.0f);
    const int b = w.manager.Play("Click", engine::Vector3(1, 2, 3), 1.0f);
    EXPECT_EQ(b, a + 1);
    // The position is set by Play itself, with no frame needed.
    EXPECT_EQ(w.Source(b)->position, engine::Vector3(1, 2, 3));
    EXPECT_EQ(w.manager.ActivePlaybackCount(), 2u);
}

TEST(SoundManager, AReusedPlaybackForgetsTheTargetOfTheSoundBefore)
{
    SoundWorld w;
    engine::SceneObject* walker = w.engine.CreateObject("Walker");
    walker->GetTransform()->SetPosition(engine::Vector3(1, 0, 0));
    const int first = w.manager.Play("Click", walker->GetTransform(), 1.0f);
    w.Frames(1);
    EXPECT_EQ(w.Source(first)->position, engine::Vector3(1, 0, 0));
    // Eleven frames of 0.1 s have passed since the start, well over the click's 0.5 s.
    w.Frames(10); // the click has ended and its entry waits for the next sound
    EXPECT_FALSE(w.manager.IsActive(first));

    const int second = w.manager.Play("Click", engine::Vector3(5, 5, 5), 1.0f);
    // The walker moves only after the second sound has started. Had the reused entry kept its old
    // target, the next turn would pull the source to (2, 0, 0) instead of leaving it at (5, 5, 5).
    walker->GetTransform()->SetPosition(engine::Vector3(2, 0, 0));
    w.Frames(1);
    EXPECT_EQ(w.Source(second)->position, engine::Vector3(5, 5, 5));
    // The old id must stay dead even though its entry now serves another sound.
    EXPECT_FALSE(w.manager.IsActive(first));
    EXPECT_EQ(w.manager.ActivePlaybackCount(), 1u);
}

TEST(EngineSoundSourcePool, TakesBackOnlyItsOwnSourcesOnce)
{
    engine::Engine engine;
    // Both pools work on the same engine, so the refusal below has to come from each pool knowing
    // its own sources.
    Zumbra::Velk::Global::Sound::EngineSoundSourcePool pool(engine);
    Zumbra::Velk::Global::Sound::EngineSoundSourcePool other(engine);
    Zumbra::Velk::Global::Sound::SoundSourceTemplate click;
    click.Name = "A click template with a long name";
    Zumbra::Velk::Global::Sound::ISoundSource& a = pool.Take(click);
    Zumbra::Velk::Global::Sound::ISoundSource& b = pool.Take(click);
    EXPECT_NE(&a, &b);
    EXPECT_EQ(pool.OutCount(), 2u);
    EXPECT_FALSE(other.Return(a));
    EXPECT_TRUE(pool.Return(a));
    // The second return of the same source is refused and leaves the count at 1. Otherwise one
    // source could wait in the pool twice and be handed to two sounds.
    EXPECT_FALSE(pool.Return(a));
    EXPECT_EQ(pool.OutCount(), 1u);
    EXPECT_EQ(&pool.Take(click), &a); // the free source goes out again
    FakeSource foreign;
    EXPECT_FALSE(pool.Return(foreign));
    EXPECT_EQ(pool.OutCount(), 2u);
}

TEST(SoundManager, UnknownTypeThrowsAndRegistersNothing)
{
    SoundWorld w;
    const int before = w.manager.Play("Click", 1.0f);
    // The throw has to leave no trace: the playback count and the number of sources out stay at 1,
    // and the next sound gets the very next id, so the failed call used none up.
    EXPECT_THROW(w.manager.Play("No/Such", 1.0f), std::out_of_range);
    EXPECT_EQ(w.manager.ActivePlaybackCount(), 1u);
    EXPECT_EQ(w.pool.OutCount(), 1);
    EXPECT_EQ(w.manager.Play("Click", 1.0f), before + 1);
}

TEST(SoundManager, VolumeScaleIsClampedAndDefaultsRestoredOnReturn)
{
    SoundWorld w;
    // A scale of 3 is cut to 1, while 0.5 passes through unchanged.
    const int loud = w.manager.Play("Music/Menu", 3.0f);
    EXPECT_FLOAT_EQ(w.Source(loud)->volume, 1.0f);
    const int half = w.manager.Play("Music/Menu", 0.5f);
    FakeSource* source = w.Source(half);
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    // Pitch and volume both differ from the defaults before the stop, so the checks after the
    // return show a real reset and not values that were never changed.
    w.manager.SetPitch(half, 1.7f);
    w.manager.Stop(half);
    w.Frames(1);
    EXPECT_FALSE(w.manager.IsActive(half));
    EXPECT_FLOAT_EQ(source->pitch, 1.0f);
    EXPECT_FLOAT_EQ(source->volume, 1.0f);
    EXPECT_EQ(source->clip, nullptr);
}

TEST(SoundManager, StopTakesEffectAtNextTurnAndIgnoresInactiveIds)
{
    SoundWorld w;
    const int id = w.manager.Play("Music/Menu", 1.0f);
    // Stop only queues the request, so the id stays active until the next turn. Callers must not
    // count on the source being free right after the call.
    w.manager.Stop(id);
    EXPECT_TRUE(w.manager.IsActive(id));
    // -1 is what a refused Play returns, so callers may pass it on to Stop without checking.
    // Unknown ids are ignored in the same way.
    w.manager.Stop(-1);
    w.manager.Stop(9999);
    w.manager.SetVolume(9999, 0.3f);
    w.Frames(1);
    EXPECT_FALSE(w.manager.IsActive(id));
    EXPECT_EQ(w.pool.returns, 1);
}

TEST(SoundManager, ExpiryFollowsUnscaledTimeAndLoopingNeverExpires)
{
    SoundWorld w;
    const int click = w.manager.Play("Click", 1.0f);
    const int loop = w.manager.Play("Ambience/City", 1.0f);
    w.engine.Clock().SetTimeScale(0.0f); // paused: unscaled time still runs
    // 0.4 s is short of the click's 0.5 s, and the two frames after it bring the total to 0.6 s.
    w.Frames(4, 0.1f);
    EXPECT_TRUE(w.manager.IsActive(click));
    w.Frames(2, 0.1f);
    EXPECT_FALSE(w.manager.IsActive(click));
    // 40 more seconds pass, longer than the 30 s clip, so the loop has outlived its own recorded
    // length.
    w.Frames(400, 0.1f);
    EXPECT_TRUE(w.manager.IsActive(loop));
}

TEST(SoundManager, DestroyedSourceExpires)
{
    SoundWorld w;
    const int id = w.manager.Play("Ambience/City", 1.0f);
    FakeSource* source = w.Source(id);
    // This marks the source as destroyed from outside. The playback is dropped on the next turn,
    // but the source does not go back to the pool, where it could be handed out again.
    source->exists = false;
    w.Frames(1);
    EXPECT_FALSE(w.manager.IsActive(id));
    EXPECT_EQ(w.pool.returns, 0);
}

TEST(SoundManager, LongQueueIsServedTwentyPerFrame)
{
    SoundWorld w;
    std::vector<int> ids;
    // Looping sounds do not end by themselves, so the falling counts come from the stop queue
    // alone: 45, then 25, 5 and 0.
    for (int i = 0; i < 45; ++i) {
        ids.push_back(w.manager.Play("Ambience/City", 1.0f));
    }
    for (int id : ids) {
        w.manager.Stop(id);
    }
    w.Frames(1);
    EXPECT_EQ(w.manager.ActivePlaybackCount(), 25u);
    w.Frames(1);
    EXPECT_EQ(w.manager.ActivePlaybackCount(), 5u);
    w.Frames(1);
    EXPECT_EQ(w.manager.ActivePlaybackCount(), 0u);
}

TEST(SoundManager, CrossfadeRunsLinearlyOverUnscaledTime)
{
    SoundWorld w;
    const int old = w.manager.Play("Ambience/City", 1.0f);
    // Both refusals return -1: there is no playback to fade from, or no sound to fade to. The old
    // playback must survive them, since the real crossfade starts from it.
    EXPECT_EQ(w.manager.CrossfadeTo(12345, "Music/Menu", 2.0f), -1);
    EXPECT_EQ(w.manager.CrossfadeTo(old, "None", 2.0f), -1);
    const int fresh = w.manager.CrossfadeTo(old, "Ambience/City", 2.0f);
    ASSERT_GT(fresh, old);
    FakeSource* from = w.Source(old);
    FakeSource* to = w.Source(fresh);
    // The new sound starts silent at once, before any turn, so it is never heard at full volume
    // ahead of the fade.
    EXPECT_FLOAT_EQ(to->volume, 0.0f);
    w.Frames(10, 0.1f); // 1 s of 2
    EXPECT_NEAR(from->volume, 0.5f, 1e-4);
    EXPECT_NEAR(to->volume, 0.5f, 1e-4);
    // The fade reaches its 2 s here, and in that same turn the old playback ends and the crossfade
    // entry is removed.
    w.Frames(10, 0.1f);
    EXPECT_FALSE(w.manager.IsActive(old));
    EXPECT_TRUE(w.manager.IsActive(fresh));
    EXPECT_FLOAT_EQ(to->volume, 1.0f);
    EXPECT_EQ(w.manager.CrossfadeCount(), 0u);
}

TEST(SoundManager, CrossfadeDoesNotTouchAStoppedSideAfterItsSourceWasReused)
{
    SoundWorld w;
    const int old = w.manager.Play("Ambience/City", 1.0f);
    FakeSource* oldSource = w.Source(old);
    const int fresh = w.manager.CrossfadeTo(old, "Ambience/City", 2.0f);
    w.manager.Stop(old);
    w.Frames(1);
    ASSERT_FALSE(w.manager.IsActive(old));
    const int reuse = w.manager.Play("Ambience/City", 1.0f); // takes the returned source
    // The rest of the test depends on the pool handing out the same source again, hence the hard
    // assertion.
    ASSERT_EQ(w.Source(reuse), oldSource);
    // 2.5 s run past the end of the 2 s fade. A fade still holding the old source would have
    // turned the reused sound down to 0 and returned it a second time.
    w.Frames(25, 0.1f);
    EXPECT_FLOAT_EQ(oldSource->volume, 1.0f);
    EXPECT_TRUE(w.manager.IsActive(reuse));
    EXPECT_FLOAT_EQ(w.Source(fresh)->volume, 1.0f);
    EXPECT_EQ(w.pool.doubleReturns, 0);
}

TEST(SoundManager, ZeroLengthCrossfadeCompletesAtOnce)
{
    SoundWorld w;
    const int old = w.manager.Play("Ambience/City", 1.0f);
    // A length of 0 offers no fraction of elapsed time to fade by, so one turn has to bring the
    // end state directly.
    const int fresh = w.manager.CrossfadeTo(old, "Ambience/City", 0.0f);
    w.Frames(1);
    EXPECT_FALSE(w.manager.IsActive(old));
    EXPECT_FLOAT_EQ(w.Source(fresh)->volume, 1.0f);
}

TEST(SoundManager, FollowsItsTargetWhileItExists)
{
    SoundWorld w;
    engine::SceneObject* object = w.engine.CreateObject("Car");
    object->GetTransform()->SetPosition(engine::Vector3(5, 0, 0));
    const int id = w.manager.Play("Ambience/City", object->GetTransform(), 1.0f);
    // The target's place is taken over when the sound starts. Later moves are picked up on the
    // manager's turn, as the check after the frame shows.
    EXPECT_EQ(w.Source(id)->position, engine::Vector3(5, 0, 0));
    object->GetTransform()->SetPosition(engine::Vector3(7, 0, 0));
    w.Frames(1);
    EXPECT_EQ(w.Source(id)->position, engine::Vector3(7, 0, 0));
}

TEST(SoundManager, DecibelsAndStoredSettings)
{
    struct Case {
        float volume;
        float decibels;
    };
    // The conversion is 20 * log10(volume), so 0.5 gives -6.0206 dB. Zero and negative volumes
    // have no usable logarithm and take the floor of -80 dB.
    for (const Case c : {Case{1.0f, 0.0f}, Case{0.5f, -6.0206f}, Case{0.0f, -80.0f}, Case{-1.0f, -80.0f}}) {
        EXPECT_NEAR(SoundManager::VolumeNormalizeToDecibel(c.volume), c.decibels, 1e-3) << c.volume;
    }
    SoundWorld w;
    for (const char* key : {"MusicVolume", "SoundVolume", "EffectVolume", "VoicesVolume", "RadioVolume"}) {
        EXPECT_FLOAT_EQ(w.prefs.Get<float>(key), 0.5f) << key;
    }
    EXPECT_FLOAT_EQ(w.prefs.Get<float>("IsSoundEnable"), 1.0f);
    EXPECT_NEAR(w.mixer.parameters["musicVol"], -6.0206f, 1e-3);
    w.manager.SetSoundVolume(0.0f);
    EXPECT_FLOAT_EQ(w.mixer.parameters["soundVol"], -80.0f);
    // Muting works through the master parameter and is stored as 0 in the preferences.
    w.manager.SetEnableSoundsStatus(false);
    EXPECT_FLOAT_EQ(w.mixer.parameters["masterVal"], -80.0f);
    EXPECT_FLOAT_EQ(w.prefs.Get<float>("IsSoundEnable"), 0.0f);
    EXPECT_FALSE(w.manager.GetEnableSoundStatus());
}

TEST(SoundManager, StoredSettingsAreReadBack)
{
    SoundWorld w;
    w.prefs.values["MusicVolume"] = 0.25f;
    w.prefs.values["IsSoundEnable"] = 0.0f;
    // The store is changed after PostResolved has written its defaults, so OnStart is called by
    // hand to make the manager read it again.
    w.manager.OnStart();
    EXPECT_FLOAT_EQ(w.manager.GetMusicVolume(), 0.25f);
    EXPECT_FALSE(w.manager.GetEnableSoundStatus());
}

TEST(SoundManager, PauseSwitchesSnapshots)
{
    SoundWorld w;
    w.manager.SetPause(true);
    EXPECT_EQ(w.mixer.snapshot, 1);
    EXPECT_FLOAT_EQ(w.mixer.lastTransition, 0.1f);
    w.manager.SetPause(false);
    EXPECT_EQ(w.mixer.snapshot, 0);
}

TEST(SoundManager, MissionUnloadEndsEveryPlaybackButOtherUnloadsDoNot)
{
    SoundWorld w;
    w.manager.Play("Ambience/City", 1.0f);
    const int id = w.manager.Play("Ambience/City", 1.0f);
    // The crossfade adds a third playback, so the unload has to clear a running fade as well as
    // two plain sounds.
    w.manager.CrossfadeTo(id, "Ambience/City", 2.0f);
    w.scenes.Raise<Zumbra::Velk::Global::Scenes::UnloadSceneEvent>(Scenes::SceneType::Location);
    EXPECT_EQ(w.manager.ActivePlaybackCount(), 3u);
    w.scenes.Raise<Zumbra::Velk::Global::Scenes::UnloadSceneEvent>(Scenes::SceneType::Mission);
    // The mission unload ends the playbacks at once, without waiting for a turn and without the
    // limit of twenty.
    EXPECT_EQ(w.manager.ActivePlaybackCount(), 0u);
    EXPECT_EQ(w.manager.CrossfadeCount(), 0u);
    EXPECT_EQ(w.pool.OutCount(), 0);
    // One more turn has to pass without trouble, showing that no leftover entry refers to a source
    // already returned.
    w.Frames(1);
}

} // namespace
