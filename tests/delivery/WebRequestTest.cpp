// The web loader: answers from the network, the fallback address, the stored copy or the error
// callback, and the queue of requests made before the loader exists.
#include <gtest/gtest.h>

#include <chrono>

#include "assets/AssetRegistry.h"
#include "assets/ListStringAsset.h"
#include "assets/StringAsset.h"
#include "delivery/Ruvo_Web.h"
#include "engine/GameObject.h"
#include "engine/Settings.h"
#include "engine/net/Http.h"
#include "tests/delivery/DeliveryFixture.h"

namespace {

// What the callbacks of one request delivered. Texts are collected in a list, so a request
// answered twice shows up as two entries.
struct Outcome {
    std::vector<std::string> texts;
    int errors = 0;
    bool answered() const { return !texts.empty() || errors > 0; }
};

class WebRequests : public DeliveryFixture {
protected:
    // The component does its start-up work while being added, including the queue, so tests that
    // need requests to wait there call this after making them.
    Ruvo_Web* CreateWeb() { return engine::GameObject::Create("web")->AddComponent<Ruvo_Web>(); }

    // An address that starts with one of the prefixes is retried with that prefix replaced by the
    // target. The values live in registry assets, so they are set before the request is sent.
    void SetFallback(std::vector<std::string> prefixes, std::string target) {
        AssetRegistry::Get<ListStringAsset>("web.url.suffix.sources")->Value(std::move(prefixes));
        AssetRegistry::Get<StringAsset>("web.url.suffix.target")->Value(std::move(target));
    }

    // The callbacks hold a reference to the outcome, so it must outlive the request or the
    // callbacks must be cleared.
    std::shared_ptr<Ruvo_Web::LoaderInfo> Info(std::string url, std::string cachePath, Outcome& outcome,
                                               float timeOut = 3) {
        auto info = std::make_shared<Ruvo_Web::LoaderInfo>();
        info->url = std::move(url);
        info->cachePath = std::move(cachePath);
        info->timeOut = timeOut;
        info->onComplete = [&outcome](const std::string& text) { outcome.texts.push_back(text); };
        info->onError = [&outcome] { ++outcome.errors; };
        return info;
    }

    // Sends the request and runs frames until it is answered.
    Outcome Fetch(std::shared_ptr<Ruvo_Web::LoaderInfo>& info, std::string url, std::string cachePath,
                  float timeOut = 3) {
        Outcome outcome;
        // The info is handed back through the parameter so that a test can afterwards look at its
        // url, which a retry rewrites.
        info = Info(std::move(url), std::move(cachePath), outcome, timeOut);
        Ruvo_Web::Request(info);
        EXPECT_TRUE(RunUntil([&] { return outcome.answered(); }));
        // The outcome is a local and the info lives on with the caller, so the callbacks are
        // cleared before the reference in them goes stale.
        info->onComplete = nullptr;
        info->onError = nullptr;
        return outcome;
    }
};

TEST_F(WebRequests, QueuedBeforeTheLoaderExistsAndAnsweredFromStoreInTheSameFrame) {
    ASSERT_TRUE(Ruvo_Web::SaveConfig("stored text", "stored"));
    Outcome first, second;
    // With an empty address there is nothing to fetch, so the answer has to come from the stored
    // copy, or from onError where there is none.
    Ruvo_Web::Request(Info("", "stored", first));
    Ruvo_Web::Request(Info("", "nothing_stored", second));
    Ruvo_Web::Request(nullptr);
    // The null request was dropped: two entries, not three.
    EXPECT_EQ(Ruvo_Web::LoadQueue().size(), 2u);
    EXPECT_FALSE(first.answered());

    CreateWeb();
    // No frame has run since CreateWeb, so the queue must have been worked off during the creation
    // of the loader.
    EXPECT_EQ(first.texts, std::vector<std::string>{"stored text"});
    EXPECT_EQ(first.errors, 0);
    EXPECT_TRUE(second.texts.empty());
    EXPECT_EQ(second.errors, 1);
    EXPECT_TRUE(Ruvo_Web::LoadQueue().empty());
}

// Every /hold request sleeps on the server until Release, so a second one started too early would
// be seen in the request log and in MostHeldAtOnce.
TEST_F(WebRequests, QueuedRequestsRunOneAfterAnother) {
    Outcome outcomes[3];
    for (int i = 0; i < 3; ++i)
        Ruvo_Web::Request(Info(server.Url("/hold/" + std::to_string(i)), "", outcomes[i], 60));
    CreateWeb();
    ASSERT_TRUE(RunUntil([&] { return server.HeldNow() == 1; }));
    // Gives the loader thirty frames in which it could wrongly start the next request. The
    // time-out of 60 seconds keeps the first from ending meanwhile.
    engine::Engine::RunFrames(30);
    EXPECT_EQ(server.Requests().size(), 1u);

    server.Release();
    // The queue is worked in order, so an answer to the last request means that the first two are
    // finished as well.
    ASSERT_TRUE(RunUntil([&] { return outcomes[2].answered(); }));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(outcomes[i].texts, std::vector<std::string>{"body of " + std::to_string(i)});
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/hold/0", "/hold/1", "/hold/2"}));
    EXPECT_EQ(server.MostHeldAtOnce(), 1);
}

TEST_F(WebRequests, FailuresAreAnsweredFromTheStoredCopyElseTheError) {
    CreateWeb();
    std::shared_ptr<Ruvo_Web::LoaderInfo> info;
    server.SetBody("catalog", "id\tname\n1\tfirst");
    // saveCache keeps its default here, so the answer is delivered but nothing is written under
    // "catalog".
    auto good = Fetch(info, server.Url("/ok/catalog"), "catalog");
    EXPECT_EQ(good.texts, std::vector<std::string>{"id\tname\n1\tfirst"});
    std::string stored;
    EXPECT_FALSE(Ruvo_Web::readFromCache("catalog", stored)) << "saveCache was off";

    // Reuses the outcome that already holds one text, which is why the wait below is for two.
    info = Info(server.Url("/ok/catalog"), "catalog", good);
    info->saveCache = true;
    Ruvo_Web::Request(info);
    ASSERT_TRUE(RunUntil([&] { return good.texts.size() == 2; }));
    ASSERT_TRUE(Ruvo_Web::readFromCache("catalog", stored));
    EXPECT_EQ(stored, "id\tname\n1\tfirst");

    // Covers an HTTP error of each kind, a body cut halfway, an answer that outlasts the time-out
    // and a refused connection. The short time-out of 0.5 seconds keeps the /slow row quick.
    const std::string failing[] = {server.Url("/404/catalog"), server.Url("/500/catalog"),
                                   server.Url("/cut/catalog"), server.Url("/slow/catalog"),
                                   TestServer::UnusedUrl("/catalog")};
    for (const std::string& url : failing) {
        SCOPED_TRACE(url);
        // A stored copy turns the failure into an ordinary answer: onComplete gets the old text
        // and onError stays silent. The second fetch uses a name without a copy, so the same
        // failure reaches onError.
        auto fromStore = Fetch(info, url, "catalog", 0.5f);
        EXPECT_EQ(fromStore.texts, std::vector<std::string>{"id\tname\n1\tfirst"});
        EXPECT_EQ(fromStore.errors, 0);
        auto nothing = Fetch(info, url, "never_stored", 0.5f);
        EXPECT_TRUE(nothing.texts.empty());
        EXPECT_EQ(nothing.errors, 1);
    }
    // The failing requests must have left the stored text as it was, or the next failure would be
    // answered with an error page or a fragment.
    ASSERT_TRUE(Ruvo_Web::readFromCache("catalog", stored));
    EXPECT_EQ(stored, "id\tname\n1\tfirst");
}

TEST_F(WebRequests, AnswersThatMayBeCutShortNeverReplaceTheStoredCopy) {
    CreateWeb();
    const std::string good = "id\tname\n1\tfirst\n2\tsecond";
    ASSERT_TRUE(Ruvo_Web::SaveConfig(good, "catalog"));
    // The first 12 characters are "id\tname\n1\tfi", which still reads like a table with one row.
    // The loader cannot tell from the text that something is missing, so it has to rely on how the
    // answer ended.
    server.SetBody("catalog", good.substr(0, 12)); // what a cut connection leaves
    server.SetBody("huge", std::string(5000, 'h'));
    // Both "huge" rows send 5000 bytes against this limit of 1000, once with the length announced
    // and once in chunks.
    engine::Settings::Override("delivery.maxTextBytes", "1000");
    const std::string failing[] = {server.NoLengthUrl("/no-length/catalog"),
                                   server.Url("/chunked-cut/catalog"), server.Url("/ok/huge"),
                                   server.Url("/chunked/huge")};
    for (const std::string& url : failing) {
        SCOPED_TRACE(url);
        Outcome outcome;
        auto info = Info(url, "catalog", outcome);
        info->saveCache = true;
        Ruvo_Web::Request(info);
        ASSERT_TRUE(RunUntil([&] { return outcome.answered(); }));
        // The caller gets the full stored text too, not the fragment that arrived.
        EXPECT_EQ(outcome.texts, std::vector<std::string>{good});
        std::string stored;
        ASSERT_TRUE(Ruvo_Web::readFromCache("catalog", stored));
        EXPECT_EQ(stored, good);
    }
    // Within the limit and with its length known, the answer is taken and stored.
    Outcome whole;
    // The body is the same 12 characters as before, but now its end is marked. That it is accepted
    // shows that the refusals came from the unmarked end and not from the content.
    auto info = Info(server.Url("/chunked/catalog"), "catalog", whole);
    info->saveCache = true;
    Ruvo_Web::Request(info);
    ASSERT_TRUE(RunUntil([&] { return whole.answered(); }));
    EXPECT_EQ(whole.texts, std::vector<std::string>{good.substr(0, 12)});
}

// The simulated clock runs frames far faster than real time; a server still needs real time.
TEST_F(WebRequests, TimeOutIsRealTimeAndEndsTheTransfer) {
    CreateWeb();
    Outcome outcome;
    // Measured with the steady clock, because frames advance simulated time much faster: a
    // time-out counted in frame time would end well before 300 ms had passed.
    auto started = std::chrono::steady_clock::now();
    Ruvo_Web::Request(Info(server.Url("/slow/table"), "", outcome, 0.3f));
    ASSERT_TRUE(RunUntil([&] { return outcome.answered(); }));
    // Checks the lower bound alone, so a slow machine cannot fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_EQ(engine::Http::ActiveCount(), 0u) << "the timed-out transfer was left running";

    // A loader that goes away ends the transfers it was waiting for.
    Outcome dropped;
    Ruvo_Web::Request(Info(server.Url("/slow/other"), "", dropped, 60));
    engine::Engine::RunFrames(3);
    // Makes sure that the transfer is really running, otherwise the count of zero after the
    // destruction would prove nothing.
    ASSERT_EQ(engine::Http::ActiveCount(), 1u);
    engine::GameObject::Destroy(&Ruvo_Web::Instance()->gameObject());
    // One frame lets the destruction take effect, and the transfer must be gone with it.
    engine::Engine::RunFrames(1);
    EXPECT_EQ(engine::Http::ActiveCount(), 0u);
    // Neither callback may fire: whoever made the request may be gone along with the loader.
    EXPECT_FALSE(dropped.answered());
}

TEST_F(WebRequests, ContentHostSettingsReachTheAddressAndItsFallback) {
    // The shipped fallback prefix and target name the hosts by placeholder, so overriding the two
    // settings moves both.
    engine::Settings::Override("content.host", server.Url("/500"));
    engine::Settings::Override("content.fallbackHost", server.Url("/ok"));
    CreateWeb();
    std::shared_ptr<Ruvo_Web::LoaderInfo> info;
    // Traced: the placeholder becomes the server's /500 address, which fails with an HTTP error;
    // the shipped prefix matches, and the retry goes to /ok/table.tsv.
    auto outcome = Fetch(info, "{content.host}/table.tsv", "");
    EXPECT_EQ(outcome.texts, std::vector<std::string>{"body of table.tsv"});
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/500/table.tsv", "/ok/table.tsv"}));
    // The info keeps the address that was asked last, with the placeholders already filled in.
    EXPECT_EQ(info->url, server.Url("/ok/table.tsv"));
}

TEST_F(WebRequests, TimeOutOrHttpErrorRetriesOnceThroughTheFallbackPrefix) {
    CreateWeb();
    // The rows whose requests all fail are answered with this text, which no server route returns,
    // so the source of each answer is plain.
    ASSERT_TRUE(Ruvo_Web::SaveConfig("stored copy", "table"));
    // Paths on the test server: prefixes, target, the address asked for, what answers, and the
    // paths the server then saw.
    struct Case {
        const char* what;
        std::vector<std::string> prefixes;
        std::string target;
        std::string path;
        std::string answer;
        std::vector<std::string> asked;
    } cases[] = {
        {"time-out on the second prefix",
         {"/nothing/", "/slow/"},
         "/ok/",
         "/slow/table.tsv",
         "body of table.tsv",
         {"/slow/table.tsv", "/ok/table.tsv"}},
        {"HTTP error",
         {"/404/"},
         "/ok/",
         "/404/table.tsv",
         "body of table.tsv",
         {"/404/table.tsv", "/ok/table.tsv"}},
        {"the retry fails too: stored copy",
         {"/slow/"},
         "/500/",
         "/slow/table.tsv",
         "stored copy",
         {"/slow/table.tsv", "/500/table.tsv"}},
        {"a fallback that matches again is tried once",
         {"/500/"},
         "/500/500/",
         "/500/table.tsv",
         "stored copy",
         {"/500/table.tsv", "/500/500/table.tsv"}},
        {"no prefix matches: stored copy at once",
         {"/ok/"},
         "/ok/",
         "/500/table.tsv",
         "stored copy",
         {"/500/table.tsv"}},
    };
    // The matched prefix is replaced and the rest kept: "/slow/table.tsv" with prefix "/slow/" and
    // target "/ok/" becomes "/ok/table.tsv". In the row with target "/500/500/" the new address
    // begins with the prefix "/500/" again, so a loader without a limit of one retry would go on
    // forever.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> prefixes;
        for (const std::string& prefix : c.prefixes)
            prefixes.push_back(server.Url(prefix));
        SetFallback(prefixes, server.Url(c.target));
        // The server's log grows over all rows, so its length before the fetch marks where this
        // row's paths begin.
        size_t before = server.Requests().size();
        std::shared_ptr<Ruvo_Web::LoaderInfo> info;
        // The time-out applies to each attempt: in the first row the /slow request uses up its 2
        // seconds and the retry still gets its answer.
        auto outcome = Fetch(info, server.Url(c.path), "table", 2.0f);
        EXPECT_EQ(outcome.texts, std::vector<std::string>{c.answer});
        EXPECT_EQ(outcome.errors, 0);
        std::vector<std::string> asked = server.Requests();
        EXPECT_EQ(std::vector<std::string>(asked.begin() + static_cast<long>(before), asked.end()), c.asked);
        EXPECT_EQ(info->url, server.Url(c.asked.back()));
    }
}

TEST_F(WebRequests, NetworkErrorIsNotRetried) {
    CreateWeb();
    std::string unused = TestServer::UnusedUrl("/");
    // The failing address itself is the prefix, so the fallback would match. What rules out the
    // retry is the kind of failure: the connection was refused, with neither a time-out nor an
    // HTTP status.
    SetFallback({unused}, server.Url("/ok/"));
    std::shared_ptr<Ruvo_Web::LoaderInfo> info;
    auto outcome = Fetch(info, unused + "table.tsv", "");
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_EQ(info->url, unused + "table.tsv");
    // An empty log shows that the fallback on the running server was not contacted.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WebRequests, SecondLoaderRemovesItself) {
    Ruvo_Web* first = CreateWeb();
    engine::GameObject* other = engine::GameObject::Create("web2");
    other->AddComponent<Ruvo_Web>();
    // The surplus component is taken off its object by the next frame; the object itself stays and
    // can still be asked for its components.
    engine::Engine::RunFrames(1);
    EXPECT_EQ(Ruvo_Web::Instance(), first);
    EXPECT_EQ(other->GetComponent<Ruvo_Web>(), nullptr);
}

} // namespace
