/*
 * Exercises audio sources as components of a running engine: playback time, activation, pooling,
 * distance gain and clip lookup. The fixture installs an audio system over a null backend, so
 * frames are stepped by hand and results are read from the source, the system or the backend. The
 * last test uses an engine with no audio system at all.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundSynth.h"

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr float kFrame = 0.02f;

// Builds a mono clip at 1000 Hz filled with one constant value, so its length is easy to reason
// about: 0.5 s is 500 samples.
std::shared_ptr<const AudioClip> Clip(float seconds, const char* name = "clip") {
    return std::make_shared<const AudioClip>(name, 1000, 1,
                                             std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000), 500));
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        auto backend = std::make_unique<NullAudioBackend>(4);
        // Taken before the move; the system owns the backend from then on and the engine owns the
        // system, so both raw pointers last as long as engine_.
        backend_ = backend.get();
        system_ = engine_.AddSubsystem(std::make_unique<AudioSystem>(std::move(backend)));
    }

    AudioSource* MakeSource(const char* name = "Source") {
        SceneObject* object = engine_.CreateObject(name);
        return object->AddComponent<AudioSource>();
    }

    // Declared before engine_, so it is constructed first and destroyed last, and it is in place
    // for whatever the engine logs while starting and shutting down.
    ScopedLogCapture quiet_;
    Engine engine_;
    NullAudioBackend* backend_ = nullptr;
    AudioSystem* system_ = nullptr;
};

TEST_F(AudioSourceTest, PlaysItsClipForTheClipsLengthInUnscaledTime) {
    AudioSource* source = MakeSource();
    source->SetClip(Clip(0.5f));
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    engine_.Clock().SetTimeScale(0.0f); // a paused game still hears its menus
    // 15 frames of 0.02 s reach 0.3 s even with a time scale of zero; 11 more reach 0.52 s, past
    // the clip's 0.5 s, so the source must stop and give back its voice.
    engine_.RunFrames(15, kFrame);
    EXPECT_NEAR(source->Time(), 0.3f, 1e-3f);
    engine_.RunFrames(11, kFrame);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(system_->Audio().VoicesInUse(), 0);
}

TEST_F(AudioSourceTest, AuthoredSourcesFindTheirClipByNameAndPlayOnAwake) {
    SceneObject* object = engine_.CreateObject("Music");
    // The object is kept inactive while the fields are filled in, because activation is what runs
    // the component's first callbacks; on an active object playOnAwake would be set too late.
    object->SetActive(false);
    auto* source = object->AddComponent<AudioSource>();
    source->clipName = "Music/MenuMusic";
    source->loop = true;
    source->playOnAwake = true;
    source->outputGroup = "Music";
    EXPECT_FALSE(source->IsPlaying());
    object->SetActive(true);
    ASSERT_TRUE(source->Clip());
    EXPECT_GT(source->Clip()->Length(), 5.0f) << "a synthesised music loop";
    EXPECT_TRUE(source->IsPlaying());
    system_->Mixer().SetFloat("musicVol", AudioMixer::VolumeToDecibels(0.5f));
    EXPECT_NEAR(source->EffectiveGain(), 0.5f, 1e-4f);
}

TEST_F(AudioSourceTest, PooledSourcesStopWhenPutAwayAndAreReusedWithNewClips) {
    AudioSource* source = MakeSource("Pooled");
    SceneObject* object = source->GetSceneObject();
    source->SetClip(Clip(5.0f, "engine"));
    source->SetLoop(true);
    source->Play();
    engine_.RunFrames(5, kFrame);
    EXPECT_TRUE(source->IsPlaying());

    object->SetActive(false); // back to the pool
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(system_->Audio().VoicesInUse(), 0);
    source->SetClip(nullptr);
    EXPECT_EQ(source->Clip(), nullptr);
    source->SetLoop(false);

    object->SetActive(true); // taken from the pool again
    source->SetClip(Clip(0.2f, "shot"));
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // The earlier use had played for 0.1 s, so a reused source has to start again from zero.
    EXPECT_FLOAT_EQ(source->Time(), 0.0f);
    EXPECT_EQ(source->Clip()->Name(), "shot");

    Handle<AudioSource> handle(source);
    engine_.Destroy(object);
    // Destruction is deferred to the end of a frame, so one step must run before the handle reads
    // as empty.
    engine_.Step(kFrame);
    EXPECT_FALSE(handle) << "a destroyed source is detected through its handle";
    EXPECT_EQ(system_->Audio().SourceCount(), 0);
    EXPECT_EQ(system_->Audio().VoicesInUse(), 0);
}

TEST_F(AudioSourceTest, ThreeDimensionalSourcesFollowTheirObjectAndTheListener) {
    SceneObject* camera = engine_.CreateObject("Camera");
    camera->AddComponent<AudioListener>();
    AudioSource* source = MakeSource("Siren");
    source->SetClip(Clip(10.0f));
    source->SetSpatialBlend(1.0f);
    source->SetDistances(1.0f, 100.0f);
    source->Play();
    source->GetTransform()->SetPosition({0, 0, 4});
    engine_.Step(kFrame);
    // With a minimum distance of 1 and the listener 4 units away, the gain is 1/4.
    EXPECT_NEAR(source->EffectiveGain(), 0.25f, 1e-4f);
    // Both objects move, leaving them 2 units apart, so a gain of 1/2 proves that the listener's
    // position is followed as well as the source's.
    camera->GetTransform()->SetPosition({0, 0, 3});
    source->GetTransform()->SetPosition({0, 0, 5});
    engine_.Step(kFrame);
    EXPECT_NEAR(source->EffectiveGain(), 0.5f, 1e-4f);
    // The backend must have received the same gain that the source reports.
    EXPECT_NEAR(backend_->Params(0).gain, 0.5f, 1e-4f);
}

TEST_F(AudioSourceTest, ClipNamesCannotReachOutsideTheClipFolder) {
    const auto clip = system_->GetClip("../../etc/passwd");
    // A rejected name still yields a clip, here of the Blip kind, together with a warning.
    ASSERT_TRUE(clip);
    EXPECT_EQ(ClassifySoundId(clip->Name()), SynthSoundKind::Blip);
    EXPECT_TRUE(quiet_.Contains(LogLevel::Warning, "not a path inside the clip folder"));
    EXPECT_EQ(system_->GetClip("UI/ButtonClick"), system_->GetClip("UI/ButtonClick")) << "cached";
}

TEST(AudioSourceWithoutSystem, IsSilentAndHarmless) {
    Engine engine;
    SceneObject* object = engine.CreateObject("Lonely");
    auto* source = object->AddComponent<AudioSource>();
    source->SetClip(Clip(1.0f));
    // With no system to play through, Play must leave the source stopped at time zero, and
    // stepping the engine must still work.
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
    engine.Step(kFrame);
}

} // namespace
} // namespace engine
