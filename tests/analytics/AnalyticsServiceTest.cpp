#include "analytics/Ruvo_Analytics.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "analytics/AnalyticsCollector.h"
#include "analytics/AnalyticsJournal.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/Settings.h"
#include "support/LoopbackPort.h"
#include "tests/analytics/CollectorServer.h"
#include "tests/support/FreshRuntime.h"

using namespace std::chrono_literals;
using nlohmann::json;

namespace {

// The event names of journal records, in journal order (user properties as "property=value").
std::vector<std::string> Names(const std::vector<json>& records) {
    // A record without an event key must have both property and value as strings, or the JSON
    // library throws.
    std::vector<std::string> names;
    for (const json& record : records)
        names.push_back(record.contains("event") ? record["event"].get<std::string>()
                                                 : record["property"].get<std::string>() + "=" +
                                                       record["value"].get<std::string>());
    return names;
}

// A line that is not valid JSON makes parse throw, which fails the test.
std::vector<json> Parsed(const std::vector<AnalyticsJournal::Record>& records) {
    std::vector<json> out;
    for (const auto& record : records)
        out.push_back(json::parse(record.line));
    return out;
}

// Tells user properties from events by the equals sign that Names puts in, so event names used
// here must not contain one.
std::vector<std::string> EventsOnly(const std::vector<std::string>& names) {
    std::vector<std::string> events;
    for (const std::string& name : names)
        if (name.find('=') == std::string::npos) events.push_back(name);
    return events;
}

} // namespace

// Journal opens the same folder the service writes to, so a test sees just what has reached the
// disk, not events still waiting.
class AnalyticsServiceTest : public testsupport::FreshRuntime {
protected:
    // The component has to exist before AllowInit lets it initialise. The returned pointer is good
    // until Stop.
    Ruvo_Analytics* Start() {
        auto* service = engine::GameObject::Create("Analytics")->AddComponent<Ruvo_Analytics>();
        Ruvo_Analytics::AllowInit();
        return service;
    }
    // Ends the service as the app's end does; what was logged stays on disk.
    void Stop(Ruvo_Analytics* service) {
        // The service is destroyed and a frame is run before the runtime is reset. The data folder
        // is set again after the reset, so that a later Start in the same test finds the same
        // journal.
        engine::GameObject::Destroy(&service->gameObject());
        engine::Engine::Step();
        engine::Runtime::Reset();
        engine::Paths::SetDataDir(dataDir);
    }
    std::vector<json> Journal() {
        AnalyticsJournal journal({AnalyticsJournal::DefaultFolder()});
        return Parsed(journal.All());
    }
};

TEST_F(AnalyticsServiceTest, EventsOfARunWaitForItsEndAndReachTheJournalInOrder) {
    engine::LogCapture capture;
    // Before the service exists, events wait too.
    Ruvo_Analytics::LogEvent("early", {"k", "v"});
    Ruvo_Analytics* service = Start();
    service->AllowSendEvent(true);
    engine::Engine::Step();
    // The list alternates keys and values: song_name with Comet Rush, an empty key with dropped,
    // level with no value, and odd with nothing after it. Only the first pair survives.
    Ruvo_Analytics::LogEvent("song_click",
                             {"song_name", "Comet Rush", "", "dropped", "level", std::nullopt, "odd"});
    service->AllowSendEvent(false); // a run starts
    Ruvo_Analytics::LogEvent("song_start", {"song_id", "comet_rush"});
    Ruvo_Analytics::LogEvent("song_fail", {"progress", "37"});
    Ruvo_Analytics::LogEvent("twice", {"a", "1", "a", "2"});
    // These frames would write the run's events if they were not held back, so the check below
    // shows that they are.
    engine::Engine::RunFrames(3);
    EXPECT_EQ(EventsOnly(Names(Journal())), (std::vector<std::string>{"early", "song_click"}));
    // Sending is allowed again before song_result is logged, yet that event must still come after
    // the ones held during the run.
    service->AllowSendEvent(true); // the run ends
    Ruvo_Analytics::LogEvent("song_result");
    engine::Engine::RunFrames(2);

    std::vector<json> records = Journal();
    // The early event went out when the service started; the pair with an empty key, the one
    // without a value and the key without a pair are dropped; the event naming a key twice is not sent.
    EXPECT_EQ(EventsOnly(Names(records)),
              (std::vector<std::string>{"early", "song_click", "song_start", "song_fail", "song_result"}));
    // Nothing may be left in the queue, not even the refused event.
    EXPECT_TRUE(Ruvo_Analytics::DelayEvent().empty());
    for (const json& record : records)
        if (record.value("event", "") == "song_click") {
            EXPECT_EQ(record["params"], (json{{"song_name", "Comet Rush"}}));
        }
    EXPECT_TRUE(capture.HasWarning("Analytics event twice names a twice: not sent"));
    // Sequence numbers rise one by one.
    for (size_t i = 1; i < records.size(); ++i)
        EXPECT_EQ(records[i]["seq"].get<uint64_t>(), records[i - 1]["seq"].get<uint64_t>() + 1);
    // The install id is set as a user property at the start.
    EXPECT_EQ(Names(records)[0], "uid=" + Ruvo_Analytics::DeviceId());
    Stop(service);
}

TEST_F(AnalyticsServiceTest, CountersAndShortcutsUseTheirFixedNames) {
    Ruvo_Analytics* service = Start();
    // The counter is kept in Prefs and sent as a user property, so two calls end in
    // videoads_show=2.
    Ruvo_Analytics::LogRewardAdsShow();
    Ruvo_Analytics::LogRewardAdsShow();
    Ruvo_Analytics::LogRetryWebRequestWithS3("songlist.tsv");
    // The number sent is one less than the 3 passed in, while the score of 120 goes out unchanged.
    Ruvo_Analytics::LogEventEndless("endlessmode_fail", "Comet Rush", 3, 120, "comet_rush");
    // The time is cut to whole seconds, not rounded: 2.7 is sent as 2.
    Ruvo_Analytics::SongLoadSuccess("Comet Rush", 2.7f);
    engine::Engine::RunFrames(3);
    std::vector<json> records = Journal();
    std::vector<std::string> names = Names(records);
    EXPECT_NE(std::find(names.begin(), names.end(), "videoads_show=2"), names.end());
    EXPECT_EQ(engine::Prefs::GetInt("SEGMENT_REWARD_ADS_SHOW"), 2);
    // Gives the parameters of the first record with that event name. If there is none, it returns
    // a null JSON value, which fails the comparison.
    auto find = [&](const std::string& event) {
        for (const json& record : records)
            if (record.value("event", "") == event) return record["params"];
        return json();
    };
    EXPECT_EQ(find("retry_web_request_with_s3"), (json{{"name", "songlist.tsv"}}));
    EXPECT_EQ(
        find("endlessmode_fail"),
        (json{{"song_name", "Comet Rush"}, {"song_id", "comet_rush"}, {"number", "2"}, {"score", "120"}}));
    EXPECT_EQ(find("song_load_success"), (json{{"name", "Comet Rush"}, {"time", "2"}}));
    Stop(service);
}

TEST_F(AnalyticsServiceTest, ACollectorThatIsDownThenUpGetsEveryEventOnce) {
    CollectorServer collector;
    // Refusing starts before the service does, so no event can slip through before the outage.
    collector.Accept(false);
    // The settings are overridden before Start so that the service begins with them; the short
    // intervals keep the test quick.
    engine::Settings::Override("analytics.collectorUrl", collector.Url());
    engine::Settings::Override("analytics.retryMillis", "20");
    engine::Settings::Override("analytics.flushMillis", "10");
    engine::LogCapture capture;
    Ruvo_Analytics* service = Start();
    for (int i = 0; i < 30; ++i) {
        Ruvo_Analytics::LogEvent("e" + std::to_string(i));
        engine::Engine::Step();
    }
    engine::Engine::Step();
    // Read after the extra step, so that the last logged event is already written and counted.
    uint64_t last = service->journal()->LastWritten();
    // Waits at most 200 times 10 ms, about two seconds, for three refusals, which shows that
    // delivery is tried again after a failure.
    for (int i = 0; i < 200 && collector.RefusedPosts() < 3; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_GE(collector.RefusedPosts(), 3);
    EXPECT_TRUE(
        capture.HasWarning("Analytics collector not reached (status 503); events kept in the journal"));
    collector.Accept(true);
    ASSERT_TRUE(service->collector()->WaitUntilDelivered(last, 10s));

    std::vector<json> received = collector.Records();
    EXPECT_EQ(Names(received), Names(Journal()));
    // Numbering starts at 1 in a fresh folder, so the last number equals the count of records. A
    // repeated delivery would make the received list longer.
    EXPECT_EQ(received.size(), last);
    EXPECT_TRUE(collector.AllGzip());
    Stop(service);
}

TEST_F(AnalyticsServiceTest, EventsLoggedOfflineAreDeliveredOnALaterStart) {
    // No collector listens on this port yet: the connection is refused.
    int port = 0;
    {
        // The probe picks a free port and gives it up at the end of this block, leaving an address
        // that refuses connections.
        CollectorServer probe;
        port = probe.port();
    }
    std::string url = "http://127.0.0.1:" + std::to_string(port) + "/collect";
    engine::Settings::Override("analytics.collectorUrl", url);
    engine::Settings::Override("analytics.retryMillis", "20");
    Ruvo_Analytics* service = Start();
    Ruvo_Analytics::LogEvent("offline_one");
    Ruvo_Analytics::LogEvent("offline_two");
    engine::Engine::RunFrames(2);
    // Leaves room for several failed attempts at 20 ms each before the service is stopped.
    std::this_thread::sleep_for(100ms);
    Stop(service);

    CollectorServer collector(port);
    // The second start uses the address built from the probe's port, so the test makes no sense if
    // the collector got another one.
    ASSERT_EQ(collector.port(), port);
    // Stop has reset the runtime since the first override, so the address is given again before
    // Start.
    engine::Settings::Override("analytics.collectorUrl", url);
    service = Start();
    Ruvo_Analytics::LogEvent("online");
    engine::Engine::RunFrames(2);
    // The last written number covers the offline events too, as they come earlier in the same
    // journal.
    ASSERT_TRUE(service->collector()->WaitUntilDelivered(service->journal()->LastWritten(), 10s));
    std::vector<std::string> events = EventsOnly(Names(collector.Records()));
    EXPECT_EQ(events, (std::vector<std::string>{"offline_one", "offline_two", "online"}));
    Stop(service);
}

// Uses no fixture, since the journal needs only a folder; the test makes that folder and removes
// it at the end.
TEST(AnalyticsJournalTest, RotatesBySizeKeepsOrderAndDropsDeliveredFiles) {
    auto folder = testsupport::MakeTempDir("orbalo-journal");
    {
        // The limit of 200 is small enough for 40 short records to spread over at least four
        // files.
        AnalyticsJournal journal({folder, 200, 50});
        for (int i = 0; i < 40; ++i)
            journal.Append(nlohmann::ordered_json{{"event", "e" + std::to_string(i)}});
        EXPECT_GE(std::distance(std::filesystem::directory_iterator(folder), {}), 4);
        // The limit of 1000 is well above 40, so the whole journal comes back, numbered from 1
        // across the file borders.
        auto unsent = journal.Unsent(1000);
        ASSERT_EQ(unsent.size(), 40u);
        for (size_t i = 0; i < unsent.size(); ++i)
            EXPECT_EQ(unsent[i].seq, i + 1);
        // Marks everything up to number 40 as delivered. The block then closes the journal, so the
        // next one must learn this from the disk.
        journal.MarkSent(40);
    }
    // Reopened: numbering goes on, the delivered closed files are gone, nothing is unsent.
    AnalyticsJournal journal({folder, 200, 50});
    EXPECT_TRUE(journal.Unsent(10).empty());
    int files = 0;
    // Counts by extension, so other files in the folder do not matter; the one left is the journal
    // still being written.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files += entry.path().extension() == ".jsonl" ? 1 : 0;
    EXPECT_EQ(files, 1);
    EXPECT_EQ(journal.Append(nlohmann::ordered_json{{"event", "next"}}), 41u);
    // A line cut short by a crash is skipped.
    {
        // Appends an unfinished record without a line break, as a write that stopped midway would
        // leave it.
        std::ofstream torn(folder / "journal.jsonl", std::ios::app);
        torn << "{\"seq\":42,\"event\":\"cu";
    }
    AnalyticsJournal reopened({folder, 200, 50});
    // Only record 41 is unsent: 1 to 40 were marked, and the torn 42 does not count.
    EXPECT_EQ(reopened.Unsent(10).size(), 1u);
    std::filesystem::remove_all(folder);
}

// A crash while a line is written leaves it torn; the next record used to be glued onto it under
// the same number, and a collector that checks its JSON refused every batch from then on.
TEST(AnalyticsJournalTest, ATornLineIsCutOffAndALineThatIsNoRecordIsNeverSent) {
    auto folder = testsupport::MakeTempDir("orbalo-journal");
    {
        AnalyticsJournal journal({folder});
        for (int i = 0; i < 3; ++i)
            journal.Append(nlohmann::ordered_json{{"event", "e" + std::to_string(i)}});
    }
    std::ofstream(folder / "journal.jsonl", std::ios::app) << R"({"seq":4,"event":"cu)";
    {
        AnalyticsJournal journal({folder});
        EXPECT_EQ(journal.Append(nlohmann::ordered_json{{"event", "after the crash"}}), 4u);
    }
    // What an older build left: a record glued onto a torn one.
    std::ofstream(folder / "journal.jsonl", std::ios::app) << R"({"seq":5,"event":"cu{"seq":5,"event":"x"})"
                                                           << "\n";
    AnalyticsJournal journal({folder});
    journal.Append(nlohmann::ordered_json{{"event", "last"}});
    std::vector<uint64_t> seqs;
    for (const AnalyticsJournal::Record& record : journal.Unsent(100)) {
        EXPECT_TRUE(nlohmann::json::accept(record.line)) << record.line;
        seqs.push_back(record.seq);
    }
    EXPECT_EQ(seqs, (std::vector<uint64_t>{1, 2, 3, 4, 5}));
    std::filesystem::remove_all(folder);
}

// Delivery goes on from where the last accepted batch ended, across rotated files, instead of
// reading the whole backlog again for every batch.
TEST(AnalyticsJournalTest, DeliveryReadsTheBacklogOnce) {
    auto folder = testsupport::MakeTempDir("orbalo-journal");
    AnalyticsJournal journal({folder, 16 << 10, 1000});
    for (int i = 0; i < 3000; ++i)
        journal.Append(nlohmann::ordered_json{{"event", "e"}, {"n", i}});
    std::uintmax_t backlog = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".jsonl") backlog += entry.file_size();
    uint64_t delivered = 0;
    for (auto batch = journal.Unsent(100); !batch.empty(); batch = journal.Unsent(100)) {
        for (const AnalyticsJournal::Record& record : batch)
            EXPECT_EQ(record.seq, ++delivered);
        journal.MarkSent(batch.back().seq);
    }
    EXPECT_EQ(delivered, 3000u);
    EXPECT_LE(journal.BytesRead(), backlog);
    std::filesystem::remove_all(folder);
}

// A collector that takes the post and never answers once held up the game's exit until the
// request timed out (10 s); the game's stop leaves it the time the exit allows, then cuts it off.
TEST(AnalyticsCollectorTest, ACollectorThatNeverAnswersIsCutOffAtTheStopDeadline) {
    auto folder = testsupport::MakeTempDir("orbalo-journal");
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int port = loopback::Bind(listener);
    ASSERT_GT(port, 0);
    ASSERT_EQ(listen(listener, 4), 0); // the kernel takes the connection; nobody answers
    AnalyticsJournal journal({folder});
    journal.Append(nlohmann::ordered_json{{"event", "quit"}});
    {
        AnalyticsCollector collector(journal, {"http://127.0.0.1:" + std::to_string(port) + "/collect"});
        collector.Notify();
        std::this_thread::sleep_for(200ms); // the post is on its way
        const auto stop = std::chrono::steady_clock::now();
        collector.Stop(stop + 300ms);
        EXPECT_LT(std::chrono::steady_clock::now() - stop, 2s);
    }
    EXPECT_EQ(journal.LastSent(), 0u); // still in the journal for the next run
    EXPECT_EQ(journal.Unsent(10).size(), 1u);
    close(listener);
    std::filesystem::remove_all(folder);
}
