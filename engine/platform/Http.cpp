/*
 * Fetches http and https URLs without blocking the caller and hands each result over through a
 * shared HttpRequest. The libcurl client gives every accepted transfer to one worker thread, whose
 * callbacks collect headers and body and report progress until the request is finished. The
 * scripted client instead finishes each request from prepared answers before Get returns. In both,
 * the first finish of a request settles its result and later ones are ignored. The getters return
 * empty values until the request is done.
 */
#include "engine/platform/Http.h"

#include "engine/core/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <thread>

namespace engine {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The size test must come first: std::equal takes only the start of the second range and would
    // read past a shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string_view TrimLine(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    return text;
}

std::string StatusError(int status, const std::string& statusLine) {
    // The status line is preferred because it can carry the server's reason text. The scripted
    // client passes none and gets, for example, "HTTP 404".
    if (!statusLine.empty()) {
        return statusLine;
    }
    return "HTTP " + std::to_string(status);
}

} // namespace

bool IsFetchableUrl(std::string_view url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

// --- HttpRequest -------------------------------------------------------------------------------------------

bool HttpRequest::Succeeded() const {
    if (!IsDone()) {
        return false;
    }
    const std::lock_guard lock(mutex_);
    return error_.empty();
}

float HttpRequest::Progress() const {
    return IsDone() ? 1.0f : progress_.load(std::memory_order_acquire);
}

std::string HttpRequest::Error() const {
    if (!IsDone()) {
        return {};
    }
    const std::lock_guard lock(mutex_);
    return error_;
}

const std::string& HttpRequest::Text() const {
    static const std::string empty;
    // Returns a reference to the request's own storage, so it is valid only while the request
    // lives and has not been disposed. Bytes has the same limit.
    return IsDone() ? body_ : empty;
}

std::span<const std::uint8_t> HttpRequest::Bytes() const {
    if (!IsDone()) {
        return {};
    }
    return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
}

std::vector<HttpHeader> HttpRequest::Headers() const {
    if (!IsDone()) {
        return {};
    }
    const std::lock_guard lock(mutex_);
    return headers_;
}

std::string HttpRequest::Header(std::string_view name) const {
    if (!IsDone()) {
        return {};
    }
    const std::lock_guard lock(mutex_);
    for (const auto& header : headers_) {
        // HTTP header names ignore case. If a name occurs several times, the first one received
        // wins; Headers returns them all.
        if (EqualsNoCase(header.name, name)) {
            return header.value;
        }
    }
    return {};
}

void HttpRequest::Dispose() {
    // Set before finishing, so the worker can see the flag and abort a running transfer. If the
    // request was already done, the finish below changes nothing and the earlier error text stays.
    disposed_.store(true, std::memory_order_release);
    BackendFinish({}, {}, "disposed");
    const std::lock_guard lock(mutex_);
    // Swapping with an empty string releases the memory, whereas clear would usually keep the
    // capacity.
    std::string().swap(body_);
    headers_.clear();
}

void HttpRequest::BackendSetProgress(std::uint64_t received, std::uint64_t total) {
    // The total is 0 while the length is unknown, and progress then stays as it was. Otherwise 512
    // of 2048 bytes give 0.25.
    if (total > 0) {
        progress_.store(std::min(1.0f, static_cast<float>(static_cast<double>(received) / static_cast<double>(total))),
                        std::memory_order_release);
    }
}

void HttpRequest::BackendFinish(std::string body, std::vector<HttpHeader> headers, std::string error) {
    {
        const std::lock_guard lock(mutex_);
        // The first finish wins. Dispose and the worker may both arrive here, and the test under
        // the lock keeps the loser from overwriting a published result.
        if (done_.load(std::memory_order_acquire)) {
            return;
        }
        body_ = std::move(body);
        headers_ = std::move(headers);
        error_ = std::move(error);
        // Stored last, with release order, so a thread that sees the flag with acquire order also
        // sees the body, headers and error written above.
        done_.store(true, std::memory_order_release);
    }
}

std::shared_ptr<HttpRequest> IHttpClient::Get(std::string_view url) {
    HttpRequestSettings settings;
    settings.url = std::string(url);
    return Get(settings);
}

// --- CurlHttpClient ----------------------------------------------------------------------------------------

namespace {

// libcurl keeps raw pointers to this object and its error buffer, so it must not move in memory.
// It is held by unique_ptr, and passing it between lists moves only the pointer.
struct Transfer {
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    curl_slist* requestHeaders = nullptr;
    std::string body;
    std::vector<HttpHeader> headers;
    std::string statusLine;
    std::string overflowError;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The easy handle must have been taken out of the multi handle before this runs. The header
    // list is freed here because libcurl does not copy it.
    ~Transfer() {
        curl_slist_free_all(requestHeaders);
        if (easy) {
            curl_easy_cleanup(easy);
        }
    }
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Counts bytes after decompression, so a small compressed response that unpacks beyond the
    // limit is stopped too. A body of exactly maxBodyBytes is accepted.
    if (transfer.body.size() + bytes > transfer.request->Settings().maxBodyBytes) {
        transfer.overflowError = "response larger than " + std::to_string(transfer.request->Settings().maxBodyBytes) +
                                 " bytes";
        return 0; // aborts the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    const std::string_view line = TrimLine(std::string_view(data, bytes));
    if (StartsWithNoCase(line, "HTTP/")) {
        // A new response (after a redirect or a 100 Continue) replaces the headers of the previous one.
        transfer.statusLine = std::string(line);
        transfer.headers.clear();
        const auto space = line.find(' ');
        if (space != std::string_view::npos) {
            // The three characters after the first space are the code: in "HTTP/1.1 404 Not Found"
            // the space is at index 8, and the text from index 9 gives 404. It also works for
            // "HTTP/2 200", which has no reason text.
            transfer.request->BackendSetStatus(std::atoi(std::string(line.substr(space + 1, 3)).c_str()));
        }
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        transfer.headers.push_back(
            {std::string(TrimLine(line.substr(0, colon))), std::string(TrimLine(line.substr(colon + 1)))});
    }
    // Anything other than the full byte count would make libcurl abort the transfer.
    return bytes;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    // libcurl calls this regularly during a transfer, which makes it the place where Dispose takes
    // effect while data is flowing.
    if (transfer.request->IsDisposed()) {
        return 1; // aborts the transfer
    }
    transfer.request->BackendSetProgress(static_cast<std::uint64_t>(std::max<curl_off_t>(now, 0)),
                                         static_cast<std::uint64_t>(std::max<curl_off_t>(total, 0)));
    return 0;
}

void CurlGlobalInit() {
    // curl_global_init belongs to the whole process, so several clients share one call.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// Owns the worker thread and the transfers. The mutex guards incoming and stopping; running
// belongs to the worker alone until it has been joined.
struct CurlHttpClient::Impl {
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::vector<std::unique_ptr<Transfer>> running;
    bool stopping = false;
    std::thread thread;

    Impl() {
        CurlGlobalInit();
        multi = curl_multi_init();
        // Started last, because Run uses the multi handle and the lists at once.
        thread = std::thread([this] { Run(); });
    }

    ~Impl() {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        // Cuts short the worker's wait in curl_multi_poll, so shutdown need not wait for it to
        // time out.
        curl_multi_wakeup(multi);
        // After the join no other thread uses running or the multi handle, so both can be taken
        // apart without the lock.
        thread.join();
        for (auto& transfer : running) {
            curl_multi_remove_handle(multi, transfer->easy);
            transfer->request->BackendFinish({}, {}, "client shut down");
        }
        for (auto& transfer : incoming) {
            // These were never added to the multi handle, so there is nothing to remove, but
            // whoever waits on the request must still see it end.
            transfer->request->BackendFinish({}, {}, "client shut down");
        }
        // Transfers free their easy handles here, after removal from the multi handle and before
        // that handle itself is cleaned up.
        running.clear();
        incoming.clear();
        curl_multi_cleanup(multi);
    }

    void Add(std::unique_ptr<Transfer> transfer) {
        {
            const std::lock_guard lock(mutex);
            incoming.push_back(std::move(transfer));
        }
        // Without the wake-up a new request could sit for up to 100 ms until the worker's poll
        // returns.
        curl_multi_wakeup(multi);
    }

    // Runs on the worker without the mutex. The order of cases matters: a body stopped by OnBody
    // also arrives with a libcurl write error, and the recorded overflow text says more.
    void Finish(Transfer& transfer, CURLcode code) {
        auto& request = *transfer.request;
        std::string error;
        if (request.IsDisposed()) {
            error = "disposed";
        } else if (!transfer.overflowError.empty()) {
            error = transfer.overflowError;
        } else if (code == CURLE_FILESIZE_EXCEEDED) {
            error = "response larger than " + std::to_string(request.Settings().maxBodyBytes) + " bytes";
        } else if (code != CURLE_OK) {
            // The error buffer holds the detailed message if libcurl wrote one; otherwise the
            // general text for the code is used.
            error = transfer.errorBuffer[0] ? std::string(transfer.errorBuffer) : curl_easy_strerror(code);
        } else if (request.StatusCode() >= 400) {
            error = StatusError(request.StatusCode(), transfer.statusLine);
        } else if (request.StatusCode() == 0) {
            error = "no HTTP response";
        }
        // A body cut off or refused by the transport is never handed out; an HTTP error page is.
        if (!error.empty() && request.StatusCode() < 400) {
            transfer.body.clear();
        }
        request.BackendFinish(std::move(transfer.body), std::move(transfer.headers), std::move(error));
    }

    void Run() {
        while (true) {
            {
                const std::lock_guard lock(mutex);
                // Leaves at once without finishing the transfers; the destructor does that after
                // the join.
                if (stopping) {
                    return;
                }
                for (auto& transfer : incoming) {
                    // Handles are added here rather than in Add because a multi handle must not be
                    // used by two threads at the same time.
                    curl_multi_add_handle(multi, transfer->easy);
                    running.push_back(std::move(transfer));
                }
                incoming.clear();
            }
            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg != CURLMSG_DONE) {
                    continue;
                }
                // Messages name only the easy handle, so the transfer it belongs to is looked up.
                const auto it = std::find_if(running.begin(), running.end(),
                                             [&](const auto& t) { return t->easy == message->easy_handle; });
                if (it == running.end()) {
                    continue;
                }
                curl_multi_remove_handle(multi, (*it)->easy);
                Finish(**it, message->data.result);
                running.erase(it);
            }
            // Disposed transfers that are waiting on a quiet socket end here rather than at their time-out.
            for (auto it = running.begin(); it != running.end();) {
                // No finish is needed here, since Dispose has already settled the request. Erasing
                // returns the next position, so the iterator advances only when nothing was
                // removed.
                if ((*it)->request->IsDisposed()) {
                    curl_multi_remove_handle(multi, (*it)->easy);
                    it = running.erase(it);
                } else {
                    ++it;
                }
            }
            // Waits for socket activity or a wake-up, at most 100 ms. That bound also limits how
            // long a disposed transfer on a silent connection goes unnoticed.
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
    }
};

CurlHttpClient::CurlHttpClient() : impl_(std::make_unique<Impl>()) {}

// Destroying Impl needs its full definition, which is above. It blocks until the worker has ended
// and finishes whatever is still open.
CurlHttpClient::~CurlHttpClient() = default;

std::shared_ptr<HttpRequest> CurlHttpClient::Get(const HttpRequestSettings& settings) {
    auto request = std::make_shared<HttpRequest>(settings);
    if (!IsFetchableUrl(settings.url)) {
        // Even a refusal returns a request, already finished with an error, so callers have one
        // way of handling failure.
        request->BackendFinish({}, {}, "refused URL '" + settings.url + "': only http and https are fetched");
        return request;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->easy = curl_easy_init();
    if (!transfer->easy) {
        request->BackendFinish({}, {}, "cannot create a transfer");
        return request;
    }
    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, settings.url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Stops libcurl from using signals for time-outs, which would be unsuitable in a program with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirect targets are chosen by the server and do not pass IsFetchableUrl, so the limit is
    // repeated for them.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, settings.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, settings.maxRedirects)));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ""); // whatever libcurl can decode
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    // Progress reporting is off by default; without this OnProgress would not be called, and
    // neither progress nor cancelling during a transfer would work.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    // Lets libcurl refuse a response by its announced size before the body is loaded. OnBody
    // covers responses that announce none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodyBytes));
    // Converted to milliseconds so that fractions count: 2.5 seconds become 2500. With zero or
    // less the option is left unset and no overall limit applies.
    if (settings.timeoutSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.timeoutSeconds * 1000.0));
    }
    if (settings.connectTimeoutSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeoutSeconds * 1000.0));
    }
    for (const auto& header : settings.headers) {
        // A header line built from outside text must not smuggle in further lines.
        if (header.name.find_first_of("\r\n:") != std::string::npos ||
            header.value.find_first_of("\r\n") != std::string::npos) {
            request->BackendFinish({}, {}, "refused request header '" + header.name + "'");
            // The transfer has not reached the worker yet, so leaving here frees its handle and
            // header list.
            return request;
        }
        transfer->requestHeaders =
            curl_slist_append(transfer->requestHeaders, (header.name + ": " + header.value).c_str());
    }
    if (transfer->requestHeaders) {
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->requestHeaders);
    }
    // Must come last: from here on the worker may use the handle at any moment, so no option may
    // be set afterwards.
    impl_->Add(std::move(transfer));
    return request;
}

// --- ScriptedHttpClient ------------------------------------------------------------------------------------

void ScriptedHttpClient::Set(std::string url, ScriptedHttpResponse response) {
    const std::lock_guard lock(mutex_);
    responses_[std::move(url)] = std::move(response);
}

void ScriptedHttpClient::Clear() {
    const std::lock_guard lock(mutex_);
    // Clears only the answers; the request counts stay.
    responses_.clear();
}

int ScriptedHttpClient::RequestCount(std::string_view url) const {
    const std::lock_guard lock(mutex_);
    const auto it = counts_.find(std::string(url));
    return it == counts_.end() ? 0 : it->second;
}

std::shared_ptr<HttpRequest> ScriptedHttpClient::Get(const HttpRequestSettings& settings) {
    auto request = std::make_shared<HttpRequest>(settings);
    ScriptedHttpResponse response;
    bool found = false;
    {
        const std::lock_guard lock(mutex_);
        // Counts each call, including those that are refused or have no prepared answer.
        ++counts_[settings.url];
        if (const auto it = responses_.find(settings.url); it != responses_.end()) {
            // Copied so that the request can be finished without holding the lock, and so that the
            // prepared answer can serve again.
            response = it->second;
            found = true;
        }
    }
    if (!IsFetchableUrl(settings.url)) {
        request->BackendFinish({}, {}, "refused URL '" + settings.url + "': only http and https are fetched");
    } else if (!found) {
        request->BackendFinish({}, {}, "Could not resolve host (offline)");
    } else if (!response.transportError.empty()) {
        request->BackendFinish({}, {}, response.transportError);
    } else if (response.body.size() > settings.maxBodyBytes) {
        // The status is set before the finish, so whoever sees the request done also finds the
        // status. The headers are kept but the oversized body is not.
        request->BackendSetStatus(response.status);
        request->BackendFinish({}, std::move(response.headers),
                               "response larger than " + std::to_string(settings.maxBodyBytes) + " bytes");
    } else {
        request->BackendSetStatus(response.status);
        // As with the libcurl client, a status of 400 or more is an error whose page can still be
        // read.
        std::string error = response.status >= 400 ? StatusError(response.status, {}) : std::string();
        request->BackendFinish(std::move(response.body), std::move(response.headers), std::move(error));
    }
    return request;
}

} // namespace engine
