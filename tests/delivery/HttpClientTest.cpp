// The engine's HTTP client as the frame loop drives it: answers, errors, redirects, file
// addresses and progress.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/net/Http.h"
#include "engine/net/WebLoader.h"
#include "tests/delivery/DeliveryFixture.h"

namespace {

// Requests start through the static Http::Get and advance as RunUntil runs frames, so a test never
// blocks on the network itself.
class HttpClient : public DeliveryFixture {
protected:
    // Starts a GET and runs frames until it is done. A wait that runs out is recorded by
    // EXPECT_TRUE without leaving the caller, so the request comes back in whatever state it has
    // reached and is never null here unless Get returned null.
    std::shared_ptr<engine::HttpRequest> Finish(const std::string& url) {
        auto request = engine::Http::Get(url);
        EXPECT_TRUE(RunUntil([&] { return request->done(); }));
        return request;
    }
};

TEST_F(HttpClient, AnswersAndFailuresAreToldApart) {
    // The HTTP error rows keep their body and status, which is what sets them apart from network
    // errors. The server sends /redirect/b on to /ok/b, so status 200 and "body of b" show that
    // the client followed it and reports the last answer, not the 302.
    struct Case {
        std::string path;
        long status;
        bool networkError;
        bool httpError;
        std::string body;
    } cases[] = {
        {"/ok/a", 200, false, false, "body of a"},
        {"/redirect/b", 200, false, false, "body of b"},
        {"/404/c", 404, false, true, "error page"},
        {"/500/c", 500, false, true, "error page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = Finish(server.Url(c.path));
        EXPECT_EQ(request->responseCode(), c.status);
        EXPECT_EQ(request->isNetworkError(), c.networkError);
        EXPECT_EQ(request->isHttpError(), c.httpError);
        // No row is a network error, so the error text must be empty exactly when isHttpError() is
        // false.
        EXPECT_EQ(request->error().empty(), !c.httpError);
        EXPECT_EQ(request->text(), c.body);
        EXPECT_EQ(request->progress(), 1.0f);
    }
    // /cut announces 200000 bytes, sends the first 100000 and drops the connection. The client
    // must notice the shortfall and not pass the half body off as a whole one.
    server.SetBody("long", std::string(200000, 'l'));
    // Three ways to fail without a usable answer: a body that stops early, a port where nothing
    // listens, and a redirect from http to a file address, which must end as an error and not read
    // the local file.
    for (const std::string& url :
         {server.Url("/cut/long"), TestServer::UnusedUrl("/x"), server.Url("/to-file")}) {
        SCOPED_TRACE(url);
        auto request = Finish(url);
        EXPECT_TRUE(request->isNetworkError());
        EXPECT_FALSE(request->error().empty());
    }
    EXPECT_EQ(engine::Http::ActiveCount(), 0u);
}

TEST_F(HttpClient, FileAddressesReadPlainPaths) {
    std::string path = (dataDir / "with space #1.mp3").string();
    ASSERT_TRUE(engine::Files::WriteAtomic(path, "audio bytes"));
    auto request = Finish("file://" + path);
    EXPECT_TRUE(request->error().empty()) << request->error();
    EXPECT_EQ(request->text(), "audio bytes");

    // WebLoader is a second way in to the same addresses: a missing file must still reach
    // isDone(), with the error text set, or a caller polling it would wait for good.
    engine::WebLoader missing("file://" + (dataDir / "missing.mp3").string());
    ASSERT_TRUE(RunUntil([&] { return missing.isDone(); }));
    EXPECT_FALSE(missing.error().empty());
}

TEST_F(HttpClient, ProgressGrowsAndAbortEndsAtOnce) {
    // 8 << 20 is 8388608 bytes, large enough to give progress a chance to be seen at values
    // between 0 and 1.
    server.SetBody("big", std::string(8 << 20, 'b'));
    auto request = engine::Http::Get(server.Url("/ok/big"));
    std::vector<float> seen;
    ASSERT_TRUE(RunUntil([&] {
        // Progress is sampled before done() is asked, so the last sample belongs to the very call
        // that ended the wait. That is why seen.back() can be required to be exactly 1.
        seen.push_back(request->progress());
        return request->done();
    }));
    EXPECT_EQ(request->bytes().size(), size_t{8} << 20);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 1.0f);

    // The /slow route gives no answer until the server is destroyed, so within this test nothing
    // but Abort can end the transfer.
    auto held = engine::Http::Get(server.Url("/slow/x"));
    engine::Engine::RunFrames(3);
    EXPECT_FALSE(held->done());
    held->Abort();
    // No frame runs between Abort and these checks: the request must be done, carry its error and
    // leave the active count inside the call.
    EXPECT_TRUE(held->done());
    EXPECT_EQ(held->error(), "aborted");
    EXPECT_EQ(engine::Http::ActiveCount(), 0u);
}

TEST_F(HttpClient, LimitsEndTheTransferAsAnError) {
    server.SetBody("big", std::string(100000, 'b'));
    // At one byte every half second the 20 bytes would take about ten seconds. The rate of 2 bytes
    // per second stays under the 100 of slowLimit, so the transfer must be ended after roughly one
    // second.
    server.SetBody("slow", std::string(20, 's'));
    // The limit of 50000 is half the body. /ok announces 100000 up front and can be refused from
    // its header, while a chunked answer gives no length, so its bytes have to be counted as they
    // arrive.
    engine::TransferLimits bodyLimit{.maxBodyBytes = 50000};
    engine::TransferLimits slowLimit{.lowSpeedBytesPerSecond = 100, .lowSpeedSeconds = 1};
    struct Case {
        const char* what;
        std::string path;
        engine::TransferLimits limits;
        std::string error; // a part of the error text; empty: the transfer succeeds
    } cases[] = {
        {"announced length over the limit", "/ok/big", bodyLimit,
         "body larger than the limit of 50000 bytes"},
        {"chunks past the limit", "/chunked/big", bodyLimit, "body larger than the limit of 50000 bytes"},
        {"at the limit", "/ok/big", {.maxBodyBytes = 100000}, ""},
        {"a byte every half second", "/trickle/slow", slowLimit, "too slow"},
        {"no limits", "/chunked/big", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto request = engine::Http::Get(server.Url(c.path), c.limits);
        ASSERT_TRUE(RunUntil([&] { return request->done(); }));
        // Both succeeding rows fetch the 100000-byte body. The one with maxBodyBytes equal to that
        // size shows that the limit is inclusive.
        if (c.error.empty()) {
            EXPECT_EQ(request->error(), "");
            EXPECT_EQ(request->bytes().size(), 100000u);
        } else {
            EXPECT_TRUE(request->isNetworkError());
            EXPECT_NE(request->error().find(c.error), std::string::npos) << request->error();
        }
    }
    EXPECT_EQ(engine::Http::ActiveCount(), 0u);
}

// A body's end is marked by a length, by the last chunk or by the size of a file. With none of
// these, a closed connection looks the same whether the answer was complete or cut, so
// bodyEndKnown() must be false.
TEST_F(HttpClient, BodyEndIsKnownOnlyWhenTheAnswerMarksIt) {
    std::string path = (dataDir / "file.bin").string();
    ASSERT_TRUE(engine::Files::WriteAtomic(path, "file bytes"));
    struct Case {
        std::string url;
        bool endKnown;
    } cases[] = {
        {server.Url("/ok/a"), true},
        {server.Url("/chunked/a"), true},
        {server.Url("/404/a"), true},
        {"file://" + path, true},
        {server.NoLengthUrl("/no-length/a"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = Finish(c.url);
        EXPECT_EQ(request->bodyEndKnown(), c.endKnown);
        // An unknown end is not a failure by itself: the request succeeds and the caller decides
        // whether to trust the text.
        EXPECT_FALSE(request->isNetworkError()) << request->error();
    }
    EXPECT_EQ(Finish(server.NoLengthUrl("/no-length/a"))->text(), "body of a");
}

TEST_F(HttpClient, EachTransferKeepsItsOwnErrorText) {
    // Transfers that fail in the same advance: each names its own address.
    std::vector<std::string> urls;
    // The requests are started before any frame runs, so they are in flight together and a shared
    // error buffer would show up as a wrong port in one of them.
    std::vector<std::shared_ptr<engine::HttpRequest>> requests;
    for (int i = 0; i < 6; ++i) {
        urls.push_back(TestServer::UnusedUrl("/" + std::to_string(i)));
        requests.push_back(engine::Http::Get(urls.back()));
    }
    ASSERT_TRUE(RunUntil(
        [&] { return std::all_of(requests.begin(), requests.end(), [](auto& r) { return r->done(); }); }));
    for (size_t i = 0; i < urls.size(); ++i) {
        std::string port = urls[i].substr(urls[i].rfind(':') + 1);
        port = port.substr(0, port.find('/'));
        EXPECT_NE(requests[i]->error().find("port " + port), std::string::npos) << requests[i]->error();
    }
}

TEST_F(HttpClient, LimitSettingsOutOfRangeAreRefusedWithTheDefaultKept) {
    // The values cover text that is no number, numbers outside 0 to 86400, non-finite ones and
    // "5s", where a number is followed by other characters and must not be read as 5.
    for (const char* bad : {"nan", "1e308", "-1", "inf", "ten", "5s", ""}) {
        SCOPED_TRACE(bad);
        engine::Settings::Override("http.lowSpeedSeconds", bad);
        engine::Settings::Override("http.connectTimeoutSeconds", bad);
        // A capture is made for each value, before the settings are read, so the warning has to
        // come from this value.
        engine::LogCapture capture;
        engine::TransferLimits limits = engine::TransferLimits::FromSettings();
        EXPECT_EQ(limits.lowSpeedSeconds, 10);
        EXPECT_TRUE(capture.HasWarning(
            "Setting http.lowSpeedSeconds refused: not a number from 0 to 86400; the default 10 is kept"));
        // The connect time-out is read when a transfer starts.
        auto request = Finish(server.Url("/ok/a"));
        EXPECT_EQ(request->text(), "body of a");
        EXPECT_TRUE(capture.HasWarning("Setting http.connectTimeoutSeconds refused: not a number from 0 to "
                                       "86400; the default 5 is kept"));
    }
    engine::Settings::Override("delivery.maxTextBytes", "2048");
    engine::Settings::Override("http.lowSpeedSeconds", "3");
    // The first argument names the setting for the body limit and the second is its default: the
    // override 2048 wins over 100. The low speed rate is not overridden here and stays at 1024.
    engine::TransferLimits limits = engine::TransferLimits::FromSettings("delivery.maxTextBytes", 100);
    EXPECT_EQ(limits.maxBodyBytes, 2048);
    EXPECT_EQ(limits.lowSpeedSeconds, 3);
    EXPECT_EQ(limits.lowSpeedBytesPerSecond, 1024);
}

} // namespace
