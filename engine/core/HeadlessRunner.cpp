/*
 * Runs an engine for a bounded number of frames and reports the outcome. The settings are resolved
 * into a frame count first, then either the engine's own real-clock loop or a fixed-step loop here
 * does the work. The summary is filled from the clock and the scenes afterwards, and the same
 * formatter serves success and failure.
 */
#include "engine/core/HeadlessRunner.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

int CountObjects(const std::vector<SceneObject*>& roots)
{
    int count = 0;
    for (const SceneObject* root : roots) {
        // Walks the tree with its own stack, so a deep hierarchy does not deepen the call stack.
        // The root counts too: a root with two leaf children gives 3.
        std::vector<const SceneObject*> stack{root};
        while (!stack.empty()) {
            const SceneObject* object = stack.back();
            stack.pop_back();
            ++count;
            for (const Transform* child : object->GetTransform()->Children()) {
                stack.push_back(child->GetSceneObject());
            }
        }
    }
    return count;
}

} // namespace

std::string FormatSummary(const HeadlessRunSummary& summary)
{
    if (!summary.ok) {
        return "headless run failed: " + summary.error;
    }
    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), "%.2f", summary.simulatedSeconds);
    return "headless run: scene '" + summary.scene + "', " + std::to_string(summary.frames) + " frames, " + seconds +
           " simulated seconds, " + std::to_string(summary.objects) + " objects";
}

HeadlessRunSummary RunHeadless(Engine& engine, const HeadlessRunSettings& settings)
{
    HeadlessRunSummary summary;
    if (!settings.scene.empty()) {
        const SceneLoadResult loaded = engine.Scenes().LoadScene(settings.scene, LoadSceneMode::Single);
        if (!loaded.Ok()) {
            summary.error = loaded.error;
            if (settings.out != nullptr) {
                *settings.out << FormatSummary(summary) << '\n';
            }
            return summary;
        }
    }
    const float frameDelta = settings.frameDelta > 0.0f ? settings.frameDelta : 1.0f / 60.0f;
    std::int64_t frames = settings.frames;
    // An explicit frame count wins over seconds. A part frame is rounded up: 1.01 s at 1/60 s is
    // about 60.6 frames, so 61 run. With both at zero, no frame runs.
    if (frames <= 0 && settings.seconds > 0.0) {
        // Tolerance: 2 s at a float 0.02 s step must give 100 frames, not 101.
        frames = static_cast<std::int64_t>(std::ceil(settings.seconds / frameDelta - 1e-3));
    }

    // The engine may have run before, so the summary reports the difference from this reading.
    const double startUnscaled = engine.Clock().UnscaledTime();
    if (settings.realClock) {
        RunSettings run;
        run.targetFrameRate = settings.targetFrameRate;
        run.maxFrames = frames;
        run.maxSeconds = frames > 0 ? 0.0 : settings.seconds;
        if (frames > 0 || settings.seconds > 0.0) {
            summary.frames = engine.Run(run);
        }
    } else {
        // Quit is tested before each step; a request already pending gives zero frames, and the
        // run still counts as ok.
        for (std::int64_t i = 0; i < frames && !Application::IsQuitRequested(); ++i) {
            engine.Step(frameDelta);
            ++summary.frames;
        }
    }
    summary.simulatedSeconds = engine.Clock().UnscaledTime() - startUnscaled;
    summary.ok = true;
    Scene* active = engine.Scenes().GetActiveScene();
    // Without an active scene the name stays empty.
    summary.scene = active != nullptr ? active->Name() : std::string();
    for (Scene* scene : engine.Scenes().LoadedScenes()) {
        summary.objects += CountObjects(scene->RootObjects());
    }
    summary.objects += CountObjects(engine.Scenes().PersistentScene().RootObjects());
    if (settings.out != nullptr) {
        *settings.out << FormatSummary(summary) << '\n';
    }
    return summary;
}

} // namespace engine
