// The boot as a player meets it, headless: from starting the program to the city loaded, for a first start
// (splash, menu, consent, the tutorial's mission and the location) and a later start on the same data folder
// (splash, menu, Play, the game's mission and the location). Each start is a process of its own, so its wall time
// includes the program's own start and its peak memory is that one boot's. Each scene's start is timed too: from
// the end of the frame before it to the scene loaded (built, its objects created and enabled, its navigation
// meshes read).
//   BootBench [content folder] [runs]      default: the repository's content, 5 runs
// Targets: under 2 s to the location, under 300 MB peak, the city scene's start under 1.5 G instructions. The
// instructions come from callgrind over one boot, one figure per scene start:
//   valgrind --tool=callgrind --dump-after='engine::SceneManager::LoadResolved*'
//            BootBench --one-boot <content folder> <empty data folder> 0
// each dump's engine::SceneManager::LoadResolved is one scene (splash, menu, mission, city).

#include "app/GameBoot.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr const char* kChildFlag = "--one-boot";

std::int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/// The child: one boot on `data`, timed from `launchedAt` (the parent's steady clock just before it started this
/// process; the steady clock is the system's monotonic clock, shared by both). Prints one result line.
int BootOnce(const std::filesystem::path& content, const std::filesystem::path& data, std::int64_t launchedAt)
{
    engine::Log::SetSink([](engine::LogLevel level, std::string_view message) {
        // The boot's information lines would time the terminal, not the game.
        if (level == engine::LogLevel::Error) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
        }
    });
    double toLocation = -1.0;
    std::int64_t frames = 0;
    bool ok = false;
    std::vector<std::pair<std::string, double>> sceneStarts; // name, seconds
    {
        Zumbra::Velk::App::GameSession session(Zumbra::Velk::App::GameSetupSettings{true, content, data});
        if (!session.Ok()) {
            std::fprintf(stderr, "BootBench: %s\n", session.Error().c_str());
            return 1;
        }
        // A scene loads inside a frame, before that frame's updates: from the end of the frame before it to the
        // load's notification is the scene's start.
        std::int64_t lastFrameEnd = SteadyNanoseconds();
        const engine::SceneSubscription loads =
            session.Engine().Scenes().SubscribeLoaded([&](engine::Scene& scene, engine::LoadSceneMode) {
                sceneStarts.emplace_back(scene.Name(), static_cast<double>(SteadyNanoseconds() - lastFrameEnd) * 1e-9);
            });
        Zumbra::Velk::App::ScriptedBootSettings settings;
        settings.settleSeconds = 0.0;
        settings.afterFrame = [&](engine::Engine& engine, const Zumbra::Velk::App::BootMonitor&) {
            if (toLocation < 0.0 && engine.Scenes().IsLoaded(Zumbra::Velk::App::LocationSceneName)) {
                toLocation = static_cast<double>(SteadyNanoseconds() - launchedAt) * 1e-9;
            }
            lastFrameEnd = SteadyNanoseconds();
        };
        const Zumbra::Velk::App::ScriptedBootResult result = Zumbra::Velk::App::RunScriptedBoot(session.Engine(), settings);
        frames = result.frames;
        ok = result.ok && toLocation >= 0.0;
        if (!result.ok) {
            std::fprintf(stderr, "BootBench: boot failed: %s\n", result.error.c_str());
        }
    }
    if (!ok) {
        return 1;
    }
    std::printf("%.6f %lld\n", toLocation, static_cast<long long>(frames));
    for (const auto& [name, seconds] : sceneStarts) {
        std::printf("scene %s %.6f\n", name.c_str(), seconds);
    }
    std::fflush(stdout);
    return 0;
}

struct Start {
    bool ok = false;
    double toLocation = 0.0; // wall seconds from launching the process to the location loaded
    long long frames = 0;
    double peakMegabytes = 0.0; // the child's peak resident memory
    std::vector<std::pair<std::string, double>> scenes; // each scene's start, seconds, in load order
};

/// Runs one boot in a child process of this program and reads its result and peak memory.
Start LaunchBoot(const std::filesystem::path& content, const std::filesystem::path& data)
{
    Start start;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        std::perror("BootBench: pipe");
        return start;
    }
    const std::string contentArg = content.string();
    const std::string dataArg = data.string();
    const std::int64_t launchedAt = SteadyNanoseconds();
    const std::string launchArg = std::to_string(launchedAt);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("BootBench: fork");
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return start;
    }
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        const char* args[] = {"BootBench", kChildFlag, contentArg.c_str(), dataArg.c_str(), launchArg.c_str(), nullptr};
        execv("/proc/self/exe", const_cast<char* const*>(args));
        std::perror("BootBench: exec");
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    for (;;) {
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return start;
    }
    start.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0; // Linux reports kilobytes
    start.ok = std::sscanf(output.c_str(), "%lf %lld", &start.toLocation, &start.frames) == 2;
    for (std::size_t at = output.find("\nscene "); at != std::string::npos; at = output.find("\nscene ", at + 1)) {
        char name[128] = {};
        double seconds = 0.0;
        if (std::sscanf(output.c_str() + at + 1, "scene %127s %lf", name, &seconds) == 2) {
            start.scenes.emplace_back(name, seconds);
        }
    }
    return start;
}

struct Summary {
    double median = 0.0, best = 0.0, worst = 0.0;
};

Summary Summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], kChildFlag) == 0) {
        return BootOnce(argv[2], argv[3], std::atoll(argv[4]));
    }
    const std::filesystem::path content =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(VELK_SOURCE_DIR) / "content";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::random_device random;
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("velk-bootbench-" + std::to_string(random()));

    std::printf("BootBench: %d first starts (consent, tutorial) and %d later starts (menu, Play), each a process of "
                "its own, headless\n",
                runs, runs);
    std::vector<double> first, later, firstPeak, laterPeak;
    // Each scene's start over all runs, by the start it was part of and its name, in the order first met.
    std::vector<std::pair<std::string, std::vector<double>>> sceneTimes;
    const auto addScenes = [&](const char* which, const Start& start) {
        for (const auto& [name, seconds] : start.scenes) {
            const std::string key = std::string(which) + " start, " + name;
            auto it = std::find_if(sceneTimes.begin(), sceneTimes.end(), [&](const auto& e) { return e.first == key; });
            if (it == sceneTimes.end()) {
                sceneTimes.emplace_back(key, std::vector<double>{});
                it = sceneTimes.end() - 1;
            }
            it->second.push_back(seconds);
        }
    };
    std::error_code ec;
    for (int i = 0; i < runs; ++i) {
        std::filesystem::remove_all(data, ec); // a fresh data folder: a first start
        const Start a = LaunchBoot(content, data);
        const Start b = a.ok ? LaunchBoot(content, data) : Start{};
        if (!a.ok || !b.ok) {
            std::fprintf(stderr, "BootBench: the %s start of run %d failed\n", a.ok ? "later" : "first", i + 1);
            std::filesystem::remove_all(data, ec);
            return 1;
        }
        std::printf("  run %d: first start %.3f s to the location (%lld frames, peak %.1f MB); later start %.3f s "
                    "(%lld frames, peak %.1f MB)\n",
                    i + 1, a.toLocation, a.frames, a.peakMegabytes, b.toLocation, b.frames, b.peakMegabytes);
        addScenes("first", a);
        addScenes("later", b);
        first.push_back(a.toLocation);
        later.push_back(b.toLocation);
        firstPeak.push_back(a.peakMegabytes);
        laterPeak.push_back(b.peakMegabytes);
    }
    std::filesystem::remove_all(data, ec);
    const Summary f = Summarise(first), l = Summarise(later), fp = Summarise(firstPeak), lp = Summarise(laterPeak);
    std::printf("first start to location: median %.3f s, best %.3f s, worst %.3f s (target < 2 s)\n", f.median, f.best,
                f.worst);
    std::printf("later start to location: median %.3f s, best %.3f s, worst %.3f s (target < 2 s)\n", l.median, l.best,
                l.worst);
    std::printf("peak memory of one boot: first start median %.1f MB (worst %.1f), later start median %.1f MB "
                "(worst %.1f) (target < 300 MB)\n",
                fp.median, fp.worst, lp.median, lp.worst);
    for (const auto& [key, times] : sceneTimes) {
        const Summary s = Summarise(times);
        std::printf("scene start (%s): median %.1f ms, best %.1f ms, worst %.1f ms\n", key.c_str(), s.median * 1e3,
                    s.best * 1e3, s.worst * 1e3);
    }
    return 0;
}
