/*
 * Runs the HTTP client against a loopback server inside the test process, so status codes, delays,
 * redirects and cut-off bodies are real network behaviour without outside access. A test registers
 * a route, starts a request with Get and polls IsDone, since requests run in the background;
 * refused ones are done as soon as Get returns. Failures arrive as finished requests with an error
 * text. The table-driven ScriptedHttpClient is checked for the same outcomes without a server, and
 * the last test awaits a download from an engine routine.
 */
#include "engine/platform/Http.h"

#include "engine/core/Engine.h"
#include "engine/platform/Json.h"
#include "engine/platform/testing/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace engine {
namespace {

using engine::testing::LoopbackHttpServer;
using engine::testing::LoopbackRoute;

// Polls the way a routine does, one short frame at a time; false when the request never finished.
bool WaitDone(const HttpRequest& request, double seconds = 10.0) {
    // The steady clock is not moved by changes to the system time, so the limit holds even if the
    // wall clock jumps.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!request.IsDone()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Gives each test its own server and client. Members are destroyed in reverse order, so the client
// goes before the server it talks to; keep server_ declared first.
class HttpTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so no test runs against a server that has no
    // port.
    void SetUp() override { ASSERT_GT(server_.Port(), 0); }

    // Overwrites settings.url with the server's address for the path, then blocks until the
    // request is done. On a timeout it records a failure but still returns the request, so callers
    // can go on to read it. Tests that need a request while it is still running call client_.Get
    // directly.
    std::shared_ptr<HttpRequest> Fetch(const std::string& path, HttpRequestSettings settings = {}) {
        settings.url = server_.Url(path);
        auto request = client_.Get(settings);
        EXPECT_TRUE(WaitDone(*request)) << path;
        return request;
    }

    LoopbackHttpServer server_;
    CurlHttpClient client_;
};

TEST_F(HttpTest, SuccessfulGetGivesStatusHeadersTextAndBytes) {
    LoopbackRoute route;
    route.body = R"({"Version":2})";
    route.contentType = "application/json";
    route.headers = {{"X-Descriptor", "cross"}};
    server_.Route("/descriptor.json", route);

    const auto request = Fetch("/descriptor.json");
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->StatusCode(), 200);
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->Text(), R"({"Version":2})");
    EXPECT_EQ(request->Bytes().size(), request->Text().size());
    // Header names match regardless of letter case: the route sent "X-Descriptor".
    EXPECT_EQ(request->Header("x-descriptor"), "cross");
    EXPECT_EQ(request->Header("Content-Type"), "application/json");
    EXPECT_FLOAT_EQ(request->Progress(), 1.0f);
    EXPECT_EQ(server_.RequestCount("/descriptor.json"), 1);
}

TEST_F(HttpTest, RedirectsAreFollowedOnlyToHttp) {
    server_.Serve("/new.json", "moved here", "application/json");
    LoopbackRoute moved;
    moved.status = 302;
    moved.headers = {{"Location", server_.Url("/new.json")}};
    server_.Route("/old.json", moved);
    LoopbackRoute toFile;
    toFile.status = 302;
    toFile.headers = {{"Location", "file:///etc/passwd"}};
    server_.Route("/sneaky", toFile);

    const auto followed = Fetch("/old.json");
    EXPECT_TRUE(followed->Succeeded()) << followed->Error();
    EXPECT_EQ(followed->StatusCode(), 200);
    EXPECT_EQ(followed->Text(), "moved here");
    // The 302 did carry a Location header, so finding none shows that headers of intermediate
    // responses are dropped.
    EXPECT_EQ(followed->Header("Location"), "") << "the headers are those of the final response";

    const auto refused = Fetch("/sneaky");
    EXPECT_FALSE(refused->Succeeded());
    // "root:" would appear in the text if the file behind the redirect had been read.
    EXPECT_EQ(refused->Text().find("root:"), std::string::npos);
}

TEST_F(HttpTest, BinaryBodiesArriveUnchanged) {
    std::string png(5000, '\0');
    for (std::size_t i = 0; i < png.size(); ++i) {
        // 31 shares no factor with 256, so each run of 256 bytes holds every byte value once, zero
        // and line breaks included. For example, byte 1 is 31 and byte 9 is 279 - 256 = 23.
        png[i] = static_cast<char>(i * 31 % 256);
    }
    server_.Serve("/SelfCrossPromo_0.png", png, "image/png");
    const auto request = Fetch("/SelfCrossPromo_0.png");
    ASSERT_TRUE(request->Succeeded()) << request->Error();
    ASSERT_EQ(request->Bytes().size(), png.size());
    EXPECT_TRUE(std::equal(png.begin(), png.end(), reinterpret_cast<const char*>(request->Bytes().data())));
}

TEST_F(HttpTest, FailuresAreDoneWithAnErrorText) {
    struct Case {
        const char* name;
        LoopbackRoute route;
        HttpRequestSettings settings;
        int status;
        const char* errorContains;
    };
    LoopbackRoute slow;
    // The answer comes after 3 s, the timeout is 0.3 s and the loop below allows 2 s, so waiting
    // for the server cannot pass as a timeout.
    slow.delaySeconds = 3.0;
    slow.body = "late";
    HttpRequestSettings shortTimeout;
    shortTimeout.timeoutSeconds = 0.3;

    LoopbackRoute truncated;
    truncated.body = std::string(4000, 'x');
    // The server promises the full body but closes early. The status line has already arrived by
    // then, so the status is 200 although the request fails.
    truncated.truncateBody = true;

    LoopbackRoute big;
    big.body = std::string(10000, 'b');
    HttpRequestSettings smallCap;
    smallCap.maxBodyBytes = 1000;

    LoopbackRoute missing;
    missing.status = 404;
    missing.body = "gone";

    LoopbackRoute serverError;
    serverError.status = 500;

    // The status column is what the server really sent, even when the body failed afterwards; it
    // is 0 when no response came in time. Success therefore needs both a good status and a
    // complete body within the cap.
    const Case cases[] = {
        {"/missing", missing, {}, 404, "404"},
        {"/broken", serverError, {}, 500, "500"},
        {"/slow", slow, shortTimeout, 0, "timed out"},
        {"/truncated", truncated, {}, 200, "transfer closed"},
        {"/big", big, smallCap, 200, "larger than 1000 bytes"},
    };
    for (const auto& c : cases) {
        server_.Route(c.name, c.route);
        const auto started = std::chrono::steady_clock::now();
        const auto request = Fetch(c.name, c.settings);
        EXPECT_FALSE(request->Succeeded()) << c.name;
        EXPECT_EQ(request->StatusCode(), c.status) << c.name;
        EXPECT_NE(request->Error().find(c.errorContains), std::string::npos) << c.name << ": " << request->Error();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << c.name;
    }
}

TEST_F(HttpTest, AnOversizedChunkedBodyIsStoppedAtTheCap) {
    // Without a length the cap can only be enforced while the body streams in.
    LoopbackRoute big;
    big.body = std::string(200000, 'c');
    big.chunked = true;
    server_.Route("/chunked", big);
    HttpRequestSettings settings;
    settings.maxBodyBytes = 50000;
    const auto request = Fetch("/chunked", settings);
    EXPECT_FALSE(request->Succeeded());
    EXPECT_NE(request->Error().find("larger than 50000"), std::string::npos) << request->Error();
    // The part received before the cap was hit is not handed out, so a caller cannot mistake it
    // for a whole body.
    EXPECT_TRUE(request->Text().empty());
}

TEST_F(HttpTest, MalformedJsonArrivesAsTextAndFailsToParse) {
    server_.Serve("/descriptor.json", R"({"Version": 3, "AppsAndroid": [ {"title": "A" )", "application/json");
    const auto request = Fetch("/descriptor.json");
    // The transfer succeeded; whether the body makes sense is for the caller to find out by
    // parsing it.
    ASSERT_TRUE(request->Succeeded());
    std::string error;
    EXPECT_FALSE(JsonNode::Parse(request->Text(), &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(HttpTest, DisposeCancelsARunningRequestAtOnce) {
    LoopbackRoute slow;
    slow.delaySeconds = 5.0;
    server_.Route("/slow", slow);
    HttpRequestSettings settings;
    settings.url = server_.Url("/slow");
    const auto request = client_.Get(settings);
    // 50 ms lets the transfer get going, while the 5 s delay guarantees it is still unfinished at
    // the next check.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(request->IsDone());
    request->Dispose();
    // No polling here: once Dispose returns, the request must already be done, so a waiting
    // routine would not hang on it.
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->IsDisposed());
    EXPECT_EQ(request->Error(), "disposed");
    EXPECT_TRUE(request->Text().empty());
}

TEST_F(HttpTest, RefusesUrlsThatAreNotHttpAndHeadersThatSmuggleLines) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", "", "127.0.0.1/x"}) {
        const auto request = client_.Get(url);
        // A refusal is finished when Get returns, with no wait. The last entry has a host but no
        // scheme and is refused as well.
        ASSERT_TRUE(request->IsDone()) << url;
        EXPECT_NE(request->Error().find("refused URL"), std::string::npos) << url;
    }
    HttpRequestSettings settings;
    settings.url = server_.Url("/x");
    // The line break inside the value would end this header and begin a second one, so the request
    // is refused as a whole.
    settings.headers = {{"Auth-Token", "abc\r\nX-Evil: 1"}};
    const auto request = client_.Get(settings);
    ASSERT_TRUE(request->IsDone());
    EXPECT_NE(request->Error().find("refused request header"), std::string::npos);
    // The zero count proves the refusal came before anything was sent.
    EXPECT_EQ(server_.RequestCount("/x"), 0);
}

TEST_F(HttpTest, ManyRequestsRunSideBySide) {
    LoopbackRoute slow;
    slow.delaySeconds = 0.3;
    slow.body = "ok";
    server_.Route("/slow", slow);
    std::vector<std::shared_ptr<HttpRequest>> requests;
    const auto started = std::chrono::steady_clock::now();
    // All six are started before the first wait; fetching them through Fetch would run them one by
    // one.
    for (int i = 0; i < 6; ++i) {
        requests.push_back(client_.Get(server_.Url("/slow")));
    }
    for (const auto& request : requests) {
        ASSERT_TRUE(WaitDone(*request));
        EXPECT_EQ(request->Text(), "ok");
    }
    // One after another they would need 6 * 0.3 = 1.8 s, so staying under 1.5 s takes overlapping
    // requests.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
}

TEST(ScriptedHttpClient, AnswersFromItsTableAndFailsLikeOfflineOtherwise) {
    ScriptedHttpClient client;
    // Each entry gives status, body, headers and error text, in that order.
    client.Set("http://example.test/a", {200, "body", {{"ETag", "1"}}, ""});
    client.Set("http://example.test/404", {404, "", {}, ""});
    // Status 0 with an error text stands for a connection that never got a response.
    client.Set("http://example.test/down", {0, "", {}, "Connection refused"});

    const auto ok = client.Get("http://example.test/a");
    EXPECT_TRUE(ok->Succeeded());
    EXPECT_EQ(ok->Text(), "body");
    EXPECT_EQ(ok->Header("etag"), "1");

    EXPECT_EQ(client.Get("http://example.test/404")->StatusCode(), 404);
    EXPECT_FALSE(client.Get("http://example.test/404")->Succeeded());
    EXPECT_EQ(client.Get("http://example.test/down")->Error(), "Connection refused");
    EXPECT_NE(client.Get("http://example.test/unknown")->Error().find("offline"), std::string::npos);
    // Both Gets of this address above are counted, failed or not.
    EXPECT_EQ(client.RequestCount("http://example.test/404"), 2);

    HttpRequestSettings capped;
    capped.url = "http://example.test/a";
    // The body cap applies to scripted answers too: "body" has 4 bytes and 2 are allowed.
    capped.maxBodyBytes = 2;
    EXPECT_FALSE(client.Get(capped)->Succeeded());
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// A routine fetches across frames the way the game's downloaders do.
class Downloader : public Component {
public:
    // Keeps a reference to the client, which therefore has to outlive this component.
    Downloader(IHttpClient& client, std::string url) : client_(client), url_(std::move(url)) {}
    void OnStart() override { StartRoutine(Fetch()); }
    Routine Fetch() {
        // The request is a local of the coroutine, so it is still held when the routine resumes in
        // a later frame.
        auto request = client_.Get(url_);
        co_await WaitForRequest(request);
        // The text is stored before the flag is raised, because the test stops stepping once it
        // sees finished.
        text = request->Text();
        finished = true;
    }
    std::string text;
    bool finished = false;

private:
    IHttpClient& client_;
    std::string url_;
};

TEST(HttpRoutine, ARoutineWaitsForItsRequestAcrossFrames) {
    LoopbackHttpServer server;
    LoopbackRoute slow;
    slow.delaySeconds = 0.1;
    slow.body = std::string(100000, 'd');
    server.Route("/bundle", slow);
    CurlHttpClient client;
    // Declared after the server and client so that it is destroyed before them, along with the
    // component that refers to the client.
    Engine engine;
    auto* downloader = engine.CreateObject("Downloader")->AddComponent<Downloader>(client, server.Url("/bundle"));
    int frames = 0;
    // The engine's clock advances by 1/60 s per step, but the download runs in real time. The
    // sleep gives it at least 2 ms per frame, so 1000 frames cover 2 s or more against a 0.1 s
    // delay.
    for (; frames < 1000 && !downloader->finished; ++frames) {
        engine.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(downloader->finished);
    EXPECT_GT(frames, 1) << "the download spanned frames";
    EXPECT_EQ(downloader->text.size(), 100000u);
}

} // namespace
} // namespace engine
