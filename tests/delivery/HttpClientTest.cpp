// The engine's HTTP client as the frame loop drives it: answers, errors, redirects, file
// addresses and progress.
#include <gtest/gtest.h>

#include "engine/Files.h"
#include "engine/net/Http.h"
#include "engine/net/WebLoader.h"
#include "tests/delivery/DeliveryFixture.h"

namespace {

class HttpClient : public DeliveryFixture {
protected:
    std::shared_ptr<engine::HttpRequest> Finish(const std::string& url) {
        auto request = engine::Http::Get(url);
        EXPECT_TRUE(RunUntil([&] { return request->done(); }));
        return request;
    }
};

TEST_F(HttpClient, AnswersAndFailuresAreToldApart) {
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
        EXPECT_EQ(request->error().empty(), !c.httpError);
        EXPECT_EQ(request->text(), c.body);
        EXPECT_EQ(request->progress(), 1.0f);
    }
    server.SetBody("long", std::string(200000, 'l'));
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

    engine::WebLoader missing("file://" + (dataDir / "missing.mp3").string());
    ASSERT_TRUE(RunUntil([&] { return missing.isDone(); }));
    EXPECT_FALSE(missing.error().empty());
}

TEST_F(HttpClient, ProgressGrowsAndAbortEndsAtOnce) {
    server.SetBody("big", std::string(8 << 20, 'b'));
    auto request = engine::Http::Get(server.Url("/ok/big"));
    std::vector<float> seen;
    ASSERT_TRUE(RunUntil([&] {
        seen.push_back(request->progress());
        return request->done();
    }));
    EXPECT_EQ(request->bytes().size(), size_t{8} << 20);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 1.0f);

    auto held = engine::Http::Get(server.Url("/slow/x"));
    engine::Engine::RunFrames(3);
    EXPECT_FALSE(held->done());
    held->Abort();
    EXPECT_TRUE(held->done());
    EXPECT_EQ(held->error(), "aborted");
    EXPECT_EQ(engine::Http::ActiveCount(), 0u);
}

} // namespace
