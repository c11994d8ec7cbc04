// The sound services placed in a scene: they play through the engine's audio system (its silent
// backend here) and the UI sound components hear the toolkit's widgets.

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSubsystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/services/sound/AmbientManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/services/tests/ServiceDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace services2_test;
using Zumbra::Velk::Global::Ambient::AmbientManager;
using Zumbra::Velk::Global::Ambient::LocationAmbient;
using Zumbra::Velk::Global::Sound::ButtonClickSound;
using Zumbra::Velk::Global::Sound::OnSliderValueChangeSound;
using Zumbra::Velk::Global::Sound::PointerDownSound;
using Zumbra::Velk::Global::Sound::RadioController;
using Zumbra::Velk::Global::Sound::RadioStationInfo;
using Zumbra::Velk::Global::Sound::SoundInfo;
using Zumbra::Velk::Global::Sound::SoundManager;

namespace {

/// A sound manager on an object of an engine scene, given nothing but its beans.
struct EngineSoundWorld {
    engine::Engine engine;
    FakePreferences prefs;
    FakeDatabases databases;
    FakeSceneManager scenes;
    // The engine's scene owns this object and the component on it, so both pointers are plain
    // views that hold only as long as `engine` does.
    engine::SceneObject* global = nullptr;
    SoundManager* manager = nullptr;

    // The databases are filled and the three beans set by hand before PostResolved, which runs
    // without a container here. No mixer and no source pool is given, unlike in the fake-driven
    // SoundWorld, so the manager has to get both from the engine's audio system.
    EngineSoundWorld()
    {
        // Record lengths of 0: the clip the engine makes for the id says how long it lasts.
        AddSound("UI/ButtonClick", false, 0.0f);
        AddSound("Ambient/City", true, 0.0f);
        // This is the one sound with a spatial blend of 1, so its gain depends on distance. The
        // gain test also uses that value to tell shots from flat sounds.
        AddSound("Attack/Pistol/Normal", false, 1.0f);
        // The station goes into the databases and is never handed to the manager or the radio, so
        // the radio has to find it there.
        auto station = std::make_unique<RadioStationInfo>();
        station->stationName = "Radio/Test";
        station->audioClips.push_back({"Radio/Test/Track1", 8.0f});
        databases.Add(std::move(station));
        global = engine.CreateObject("Global");
        manager = global->AddComponent<SoundManager>();
        manager->preferenceManager = &prefs;
        manager->loadSceneManager = &scenes;
        manager->databaseManager = &databases;
        manager->PostResolved();
    }
    // One string serves as sound type, template name and clip name. The clip name matters most:
    // SourceOf matches engine sources to playbacks by it, so two sounds sharing a clip name could
    // not be told apart.
    void AddSound(const std::string& type, bool loop, float spatialBlend)
    {
        auto info = std::make_unique<SoundInfo>();
        info->soundType = type;
        info->sourceTemplate.Name = type;
        info->sourceTemplate.Loop = loop;
        info->sourceTemplate.SpatialBlend = spatialBlend;
        // A shot played 80 units away still lies inside this range, so it is quieter but not
        // beyond the maximum.
        info->sourceTemplate.MaxDistance = 100.0f;
        info->clips.push_back({type, 0.0f});
        databases.Add(std::move(info));
    }
    // The engine steps first, so that MUpdate already sees the time of the new frame. At the
    // default step, 20 frames make one second of game time.
    void Frames(int count, float dt = 0.05f)
    {
        for (int i = 0; i < count; ++i) {
            engine.Step(dt);
            manager->MUpdate();
        }
    }
    engine::AudioSystem& Audio() { return *engine.GetSubsystem<engine::AudioSystem>(); }
    /// The engine source behind a playback.
    engine::AudioSource* SourceOf(int id)
    {
        // The manager's own source type does not expose the engine component, so the match is made
        // by scanning the scene for a playing source with the same clip name. With two playbacks
        // of one sound, the first source found is returned whichever id was asked for.
        std::vector<engine::AudioSource*> sources;
        engine.FindObjectsOfType(sources);
        for (engine::AudioSource* source : sources) {
            // The clip is checked for null on both sides before the names are compared. An id
            // whose source or clip is gone therefore matches nothing, and the caller gets null.
            if (source->IsPlaying() && source->Clip() != nullptr &&
                manager->SourceOf(id) != nullptr && manager->SourceOf(id)->Clip() != nullptr &&
                source->Clip()->Name() == manager->SourceOf(id)->Clip()->Name) {
                return source;
            }
        }
        return nullptr;
    }
};

TEST(SoundManagerEngine, InASceneItPlaysThroughTheEngineAudioAndItsMixer)
{
    EngineSoundWorld w;
    ASSERT_NE(w.engine.GetSubsystem<engine::AudioSystem>(), nullptr) << "the audio system is added when missing";
    const int click = w.manager->Play("UI/ButtonClick", 1.0f);
    // One turn is enough to show the danger of a zero record length: taken literally, the playback
    // would already have expired here.
    w.Frames(1);
    ASSERT_TRUE(w.manager->IsActive(click)) << "a record length of 0 must not end the sound at once";
    // The pointer is kept past the end of the playback, because the checks on the pooled object
    // and on its reuse need it after the id has become inactive.
    engine::AudioSource* source = w.SourceOf(click);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetSceneObject()->GetScene(), w.global->GetScene()) << "sources live beside the manager";
    EXPECT_GE(w.Audio().Audio().VoicesInUse(), 1);

    // Volumes and the pause snapshot reach the engine's mixer.
    w.manager->SetSoundVolume(0.0f);
    // The fallback of 1 makes a missing mixer parameter fail the check, since the expected value
    // is the floor of -80 dB.
    EXPECT_FLOAT_EQ(w.Audio().Mixer().GetFloat("soundVol").value_or(1.0f), -80.0f);
    w.manager->SetEnableSoundsStatus(false);
    EXPECT_FLOAT_EQ(w.Audio().Mixer().GetFloat("masterVal").value_or(1.0f), -80.0f);
    w.manager->SetPause(true);
    EXPECT_EQ(w.Audio().Mixer().CurrentSnapshot(), w.Audio().Mixer().FindSnapshot("Pause"));
    w.manager->SetPause(false);
    EXPECT_EQ(w.Audio().Mixer().CurrentSnapshot(), w.Audio().Mixer().FindSnapshot("Main"));

    // The one-shot ends with its clip and its object goes back to the pool, ready for the next play.
    const float length = source->Clip()->Length();
    // The cast drops any fraction of a frame, and the two extra frames cover that remainder and
    // the turn that ends the playback. A clip of 0.5 s, for example, would give 10 + 2 = 12
    // frames, or 0.6 s.
    w.Frames(static_cast<int>(length / 0.05f) + 2);
    EXPECT_FALSE(w.manager->IsActive(click));
    EXPECT_FALSE(source->GetSceneObject()->ActiveSelf());
    const int again = w.manager->Play("UI/ButtonClick", 1.0f);
    EXPECT_EQ(w.SourceOf(again), source) << "the returned source is reused";

    const int ambience = w.manager->Play("Ambient/City", 1.0f);
    // 200 frames of 0.05 s are 10 s.
    w.Frames(200);
    EXPECT_TRUE(w.manager->IsActive(ambience)) << "a looping sound plays until stopped";
}

TEST(SoundManagerEngine, WorldSoundsAreHeardFromWhereTheyArePlayed)
{
    EngineSoundWorld w;
    // The listener keeps its default position, and the shots are placed at x = 2 and x = 80 to be
    // near and far from it.
    engine::SceneObject* ears = w.engine.CreateObject("Listener");
    ears->AddComponent<engine::AudioListener>();
    const int near = w.manager->Play("Attack/Pistol/Normal", engine::Vector3(2, 0, 0), 1.0f);
    const int far = w.manager->Play("Attack/Pistol/Normal", engine::Vector3(80, 0, 0), 1.0f);
    const int flat = w.manager->Play("UI/ButtonClick", engine::Vector3(80, 0, 0), 1.0f);
    w.Frames(1);
    // Both shots use the same clip, so this lookup only proves that a shot is playing, not which
    // one. The gains below are therefore sorted by position.
    engine::AudioSource* nearSource = w.SourceOf(near);
    ASSERT_NE(nearSource, nullptr);
    std::vector<engine::AudioSource*> sources;
    w.engine.FindObjectsOfType(sources);
    float nearGain = 0.0f, farGain = 0.0f, flatGain = 0.0f;
    for (engine::AudioSource* source : sources) {
        const engine::Vector3 at = source->GetTransform()->Position();
        // The spatial blend picks out the shots, and the split at x = 10 separates the one at 2
        // from the one at 80. The conditional yields the variable itself, so the gain is assigned
        // to whichever one was chosen. Flat sources must also be playing, so an idle one cannot
        // overwrite the flat gain.
        if (source->spatialBlend > 0.5f) {
            (at.x < 10.0f ? nearGain : farGain) = source->EffectiveGain();
        } else if (source->IsPlaying()) {
            flatGain = source->EffectiveGain();
        }
    }
    EXPECT_GT(nearGain, 0.0f);
    EXPECT_LT(farGain, nearGain * 0.5f) << "a shot far away sounds quieter";
    EXPECT_GT(flatGain, farGain) << "a flat sound ignores where it was played";
    // Being quiet is no reason to end a playback: the distant shot has to stay active like the
    // others.
    EXPECT_TRUE(w.manager->IsActive(far));
    EXPECT_TRUE(w.manager->IsActive(flat));
}

TEST(SoundManagerEngine, PostResolvesAfterPreferencesScenesAndDatabases)
{
    // The order is read from the type's own metadata, so no engine or manager is created. The
    // check asks only that the three types are listed, not in what sequence, and further
    // dependencies would not fail it.
    const auto after = engine::TypeOf<SoundManager>().MarkTypes(engine::TypeMark::PostResolveDependency);
    for (const engine::TypeInfo* dependency :
         {&engine::TypeOf<Prefs::IPreferenceManager>(), &engine::TypeOf<Scenes::ILoadSceneManager>(),
          &engine::TypeOf<Zumbra::Velk::Common::Database::IDatabaseManager>()}) {
        EXPECT_NE(std::find(after.begin(), after.end(), dependency), after.end()) << dependency->Name();
    }
}

TEST(SoundManagerEngine, RadioTakesTheDatabasesStationsWhenNoneAreSet)
{
    EngineSoundWorld w;
    RadioController* radio = w.manager->Radio();
    ASSERT_NE(radio, nullptr);
    w.manager->SetActiveRadio(true);
    EXPECT_EQ(radio->State(), RadioController::RadioState::Play);
    ASSERT_NE(radio->Source(), nullptr);
    EXPECT_TRUE(radio->Source()->IsPlaying());
    std::string name;
    const engine::Sprite* logo = nullptr;
    w.manager->FillContentForRadioView(logo, name);
    EXPECT_EQ(name, "Radio/Test");

    // The event is built and raised by hand on the fake scene manager's controller. A mission
    // unload has to switch the radio off as well as silence its source, so both the state and the
    // source are checked.
    Scenes::SceneEventParametrs unload;
    unload.SceneContainer.SceneType = Scenes::SceneType::Mission;
    w.scenes.controller.RaiseEvent<Scenes::UnloadSceneEvent>(unload);
    EXPECT_EQ(radio->State(), RadioController::RadioState::Disabled);
    EXPECT_FALSE(radio->Source()->IsPlaying());
}

TEST(AmbientManagerEngine, WithoutAPlayerTheListenerChoosesTheAmbience)
{
    EngineSoundWorld w;
    // This sound joins the databases after the manager's PostResolved has run, so the test also
    // relies on sounds being found that were added later.
    w.AddSound("Ambient/Park", true, 0.0f);
    auto location = std::make_unique<LocationAmbient>();
    location->LocationName = "Location/City";
    // The second camera position, (10, 2, 10), falls inside the bound around (0, -5, 0), while the
    // first, at x = 400, is far outside it and about 100 units from the point sound at x = 500.
    // Each position thus leaves one clear answer.
    location->BoundSoundList = {{"Ambient/Park", {0, -5, 0}, {50, 50, 50}}};
    location->PointSoundList = {{{500, 0, 0}, "Ambient/City"}};
    w.databases.Add(std::move(location));
    // The name has to equal the LocationName above, as it is the link between the current location
    // and its record of sounds.
    w.scenes.location = "Location/City";

    engine::SceneObject* camera = w.engine.CreateObject("Camera");
    camera->AddComponent<engine::AudioListener>();
    camera->GetTransform()->SetPosition({400, 2, 0});
    auto* ambient = w.engine.CreateObject("Mission")->AddComponent<AmbientManager>();
    ambient->soundManager = w.manager;
    ambient->databaseManager = &w.databases;
    ambient->loadSceneManager = &w.scenes;
    // The fields are set before PostResolved, and the load event is raised only after it, once the
    // ambient manager has been initialised.
    ambient->PostResolved();
    w.scenes.Raise<Scenes::LoadSceneEvent>(Scenes::SceneType::Location);

    w.Frames(1);
    EXPECT_EQ(ambient->CurrentAmbient(), "Ambient/City");
    // Only the listener moves and no new event is raised, so the change to the park must come from
    // the ambient manager's own repeated choice while the engine steps.
    camera->GetTransform()->SetPosition({10, 2, 10});
    w.Frames(100); // 5 s: one more choice
    EXPECT_EQ(ambient->CurrentAmbient(), "Ambient/Park");
    EXPECT_TRUE(w.manager->IsActive(ambient->CurrentAmbientId()));
}

/// A screen-space canvas with one widget under the screen's centre, driven by scripted taps.
struct UiSoundWorld : EngineSoundWorld {
    engine::InputSubsystem* input = nullptr;
    engine::UiSystem* ui = nullptr;
    engine::SceneObject* widget = nullptr;

    // The base constructor has already run, so the engine and a working sound manager exist here.
    // Input is added before the UI system is ensured, and the screen size is set before the widget
    // is laid out.
    UiSoundWorld()
    {
        input = engine.AddSubsystem(std::make_unique<engine::InputSubsystem>());
        ui = &engine::UiSystem::Ensure(engine);
        ui->SetScreenSize(800, 600);
        engine::SceneObject* canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        widget = engine.CreateObject("Widget");
        auto* rect = widget->AddComponent<engine::RectTransform>();
        widget->GetTransform()->SetParent(canvas->GetTransform(), false);
        // With both anchors at the centre, the size delta is the widget's size. On the 800 by 600
        // screen it covers x 300 to 500 and y 250 to 350, so a tap at (400, 300) lands in its
        // middle.
        rect->SetAnchorMin({0.5f, 0.5f});
        rect->SetAnchorMax({0.5f, 0.5f});
        rect->SetSizeDelta({200, 100});
        widget->AddComponent<engine::Image>();
    }
    // The tap is scripted for the current input frame and needs the following frames to be pressed
    // and released. Three frames of 1/60 s take only 0.05 s, which keeps earlier click sounds
    // playing while the tests count them.
    void Tap()
    {
        input->Script().Tap(input->System().Frame(), 0, engine::Vector2(400, 300));
        Frames(3, 1.0f / 60.0f);
    }
};

TEST(UiSounds, AClickOnAButtonPlaysItsSoundUntilTheComponentGoes)
{
    UiSoundWorld w;
    w.widget->AddComponent<engine::Button>();
    auto* clickSound = w.widget->AddComponent<ButtonClickSound>();
    clickSound->sound = "UI/ButtonClick";
    clickSound->soundManager = w.manager;
    w.Frames(1);
    w.Tap();
    EXPECT_EQ(w.manager->ActivePlaybackCount(), 1u);
    w.Tap();
    EXPECT_EQ(w.manager->ActivePlaybackCount(), 2u);

    // A frame runs between the destruction and the next tap, so the component is gone before the
    // button is clicked again.
    w.engine.Destroy(clickSound);
    w.Frames(1);
    w.Tap();
    EXPECT_EQ(w.manager->ActivePlaybackCount(), 2u) << "a destroyed component leaves the button's listeners";
}

TEST(UiSounds, WithoutAGlobalContextOrAButtonNothingPlaysAndNothingBreaks)
{
    UiSoundWorld w;
    // The capture starts before the components are added, so a warning logged at any point of
    // their setup is caught.
    engine::ScopedLogCapture log;
    auto* clickSound = w.widget->AddComponent<ButtonClickSound>();
    clickSound->sound = "UI/ButtonClick";
    auto* downSound = w.widget->AddComponent<PointerDownSound>();
    downSound->Sound = "UI/ButtonClick";
    w.Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "has no button to listen to"));
    w.Tap();
    // Nothing assigned a sound manager and no global context exists to supply one, so the fields
    // stay null and the tap has to pass without a sound.
    EXPECT_EQ(clickSound->soundManager, nullptr);
    EXPECT_EQ(downSound->soundManager, nullptr);
    EXPECT_EQ(w.manager->ActivePlaybackCount(), 0u);
}

TEST(UiSounds, SliderChangesPlayWhileEnabledAndPointerDownPlaysOnPress)
{
    UiSoundWorld w;
    auto* slider = w.widget->AddComponent<engine::Slider>();
    auto* changeSound = w.widget->AddComponent<OnSliderValueChangeSound>();
    changeSound->Sound = "UI/ButtonClick";
    changeSound->soundManager = w.manager;
    w.Frames(1);
    // No frame runs from here to the last slider check, so no playback can expire and the counts
    // are exact. Each step also uses a new value, so a missing sound cannot be put down to an
    // unchanged slider.
    slider->SetValue(0.5f);
    EXPECT_EQ(w.manager->ActivePlaybackCount(), 1u);
    slider->SetValueWithoutNotify(0.7f);
    EXPECT_EQ(w.manager->ActivePlaybackCount(), 1u);
    changeSound->SetEnabled(false);
    slider->SetValue(0.2f);
    EXPECT_EQ(w.manager->ActivePlaybackCount(), 1u) << "silent while disabled";
    changeSound->SetEnabled(true);
    slider->SetValue(0.9f);
    EXPECT_EQ(w.manager->ActivePlaybackCount(), 2u);

    auto* downSound = w.widget->AddComponent<PointerDownSound>();
    downSound->Sound = "UI/ButtonClick";
    downSound->soundManager = w.manager;
    w.Frames(1);
    const std::size_t before = w.manager->ActivePlaybackCount();
    w.Tap();
    // The slider and its change sound are still on the widget, so the same tap may also move the
    // value and play a second sound. Hence at least one more is expected, not exactly one.
    EXPECT_GE(w.manager->ActivePlaybackCount(), before + 1) << "a press on the element plays";
}

} // namespace
