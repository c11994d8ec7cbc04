#pragma once

// Shared helpers of the app tests: the shipped content folder and a data folder of the test's own.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace app_test {

/// The repository's content folder.
inline std::filesystem::path ContentFolder()
{
    return std::filesystem::path(VELK_SOURCE_DIR) / "content";
}

/// A fresh, empty folder under the system's temporary folder, removed with its contents at the end.
struct TempFolder {
    std::filesystem::path path;
    TempFolder()
    {
        std::random_device random;
        path = std::filesystem::temp_directory_path() /
               ("velk-app-test-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

/// Runs a program found on PATH with these arguments (no shell); its exit code, or -1 when it could not run.
/// With an output file, the program's standard output and errors go there.
inline int RunProgram(const std::vector<std::string>& args, const std::filesystem::path& output = {})
{
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace app_test
