/*
 * Checks the timeline asset on its own and the player inside a running engine, using a four-second
 * sample timeline. The asset tests sample tracks, derive durations, load from disk and feed in
 * broken JSON. The player tests share a fixture whose object names match the sample's bindings,
 * and step frames of 0.25 s, which binary floats hold exactly, so expected times can be worked out
 * by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "engine/assets/AssetDatabase.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/timeline/TimelinePlayer.h"

namespace engine {
namespace {

// The camera moves 10 units along x in the first two seconds and 10 along z in the next two,
// turning 90 degrees each time; the actor is on from 1 s to 3 s. Expected numbers in the tests
// below follow from these keys.
nlohmann::json CameraTimeline() {
    return nlohmann::json::parse(R"({
      "$type": "engine.TimelineAsset",
      "duration": 4,
      "transformTracks": [
        {"name": "Camera", "binding": "CutsceneCamera",
         "keys": [{"time": 0, "position": [0, 2, 0], "rotation": [0, 0, 0]},
                  {"time": 2, "position": [10, 2, 0], "rotation": [0, 90, 0]},
                  {"time": 4, "position": [10, 2, 10], "rotation": [0, 180, 0]}]}],
      "activationTracks": [
        {"name": "Actor", "binding": "Actor", "clips": [{"start": 1, "end": 3}], "postPlayback": "Revert"}]
      })");
}

std::shared_ptr<const TimelineAsset> LoadCameraTimeline() {
    std::string error;
    std::shared_ptr<const TimelineAsset> asset = TimelineAsset::FromJson(CameraTimeline(), "Cutscene", &error);
    // A non-fatal check, as the ASSERT_ macros return void and cannot be used in a function that
    // returns the asset.
    EXPECT_NE(asset, nullptr) << error;
    return asset;
}

TEST(TimelineAssetTest, TransformTrackSamplesItsKeys) {
    const auto asset = LoadCameraTimeline();
    ASSERT_NE(asset, nullptr);
    ASSERT_EQ(asset->transformTracks.size(), 1u);
    const TimelineTransformTrack& track = asset->transformTracks[0];
    struct Case {
        float time;
        Vector3 position;
        float yaw;
    };
    // Times before the first key and after the last take that key's pose. In between the blend is
    // linear: 1 s is halfway from key 0 to key 1, so x is 5 and yaw 45; 3 s is halfway to the last
    // key, so z is 5 and yaw 135.
    const Case cases[] = {
        {-1.0f, {0, 2, 0}, 0.0f}, {0.0f, {0, 2, 0}, 0.0f},  {1.0f, {5, 2, 0}, 45.0f},
        {2.0f, {10, 2, 0}, 90.0f}, {3.0f, {10, 2, 5}, 135.0f}, {9.0f, {10, 2, 10}, 180.0f},
    };
    for (const Case& c : cases) {
        Vector3 position{};
        Quaternion rotation = Quaternion::Identity();
        ASSERT_TRUE(track.Sample(c.time, position, rotation));
        EXPECT_EQ(position, c.position) << "t=" << c.time;
        EXPECT_NEAR(Quaternion::Angle(rotation, Quaternion::Euler(0, c.yaw, 0)), 0.0f, 0.1f) << "t=" << c.time;
    }
    TimelineTransformTrack empty;
    Vector3 untouched{7, 7, 7};
    Quaternion rotation = Quaternion::Identity();
    EXPECT_FALSE(empty.Sample(1.0f, untouched, rotation));
    EXPECT_EQ(untouched, Vector3(7, 7, 7));
}

TEST(TimelineAssetTest, SmoothTrackPassesThroughKeys) {
    TimelineTransformTrack track = LoadCameraTimeline()->transformTracks[0];
    track.interpolation = TimelineInterpolation::Smooth;
    Vector3 position{};
    Quaternion rotation = Quaternion::Identity();
    track.Sample(2.0f, position, rotation);
    EXPECT_EQ(position, Vector3(10, 2, 0));
    track.Sample(3.0f, position, rotation);
    // Both neighbouring keys have x = 10, so linear interpolation would give exactly 10 here; the
    // strict comparison tells the modes apart.
    EXPECT_GT(position.x, 10.0f);  // the curve swings out past the corner
}

TEST(TimelineAssetTest, ActivationClipsIncludeStartExcludeEnd) {
    const auto asset = LoadCameraTimeline();
    const TimelineActivationTrack& track = asset->activationTracks[0];
    // The clip from 1 to 3 is a half-open range, so clips that touch do not overlap at the shared
    // instant.
    EXPECT_FALSE(track.IsActiveAt(0.99f));
    EXPECT_TRUE(track.IsActiveAt(1.0f));
    EXPECT_TRUE(track.IsActiveAt(2.99f));
    EXPECT_FALSE(track.IsActiveAt(3.0f));
}

TEST(TimelineAssetTest, DurationDefaultsToTheLastKeyOrClip) {
    nlohmann::json json = CameraTimeline();
    // Without the field, the last key at 4 s outlasts the clip ending at 3 s, so 4 is the derived
    // duration.
    json.erase("duration");
    const auto asset = TimelineAsset::FromJson(json, "NoDuration");
    ASSERT_NE(asset, nullptr);
    EXPECT_FLOAT_EQ(asset->duration, 4.0f);
    TimelineAsset made;  // built in code: the duration follows the tracks
    made.transformTracks.push_back(asset->transformTracks[0]);
    EXPECT_FLOAT_EQ(made.Length(), 4.0f);
}

TEST(TimelineAssetTest, LoadsAsAContentAsset) {
    const auto root = std::filesystem::temp_directory_path() / ("velk_timeline_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Cutscenes");
    nlohmann::json json = CameraTimeline();
    json.erase("duration");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the loads below.
    std::ofstream(root / "Cutscenes" / "Intro.asset.json") << json.dump();
    AssetDatabase assets(root);
    std::string error;
    const auto asset = assets.Load<TimelineAsset>("Cutscenes/Intro.asset.json", &error);
    ASSERT_NE(asset, nullptr) << error;
    EXPECT_FLOAT_EQ(asset->duration, 4.0f);
    EXPECT_EQ(asset->AssetPath(), "Cutscenes/Intro.asset.json");
    const auto fromFile = TimelineAsset::LoadFile(root / "Cutscenes" / "Intro.asset.json", &error);
    EXPECT_NE(fromFile, nullptr) << error;
    std::filesystem::remove_all(root);
}

TEST(TimelineAssetTest, RejectsBadTimelines) {
    struct Case {
        const char* name;
        const char* pointer;
        nlohmann::json value;
        const char* expected;
    };
    // Each pointer changes one spot of the valid sample: the third key moves to 1 s, before the
    // second at 2 s, and the clip would end at 0.5 s, before its start at 1 s.
    const Case cases[] = {
        {"keys out of order", "/transformTracks/0/keys/2/time", 1.0, "track 'Camera': field 'keys[2].time'"},
        {"clip ends first", "/activationTracks/0/clips/0/end", 0.5, "track 'Actor': field 'clips[0].end'"},
        {"bad position", "/transformTracks/0/keys/1/position", nlohmann::json::array({1, 2}), "keys[1].position"},
        {"unknown post playback", "/activationTracks/0/postPlayback", "Maybe", "postPlayback"},
        {"unknown interpolation", "/transformTracks/0/interpolation", "Cubic", "interpolation"},
        {"unknown field", "/transformTracks/0/speed", 2, "speed"},
        {"not a timeline", "/$type", "engine.NavMeshAgent", "$type"},
    };
    for (const Case& c : cases) {
        nlohmann::json json = CameraTimeline();
        // Indexing by pointer creates absent members, which is how 'interpolation' and 'speed' get
        // into the JSON. The sample is rebuilt per case so faults do not add up.
        json[nlohmann::json::json_pointer(c.pointer)] = c.value;
        std::string error;
        EXPECT_EQ(TimelineAsset::FromJson(json, "Bad", &error), nullptr) << c.name;
        EXPECT_NE(error.find("Timeline 'Bad'"), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    EXPECT_EQ(TimelineAsset::LoadFile("/nonexistent/Cut.timeline.json", &error), nullptr);
    EXPECT_NE(error.find("Cut.timeline.json"), std::string::npos);
}

class TimelinePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera_ = engine_.CreateObject("CutsceneCamera");
        actor_ = engine_.CreateObject("Actor");
        // Starting inactive makes both the switch-on at 1 s and the revert on Stop visible.
        actor_->SetActive(false);
        SceneObject* director = engine_.CreateObject("Director");
        player_ = director->AddComponent<TimelinePlayer>();
        player_->SetAsset(LoadCameraTimeline());
    }

    Engine engine_;
    SceneObject* camera_ = nullptr;
    SceneObject* actor_ = nullptr;
    TimelinePlayer* player_ = nullptr;
};

TEST_F(TimelinePlayerTest, MovesTheCameraAlongItsKeys) {
    ASSERT_TRUE(player_->Play());
    EXPECT_TRUE(player_->IsPlaying());
    EXPECT_EQ(camera_->GetTransform()->Position(), Vector3(0, 2, 0));
    // Four frames make 1 s: halfway to the second key, and exactly the inclusive start of the
    // actor's clip.
    engine_.RunFrames(4, 0.25f);
    EXPECT_NEAR(player_->Time(), 1.0, 1e-5);
    EXPECT_EQ(camera_->GetTransform()->Position(), Vector3(5, 2, 0));
    EXPECT_TRUE(actor_->ActiveSelf());
    engine_.RunFrames(4, 0.25f);
    EXPECT_EQ(camera_->GetTransform()->Position(), Vector3(10, 2, 0));
    EXPECT_NEAR(camera_->GetTransform()->EulerAngles().y, 90.0f, 0.1f);
    EXPECT_DOUBLE_EQ(player_->Duration(), 4.0);
}

TEST_F(TimelinePlayerTest, PausedGameStopsOnlyGameTimePlayback) {
    struct Case {
        TimelineUpdateMode mode;
        double expectedTime;
    };
    for (const Case c : {Case{TimelineUpdateMode::GameTime, 0.0}, Case{TimelineUpdateMode::UnscaledGameTime, 1.0}}) {
        player_->updateMode = c.mode;
        // A time scale of 0 freezes the scaled clock only. Four frames then add 0 s in one mode
        // and 1 s in the other, and the camera covers 5 units of x per second here.
        engine_.Clock().SetTimeScale(0.0f);
        player_->Play();
        engine_.RunFrames(4, 0.25f);
        EXPECT_NEAR(player_->Time(), c.expectedTime, 1e-5) << static_cast<int>(c.mode);
        EXPECT_NEAR(camera_->GetTransform()->Position().x, c.expectedTime * 5.0, 1e-3) << static_cast<int>(c.mode);
        player_->Stop();
        engine_.Clock().SetTimeScale(1.0f);
    }
}

TEST_F(TimelinePlayerTest, EndOfTimelineFollowsWrapMode) {
    struct Case {
        TimelineWrapMode wrap;
        bool playingAfter;
        double timeAfter;
    };
    // Hold clamps to 4 and keeps playing; None poses at 4, then Stop returns the time to 0; Loop
    // wraps to 0 on frame 16 and gains 1 s from the four remaining frames.
    for (const Case c : {Case{TimelineWrapMode::Hold, true, 4.0}, Case{TimelineWrapMode::None, false, 0.0},
                         Case{TimelineWrapMode::Loop, true, 1.0}}) {
        player_->wrapMode = c.wrap;
        player_->Play();
        engine_.RunFrames(20, 0.25f);  // 5 s: past the 4 s end
        EXPECT_EQ(player_->IsPlaying(), c.playingAfter) << static_cast<int>(c.wrap);
        EXPECT_NEAR(player_->Time(), c.timeAfter, 1e-5) << static_cast<int>(c.wrap);
        player_->Stop();
    }
}

TEST_F(TimelinePlayerTest, StopRevertsActivationAndPauseResumes) {
    player_->Play();
    engine_.RunFrames(6, 0.25f);
    ASSERT_TRUE(actor_->ActiveSelf());
    player_->Pause();
    EXPECT_FALSE(player_->IsPlaying());
    engine_.RunFrames(4, 0.25f);
    EXPECT_NEAR(player_->Time(), 1.5, 1e-5);
    // Resuming must not record activation again: the actor is on at 1.5 s, so a new record would
    // make the revert below leave it on.
    player_->Play();
    engine_.RunFrames(2, 0.25f);
    EXPECT_NEAR(player_->Time(), 2.0, 1e-5);
    player_->Stop();
    EXPECT_FALSE(player_->IsPlaying());
    EXPECT_EQ(player_->Time(), 0.0);
    EXPECT_FALSE(actor_->ActiveSelf());  // reverted to how it was before Play
}

TEST_F(TimelinePlayerTest, PlaysTheTimelineFieldAndRefusesDisorderedKeys) {
    TimelinePlayer* fromField = engine_.CreateObject("FieldDirector")->AddComponent<TimelinePlayer>();
    // A mutable copy shared with the player, so the key swap below changes the very asset it
    // plays.
    auto asset = std::make_shared<TimelineAsset>(*LoadCameraTimeline());
    fromField->timeline = AssetRef<TimelineAsset>("Cutscenes/Intro.asset.json", asset);
    ASSERT_TRUE(fromField->Play());
    EXPECT_DOUBLE_EQ(fromField->Duration(), 4.0);
    fromField->Stop();

    // Key times now read 4, 2, 0. The player is stopped rather than paused, so Play validates
    // again and refuses.
    std::swap(asset->transformTracks[0].keys[0], asset->transformTracks[0].keys[2]);
    ScopedLogCapture capture;
    EXPECT_FALSE(fromField->Play());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Cutscenes/Intro.asset.json"));
}

TEST_F(TimelinePlayerTest, ExplicitBindingWinsAndMissingAssetRefusesToPlay) {
    SceneObject* other = engine_.CreateObject("OtherCamera");
    // Binds by track name. The sample's binding 'CutsceneCamera' would otherwise find camera_,
    // which therefore has to stay at the origin.
    player_->SetBinding("Camera", other);
    player_->Play();
    engine_.RunFrames(4, 0.25f);
    EXPECT_EQ(other->GetTransform()->Position(), Vector3(5, 2, 0));
    EXPECT_EQ(camera_->GetTransform()->Position(), Vector3(0, 0, 0));

    // Stops the playback in progress. The timeline field is empty as well, so Play has nothing to
    // fall back on.
    player_->SetAsset(nullptr);
    EXPECT_FALSE(player_->IsPlaying());
    EXPECT_FALSE(player_->Play());
}

} // namespace
} // namespace engine
