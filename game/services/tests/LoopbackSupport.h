#pragma once

// Shared pieces of the tests that talk to the loopback HTTP server through the real HTTP client: a
// throw-away data folder, real pictures, and a frame pump with a deadline.

#include "engine/platform/Files.h"
#include "engine/render/device/ImageCodec.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace loopback_test {

/// A fresh folder under the system's temporary folder, made the persistent data folder while it lives. The data
/// folder is `Data()`, one level below `Root()`, so a test can see whether anything was written beside it.
struct TempDataFolder {
    std::filesystem::path root;

    explicit TempDataFolder(const std::string& label)
    {
        root = std::filesystem::temp_directory_path() /
               ("velk-" + label + "-" + std::to_string(std::random_device{}()) + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(Data());
        engine::PlatformFiles::SetPersistentDataPath(Data());
    }
    ~TempDataFolder()
    {
        engine::PlatformFiles::SetPersistentDataPath({});
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::filesystem::path& Root() const { return root; }
    std::filesystem::path Data() const { return root / "data"; }

    /// Every file under the data folder, as paths relative to it, sorted.
    std::vector<std::string> DataFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Data())) {
            if (entry.is_regular_file()) {
                names.push_back(std::filesystem::relative(entry.path(), Data()).generic_string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    /// The names directly under the root, sorted (a write that escaped the data folder shows here).
    std::vector<std::string> RootEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

/// A server on 127.0.0.1 that reads each request and hangs up without a word of answer.
class HangUpServer {
public:
    HangUpServer()
    {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(socket_, 8) != 0 || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~HangUpServer()
    {
        stopping_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (socket_ >= 0) {
            ::close(socket_);
        }
    }
    HangUpServer(const HangUpServer&) = delete;
    HangUpServer& operator=(const HangUpServer&) = delete;

    /// 0 when the server could not listen.
    int Port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void Serve()
    {
        while (!stopping_) {
            pollfd waiting{socket_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) {
                continue;
            }
            const int client = ::accept(socket_, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            pollfd request{client, POLLIN, 0};
            if (::poll(&request, 1, 1000) > 0) {
                char buffer[4096];
                [[maybe_unused]] const auto ignored = ::recv(client, buffer, sizeof buffer, 0);
            }
            ::close(client);
        }
    }

    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

/// A real PNG of the size, filled with one colour.
inline std::string Png(int width, int height, std::uint8_t shade = 0x80)
{
    const std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, shade);
    std::vector<std::uint8_t> png;
    engine::EncodePng(width, height, rgba, png);
    return std::string(png.begin(), png.end());
}

/// Runs `frame` every couple of milliseconds until `done` answers true; false when `seconds` ran out first.
inline bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& frame, double seconds = 15.0)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        frame();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace loopback_test
