// The game executable: boots from the splash in a window where a display is available; headless, the same
// boot runs in simulated time with a scripted consent and Play, printing each step.

#include "app/GameBoot.h"
#include "app/GameScript.h"
#include "app/script/ScriptSteps.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/components/Camera.h"
#include "engine/render/device/ImageCodec.h"
#include "engine/render/RenderSystem.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/framework/container/Contexts.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/player/IInputManager.h"
#include "game/world/FreeCamera.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// ParseOptions fills this from the command line and main picks the run from it. An empty scene,
// screenshots or script means that mode was not asked for, so these fields double as switches and
// need no separate flags.
struct Options {
    bool headless = false;
    // This default of 10 is used as it stands only by a headless --scene run. The other runs apply
    // a time limit only when secondsGiven is set.
    double seconds = 10.0;
    // Zero is the default, and the plain window loop in main reads it as no frame limit.
    std::int64_t frames = 0;
    // Tells a typed --seconds 10 from the untouched default, which the number alone cannot do.
    bool secondsGiven = false;
    /// Empty: the boot from the splash.
    std::string scene;
    /// Where --screenshots writes menu.png and city.png; empty: no pictures.
    std::filesystem::path screenshots;
    /// A script of steps played after the headless boot (app/GameScript.h); empty: none.
    std::filesystem::path script;
};

/// The shared generator's seed in scripted runs (headless or with --screenshots).
constexpr int kScriptedRunSeed = 20261229;

// Goes to standard output both for --help, which ends with code 0, and after an unknown option,
// which makes main return 2.
void PrintUsage()
{
    std::cout << "usage: velk [--headless] [--seconds N] [--frames N] [--scene NAME] [--script FILE]\n"
                 "            [--screenshots DIR] [--content-dir DIR] [--data-dir DIR]\n"
                 "  no --scene: the game boots from the splash (headless: consent and Play are pressed for you)\n"
                 "  --scene NAME: opens one scene alone (MainLocation: the city with the free camera)\n"
                 "  --screenshots DIR: boots in a window, writes DIR/menu.png, DIR/city.png and DIR/player.png\n"
                 "                     (the player walking, seen from behind), then quits\n"
                 "  --script FILE: after the headless boot, plays the file's steps (waits, keys, input channels,\n"
                 "                 walks to named points, probes) and prints what they report; with --screenshots\n"
                 "                 it plays in the window before the city's pictures, and its screenshot steps\n"
                 "                 write DIR/<name>.png\n"
                 "  headless and --screenshots runs use the manual clock and a fixed random seed, so a script\n"
                 "  plays the same way every time\n";
}

// Succeeds only when the number uses up the whole text: "30" reads as 30, while "30s" stops at the
// 's', leaves ptr short of end and is refused. Empty text fails too, because from_chars finds no
// digits.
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
        // Takes the word after the option and moves i onto it, so the loop's own ++i then steps
        // past both. For "--seconds 5 --headless", i goes from 0 to 1 here and the next pass
        // starts at 2. The message can still name the option, since arg was copied before i moved.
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
            // The order matters: the word is fetched first, then parsed, then tested for its sign,
            // and a failure at one stage skips the rest. Zero is accepted.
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
        } else if (arg == "--script") {
            if (!value(v)) {
                return std::nullopt;
            }
            options.script = std::filesystem::path(std::string(v));
        } else if (arg == "--screenshots") {
            if (!value(v)) {
                return std::nullopt;
            }
            options.screenshots = std::filesystem::path(std::string(v));
        } else if (arg == "--data-dir" || arg == "--content-dir") {
            // The value has to be skipped here, or the next pass would take the folder's name for
            // an unknown option. The form with '=' carries its value in the same word, so the
            // branch below has nothing to skip.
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
    // Checked after the loop because it depends on the combination, whatever order the options
    // came in. "--script a.txt --headless" passes; "--script a.txt" alone is refused, and so is
    // adding --scene, since that path never reaches the scripted boot.
    if (!options.script.empty() && ((!options.headless && options.screenshots.empty()) || !options.scene.empty())) {
        std::cerr << "velk: --script plays after the scripted boot: use it with --headless or --screenshots and "
                     "without --scene\n";
        return std::nullopt;
    }
    if (!options.screenshots.empty() && options.headless) {
        std::cerr << "velk: --screenshots needs a window, not --headless\n";
        return std::nullopt;
    }
    return options;
}

/// The boot on the manual clock with the scripted presses; prints each step. Returns the exit code.
int RunScriptedBootAndReport(engine::Engine& engine, const Options& options,
                             std::function<void(engine::Engine&, const Zumbra::Velk::App::BootMonitor&)> afterFrame)
{
    // A bad script is refused before the boot.
    std::optional<Zumbra::Velk::App::GameScript> script;
    // The parsed script is kept in the optional until the boot is over; an empty optional later
    // means there is nothing to play.
    if (!options.script.empty()) {
        std::string error;
        script = Zumbra::Velk::App::GameScript::Load(options.script, error);
        if (!script) {
            std::cout << "velk: script failed: " << error << "\n";
            return 1;
        }
    }
    Zumbra::Velk::App::ScriptedBootSettings boot;
    boot.out = &std::cout;
    // Without --seconds the boot keeps the limit that ScriptedBootSettings starts with, not the 10
    // from Options.
    if (options.secondsGiven) {
        boot.maxSeconds = options.seconds;
    }
    // May be empty: the headless run passes nullptr, while the --screenshots run passes the
    // callback that takes the menu's picture.
    boot.afterFrame = std::move(afterFrame);
    const Zumbra::Velk::App::ScriptedBootResult result = Zumbra::Velk::App::RunScriptedBoot(engine, boot);
    if (!result.ok) {
        std::cout << "velk: boot failed: " << result.error << "\n";
        return 1;
    }
    std::cout << "velk: boot done in " << result.frames << " frames; location loaded at " << result.locationLoadedAt
              << " s; game mode " << result.gameMode << "\n";
    if (!script) {
        return 0;
    }
    // Plays on the engine as the boot left it, at RunGameScript's default of 1/30 s per frame. In
    // a --screenshots run this happens before main takes city.png, so that picture shows the state
    // the script ended in.
    const Zumbra::Velk::App::GameScriptResult played = Zumbra::Velk::App::RunGameScript(engine, *script, std::cout);
    if (!played.ok) {
        std::cout << "velk: script failed: " << options.script.string() << ": " << played.error << "\n";
        return 1;
    }
    std::cout << "velk: script done in " << played.frames << " frames\n";
    return 0;
}

/// Writes the window's picture to a PNG file; false (logged) when it cannot be read or written.
bool SaveScreen(const std::filesystem::path& file)
{
    engine::RenderSystem* render = engine::RenderSystem::Current();
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    // The tests run left to right: no render system means no capture, and no capture means no file
    // is written. CaptureScreen fills the pixels and the size that WritePng then uses.
    if (render == nullptr || !render->CaptureScreen(rgba, width, height) ||
        !engine::WritePng(file.string(), width, height, rgba)) {
        engine::Log::Error("velk: cannot write the screenshot " + file.string());
        return false;
    }
    std::cout << "velk: wrote " << file.string() << " (" << width << "x" << height << ")\n";
    return true;
}

/// Where a script's `screenshot` steps write; empty without --screenshots.
std::filesystem::path scriptShotsFolder;

//   screenshot <name>   writes the window's picture to <name>.png in the --screenshots folder; headless it only
//                       prints that there is no window. The name is letters, digits, '-' and '_'.
[[maybe_unused]] const bool screenshotStep = Zumbra::Velk::App::RegisterScriptCommand(
    "screenshot",
    {
        .parse = [](const Zumbra::Velk::App::ScriptWords& w) -> std::string {
            // The words include the command itself, hence a size of 2. Refusing other characters
            // keeps the picture directly inside the folder: "city_2" passes, while "a/b" and
            // "../x" do not. The cast to unsigned char is needed because isalnum is undefined for
            // negative char values.
            const bool named = w.size() == 2 && !w[1].empty() && std::all_of(w[1].begin(), w[1].end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
            });
            return named ? "" : "screenshot takes a name of letters, digits, '-' and '_'";
        },
        .run = [](Zumbra::Velk::App::ScriptRun& run, const Zumbra::Velk::App::ScriptWords& w) -> std::string {
            // The folder is read when the step runs, not when it is registered. Registration
            // happens during static initialisation, before main has set the folder.
            if (scriptShotsFolder.empty()) {
                run.Out() << "screenshot " << w[1] << ": no window\n";
                return {};
            }
            return SaveScreen(scriptShotsFolder / (w[1] + ".png")) ? "" : "the picture could not be written";
        },
    });

/// The player walks a second; then, where the free camera still stands in for the game camera, it is put
/// behind the player's shoulder, so that the picture shows the body. False when there is no player.
bool ShowThePlayer(engine::Engine& engine)
{
    using namespace Zumbra;
    auto* context = Corvane::Core::SceneContext::InstanceOrNull();
    auto* processor = Corvane::Core::FindOptionalBean<Velk::Mission::PlayerActors::ICurrentActorProcessor>(context);
    auto* channels = Corvane::Core::FindOptionalBean<Velk::Common::Input::IInputManager>(context);
    // These checks come before anything is changed, so a false return leaves the game without an
    // extra input or frame.
    if (processor == nullptr || processor->GetCurrentActor() == nullptr || channels == nullptr) {
        return false;
    }
    constexpr float frame = 1.0f / 30.0f;
    channels->RaiseInputEvent(Velk::Common::Input::InputType::VerticalMove, 1.0f);
    // Thirty frames of 1/30 s make the one second of walking.
    for (int i = 0; i < 30; ++i) {
        engine.Step(frame);
    }
    engine::Camera* camera = engine::Camera::Main();
    auto* freeCamera = camera != nullptr ? camera->GetSceneObject()->GetComponent<Velk::Mission::World::FreeCamera>()
                                         : nullptr;
    // The camera is moved by hand only when an enabled FreeCamera sits on the main camera's
    // object; otherwise the view is left as it is.
    if (freeCamera != nullptr && freeCamera->IsActiveAndEnabled()) {
        freeCamera->SetEnabled(false);
        const engine::Vector3 chest = processor->GetPlayerPosition() + engine::Vector3::Up() * 1.3f;
        const engine::Vector3 forward = processor->GetPlayerRotation() * engine::Vector3::Forward();
        // The eye stands 3.5 behind the chest, 0.8 above it and 0.9 to the side. For a player at
        // the origin facing (0, 0, 1) with up as (0, 1, 0), the chest is (0, 1.3, 0) and the cross
        // product (1, 0, 0), which puts the eye at (0.9, 2.1, -3.5).
        const engine::Vector3 eye = chest - forward * 3.5f + engine::Vector3::Up() * 0.8f +
                                    engine::Vector3::Cross(engine::Vector3::Up(), forward) * 0.9f;
        camera->GetTransform()->SetPosition(eye);
        // Looking along chest minus eye keeps the chest in the middle of the picture in spite of
        // the sideways offset.
        camera->GetTransform()->SetRotation(engine::Quaternion::LookRotation(chest - eye, engine::Vector3::Up()));
    }
    // One more frame has to run after the camera has moved, because SaveScreen captures the
    // window's picture and the new view must be drawn first.
    engine.Step(frame);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Skips the program's name. The views point into argv, which outlives them.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const std::optional<Options> options = ParseOptions(args);
    // Both readers get the same words, each taking its own options. This must come before the
    // content and data folders are asked for below. Code 2 marks a bad command line; later
    // failures return 1.
    if (!options || !engine::Application::ApplyCommandLine(args)) {
        return 2;
    }
    // A --screenshots run has a window but counts as scripted, so it gets the manual clock and the
    // fixed seed as well.
    const bool scripted = options->headless || !options->screenshots.empty();

    engine::EngineSettings settings;
    settings.realClock = !scripted;
    if (scripted) {
        // A scripted run on the manual clock plays the same way every time: loot rolls, hits and the
        // police's choices draw from one sequence.
        engine::GlobalRandom().Seed(kScriptedRunSeed);
    }
    Zumbra::Velk::App::GameSetupSettings setup;
    setup.headless = options->headless;
    setup.contentFolder = engine::Application::ContentFolder();
    setup.dataFolder = engine::Application::DataFolder();
    Zumbra::Velk::App::GameSession session(setup, settings);
    if (!session.Ok()) {
        engine::Log::Error("velk: " + session.Error());
        return 1;
    }
    engine::Engine& engine = session.Engine();

    // The single-scene runs return from inside this block, so the code below it deals only with
    // boots from the splash.
    if (!options->scene.empty()) {
        if (options->headless) {
            engine::HeadlessRunSettings run;
            run.scene = options->scene;
            run.frames = options->frames;
            run.seconds = options->seconds;
            run.out = &std::cout;
            return engine::RunHeadless(engine, run).ok ? 0 : 1;
        }
        const engine::SceneLoadResult loaded = engine.Scenes().LoadScene(options->scene);
        if (!loaded.Ok()) {
            engine::Log::Error("velk: " + loaded.error);
            return 1;
        }
        engine::RunSettings run;
        // Passes 0 instead of the default 10 when --seconds was not typed, so the default does not
        // cut a window run short.
        run.maxSeconds = options->secondsGiven ? options->seconds : 0.0;
        run.maxFrames = options->frames;
        engine.Run(run);
        return 0;
    }

    if (options->headless) {
        return RunScriptedBootAndReport(engine, *options, nullptr);
    }

    if (!options->screenshots.empty()) {
        // The error_code overload does not throw. If the folder cannot be made, the failure shows
        // when SaveScreen cannot write into it.
        std::error_code ec;
        std::filesystem::create_directories(options->screenshots, ec);
        // Must be set before the boot call below, which also plays the script and its screenshot
        // steps.
        scriptShotsFolder = options->screenshots;
        bool menuShot = false;
        bool shotsOk = true;
        const int code = RunScriptedBootAndReport(
            engine, *options, [&](engine::Engine& e, const Zumbra::Velk::App::BootMonitor& monitor) {
                // The menu with the consent on a first start (before it is accepted), else a moment after it came up.
                const double menuAt = monitor.TimeOf("scene loaded: Menu");
                // TimeOf gives a negative time until the menu has loaded. With the menu up at 4.0
                // s and no consent view, the picture is taken on the first frame at 4.3 s or
                // later; with the consent open it is taken at once. Once MainLocation is loaded it
                // is too late.
                const bool menuUp = menuAt >= 0.0 && !e.Scenes().IsLoaded("MainLocation") &&
                                    (Zumbra::Velk::App::ConsentViewOpen(e) || monitor.Now() - menuAt >= 0.3);
                if (!menuShot && menuUp) {
                    // Set before saving, so a failed write is not tried again on the following
                    // frames.
                    menuShot = true;
                    shotsOk = SaveScreen(options->screenshots / "menu.png") && shotsOk;
                }
            });
        if (code != 0) {
            return code;
        }
        // SaveScreen stands first so that the city is still captured after an earlier failure. A
        // menu picture that was never taken also turns the run into a failure.
        shotsOk = SaveScreen(options->screenshots / "city.png") && shotsOk && menuShot;
        // Without a player this picture is left out and the exit code is unaffected.
        if (ShowThePlayer(engine)) {
            shotsOk = SaveScreen(options->screenshots / "player.png") && shotsOk;
        }
        return shotsOk ? 0 : 1;
    }

    // A window: the player plays the boot; its steps are printed as they happen.
    Zumbra::Velk::App::BootMonitor monitor(engine, &std::cout);
    const engine::SceneLoadResult loaded = engine.Scenes().LoadScene("Splash");
    if (!loaded.Ok()) {
        engine::Log::Error("velk: " + loaded.error);
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const std::chrono::duration<double> frameLength(1.0 / 60.0);
    // Counting from 1 and testing after the tick makes --frames 3 run exactly three ticks.
    for (std::int64_t frames = 1; !engine::Application::IsQuitRequested(); ++frames) {
        const Clock::time_point frameStart = Clock::now();
        engine.Tick();
        // Polled after the tick, so the monitor looks at the state this frame has just produced.
        monitor.Poll();
        if ((options->frames > 0 && frames >= options->frames) ||
            (options->secondsGiven && Clock::now() - start >= std::chrono::duration<double>(options->seconds))) {
            break;
        }
        // Waits until 1/60 s after the frame began, not for 1/60 s more: a tick of 10 ms leaves a
        // sleep of about 6.7 ms. When the tick took longer than that, the moment has passed and
        // the next frame starts at once.
        std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(frameLength));
    }
    return 0;
}
