// The boot as a player meets it, headless: from the start of the program to the city loaded (splash, menu,
// consent, the tutorial's mission and the location), in wall time, and the peak memory of the whole run.
// Targets: under 2 s to the location, under 300 MB peak.

#include "app/GameBoot.h"
#include "engine/core/Log.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

/// Peak resident memory of this process so far, in MB.
double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // Linux reports kilobytes
}

struct Run {
    double toLocation = -1.0; // wall seconds from the start to the location loaded
    std::int64_t frames = 0;
    bool ok = false;
};

Run BootOnce(const std::filesystem::path& content, const std::filesystem::path& data)
{
    using Clock = std::chrono::steady_clock;
    Run run;
    const Clock::time_point start = Clock::now();
    Zumbra::Velk::App::GameSession session(Zumbra::Velk::App::GameSetupSettings{true, content, data});
    if (!session.Ok()) {
        std::fprintf(stderr, "BootBench: %s\n", session.Error().c_str());
        return run;
    }
    Zumbra::Velk::App::ScriptedBootSettings settings;
    settings.settleSeconds = 0.0;
    settings.afterFrame = [&](engine::Engine& engine, const Zumbra::Velk::App::BootMonitor&) {
        if (run.toLocation < 0.0 && engine.Scenes().IsLoaded(Zumbra::Velk::App::LocationSceneName)) {
            run.toLocation = std::chrono::duration<double>(Clock::now() - start).count();
        }
    };
    const Zumbra::Velk::App::ScriptedBootResult result = Zumbra::Velk::App::RunScriptedBoot(session.Engine(), settings);
    run.frames = result.frames;
    run.ok = result.ok;
    if (!result.ok) {
        std::fprintf(stderr, "BootBench: boot failed: %s\n", result.error.c_str());
    }
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path content =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(VELK_SOURCE_DIR) / "content";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::random_device random;
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("velk-bootbench-" + std::to_string(random()));

    // The boot's information lines would time the terminal, not the game.
    engine::Log::SetSink([](engine::LogLevel level, std::string_view message) {
        if (level == engine::LogLevel::Error) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
        }
    });
    std::vector<double> times;
    std::printf("BootBench: %d headless boots from the splash (the first start: consent, tutorial)\n", runs);
    for (int i = 0; i < runs; ++i) {
        std::error_code ec;
        std::filesystem::remove_all(data, ec); // every run is a first start
        const Run run = BootOnce(content, data);
        if (!run.ok || run.toLocation < 0.0) {
            std::filesystem::remove_all(data, ec);
            return 1;
        }
        std::printf("  run %d: %.3f s to the location loaded (%lld frames of simulated time)\n", i + 1, run.toLocation,
                    static_cast<long long>(run.frames));
        times.push_back(run.toLocation);
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    std::sort(times.begin(), times.end());
    std::printf("boot to location: median %.3f s, best %.3f s, worst %.3f s (target < 2 s)\n", times[times.size() / 2],
                times.front(), times.back());
    std::printf("peak memory: %.1f MB (target < 300 MB)\n", PeakMegabytes());
    return 0;
}
