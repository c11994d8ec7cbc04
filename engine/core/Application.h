#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace engine {

/// Process-wide application facts: quitting, the development flag and the data and content folders.
class Application {
public:
    /// Asks the main loop to stop after the current frame.
    static void Quit();
    /// True once Quit was called (a new Engine clears it).
    static bool IsQuitRequested();
    /// Clears a quit request.
    static void ClearQuitRequest();

    /// True in development builds (default: every build type but Release).
    static bool IsDevelopmentBuild();
    /// Overrides the development flag.
    static void SetDevelopmentBuild(bool development);
    /// True while an Engine exists.
    static bool IsPlaying();

    /// The per-user data folder: the override if set, else $XDG_DATA_HOME/velk (when absolute),
    /// else ~/.local/share/velk, else ./velk-data when HOME is unset. Not created here.
    static std::filesystem::path DataFolder();
    /// Overrides the data folder (the app's --data-dir); an empty path removes the override.
    static void SetDataFolder(std::filesystem::path folder);
    /// Creates the data folder if needed; false (logged) when it cannot be created.
    static bool EnsureDataFolder();

    /// The content folder: the override if set, else $VELK_CONTENT_DIR, else "content" next to the
    /// build's source tree when known, else ./content.
    static std::filesystem::path ContentFolder();
    /// Overrides the content folder; an empty path removes the override.
    static void SetContentFolder(std::filesystem::path folder);

    /// Reads "--data-dir <path>" / "--data-dir=<path>" and "--content-dir ..." from the arguments;
    /// returns false (logged) when one of them lacks its value.
    static bool ApplyCommandLine(std::span<const std::string_view> arguments);
};

} // namespace engine
