/*
 * Drives the audio engine without a sound device and checks sources, voices, gains and directions.
 * A null backend with four voices stands in for the hardware, and time moves only when a test
 * calls Update, so playback positions can be computed exactly. Tests set up sources through the
 * engine, step it forward, then read results back from the engine or from the parameters the
 * backend received.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A mono clip of `seconds` at 1 kHz sample rate (tiny, exact lengths).
std::shared_ptr<const AudioClip> Clip(float seconds, const char* name = "clip") {
    // At 1000 Hz a clip of 0.5 s has 500 samples. They share one constant value, since these tests
    // look at timing and gain and not at content.
    return std::make_shared<const AudioClip>(name, 1000, 1,
                                             std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000), 1000));
}

class AudioEngineTest : public ::testing::Test {
protected:
    explicit AudioEngineTest(int voices = 4) {
        auto backend = std::make_unique<NullAudioBackend>(voices);
        // The raw pointer has to be taken before the move on the next line, which empties
        // `backend`.
        backend_ = backend.get();
        audio_ = std::make_unique<AudioEngine>(std::move(backend));
    }

    // Runs frames of 1/50 s until `seconds` have passed.
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame count; plain truncation could lose a frame when
        // the float product falls just below a whole number. 0.3 s gives 15 frames.
        for (int i = 0; i < static_cast<int>(seconds * 50.0f + 0.5f); ++i) {
            audio_->Update(0.02f);
        }
    }

    // Not owned: the object was handed to the engine, so use this only while audio_ is alive.
    NullAudioBackend* backend_;
    std::unique_ptr<AudioEngine> audio_;
};

TEST_F(AudioEngineTest, AOneShotPlaysForItsLengthThenFreesItsVoice) {
    const auto source = audio_->CreateSource();
    EXPECT_FALSE(audio_->Play(source)) << "no clip";
    audio_->SetClip(source, Clip(0.5f));
    EXPECT_FLOAT_EQ(audio_->Clip(source)->Length(), 0.5f);
    ASSERT_TRUE(audio_->Play(source));
    EXPECT_TRUE(audio_->IsPlaying(source));
    EXPECT_EQ(audio_->VoicesInUse(), 1);
    Run(0.3f);
    EXPECT_NEAR(audio_->Time(source), 0.3f, 1e-4f);
    EXPECT_TRUE(audio_->IsPlaying(source));
    // Ten more frames bring the total to 25, or 0.5 s, exactly the clip's length, so the source
    // must stop on this last frame.
    Run(0.2f);
    EXPECT_FALSE(audio_->IsPlaying(source));
    EXPECT_EQ(audio_->VoicesInUse(), 0);
    EXPECT_FLOAT_EQ(audio_->Time(source), 0.0f);
}

TEST_F(AudioEngineTest, PitchLoopPauseAndTimeBehaveAsOnADevice) {
    const auto source = audio_->CreateSource();
    audio_->SetClip(source, Clip(1.0f));
    audio_->SetLoop(source, true);
    audio_->SetPitch(source, 2.0f);
    audio_->Play(source);
    // 0.7 s at pitch 2 advances 1.4 s through a clip of 1 s, which leaves 0.4 after one wrap.
    Run(0.7f);
    EXPECT_NEAR(audio_->Time(source), 0.4f, 1e-3f) << "two seconds of clip at double pitch wrap to 0.4";
    EXPECT_TRUE(audio_->IsPlaying(source)) << "a loop never ends by itself";

    audio_->Pause(source);
    EXPECT_FALSE(audio_->IsPlaying(source));
    EXPECT_TRUE(audio_->IsPaused(source));
    Run(1.0f);
    EXPECT_NEAR(audio_->Time(source), 0.4f, 1e-3f);
    EXPECT_EQ(audio_->VoicesInUse(), 1) << "a paused source keeps its voice";
    audio_->UnPause(source);
    EXPECT_TRUE(audio_->IsPlaying(source));

    audio_->SetTime(source, 0.25f);
    EXPECT_NEAR(audio_->Time(source), 0.25f, 1e-4f);
    audio_->Stop(source);
    EXPECT_FALSE(audio_->IsPlaying(source));
    audio_->SetTime(source, 5.0f);
    EXPECT_FLOAT_EQ(audio_->Time(source), 1.0f) << "clamped to the clip";
    // Set while stopped, so the later Play must start here rather than at 0: 0.5 plus 0.4 s at
    // normal pitch gives 0.9.
    audio_->SetTime(source, 0.5f);
    audio_->SetLoop(source, false);
    audio_->SetPitch(source, 1.0f);
    audio_->Play(source);
    Run(0.4f);
    EXPECT_NEAR(audio_->Time(source), 0.9f, 1e-3f) << "played on from the set time";
}

TEST_F(AudioEngineTest, VoicesAreReusedAndAFullPoolGivesUpItsOldestOneShot) {
    const auto music = audio_->CreateSource();
    audio_->SetClip(music, Clip(2.0f, "music"));
    audio_->SetLoop(music, true);
    audio_->Play(music);
    std::vector<AudioSourceId> shots;
    for (int i = 0; i < 3; ++i) {
        shots.push_back(audio_->CreateSource());
        audio_->SetClip(shots.back(), Clip(1.0f, "shot"));
        audio_->Play(shots.back());
        // One frame between starts gives the shots different ages, so "oldest" is unambiguous. The
        // music is older still and survives because it loops.
        Run(0.02f);
    }
    EXPECT_EQ(audio_->VoicesInUse(), 4);

    const auto extra = audio_->CreateSource();
    audio_->SetClip(extra, Clip(1.0f, "extra"));
    ASSERT_TRUE(audio_->Play(extra));
    EXPECT_FALSE(audio_->IsPlaying(shots[0])) << "the oldest one-shot gave way";
    EXPECT_TRUE(audio_->IsPlaying(shots[1]));
    EXPECT_TRUE(audio_->IsPlaying(music)) << "looping sounds are kept";

    // With every voice looping, a new sound is refused rather than cutting one off.
    for (const auto& id : {shots[1], shots[2], extra}) {
        audio_->SetLoop(id, true);
    }
    // Must exist before the Play call whose warning it is to catch.
    ScopedLogCapture capture;
    EXPECT_FALSE(audio_->Play(shots[0]));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no free voice"));

    // Destroying a source frees its voice and stales its id; the slot is reused under a new id.
    audio_->DestroySource(extra);
    EXPECT_FALSE(audio_->IsValid(extra));
    EXPECT_EQ(audio_->VoicesInUse(), 3);
    const auto reused = audio_->CreateSource();
    EXPECT_EQ(reused.index, extra.index);
    // The same index with a different id shows that an id holds more than the slot number, which
    // is how stale ids are told apart.
    EXPECT_NE(reused, extra);
    audio_->SetVolume(extra, 0.1f); // ignored: stale
    EXPECT_FLOAT_EQ(audio_->Volume(reused), 1.0f);
    EXPECT_TRUE(audio_->Play(shots[0]));
}

TEST_F(AudioEngineTest, GainCombinesVolumeMixerGroupAndDistance) {
    const auto source = audio_->CreateSource();
    audio_->SetClip(source, Clip(10.0f));
    audio_->SetVolume(source, 0.5f);
    EXPECT_EQ(audio_->EffectiveGain(source), 0.0f) << "silent while not playing";
    audio_->Play(source);
    EXPECT_FLOAT_EQ(audio_->EffectiveGain(source), 0.5f);
    EXPECT_EQ(audio_->OutputGroup(source), "Sound");

    ASSERT_TRUE(audio_->SetOutputGroup(source, "Music"));
    EXPECT_FALSE(audio_->SetOutputGroup(source, "Nope"));
    audio_->Mixer().SetFloat("musicVol", AudioMixer::VolumeToDecibels(0.5f));
    EXPECT_NEAR(audio_->EffectiveGain(source), 0.25f, 1e-4f);
    // Back to 0 dB, which is unity gain, so the distance cases below see only the volume of 0.5.
    audio_->Mixer().SetFloat("musicVol", 0.0f);

    audio_->SetSpatialBlend(source, 1.0f);
    audio_->SetDistances(source, 2.0f, 50.0f);
    struct Case {
        AudioRolloff rolloff;
        float distance;
        float fade;
    };
    // With distances 2 and 50, the logarithmic fade is 2 / distance: 0.5 at 4 and 0.1 at 20, held
    // at 2 / 50 = 0.04 beyond the maximum. The linear one is (50 - d) / 48, so 26 gives 0.5 and 80
    // gives 0. Closer than 2 there is no fade.
    const Case cases[] = {
        {AudioRolloff::Logarithmic, 1.0f, 1.0f},   {AudioRolloff::Logarithmic, 4.0f, 0.5f},
        {AudioRolloff::Logarithmic, 20.0f, 0.1f},  {AudioRolloff::Logarithmic, 100.0f, 0.04f},
        {AudioRolloff::Linear, 2.0f, 1.0f},        {AudioRolloff::Linear, 26.0f, 0.5f},
        {AudioRolloff::Linear, 80.0f, 0.0f},
    };
    for (const auto& c : cases) {
        audio_->SetRolloff(source, c.rolloff);
        audio_->SetListener({0, 0, 0}, Quaternion::Identity());
        audio_->SetPosition(source, {0, 0, c.distance});
        EXPECT_NEAR(audio_->EffectiveGain(source), 0.5f * c.fade, 1e-4f)
            << "rolloff " << static_cast<int>(c.rolloff) << " at " << c.distance;
    }
    audio_->SetSpatialBlend(source, 0.5f);
    audio_->SetRolloff(source, AudioRolloff::Linear);
    // The source is still at distance 80 from the last case, where the linear fade is 0. Half
    // blend mixes that with the unfaded 1 to give 0.5, times the volume 0.5.
    EXPECT_NEAR(audio_->EffectiveGain(source), 0.25f, 1e-4f) << "half 3D: half the fade";
}

TEST_F(AudioEngineTest, VoicesGetListenerRelativeDirectionsAndTheLatestGain) {
    const auto source = audio_->CreateSource();
    audio_->SetClip(source, Clip(10.0f));
    audio_->SetSpatialBlend(source, 1.0f);
    audio_->SetPosition(source, {10, 0, 0});
    audio_->SetListener({0, 0, 0}, Quaternion::AngleAxis(90.0f, Vector3::Up())); // facing +x
    audio_->Play(source);
    audio_->Update(0.02f);
    const auto& params = backend_->Params(0);
    EXPECT_TRUE(params.spatial);
    EXPECT_NEAR(params.direction.z, 1.0f, 1e-4f) << "the sound is straight ahead";
    audio_->SetVolume(source, 0.25f);
    audio_->Update(0.02f);
    // The volume 0.25 times a fade of 0.1 at distance 10. The test sets neither rolloff nor
    // distances, so this depends on the engine's defaults.
    EXPECT_NEAR(backend_->Params(0).gain, 0.025f, 1e-4f);

    // The pause snapshot silences the sound group over its transition.
    audio_->SetPosition(source, {0, 0, 0});
    // With the source at the listener and full volume, the gain that remains comes from the mixer
    // alone.
    audio_->SetVolume(source, 1.0f);
    audio_->Mixer().TransitionTo(audio_->Mixer().FindSnapshot("Pause"), 0.1f);
    audio_->Update(0.05f);
    // Half way the level is -40 dB and not half the amplitude, so the transition is linear in
    // decibels.
    EXPECT_NEAR(backend_->Params(0).gain, AudioMixer::DecibelsToVolume(-40.0f), 1e-5f) << "halfway";
    audio_->Update(0.05f);
    // Compared exactly: the end of the transition must be true silence, not merely a very small
    // gain.
    EXPECT_EQ(backend_->Params(0).gain, 0.0f);
    EXPECT_TRUE(audio_->IsPlaying(source)) << "silenced, not stopped";
}

} // namespace
} // namespace engine
