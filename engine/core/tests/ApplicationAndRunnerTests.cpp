/*
 * Tests the process-wide Application state (folders and the quit flag) and the headless runner
 * that drives an Engine through a scene for a number of frames or seconds. The folder settings are
 * static and outlive a test, so the folder test empties them at both ends and changes the
 * environment only through scoped guards. The runner tests fill in a settings struct, run it and
 * check the returned summary.
 */
#include "CoreTestUtil.h"

#include "engine/core/Application.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using namespace engine;

namespace {

/// Sets an environment variable for the scope and restores it after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // The old value is copied before the environment changes, since that may invalidate the
        // pointer getenv returned. hadOld_ tells a variable that was set but empty from one that
        // was not set at all.
        if (const char* old = std::getenv(name)) {
            old_ = old;
            hadOld_ = true;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        if (hadOld_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass string
    // literals.
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

TEST(ApplicationTest, DataFolderFollowsXdgHomeAndOverride)
{
    // An empty path drops an override, so the folder is worked out from the environment again.
    Application::SetDataFolder({});
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/tmp/xdg-test");
        EXPECT_EQ(Application::DataFolder(), std::filesystem::path("/tmp/xdg-test/velk"));
    }
    {
        // A relative XDG value is ignored, as the XDG rules ask.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/dir");
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(Application::DataFolder(), std::filesystem::path("/home/player/.local/share/velk"));
    }
    // Arguments that are not folder options, here the program name and --headless, do not make the
    // call fail. The joined form below starts directly with an option.
    const std::string_view args[] = {"velk", "--headless", "--data-dir", "/tmp/custom-data"};
    EXPECT_TRUE(Application::ApplyCommandLine(args));
    EXPECT_EQ(Application::DataFolder(), std::filesystem::path("/tmp/custom-data"));
    const std::string_view joined[] = {"--data-dir=/tmp/other", "--content-dir=/tmp/content"};
    EXPECT_TRUE(Application::ApplyCommandLine(joined));
    EXPECT_EQ(Application::DataFolder(), std::filesystem::path("/tmp/other"));
    EXPECT_EQ(Application::ContentFolder(), std::filesystem::path("/tmp/content"));
    {
        ScopedLogCapture capture;
        const std::string_view missing[] = {"--data-dir"};
        EXPECT_FALSE(Application::ApplyCommandLine(missing));
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "--data-dir"));
    }
    Application::SetDataFolder({});
    Application::SetContentFolder({});
}

TEST(ApplicationTest, QuitStopsTheLoopAndANewEngineClearsIt)
{
    Engine engine;
    engine.Scenes().RegisterScene("Quits", [](Scene& scene) {
        struct Quitter : Component {
            void OnUpdate() override
            {
                // The count reads 3 during the third frame. The quit request lets that frame
                // finish, so the run reports 3 of its 100 frames and still counts as ok.
                if (Time::FrameCount() == 3) {
                    Application::Quit();
                }
            }
        };
        scene.CreateObject("Q")->AddComponent<Quitter>();
    });
    HeadlessRunSettings settings;
    settings.scene = "Quits";
    settings.frames = 100;
    const HeadlessRunSummary summary = RunHeadless(engine, settings);
    EXPECT_TRUE(summary.ok);
    EXPECT_EQ(summary.frames, 3);
    EXPECT_TRUE(Application::IsQuitRequested());
    // The quit request is shared by the whole process, so building a new engine has to clear it or
    // the next run would end early.
    Engine another;
    EXPECT_FALSE(Application::IsQuitRequested());
    EXPECT_TRUE(Application::IsPlaying());
}

TEST(HeadlessRunnerTest, BootsASceneAndRunsSimulatedSeconds)
{
    Engine engine;
    engine.Scenes().RegisterScene("Sample", [](Scene& scene) {
        SceneObject* root = scene.CreateObject("Root");
        scene.CreateObject("Child")->GetTransform()->SetParent(root->GetTransform());
        scene.CreateObject("Other");
    });
    std::ostringstream out;
    HeadlessRunSettings settings;
    settings.scene = "Sample";
    // 2.0 seconds at 0.02 a frame makes 100 frames, and with this engine's default settings also
    // 100 physics steps, one in each frame.
    settings.seconds = 2.0;
    settings.frameDelta = 0.02f;
    settings.out = &out;
    const HeadlessRunSummary summary = RunHeadless(engine, settings);
    ASSERT_TRUE(summary.ok) << summary.error;
    EXPECT_EQ(summary.frames, 100);
    EXPECT_NEAR(summary.simulatedSeconds, 2.0, 1e-4);
    EXPECT_EQ(summary.objects, 3);
    EXPECT_EQ(summary.scene, "Sample");
    EXPECT_EQ(out.str(), "headless run: scene 'Sample', 100 frames, 2.00 simulated seconds, 3 objects\n");
    EXPECT_EQ(engine.Clock().PhysicsStepCount(), 100);

    ScopedLogCapture capture;
    settings.scene = "Missing";
    // Empties the stream so that the search below sees only the failed run's output.
    out.str("");
    const HeadlessRunSummary failed = RunHeadless(engine, settings);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.frames, 0);
    EXPECT_NE(out.str().find("Missing"), std::string::npos);
}

TEST(HeadlessRunnerTest, RealClockRunsAtTheTargetRate)
{
    Engine engine(EngineSettings{0.02f, 1.0f / 3.0f, true});
    HeadlessRunSettings settings;
    settings.frames = 5;
    // Real frame times vary, so only the frame count is checked exactly; at 200 frames a second
    // the five frames take roughly 25 ms.
    settings.realClock = true;
    settings.targetFrameRate = 200.0f;
    const HeadlessRunSummary summary = RunHeadless(engine, settings);
    EXPECT_EQ(summary.frames, 5);
    EXPECT_GT(summary.simulatedSeconds, 0.0);
    EXPECT_GT(engine.Clock().RealtimeSinceStartup(), 0.0);
}

} // namespace
