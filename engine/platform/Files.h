#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Outcome of a file operation: ok, or the reason it failed.
struct FileResult {
    bool ok = true;
    std::string error;

    static FileResult Success() { return {}; }
    static FileResult Failure(std::string message) { return {false, std::move(message)}; }
    explicit operator bool() const { return ok; }
};

/// Files in the per-user data folder. Writes go to a temporary file that is renamed over the target
/// only once it is complete, so a crash leaves either the old file or the new one, never half of it.
class PlatformFiles {
public:
    /// The per-user data folder (the application's: $XDG_DATA_HOME/velk unless --data-dir overrides it).
    static std::filesystem::path PersistentDataPath();
    /// Overrides the application's data folder (tests); an empty path restores the default.
    static void SetPersistentDataPath(const std::filesystem::path& folder);

    /// `folder`/`name` for a name that came from outside (a download, a bundle); nullopt, with the reason in
    /// `error` and in the log, when the name is empty, absolute, or would leave the folder.
    static std::optional<std::filesystem::path> Confine(const std::filesystem::path& folder, std::string_view name,
                                                        std::string* error = nullptr);

    /// True when a file (not a folder) exists at the path.
    static bool Exists(const std::filesystem::path& path);
    /// True when a folder exists at the path.
    static bool FolderExists(const std::filesystem::path& path);

    /// The whole file as text; nullopt (reason in `error`) when it cannot be read.
    static std::optional<std::string> ReadText(const std::filesystem::path& path, std::string* error = nullptr);
    /// The whole file as bytes; nullopt (reason in `error`) when it cannot be read.
    static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& path,
                                                              std::string* error = nullptr);
    /// Replaces the file with the text; the folder must exist. Fails without touching the old file.
    static FileResult WriteText(const std::filesystem::path& path, std::string_view text);
    /// Replaces the file with the bytes; the folder must exist. Fails without touching the old file.
    static FileResult WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    /// Deletes a file; deleting a file that is not there succeeds.
    static FileResult Delete(const std::filesystem::path& path);
    /// Creates the folder and its missing parents; an existing folder succeeds.
    static FileResult CreateFolder(const std::filesystem::path& path);
    /// Deletes the folder with everything in it; a folder that is not there succeeds.
    static FileResult DeleteFolder(const std::filesystem::path& path);
};

} // namespace engine
