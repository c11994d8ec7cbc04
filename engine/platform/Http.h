#pragma once

#include "engine/core/Routine.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

/// One HTTP header as received or sent.
struct HttpHeader {
    std::string name;
    std::string value;
};

/// What one GET asks for.
struct HttpRequestSettings {
    std::string url;                           ///< http:// or https:// only; other schemes are refused.
    std::vector<HttpHeader> headers;           ///< Extra request headers.
    double timeoutSeconds = 30.0;              ///< The whole transfer; 0 means no limit.
    double connectTimeoutSeconds = 10.0;       ///< Connecting alone.
    std::size_t maxBodyBytes = 256u << 20;     ///< A larger body fails the request.
    int maxRedirects = 5;                      ///< Redirects followed (http and https only).
};

/// A GET in flight. Poll `IsDone` from a routine; once done, the status, headers, body and error are fixed.
/// A request that got an HTTP status of 400 or more, a transport failure, a time-out or a cut-off body is done
/// with a non-empty `Error`. Thread-safe: the transfer runs on the client's thread.
class HttpRequest {
public:
    explicit HttpRequest(HttpRequestSettings settings) : settings_(std::move(settings)) {}
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    /// True once the transfer has ended, well or not (a disposed request is done too).
    bool IsDone() const { return done_.load(std::memory_order_acquire); }
    /// True when done without an error.
    bool Succeeded() const;
    /// Download progress 0..1 (1 once done; 0 while the size is unknown).
    float Progress() const;
    /// The HTTP status code; 0 until the response line arrived or when none did.
    int StatusCode() const { return status_.load(std::memory_order_acquire); }
    /// Why the request failed; empty while running and on success.
    std::string Error() const;
    /// The body as text; empty until done.
    const std::string& Text() const;
    /// The body as bytes; empty until done.
    std::span<const std::uint8_t> Bytes() const;
    /// The response headers in arrival order (of the last response after redirects); empty until done.
    std::vector<HttpHeader> Headers() const;
    /// The value of a response header (name compared without case); "" when absent or not done.
    std::string Header(std::string_view name) const;
    /// Cancels a running transfer and frees the body; the request stays done with the error "disposed".
    void Dispose();
    /// True once Dispose was called.
    bool IsDisposed() const { return disposed_.load(std::memory_order_acquire); }
    /// The settings it was made with.
    const HttpRequestSettings& Settings() const { return settings_; }

    // Used by the client backends while the transfer runs.
    void BackendSetStatus(int status) { status_.store(status, std::memory_order_release); }
    void BackendSetProgress(std::uint64_t received, std::uint64_t total);
    /// Ends the request: body, headers and error (empty for success). Only the first call counts.
    void BackendFinish(std::string body, std::vector<HttpHeader> headers, std::string error);

private:
    const HttpRequestSettings settings_;
    std::atomic<bool> done_{false};
    std::atomic<bool> disposed_{false};
    std::atomic<int> status_{0};
    std::atomic<float> progress_{0.0f};
    mutable std::mutex mutex_;
    std::string body_;
    std::vector<HttpHeader> headers_;
    std::string error_;
};

/// Sends GET requests. The real client talks to the network over libcurl; the scripted one answers from a
/// table, for tests and for running without a network.
class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    /// Starts a GET; always returns a request (one refused at once is already done with an error).
    virtual std::shared_ptr<HttpRequest> Get(const HttpRequestSettings& settings) = 0;
    /// Starts a GET of `url` with the default settings.
    std::shared_ptr<HttpRequest> Get(std::string_view url);
};

/// The libcurl client: one transfer thread serving every request of the client.
class CurlHttpClient final : public IHttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override; ///< Cancels what is still running and joins the thread.
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<HttpRequest> Get(const HttpRequestSettings& settings) override;
    using IHttpClient::Get;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// One canned answer of the scripted client.
struct ScriptedHttpResponse {
    int status = 200;
    std::string body;
    std::vector<HttpHeader> headers;
    std::string transportError; ///< Non-empty: the request fails like a network failure with this text.
};

/// Answers GETs from a table by exact URL; unknown URLs fail as if offline. Requests are done at once.
class ScriptedHttpClient final : public IHttpClient {
public:
    /// Sets the answer for a URL.
    void Set(std::string url, ScriptedHttpResponse response);
    /// Removes every answer.
    void Clear();
    /// How many GETs were made for a URL.
    int RequestCount(std::string_view url) const;

    std::shared_ptr<HttpRequest> Get(const HttpRequestSettings& settings) override;
    using IHttpClient::Get;

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, ScriptedHttpResponse> responses_;
    std::unordered_map<std::string, int> counts_;
};

/// co_await WaitForRequest(request) in a routine: resumes once the request is done (at once for none).
inline WaitUntil WaitForRequest(std::shared_ptr<HttpRequest> request) {
    return WaitUntil{[request = std::move(request)] { return !request || request->IsDone(); }};
}

/// True for http:// and https:// URLs (the only schemes the clients fetch).
bool IsFetchableUrl(std::string_view url);

} // namespace engine
