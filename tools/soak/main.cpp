// A soak run: the game boots headless into the city and then plays for a while on random input across every
// input channel (moving, looking, shooting, jumping, getting in and out, abilities, ...), whatever actor the
// player is in. It prints, at each report, the frames played, the errors and exceptions logged, the player's
// actor and the resident memory. The game runs in a child process, so a crash is reported (with the seed that
// made it) and the soak goes on in a fresh child for the time that is left.

#include "app/GameBoot.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/actors/processor/CurrentActorProcessor.h"
#include "game/framework/container/Contexts.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/views/YesNoView.h"
#include "game/player/IInputManager.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Zumbra::Velk::Common::Input::InputType;

struct Options {
    double seconds = 60.0;
    double reportEvery = 60.0;
    std::uint32_t seed = 1;
};

template <class T>
bool ParseNumber(std::string_view text, T& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

void PrintUsage()
{
    std::cout << "usage: velk_soak [--seconds N | --minutes N] [--seed N] [--report-every SECONDS]\n"
                 "                 [--content-dir DIR] [--data-dir DIR]\n"
                 "  boots the game headless and plays it on random input for N wall-clock seconds (60 by default),\n"
                 "  reporting errors, exceptions and resident memory every report (60 s by default) and any crash\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string_view>& args)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool hasValue = i + 1 < args.size();
        const std::string_view value = hasValue ? args[i + 1] : std::string_view();
        if (arg == "--seconds" || arg == "--minutes") {
            double n = 0.0;
            if (!hasValue || !ParseNumber(value, n) || n <= 0.0) {
                std::cerr << "velk_soak: " << arg << " takes a positive number\n";
                return std::nullopt;
            }
            options.seconds = arg == "--minutes" ? n * 60.0 : n;
            ++i;
        } else if (arg == "--report-every") {
            if (!hasValue || !ParseNumber(value, options.reportEvery) || options.reportEvery <= 0.0) {
                std::cerr << "velk_soak: --report-every takes a positive number of seconds\n";
                return std::nullopt;
            }
            ++i;
        } else if (arg == "--seed") {
            if (!hasValue || !ParseNumber(value, options.seed)) {
                std::cerr << "velk_soak: --seed takes a whole number\n";
                return std::nullopt;
            }
            ++i;
        } else if (arg == "--data-dir" || arg == "--content-dir") {
            ++i; // Application reads these.
        } else if (arg.starts_with("--data-dir=") || arg.starts_with("--content-dir=")) {
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage();
            std::exit(0);
        } else {
            std::cerr << "velk_soak: unknown option " << arg << "\n";
            PrintUsage();
            return std::nullopt;
        }
    }
    return options;
}

/// Resident and peak resident memory of this process in MB, from /proc.
std::pair<double, double> ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    double rss = 0.0;
    double peak = 0.0;
    while (std::getline(status, line)) {
        const auto kb = [&line] { return std::strtod(line.c_str() + line.find(':') + 1, nullptr) / 1024.0; };
        if (line.starts_with("VmRSS:")) {
            rss = kb();
        } else if (line.starts_with("VmHWM:")) {
            peak = kb();
        }
    }
    return {rss, peak};
}

/// The channels a player drives: sticks hold a value for a while, buttons are pressed and let go.
constexpr std::array Axes = {InputType::Horizontal,     InputType::Vertical,          InputType::HorizontalMove,
                             InputType::VerticalMove,   InputType::VerticalHelicopter, InputType::Lean,
                             InputType::HorizontalScrollMap, InputType::VerticalScrollMap, InputType::MapZoom};
constexpr std::array Buttons = {InputType::Jump,          InputType::Shoot,         InputType::Sprint,
                                InputType::Aim,           InputType::Interact,      InputType::ChangeWeapon,
                                InputType::UseRepaitKit,  InputType::UseArmor,      InputType::UseMedKit,
                                InputType::Dive,          InputType::AerostatBind,  InputType::AerostatUnbind,
                                InputType::Fire2,         InputType::TouchPadPress, InputType::Parachute,
                                InputType::Ability1,      InputType::Ability2,      InputType::Ability3,
                                InputType::VehicleJump,   InputType::MiniGameEnd};

/// Random input for the player: every frame, each held button may be let go and a new stick value or button
/// press may start. Moving forward is favoured so the player gets around the city.
class RandomPlayer {
public:
    explicit RandomPlayer(std::uint32_t seed) : random_(seed) {}

    /// Heads or tails, from the same draw as the input.
    bool Coin() { return (random_() & 1u) != 0; }

    void Frame(Zumbra::Velk::Common::Input::IInputManager& channels, double now)
    {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (Held& held : held_) {
            if (held.active && now >= held.until) {
                held.active = false;
                channels.RaiseInputEvent(held.type, 0.0f);
            }
        }
        if (unit(random_) < 0.08f) {
            const InputType axis = Axes[random_() % Axes.size()];
            float value = unit(random_) * 2.0f - 1.0f;
            if (axis == InputType::VerticalMove) {
                value = unit(random_) < 0.7f ? 1.0f : value;
            }
            Hold(channels, axis, value, now + 0.3 + unit(random_) * 2.5);
        }
        if (unit(random_) < 0.04f) {
            const InputType button = Buttons[random_() % Buttons.size()];
            Hold(channels, button, 1.0f, now + 0.05 + unit(random_) * 1.5);
        }
    }

private:
    struct Held {
        InputType type = InputType::None;
        double until = 0.0;
        bool active = false;
    };

    void Hold(Zumbra::Velk::Common::Input::IInputManager& channels, InputType type, float value, double until)
    {
        Held* slot = nullptr;
        for (Held& held : held_) {
            if (held.type == type || (slot == nullptr && !held.active)) {
                slot = &held;
                if (held.type == type) {
                    break;
                }
            }
        }
        if (slot == nullptr) {
            return;
        }
        *slot = Held{type, until, true};
        channels.RaiseInputEvent(type, value);
    }

    std::mt19937 random_;
    std::array<Held, 12> held_{};
};

/// Counts what the game logs; prints each distinct error the first time it is seen (up to a limit).
struct LogCounter {
    std::int64_t errors = 0;
    std::int64_t warnings = 0;
    std::int64_t exceptions = 0;
    std::map<std::string, std::int64_t, std::less<>> distinct;

    void Write(engine::LogLevel level, std::string_view message)
    {
        if (level == engine::LogLevel::Warning) {
            ++warnings;
            return;
        }
        if (level != engine::LogLevel::Error) {
            return;
        }
        ++errors;
        if (message.find("Exception") != std::string_view::npos) {
            ++exceptions;
        }
        const std::string_view key = message.substr(0, 160);
        auto found = distinct.find(key);
        if (found != distinct.end()) {
            ++found->second;
        } else if (distinct.size() < 40) {
            distinct.emplace(std::string(key), 1);
            std::cout << "soak: error: " << message << "\n" << std::flush;
        }
    }
};

std::string ActorName(Zumbra::Corvane::Core::CorvaneContext* context)
{
    using namespace Zumbra::Velk::Mission::PlayerActors;
    auto* processor = Zumbra::Corvane::Core::FindOptionalBean<ICurrentActorProcessor>(context);
    if (processor == nullptr || processor->GetCurrentActor() == nullptr) {
        return "none";
    }
    const engine::Vector3 at = processor->GetPlayerPosition();
    char where[64];
    std::snprintf(where, sizeof where, " at (%.0f, %.0f, %.0f)", at.x, at.y, at.z);
    return CurrentActorProcessor::ActorText(processor->GetCurrentActor()) + where;
}

/// One child's soak: boot, then random play until the time is up. Returns the exit code.
int SoakInChild(const Options& options, std::uint32_t seed, double seconds, double elapsedBefore)
{
    LogCounter counter;
    engine::Log::SetSink([&counter](engine::LogLevel level, std::string_view message) { counter.Write(level, message); });

    engine::EngineSettings settings;
    settings.realClock = false;
    Zumbra::Velk::App::GameSetupSettings setup;
    setup.headless = true;
    setup.contentFolder = engine::Application::ContentFolder();
    setup.dataFolder = engine::Application::DataFolder();
    Zumbra::Velk::App::GameSession session(setup, settings);
    if (!session.Ok()) {
        std::cout << "soak: cannot start the game: " << session.Error() << "\n";
        return 3;
    }
    engine::Engine& engine = session.Engine();
    const Clock::time_point start = Clock::now();
    Zumbra::Velk::App::ScriptedBootSettings boot;
    const Zumbra::Velk::App::ScriptedBootResult booted = Zumbra::Velk::App::RunScriptedBoot(engine, boot);
    if (!booted.ok) {
        std::cout << "soak: boot failed: " << booted.error << "\n";
        return 3;
    }
    std::cout << "soak: seed " << seed << ", booted in " << booted.frames << " frames\n" << std::flush;

    RandomPlayer player(seed);
    constexpr float frame = 1.0f / 30.0f;
    double simulated = 0.0;
    std::int64_t frames = 0;
    std::int64_t escaped = 0;
    int questionFrames = 0;
    std::int64_t answered = 0;
    std::int64_t errorsAtReport = 0;
    double nextReport = options.reportEvery - std::fmod(elapsedBefore, options.reportEvery);
    const auto report = [&](double wall, const char* what) {
        auto* context = Zumbra::Corvane::Core::SceneContext::InstanceOrNull();
        const auto [rss, peak] = ResidentMegabytes();
        std::printf("soak: %s %.0f s: %lld frames, %.0f s played, actor %s, errors %lld (+%lld), warnings %lld, "
                    "exceptions %lld, escaped %lld, questions answered %lld, resident %.1f MB (peak %.1f MB)\n",
                    what, elapsedBefore + wall, static_cast<long long>(frames), simulated, ActorName(context).c_str(),
                    static_cast<long long>(counter.errors), static_cast<long long>(counter.errors - errorsAtReport),
                    static_cast<long long>(counter.warnings), static_cast<long long>(counter.exceptions),
                    static_cast<long long>(escaped), static_cast<long long>(answered), rss, peak);
        std::fflush(stdout);
        errorsAtReport = counter.errors;
    };
    for (;;) {
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        if (wall >= seconds) {
            report(wall, "done at");
            break;
        }
        if (wall >= nextReport) {
            report(wall, "at");
            nextReport += options.reportEvery;
        }
        auto* context = Zumbra::Corvane::Core::SceneContext::InstanceOrNull();
        if (auto* channels = Zumbra::Corvane::Core::FindOptionalBean<Zumbra::Velk::Common::Input::IInputManager>(context)) {
            player.Frame(*channels, simulated);
        }
        // A question (the stay-alive offer) pauses the game until it is answered: a player answers it after a
        // moment, either way, and so does the soak, which would otherwise stand still in the pause for good.
        if (auto* question = dynamic_cast<Zumbra::Velk::Common::YesNo::YesNoView*>(
                Zumbra::Corvane::Core::FindOptionalBean<Zumbra::Velk::Common::YesNo::IYesNoView>(
                    Zumbra::Corvane::Core::GlobalContext::InstanceOrNull()));
            question != nullptr && question->IsActive()) {
            if ((questionFrames += 1) > 30) {
                questionFrames = 0;
                ++answered;
                if (player.Coin()) {
                    question->FirstButtonClick();
                } else {
                    question->SecondButtonClick();
                }
            }
        } else {
            questionFrames = 0;
        }
        try {
            engine.Step(frame);
        } catch (const std::exception& error) {
            // The engine catches what components throw; anything that gets past it is a fault of its own.
            ++escaped;
            std::cout << "soak: exception escaped the frame: " << error.what() << "\n";
        }
        simulated += frame;
        ++frames;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const std::optional<Options> options = ParseOptions(args);
    if (!options || !engine::Application::ApplyCommandLine(args)) {
        return 2;
    }
    const Clock::time_point start = Clock::now();
    int crashes = 0;
    std::uint32_t seed = options->seed;
    for (;;) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const double left = options->seconds - elapsed;
        if (left < 1.0) {
            break;
        }
        std::fflush(stdout);
        const pid_t child = fork();
        if (child < 0) {
            std::cout << "soak: cannot fork: " << std::strerror(errno) << "\n";
            return 3;
        }
        if (child == 0) {
            std::_Exit(SoakInChild(*options, seed, left, elapsed));
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        const double at = std::chrono::duration<double>(Clock::now() - start).count();
        if (WIFSIGNALED(status)) {
            ++crashes;
            std::cout << "soak: crash: signal " << WTERMSIG(status) << " (" << strsignal(WTERMSIG(status)) << ") at "
                      << static_cast<int>(at) << " s with seed " << seed << "; starting again\n";
            ++seed;
            continue;
        }
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 3;
        if (code != 0) {
            return code; // The game could not start: trying again would only repeat it.
        }
        if (options->seconds - at >= 1.0) {
            ++seed; // The child ended early without crashing (it should not): go on with another seed.
            continue;
        }
        break;
    }
    std::cout << "soak: finished after " << static_cast<int>(std::chrono::duration<double>(Clock::now() - start).count())
              << " s: " << crashes << " crashes\n";
    return crashes > 0 ? 1 : 0;
}
