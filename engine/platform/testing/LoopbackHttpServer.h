#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace engine::testing {

/// What the loopback server answers for one path.
struct LoopbackRoute {
    int status = 200;
    std::string body;
    std::string contentType = "application/octet-stream";
    std::vector<std::pair<std::string, std::string>> headers;
    double delaySeconds = 0.0;    ///< Waits this long before answering (time-out tests).
    bool truncateBody = false;    ///< Announces the full length, sends half the body and hangs up.
    bool chunked = false;         ///< Sends the body in chunks without announcing its length.
};

/// An HTTP server on 127.0.0.1 with an ephemeral port, serving canned routes, for tests only.
class LoopbackHttpServer {
public:
    LoopbackHttpServer();  ///< Binds and starts serving; Port() is 0 when binding failed.
    ~LoopbackHttpServer(); ///< Stops serving and joins the thread.
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    /// Sets what GET `path` answers (replacing an earlier route).
    void Route(const std::string& path, LoopbackRoute route);
    /// Shorthand: GET `path` answers 200 with the body.
    void Serve(const std::string& path, std::string body, std::string contentType = "text/plain");
    /// The port the server listens on.
    int Port() const { return port_; }
    /// "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path) const;
    /// How many GETs arrived for `path`.
    int RequestCount(const std::string& path) const;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, LoopbackRoute> routes_;
    std::map<std::string, int> counts_;
};

} // namespace engine::testing
