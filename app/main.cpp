// The game executable: a window where a display is available, the headless runner otherwise.

#include "engine/animation/AnimationAssets.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/input/InputSubsystem.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "game/world/FreeCamera.h"

#include <charconv>
#include <filesystem>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Options {
    bool headless = false;
    double seconds = 10.0;
    std::int64_t frames = 0;
    bool secondsGiven = false;
    std::string scene = "MainLocation";
};

void PrintUsage()
{
    std::cout << "usage: velk [--headless] [--seconds N] [--frames N] [--scene NAME]\n"
                 "            [--content-dir DIR] [--data-dir DIR]\n";
}

template <class T>
bool ParseNumber(std::string_view text, T& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

/// Reads the app's own options; the engine's (--data-dir, --content-dir) are left to Application.
std::optional<Options> ParseOptions(const std::vector<std::string_view>& args)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= args.size()) {
                std::cerr << "velk: " << arg << " needs a value\n";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--seconds") {
            if (!value(v) || !ParseNumber(v, options.seconds) || options.seconds < 0) {
                std::cerr << "velk: --seconds takes a number of seconds\n";
                return std::nullopt;
            }
            options.secondsGiven = true;
        } else if (arg == "--frames") {
            if (!value(v) || !ParseNumber(v, options.frames) || options.frames < 0) {
                std::cerr << "velk: --frames takes a whole number\n";
                return std::nullopt;
            }
        } else if (arg == "--scene") {
            if (!value(v)) {
                return std::nullopt;
            }
            options.scene = std::string(v);
        } else if (arg == "--data-dir" || arg == "--content-dir") {
            ++i; // Application reads these.
        } else if (arg.starts_with("--data-dir=") || arg.starts_with("--content-dir=")) {
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage();
            std::exit(0);
        } else {
            std::cerr << "velk: unknown option " << arg << "\n";
            PrintUsage();
            return std::nullopt;
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const std::optional<Options> options = ParseOptions(args);
    if (!options || !engine::Application::ApplyCommandLine(args)) {
        return 2;
    }
    engine::Application::EnsureDataFolder();
    engine::RegisterRenderTypes();
    engine::RegisterParticleTypes();
    engine::RegisterUiTypes();
    engine::RegisterAnimationTypes();
    Zumbra::Velk::Mission::World::RegisterWorldTypes();

    engine::EngineSettings settings;
    settings.realClock = !options->headless;
    engine::Engine engine(settings);

    const std::filesystem::path content = engine::Application::ContentFolder();
    if (!std::filesystem::is_directory(content)) {
        engine::Log::Error("velk: no content folder at " + content.string());
        return 1;
    }
    const std::shared_ptr<engine::AssetDatabase> assets = engine::MountContent(engine, content);
    engine::NavigationSystem::Ensure(engine).SetContentRoot(content.string());

    if (options->headless) {
        engine::RenderSystemSettings renderSettings;
        renderSettings.headless = true;
        engine.AddSubsystem(std::make_unique<engine::RenderSystem>(renderSettings));
        engine.AddSubsystem(std::make_unique<engine::InputSubsystem>());
        engine::UiSystem::Ensure(engine);

        engine::HeadlessRunSettings run;
        run.scene = options->scene;
        run.frames = options->frames;
        run.seconds = options->seconds;
        run.out = &std::cout;
        const engine::HeadlessRunSummary summary = engine::RunHeadless(engine, run);
        return summary.ok ? 0 : 1;
    }

    engine::RenderSystemSettings renderSettings;
    renderSettings.headless = false;
    auto* render = engine.AddSubsystem(std::make_unique<engine::RenderSystem>(renderSettings));
    engine.AddSubsystem(std::make_unique<engine::InputSubsystem>(render->Window()));
    engine::UiSystem::Ensure(engine);

    const engine::SceneLoadResult loaded = engine.Scenes().LoadScene(options->scene);
    if (!loaded.Ok()) {
        engine::Log::Error("velk: " + loaded.error);
        return 1;
    }
    engine::RunSettings run;
    run.maxSeconds = options->secondsGiven ? options->seconds : 0.0;
    run.maxFrames = options->frames;
    engine.Run(run);
    return 0;
}
