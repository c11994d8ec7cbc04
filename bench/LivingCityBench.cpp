// The whole game as one frame: the game boots headless into the city (its wall time to the player standing
// there is printed), the player walks the streets for 30 s of play, then frames are timed one by one: median,
// 99th percentile and worst, the heap allocations the main thread makes over them, the peak memory, and a
// breakdown by subsystem (each component type's callbacks and each engine pass, timed by the engine's frame
// profiler over a second run of frames).
//   LivingCityBench [--frames N] [--settle SECONDS] [--population K] [--seed S] [--content-dir DIR] [--data-dir DIR]
// --population K multiplies the moving traffic's and the pedestrians' limits by K (1 by default; fractions too); the
// printed cost of the subsystems they drive (NPCs, traffic, physics, animation) at 4 x one K is set against the same
// at that K. The traffic's spawn cycle (one car at most per cycle) keeps about 35 cars in the active sectors however
// high the limit, so the 4 x growth is read between K = 0.25 and K = 1.
// Targets: median <= 2 ms, 99th percentile <= 4 ms, no allocations, peak <= 300 MB, boot <= 2 s.
// VELK_ALLOC_TRACE=1 prints the call stacks the counted allocations came from (resolve with addr2line).
// The shared random generator starts from a fixed seed, as the scripted runs' does, so runs repeat; --seed S
// plays another city of the same kind.

#include "app/GameBoot.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameProfiler.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/framework/container/Contexts.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/npc/pedestrians/PedestrianManager.h"
#include "game/player/IInputManager.h"
#include "game/world/traffic/TrafficManager.h"

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VELK_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELK_COUNT_MALLOC 0
#endif
#endif
#ifndef VELK_COUNT_MALLOC
#define VELK_COUNT_MALLOC 1
#endif

namespace {

const auto gProgramStart = std::chrono::steady_clock::now();
thread_local bool tCounting = false;
std::atomic<long long> gAllocations{0};

thread_local bool tInside = false;
bool gTrace = false;

// With VELK_ALLOC_TRACE: the call stacks of the counted allocations, kept without allocating.
constexpr int kTraceDepth = 24;
constexpr int kMaxTraces = 1024;
struct Trace {
    void* frames[kTraceDepth];
    int depth = 0;
};
Trace gTraces[kMaxTraces];
int gTraceCount = 0;

void Counted()
{
    if (!tCounting || tInside) {
        return;
    }
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (gTrace && gTraceCount < kMaxTraces) {
        tInside = true;
        Trace& trace = gTraces[gTraceCount++];
        trace.depth = backtrace(trace.frames, kTraceDepth);
        tInside = false;
    }
}

// Each distinct stack once, with how many allocations it made.
void PrintTraces()
{
    for (int i = 0; i < gTraceCount; ++i) {
        const Trace& a = gTraces[i];
        bool seen = false;
        int count = 0;
        for (int j = 0; j < gTraceCount && !seen; ++j) {
            const Trace& b = gTraces[j];
            const bool same = a.depth == b.depth && std::equal(a.frames, a.frames + a.depth, b.frames);
            seen = same && j < i;
            count += same ? 1 : 0;
        }
        if (!seen) {
            std::fprintf(stderr, "%d allocations from:\n", count);
            backtrace_symbols_fd(a.frames, a.depth, STDERR_FILENO);
        }
    }
}

} // namespace

#if VELK_COUNT_MALLOC
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);

void* malloc(std::size_t size)
{
    Counted();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    Counted();
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size)
{
    Counted();
    return __libc_realloc(p, size);
}
}
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRunSeed = 20261229;
using Zumbra::Velk::Common::Input::InputType;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0.0;
}

/// The subsystem a type belongs to, by its namespace and name.
std::string CategoryOf(const std::string& name)
{
    const auto has = [&name](std::string_view part) { return name.find(part) != std::string::npos; };
    if (has("Physics") || has("Ragdoll") || has("Collider") || has("Rigidbody")) return "physics";
    if (has("Anim") || has("Skin") || has("IK")) return "animation";
    if (has("::NPC") || has("Pedestrian") || has("Police") || has("Pickup") || has("Explosion") || has("Battlefield") ||
        has("Fraction")) return "NPCs";
    if (has("Traffic") || has("Sector") || has("Signal") || has("SmartCar") || has("Helicopter")) return "traffic";
    if (has("::Vehicle") || has("Vehicle") || has("Wreck")) return "vehicles";
    if (has("Camera")) return "camera";
    if (has("::UI") || has("Ui") || has("Canvas") || has("Panel") || has("View") || has("Widget")) return "UI";
    if (has("Render") || has("Light") || has("Particle")) return "render";
    if (has("Audio") || has("Sound") || has("Ambience")) return "audio";
    if (has("Player") || has("Actor") || has("Shoot") || has("Inventory") || has("Weapon")) return "player";
    if (has("Navigation") || has("NavMesh") || has("Path")) return "navigation";
    return name.starts_with("engine::") ? "engine, other" : "game, other";
}

struct Figures {
    double median = 0.0;
    double p99 = 0.0;
    double worst = 0.0;
};

Figures Percentiles(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const auto at = [&ms](double q) {
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
    };
    return Figures{at(0.5), at(0.99), ms.back()};
}

/// The player walks ahead and turns now and then, so the city around him changes.
void Walk(Zumbra::Velk::Common::Input::IInputManager* channels, int frame)
{
    if (channels == nullptr) {
        return;
    }
    if (frame % 60 == 0) {
        channels->RaiseInputEvent(InputType::VerticalMove, 1.0f);
    }
    const int phase = frame % 600;
    if (phase == 0) {
        channels->RaiseInputEvent(InputType::Horizontal, 0.4f);
    } else if (phase == 45) {
        channels->RaiseInputEvent(InputType::Horizontal, 0.0f);
    }
}

/// The steady frames, each timed and its allocations counted; apart so that callgrind can count them alone:
///   valgrind --tool=callgrind --toggle-collect='*RunTimedFrames*' LivingCityBench --frames 300 ...
/// (add --toggle-collect='engine::ParallelFor::Work()' to count the skinning workers too).
[[gnu::noinline]] void RunTimedFrames(engine::Engine& engine, Zumbra::Velk::Common::Input::IInputManager* channels,
                                      int& frame, std::vector<double>& times)
{
    constexpr float kFrame = 1.0f / 60.0f;
    for (std::size_t i = 0; i < times.size(); ++i, ++frame) {
        Walk(channels, frame);
        const Clock::time_point start = Clock::now();
        tCounting = true;
        engine.Step(kFrame);
        tCounting = false;
        times[i] = SecondsSince(start) * 1000.0;
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string_view> args(argv + 1, argv + argc);
    int frames = 1000;
    double settle = 30.0;
    double population = 1.0;
    int seed = kRunSeed;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        const std::string_view value = args[i + 1];
        if (args[i] == "--frames") {
            std::from_chars(value.data(), value.data() + value.size(), frames);
        } else if (args[i] == "--settle") {
            settle = std::strtod(std::string(value).c_str(), nullptr);
        } else if (args[i] == "--population") {
            population = std::strtod(std::string(value).c_str(), nullptr);
        } else if (args[i] == "--seed") {
            std::from_chars(value.data(), value.data() + value.size(), seed);
        }
    }
    frames = std::max(frames, 10);
    population = std::clamp(population, 0.05, 16.0);
    const auto scaled = [population](int limit) { return std::max(1, static_cast<int>(std::lround(limit * population))); };
    gTrace = std::getenv("VELK_ALLOC_TRACE") != nullptr;
    if (!engine::Application::ApplyCommandLine(args)) {
        return 2;
    }
    engine::Log::SetSink([](engine::LogLevel level, std::string_view message) {
        if (level == engine::LogLevel::Error) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
        }
    });

    // The seed of the scripted runs, so that the walk meets the same city every run and the figures compare.
    engine::GlobalRandom().Seed(seed);
    engine::EngineSettings settings;
    settings.realClock = false;
    Zumbra::Velk::App::GameSetupSettings setup;
    setup.headless = true;
    setup.contentFolder = engine::Application::ContentFolder();
    setup.dataFolder = engine::Application::DataFolder();
    Zumbra::Velk::App::GameSession session(setup, settings);
    if (!session.Ok()) {
        std::fprintf(stderr, "LivingCityBench: %s\n", session.Error().c_str());
        return 1;
    }
    engine::Engine& engine = session.Engine();
    Zumbra::Velk::App::ScriptedBootSettings boot;
    boot.settleSeconds = 0.0;
    const Zumbra::Velk::App::ScriptedBootResult booted = Zumbra::Velk::App::RunScriptedBoot(engine, boot);
    if (!booted.ok) {
        std::fprintf(stderr, "LivingCityBench: boot failed: %s\n", booted.error.c_str());
        return 1;
    }
    auto* context = Zumbra::Corvane::Core::SceneContext::InstanceOrNull();
    auto* processor =
        Zumbra::Corvane::Core::FindOptionalBean<Zumbra::Velk::Mission::PlayerActors::ICurrentActorProcessor>(context);
    const bool standing = processor != nullptr && processor->GetCurrentActor() != nullptr;
    std::printf("boot: %.3f s wall from the program's start to the player %s in the city (target <= 2 s)\n",
                SecondsSince(gProgramStart), standing ? "standing" : "(none)");

    auto* traffic = dynamic_cast<Zumbra::Velk::Mission::TrafficManager::TrafficManager*>(
        Zumbra::Corvane::Core::FindOptionalBean<Zumbra::Velk::Mission::TrafficManager::ITrafficManager>(context));
    auto* pedestrians = dynamic_cast<Zumbra::Velk::Mission::Pedestrians::PedestrianManager*>(
        Zumbra::Corvane::Core::FindOptionalBean<Zumbra::Velk::Mission::Pedestrians::IPedestrianManager>(context));
    // The moving cars only: a parked car spawned takes the cycle's turn from a moving one, so more parking places
    // than the active sectors hold would starve the moving traffic.
    if (traffic != nullptr) {
        traffic->maxMovedCarCount = scaled(traffic->maxMovedCarCount);
    }
    if (pedestrians != nullptr) {
        pedestrians->maxPedestrianCount = scaled(pedestrians->maxPedestrianCount);
        pedestrians->maxGuardsCount = scaled(pedestrians->maxGuardsCount);
    }

    auto* channels = Zumbra::Corvane::Core::FindOptionalBean<Zumbra::Velk::Common::Input::IInputManager>(context);
    constexpr float kFrame = 1.0f / 60.0f;
    int frame = 0;
    for (; frame < static_cast<int>(settle * 60.0); ++frame) {
        Walk(channels, frame);
        engine.Step(kFrame);
    }

    std::vector<double> times(static_cast<std::size_t>(frames));
    gAllocations = 0;
    RunTimedFrames(engine, channels, frame, times);
    const long long allocations = gAllocations.load();
    if (gTrace) {
        PrintTraces();
    }
    const Figures figures = Percentiles(times);
    std::printf("frame over %d steady frames after %.0f s of play: median %.3f ms (target <= 2), 99th percentile "
                "%.3f ms (target <= 4), worst %.3f ms\n",
                frames, settle, figures.median, figures.p99, figures.worst);
    std::printf("allocations on the main thread over those frames: %lld (target 0)\n", allocations);

    engine::FrameProfiler profiler;
    engine.SetFrameProfiler(&profiler);
    for (int i = 0; i < 60; ++i, ++frame) {
        Walk(channels, frame);
        engine.Step(kFrame);
    }
    profiler.Reset();
    double total = 0.0;
    // Each frame's costliest types, so that the slowest frames say what made them slow.
    struct Slow {
        double ms = 0.0;
        int frame = 0;
        std::array<std::pair<std::int64_t, const std::type_info*>, 3> top{};
    };
    std::vector<Slow> slow(static_cast<std::size_t>(frames));
    std::vector<std::int64_t> last;
    for (int i = 0; i < frames; ++i, ++frame) {
        Walk(channels, frame);
        const Clock::time_point start = Clock::now();
        engine.Step(kFrame);
        const double ms = SecondsSince(start) * 1000.0;
        total += ms;
        Slow& record = slow[static_cast<std::size_t>(i)];
        record.ms = ms;
        record.frame = i;
        const std::vector<engine::FrameProfiler::Entry>& entries = profiler.Entries();
        last.resize(entries.size(), 0);
        for (std::size_t e = 0; e < entries.size(); ++e) {
            std::pair<std::int64_t, const std::type_info*> cost{entries[e].nanoseconds - last[e], entries[e].type};
            last[e] = entries[e].nanoseconds;
            for (auto& kept : record.top) {
                if (cost.first > kept.first) {
                    std::swap(cost, kept);
                }
            }
        }
    }
    engine.SetFrameProfiler(nullptr);
    std::sort(slow.begin(), slow.end(), [](const Slow& a, const Slow& b) { return a.ms > b.ms; });
    std::printf("slowest profiled frames (ms, and their costliest types):\n");
    for (std::size_t i = 0; i < std::min<std::size_t>(slow.size(), 5); ++i) {
        std::printf("  %7.3f  frame %4d:", slow[i].ms, slow[i].frame);
        for (const auto& [ns, type] : slow[i].top) {
            if (type != nullptr) {
                std::printf("  %s %.3f", engine::FrameProfiler::NameOf(*type).c_str(), static_cast<double>(ns) / 1e6);
            }
        }
        std::printf("\n");
    }

    std::map<std::string, double> categories;
    std::vector<std::pair<double, std::string>> types;
    double profiled = 0.0;
    for (const engine::FrameProfiler::Entry& entry : profiler.Entries()) {
        const double ms = static_cast<double>(entry.nanoseconds) / 1e6 / frames;
        const std::string name = engine::FrameProfiler::NameOf(*entry.type);
        categories[CategoryOf(name)] += ms;
        types.emplace_back(ms, name);
        profiled += ms;
    }
    std::printf("breakdown (ms per frame, profiled run of %d frames, %.3f ms a frame with the profiler on):\n", frames,
                total / frames);
    std::vector<std::pair<double, std::string>> sorted;
    for (const auto& [name, ms] : categories) {
        sorted.emplace_back(ms, name);
    }
    std::sort(sorted.rbegin(), sorted.rend());
    for (const auto& [ms, name] : sorted) {
        std::printf("  %-14s %8.4f\n", name.c_str(), ms);
    }
    std::printf("  %-14s %8.4f (destruction, the clock and the profiler's own cost)\n", "unattributed",
                total / frames - profiled);
    std::sort(types.rbegin(), types.rend());
    std::printf("costliest types:\n");
    for (std::size_t i = 0; i < std::min<std::size_t>(types.size(), 15); ++i) {
        std::printf("  %8.4f  %s\n", types[i].first, types[i].second.c_str());
    }
    std::printf("population x%.2f: %d cars moving, %d parked, %d walkers, %d guards; NPCs + traffic + physics + "
                "animation %.4f ms a frame\n",
                population, traffic != nullptr ? traffic->GetCountMoveCar() : 0,
                traffic != nullptr ? traffic->GetCountParkingCar() : 0,
                pedestrians != nullptr ? pedestrians->WalkersCount() : 0,
                pedestrians != nullptr ? pedestrians->GuardsCount() : 0,
                categories["NPCs"] + categories["traffic"] + categories["physics"] + categories["animation"]);
    std::printf("peak memory: %.1f MB (target <= 300)\n", PeakMegabytes());
    return 0;
}
