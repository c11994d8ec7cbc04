/*
 * Holds the process-wide quit flag, development flag and folder overrides in file-local variables
 * behind static methods. Folder lookups run afresh on each call, trying the override first, then
 * the environment, then a fallback, so a change of override takes effect at the next call.
 * Command-line options end up in the same setters, so they should be applied before other code
 * asks for a folder and keeps the answer.
 */
#include "engine/core/Application.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

bool g_quit = false;
#ifdef VELK_DEVELOPMENT_BUILD
// The build only chooses the starting value; SetDevelopmentBuild can change it at run time.
bool g_development = true;
#else
bool g_development = false;
#endif
// An empty path means that no override is set, which is why passing one to the setter removes it.
std::filesystem::path g_dataFolder;
std::filesystem::path g_contentFolder;

/// An environment path, used only when set and absolute (relative values are ignored, as XDG asks).
std::filesystem::path AbsoluteEnvPath(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return {};
    }
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();
}

} // namespace

void Application::Quit() { g_quit = true; }
bool Application::IsQuitRequested() { return g_quit; }
void Application::ClearQuitRequest() { g_quit = false; }
bool Application::IsDevelopmentBuild() { return g_development; }
void Application::SetDevelopmentBuild(bool development) { g_development = development; }
bool Application::IsPlaying() { return Engine::Current() != nullptr; }

std::filesystem::path Application::DataFolder()
{
    if (!g_dataFolder.empty()) {
        return g_dataFolder;
    }
    if (auto xdg = AbsoluteEnvPath("XDG_DATA_HOME"); !xdg.empty()) {
        return xdg / "velk";
    }
    if (auto home = AbsoluteEnvPath("HOME"); !home.empty()) {
        return home / ".local" / "share" / "velk";
    }
    // Reached when neither variable holds an absolute path; the result is relative to the working
    // directory.
    return std::filesystem::path("velk-data");
}

void Application::SetDataFolder(std::filesystem::path folder) { g_dataFolder = std::move(folder); }

bool Application::EnsureDataFolder()
{
    const std::filesystem::path folder = DataFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The error is tested first, so a failure from create_directories is logged before
    // is_directory can overwrite it. Both calls report through the error code and not by throwing
    // a filesystem error.
    if (error || !std::filesystem::is_directory(folder, error)) {
        Log::Error("Cannot create the data folder '" + folder.string() + "': " + error.message());
        return false;
    }
    return true;
}

std::filesystem::path Application::ContentFolder()
{
    if (!g_contentFolder.empty()) {
        return g_contentFolder;
    }
    if (auto env = AbsoluteEnvPath("VELK_CONTENT_DIR"); !env.empty()) {
        return env;
    }
    std::error_code error;
    // A content folder in the working directory wins over the built-in default, and is returned as
    // an absolute path so that a later change of directory does not affect the result.
    if (std::filesystem::is_directory("content", error)) {
        return std::filesystem::absolute("content", error);
    }
#ifdef VELK_DEFAULT_CONTENT_DIR
    return std::filesystem::path(VELK_DEFAULT_CONTENT_DIR);
#else
    return std::filesystem::path("content");
#endif
}

void Application::SetContentFolder(std::filesystem::path folder) { g_contentFolder = std::move(folder); }

bool Application::ApplyCommandLine(std::span<const std::string_view> arguments)
{
    // A missing value is remembered but does not stop the loop, so later options still apply.
    // Arguments that match neither option are passed over without a message.
    bool ok = true;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        for (const std::string_view option : {std::string_view("--data-dir"), std::string_view("--content-dir")}) {
            std::string_view value;
            bool matched = false;
            if (argument == option) {
                matched = true;
                if (i + 1 < arguments.size()) {
                    // Advancing the outer index consumes the value, so it is not examined as an
                    // option itself.
                    value = arguments[++i];
                }
            } else if (argument.size() > option.size() && argument.substr(0, option.size()) == option &&
                       argument[option.size()] == '=') {
                matched = true;
                // For "--data-dir=/tmp/x" the option has 10 characters, the '=' is at index 10 and
                // the value starts at 11. Checking for the '=' keeps a longer name such as
                // "--data-dirs" from matching.
                value = argument.substr(option.size() + 1);
            }
            if (!matched) {
                continue;
            }
            // Covers both a bare option at the end and "--data-dir=", so an empty value cannot
            // clear an override from here.
            if (value.empty()) {
                Log::Error(std::string(option) + " needs a folder");
                ok = false;
            } else if (option == "--data-dir") {
                SetDataFolder(std::filesystem::path(value));
            } else {
                SetContentFolder(std::filesystem::path(value));
            }
            break;
        }
    }
    return ok;
}

} // namespace engine
