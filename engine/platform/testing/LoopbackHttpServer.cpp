/*
 * Answers GET requests from a table of canned routes, using one catch-all handler on a background
 * server thread. Tests fill the table and read the request counts from their own thread while the
 * handler uses both, so a mutex guards them. The constructor returns once the server is running or
 * binding has failed, and the destructor cuts short pending delays before joining the thread.
 */
#include "engine/platform/testing/LoopbackHttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>

namespace engine::testing {

LoopbackHttpServer::LoopbackHttpServer() : server_(std::make_unique<httplib::Server>()) {
    server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        LoopbackRoute route;
        bool found = false;
        {
            const std::lock_guard lock(mutex_);
            // Counted before the lookup, so requests that end in a 404 count as well.
            ++counts_[request.path];
            if (const auto it = routes_.find(request.path); it != routes_.end()) {
                // The route is copied so that the lock is not held through the delay, and a later
                // Route call cannot change an answer already under way.
                route = it->second;
                found = true;
            }
        }
        if (!found) {
            response.status = 404;
            response.set_content("not found", "text/plain");
            return;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(route.delaySeconds);
        // Sleeps in short slices so that a long delay does not hold up the destructor.
        while (std::chrono::steady_clock::now() < until && !stopping_.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        response.status = route.status;
        for (const auto& [name, value] : route.headers) {
            response.set_header(name, value);
        }
        if (route.truncateBody) {
            // The provider runs after this handler has returned and the local route is gone, so it
            // shares ownership of its own copy of the body.
            auto body = std::make_shared<std::string>(route.body);
            response.set_content_provider(body->size(), route.contentType,
                                          [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                              // The library calls again while announced bytes are
                                              // outstanding. For a body of 6 bytes the first call
                                              // sends 3, the second arrives with offset 3, and
                                              // returning false drops the connection.
                                              if (offset > 0) {
                                                  return false; // hang up halfway
                                              }
                                              sink.write(body->data(), body->size() / 2);
                                              return true;
                                          });
        } else if (route.chunked) {
            auto body = std::make_shared<std::string>(route.body);
            response.set_chunked_content_provider(route.contentType, [body](std::size_t offset, httplib::DataSink& sink) {
                // A body of 20000 bytes goes out as 8192, 8192 and 3616 bytes; the next call finds
                // nothing left and ends the stream.
                const std::size_t piece = std::min<std::size_t>(8192, body->size() - offset);
                if (piece == 0) {
                    sink.done();
                } else {
                    sink.write(body->data() + offset, piece);
                }
                return true;
            });
        } else {
            response.set_content(route.body, route.contentType);
        }
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ > 0) {
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // Waits for the listener, so a test may send a request as soon as the constructor returns.
        while (!server_->is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } else {
        // A failed bind reports a negative port, which becomes 0 here; no thread is started then.
        port_ = 0;
    }
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // Set before stopping, so that handlers still waiting out a delay finish early and the join
    // does not have to wait for them.
    stopping_.store(true);
    server_->stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

// May be called while the server runs; requests that have already copied their route keep the old
// answer.
void LoopbackHttpServer::Route(const std::string& path, LoopbackRoute route) {
    const std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
}

void LoopbackHttpServer::Serve(const std::string& path, std::string body, std::string contentType) {
    LoopbackRoute route;
    route.body = std::move(body);
    route.contentType = std::move(contentType);
    Route(path, std::move(route));
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Looks up without inserting, so asking about a path that was never requested gives 0 and leaves
// the table as it was.
int LoopbackHttpServer::RequestCount(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    const auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

} // namespace engine::testing
