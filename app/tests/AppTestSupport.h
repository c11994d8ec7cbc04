#pragma once

// Shared helpers of the app tests: the shipped content folder and a data folder of the test's own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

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

} // namespace app_test
