// The download cache: the version table, built-in copies, downloads that fail or are stopped,
// the fallback retry, saved records, and files that survive a kill during a write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "assets/AssetRegistry.h"
#include "assets/ListStringAsset.h"
#include "assets/StringAsset.h"
#include "delivery/Ruvo_FileUtils.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/net/Http.h"
#include "tests/delivery/DeliveryFixture.h"

namespace {
namespace fs = std::filesystem;
using Bytes = Ruvo_FileUtils::Bytes;

// Runs the download cache against a local test server and compares the delivered bytes, the files
// on disk, the version table and the requests made. Tests plant the table and the files first,
// because Create is the moment the table is read; then Ask starts a download and Fetch also runs
// frames until a Delivery holds an answer. The server's request list grows through a test, so
// checks for a single step compare its size before and after. The tests without the fixture cover
// hostile records and a process killed while writing.
Bytes AsBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Collects what the callbacks report. Answers are kept in a list and a counter rather than flags,
// so a second answer to one request would show. Progress alone does not count as an answer.
struct Delivery {
    std::vector<Bytes> bytes;
    int errors = 0;
    std::vector<float> progress;
    bool answered() const { return !bytes.empty() || errors > 0; }
};

class DownloadCache : public DeliveryFixture {
protected:
    fs::path Folder() { return dataDir / "files"; }

    // Must run before Create, since a cache that already exists has read its table. The text is
    // written as it is, so a test can also plant a broken table.
    void WriteTable(const std::string& json) {
        ASSERT_TRUE(engine::Files::WriteAtomic(Folder() / "cache_config", json));
    }
    // A missing table reads as an empty string, so "no table before, none after" can be compared
    // like any other content.
    std::string TableOnDisk() { return engine::Files::ReadAll(Folder() / "cache_config").value_or(""); }
    // Looks in the table held in memory, while TableOnDisk reads the saved one; tests check both
    // where they could differ. No value means that the name has no item.
    std::optional<int> Recorded(const std::string& name) {
        for (const CacheVersionItem& item : files->cache->listItem)
            if (item.name == name) return item.version;
        return std::nullopt;
    }

    // The component belongs to its game object. After that object is destroyed the pointer must
    // not be used until Create has run again.
    Ruvo_FileUtils* Create() {
        files = engine::GameObject::Create("files")->AddComponent<Ruvo_FileUtils>();
        return files;
    }

    // Returns without running a frame. The callbacks hold the delivery by reference, so it must
    // stay alive until the download has ended or been stopped. A request refused outright, such as
    // one with an empty address, has already counted its error when this returns.
    void Ask(Delivery& delivery, const std::string& name, const std::string& url, int version,
             bool copyToLocal = false, float timeout = 10) {
        files->CheckDownLoadFile(
            name, url, version, [&delivery](const Bytes& bytes) { delivery.bytes.push_back(bytes); },
            [&delivery] { ++delivery.errors; }, [&delivery](float p) { delivery.progress.push_back(p); },
            copyToLocal, timeout);
    }
    // Uses EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    Delivery Fetch(const std::string& name, const std::string& url, int version, bool copyToLocal = false,
                   float timeout = 10) {
        Delivery delivery;
        Ask(delivery, name, url, version, copyToLocal, timeout);
        EXPECT_TRUE(RunUntil([&] { return delivery.answered(); }));
        return delivery;
    }

    // Null until the first Create, which the version table test uses to skip the clean-up in its
    // first round.
    Ruvo_FileUtils* files = nullptr;
};

TEST_F(DownloadCache, VersionTableAndFileDecideWhetherToDownload) {
    // The cached file is served only when it exists and its recorded version is at least the one
    // asked for. Version 5 on record satisfies a request for 3, but 3 does not satisfy 4, and a
    // file without an item counts as unknown and is downloaded.
    struct Case {
        const char* what;
        std::optional<int> recorded;
        bool filePresent;
        int asked;
        bool downloads;
    } cases[] = {
        {"recorded at that version, file present", 3, true, 3, false},
        {"recorded newer, file present", 5, true, 3, false},
        {"asked newer than recorded", 3, true, 4, true},
        {"file present but no item", std::nullopt, true, 3, true},
        {"recorded but file missing", 3, false, 3, true},
    };
    server.SetBody("7.bin", std::string(300000, 'n'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (files != nullptr) {
            // The old cache goes before the folder is cleared, and one frame lets the destruction
            // take effect, so the next Create starts from the planted files alone.
            engine::GameObject::Destroy(&files->gameObject());
            engine::Engine::RunFrames(1);
        }
        fs::remove_all(Folder());
        if (c.recorded) {
            WriteTable(R"({"listItem":[{"name":"7.bin","version":)" + std::to_string(*c.recorded) + "}]}");
        }
        if (c.filePresent) {
            ASSERT_TRUE(engine::Files::WriteAtomic(Folder() / "7.bin", "old content"));
        }
        std::string tableBefore = TableOnDisk();
        Create();
        // Requests of earlier rounds are still in the list, so only the difference belongs to this
        // case.
        size_t asked = server.Requests().size();

        Delivery delivery = Fetch("7.bin", server.Url("/ok/7.bin"), c.asked);
        ASSERT_EQ(delivery.bytes.size(), 1u);
        EXPECT_EQ(delivery.errors, 0);
        EXPECT_EQ(server.Requests().size() - asked, c.downloads ? 1u : 0u);
        std::string expected = c.downloads ? std::string(300000, 'n') : "old content";
        EXPECT_EQ(delivery.bytes[0], AsBytes(expected));
        EXPECT_EQ(engine::Files::ReadAll(Folder() / "7.bin"), expected);
        if (c.downloads) {
            EXPECT_EQ(Recorded("7.bin"), c.asked);
            // The table on disk must carry the new version as well, or the next start would
            // download the file again.
            EXPECT_NE(TableOnDisk().find(R"("version":)" + std::to_string(c.asked)), std::string::npos);
            // Progress must not run backwards and must stay between 0 and 1.
            EXPECT_TRUE(std::is_sorted(delivery.progress.begin(), delivery.progress.end()));
            for (float p : delivery.progress)
                EXPECT_TRUE(p >= 0 && p <= 1);
        } else {
            // A file served from the cache reports no progress and leaves the table untouched,
            // byte for byte; a recorded version 5 is not lowered to the 3 that was asked for.
            EXPECT_TRUE(delivery.progress.empty());
            EXPECT_EQ(TableOnDisk(), tableBefore);
        }
    }
}

TEST_F(DownloadCache, BuiltInCopyIsServedWithoutDownload) {
    // A real built-in file stands in for a song shipped with the game.
    const std::string builtIn = engine::Resources::Text("assets/delivery.json").value();
    auto* embed = AssetRegistry::Create<EmbedCollection>("test.embed");
    // The second entry names a file that does not exist, and the third repeats the first with a
    // higher version. Both must be reported without spoiling the first entry, which offers version
    // 2.
    embed->listEmbed = {{"assets/delivery.json", 2}, {"assets/missing.bin", 1}, {"assets/delivery.json", 9}};
    WriteTable(R"({"listItem":[{"name":"delivery.json","version":1}]})");
    engine::LogCapture capture;
    // Set after Create but before the first request, so the lookups use this collection.
    Create()->embedCollection = embed;

    // Version 2 is asked for. The table records only 1, but the built-in copy is at 2, which is
    // enough.
    Delivery plain = Fetch("delivery.json", server.Url("/ok/delivery.json"), 2);
    ASSERT_EQ(plain.bytes.size(), 1u);
    EXPECT_EQ(plain.bytes[0], AsBytes(builtIn));
    // Without copyToLocal the bytes are delivered and no file is written.
    EXPECT_FALSE(fs::exists(Folder() / "delivery.json"));
    EXPECT_TRUE(capture.HasWarning("target null element index: 1"));
    EXPECT_TRUE(capture.HasWarning("Duplicated item: delivery.json"));

    Delivery copied = Fetch("delivery.json", server.Url("/ok/delivery.json"), 2, true);
    ASSERT_EQ(copied.bytes.size(), 1u);
    EXPECT_EQ(engine::Files::ReadAll(Folder() / "delivery.json"), builtIn);
    EXPECT_EQ(Recorded("delivery.json"), 1) << "a built-in copy does not touch the table";
    EXPECT_TRUE(server.Requests().empty());

    // Newer than the built-in copy: downloaded.
    Delivery newer = Fetch("delivery.json", server.Url("/ok/delivery.json"), 3);
    ASSERT_EQ(newer.bytes.size(), 1u);
    EXPECT_EQ(newer.bytes[0], AsBytes("body of delivery.json"));
    EXPECT_EQ(Recorded("delivery.json"), 3);
}

TEST_F(DownloadCache, ShippedSongsAreServedFromTheCatalogueCollection) {
    Create();
    // A new cache already has a collection without the test setting one.
    ASSERT_NE(files->embedCollection, nullptr);
    // Nothing answers at this address, so the bytes can only come from the shipped file.
    Delivery delivery = Fetch("neon_drift.bin", TestServer::UnusedUrl("/neon_drift.bin"), 1);
    ASSERT_EQ(delivery.bytes.size(), 1u);
    EXPECT_EQ(delivery.bytes[0], AsBytes(engine::Resources::Text("content/neon_drift.bin").value()));
}

TEST_F(DownloadCache, FailedDownloadLeavesTheOldFileAndVersion) {
    const std::string table = R"({"listItem":[{"name":"song.mp3","version":1}]})";
    WriteTable(table);
    ASSERT_TRUE(engine::Files::WriteAtomic(Folder() / "song.mp3", "old music"));
    Create();
    server.SetBody("song.mp3", std::string(100000, 'x'));
    // The body has 100000 bytes and the limit is 50000, so the last two addresses fail on size
    // although the server answers them properly, one with its length announced and one in chunks.
    engine::Settings::Override("delivery.maxFileBytes", "50000");
    const std::string failing[] = {server.Url("/404/song.mp3"),
                                   server.Url("/500/song.mp3"),
                                   server.Url("/cut/song.mp3"),
                                   server.Url("/slow/song.mp3"),
                                   TestServer::UnusedUrl("/song.mp3"),
                                   server.Url("/chunked-cut/song.mp3"),
                                   server.NoLengthUrl("/no-length/song.mp3"),
                                   server.Url("/ok/song.mp3"),
                                   server.Url("/chunked/song.mp3")};
    for (const std::string& url : failing) {
        SCOPED_TRACE(url);
        engine::LogCapture capture;
        // Version 2 is newer than the recorded 1, so a download is attempted each time. The half
        // second keeps the slow address from holding up the test.
        Delivery delivery = Fetch("song.mp3", url, 2, true, 0.5f);
        EXPECT_TRUE(delivery.bytes.empty());
        EXPECT_EQ(delivery.errors, 1);
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "download error: "));
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "  url: " + url));
        // The old file and its version must stay a matching pair, on disk and in memory. A new
        // version recorded over the old file would make the cache serve old content as new.
        EXPECT_EQ(engine::Files::ReadAll(Folder() / "song.mp3"), "old music");
        EXPECT_EQ(TableOnDisk(), table);
        EXPECT_EQ(Recorded("song.mp3"), 1);
    }

    Delivery noAddress;
    // No frame runs between the request and the check, so the error has to come from within the
    // call.
    Ask(noAddress, "song.mp3", "", 2);
    EXPECT_EQ(noAddress.errors, 1) << "an empty address fails at once";
}

TEST_F(DownloadCache, CachedFileThatNoLongerMatchesItsRecordIsFetchedAgain) {
    Create();
    const std::string good(20000, 'g');
    server.SetBody("6.bin", good);
    // This first download records the file together with what is needed to check it later.
    ASSERT_EQ(Fetch("6.bin", server.Url("/ok/6.bin"), 1).bytes.size(), 1u);
    std::string damaged = good;
    // The size stays at 20000, so a check of the size alone would miss this change; only the
    // digest shows it.
    damaged[12345] = 'X';
    struct Case {
        const char* what;
        std::string onDisk;
    } cases[] = {
        {"same size, one byte changed", damaged},
        {"cut short", good.substr(0, 10000)},
        {"grown", good + "tail"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(engine::Files::WriteAtomic(Folder() / "6.bin", c.onDisk));
        // Offline, the damaged file is not served.
        engine::LogCapture capture;
        // The version asked for is the recorded one, so by the table alone the file would be
        // served. The check of the content must turn it down, and with no server to reach the
        // request ends in an error.
        Delivery offline = Fetch("6.bin", TestServer::UnusedUrl("/6.bin"), 1);
        EXPECT_TRUE(offline.bytes.empty());
        EXPECT_EQ(offline.errors, 1);
        EXPECT_TRUE(capture.HasWarning("Damaged cached file, not served: 6.bin"));
        // Online, it is fetched again and the good copy is served and recorded.
        size_t asked = server.Requests().size();
        Delivery online = Fetch("6.bin", server.Url("/ok/6.bin"), 1);
        ASSERT_EQ(online.bytes.size(), 1u);
        EXPECT_EQ(online.bytes[0], AsBytes(good));
        // One request only, and the good file is back on disk for the next round to damage.
        EXPECT_EQ(server.Requests().size(), asked + 1);
        EXPECT_EQ(engine::Files::ReadAll(Folder() / "6.bin"), good);
    }
    // The good copy is served without a download.
    size_t asked = server.Requests().size();
    Delivery again = Fetch("6.bin", server.Url("/ok/6.bin"), 1);
    ASSERT_EQ(again.bytes.size(), 1u);
    EXPECT_EQ(server.Requests().size(), asked);

    // A table written before sizes and digests were recorded still serves its files.
    engine::GameObject::Destroy(&files->gameObject());
    engine::Engine::RunFrames(1);
    WriteTable(R"({"listItem":[{"name":"6.bin","version":1}]})");
    ASSERT_TRUE(engine::Files::WriteAtomic(Folder() / "6.bin", "older cache"));
    Create();
    // This item has no size or digest to compare with, so the file is served on its version alone.
    // The dead address shows that no download was needed.
    Delivery older = Fetch("6.bin", TestServer::UnusedUrl("/6.bin"), 1);
    ASSERT_EQ(older.bytes.size(), 1u);
    EXPECT_EQ(older.bytes[0], AsBytes("older cache"));
}

// The simulated clock runs frames far faster than real time; a server still needs real time.
TEST_F(DownloadCache, TimeOutIsRealTimeAndEndsTheTransfer) {
    Create();
    // A steady clock measures the wait, because simulated time would pass the 0.3 seconds after
    // far less real time.
    auto started = std::chrono::steady_clock::now();
    Delivery delivery = Fetch("8.mp3", server.Url("/slow/8.mp3"), 1, false, 0.3f);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    EXPECT_EQ(delivery.errors, 1);
    EXPECT_EQ(engine::Http::ActiveCount(), 0u) << "the timed-out transfer was left running";

    // A stopped download ends its transfer too.
    Delivery stopped;
    // The time-out here is the default of 10 seconds, so it is the stop and not the time-out that
    // ends the transfer. The count is checked without another frame, so the stop must take effect
    // at once.
    Ask(stopped, "9.mp3", server.Url("/slow/9.mp3"), 1);
    engine::Engine::RunFrames(3);
    files->Try2StopDownload("9.mp3");
    EXPECT_EQ(engine::Http::ActiveCount(), 0u);
}

TEST_F(DownloadCache, ContentHostSettingsReachTheAddressAndItsFallback) {
    // The main host answers with an error and the fallback host with the file, so both addresses
    // have to be built from the settings for the bytes to arrive.
    engine::Settings::Override("content.host", server.Url("/500"));
    engine::Settings::Override("content.fallbackHost", server.Url("/ok"));
    Create();
    Delivery delivery = Fetch("1.bin", "{content.host}/1.bin", 1);
    ASSERT_EQ(delivery.bytes.size(), 1u);
    EXPECT_EQ(delivery.bytes[0], AsBytes("body of 1.bin"));
    // The name in braces is replaced before the request goes out, and the fallback is asked
    // second, for the same file.
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/500/1.bin", "/ok/1.bin"}));
}

TEST_F(DownloadCache, FailureRetriesOnceThroughTheFallbackPrefix) {
    Create();
    // An address that starts with a source prefix gets the target in its place after a failure:
    // /500/1.bin becomes /ok/1.bin.
    AssetRegistry::Get<ListStringAsset>("web.url.suffix.sources")->Value({server.Url("/500/")});
    AssetRegistry::Get<StringAsset>("web.url.suffix.target")->Value(server.Url("/ok/"));
    Delivery delivery = Fetch("1.bin", server.Url("/500/1.bin"), 4);
    ASSERT_EQ(delivery.bytes.size(), 1u);
    EXPECT_EQ(delivery.bytes[0], AsBytes("body of 1.bin"));
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/500/1.bin", "/ok/1.bin"}));
    // The version asked for is recorded under the plain name, even though the bytes came from the
    // fallback address.
    EXPECT_EQ(Recorded("1.bin"), 4);

    // A fallback that fails again is not retried a second time.
    AssetRegistry::Get<StringAsset>("web.url.suffix.target")->Value(server.Url("/500/500/"));
    Delivery failed = Fetch("2.bin", server.Url("/500/2.bin"), 1);
    EXPECT_EQ(failed.errors, 1);
    EXPECT_EQ(server.Requests().back(), "/500/500/2.bin");
    EXPECT_EQ(server.Requests().size(), 4u);
}

TEST_F(DownloadCache, StoppedDownloadCallsNeitherCallback) {
    Create();
    Delivery delivery;
    Ask(delivery, "3.mp3", server.Url("/hold/3.mp3"), 1);
    // Waits until the server holds the request, so the stop hits a transfer that is under way.
    ASSERT_TRUE(RunUntil([&] { return server.HeldNow() == 1; }));
    files->Try2StopDownload("3.mp3");
    // Stopping a name that has no download must do nothing.
    files->Try2StopDownload("never-started.mp3");
    // The server answers now and the frames below give that answer time to arrive; a stopped
    // download must ignore it and leave no file or item.
    server.Release();
    engine::Engine::RunFrames(60);
    EXPECT_FALSE(delivery.answered());
    EXPECT_FALSE(fs::exists(Folder() / "3.mp3"));
    EXPECT_EQ(Recorded("3.mp3"), std::nullopt);

    // A failing download stopped before its time-out stays silent too.
    Delivery failing;
    Ask(failing, "4.mp3", server.Url("/slow/4.mp3"), 1, false, 0.2f);
    engine::Engine::RunFrames(2);
    files->Try2StopDownload("4.mp3");
    engine::Engine::RunFrames(30);
    EXPECT_FALSE(failing.answered());
}

TEST_F(DownloadCache, DamagedTableIsReportedAndTreatedAsAbsent) {
    WriteTable(R"({"listItem":[{"name":"5.bin","vers)");
    ASSERT_TRUE(engine::Files::WriteAtomic(Folder() / "5.bin", "old"));
    engine::LogCapture capture;
    Create();
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Damaged version table "));
    // The table object exists even after a failed read, so code that uses the cache finds an empty
    // list and not null.
    ASSERT_TRUE(files->cache);
    EXPECT_TRUE(files->cache->listItem.empty());

    // A file named 5.bin lies in the folder, but without a readable item its version is unknown,
    // so it is downloaded and replaced.
    Delivery delivery = Fetch("5.bin", server.Url("/ok/5.bin"), 1);
    ASSERT_EQ(delivery.bytes.size(), 1u);
    EXPECT_EQ(delivery.bytes[0], AsBytes("body of 5.bin"));
    // The download also repairs the table: the file on disk parses again and holds just this item.
    auto table = nlohmann::json::parse(TableOnDisk()).get<CacheVersion>();
    ASSERT_EQ(table.listItem.size(), 1u);
    EXPECT_EQ(table.listItem[0].name, "5.bin");
    EXPECT_EQ(table.listItem[0].version, 1);
}

TEST_F(DownloadCache, FileNamesThatLeaveTheFolderAreRefused) {
    Create();
    // A plain subfolder, "a/b.mp3", is refused too, although it would stay inside the folder: a
    // name must be a single file name.
    for (const char* name : {"../escape.mp3", "/tmp/abs.mp3", "a/b.mp3", ".."}) {
        SCOPED_TRACE(name);
        engine::LogCapture capture;
        Delivery delivery;
        Ask(delivery, name, server.Url("/ok/x"), 1);
        EXPECT_EQ(delivery.errors, 1);
        EXPECT_TRUE(capture.HasWarning(std::string("File name leaves its folder: ") + name));
    }
    // The errors came back at once; these frames make sure that no request follows later.
    engine::Engine::RunFrames(5);
    EXPECT_TRUE(server.Requests().empty());
}

struct Beats {
    std::vector<float> data;
    int32_t bpm = 0;
    std::string name;
};
// The fields named here are the ones the round trip below has to carry.
ORBALO_FIELDS(Beats, data, bpm, name)

TEST_F(DownloadCache, RecordsRoundTripAndForeignBytesAreRejected) {
    Beats beats{{0.5f, 1.0f, 1.5f}, 120, "my song"};
    std::optional<Bytes> bytes = Ruvo_FileUtils::ObjectToByteArray(&beats);
    ASSERT_TRUE(bytes);
    std::optional<Beats> back = Ruvo_FileUtils::ByteArrayToObject<Beats>(&*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->data, beats.data);
    EXPECT_EQ(back->bpm, 120);
    EXPECT_EQ(back->name, "my song");
    // A null pointer gives no value in either direction.
    EXPECT_FALSE(Ruvo_FileUtils::ObjectToByteArray<Beats>(nullptr));
    EXPECT_FALSE(Ruvo_FileUtils::ByteArrayToObject<Beats>(nullptr));

    // The byte at index 4 follows the four letters that open a record and holds the number of its
    // form. Forms other than 1 must be refused, not read as if they were 1.
    Bytes otherVersion = *bytes;
    otherVersion[4] = 2;
    // A well-formed record of a bare list. Its header and content read well, so only the
    // conversion to Beats can turn it down.
    Bytes wrongShape = *Ruvo_FileUtils::ObjectToByteArray(&beats.data);
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"foreign file", AsBytes("ID3\x03 an mp3 file, say")},
        {"later form", otherVersion},
        {"truncated", Bytes(bytes->begin(), bytes->end() - 3)},
        {"another record", wrongShape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture capture;
        EXPECT_FALSE(Ruvo_FileUtils::ByteArrayToObject<Beats>(&c.bytes));
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Damaged record: "));
    }
}

// Damaged records that once ended the game at start-up: a list or table claiming more members
// than memory holds (the reader throws even with its exceptions off), and lists nested so deep
// that reading them overflowed the stack. Each is refused with a warning like any damaged record.
TEST(DownloadCacheRecords, HostileRecordsAreRefusedAsDamaged) {
    // Puts the valid opening in front of the parts, so the content reaches the reader and is not
    // refused for its header.
    auto record = [](std::initializer_list<Bytes> parts) {
        Bytes bytes = AsBytes("ORBR\x01");
        for (const Bytes& part : parts)
            bytes.insert(bytes.end(), part.begin(), part.end());
        return bytes;
    };
    auto repeat = [](std::uint8_t byte, size_t count) { return Bytes(count, byte); };
    struct Case {
        const char* what;
        Bytes bytes;
        const char* warning;
    } cases[] = {
        {"list of 2^63 members", record({{0x9b}, repeat(0x9b, 8)}), "Damaged record: "},
        {"table of 2^63 members", record({{0xbb}, repeat(0xbb, 8)}), "Damaged record: "},
        {"huge list inside a table", record({{0xa1, 0x61, 'd', 0x9b}, repeat(0xff, 8)}), "Damaged record: "},
        {"lists nested 100000 deep", record({repeat(0x81, 100000), {0x00}}),
         "Damaged record: nested too deeply"},
        {"open lists nested 100000 deep", record({repeat(0x9f, 100000)}),
         "Damaged record: nested too deeply"},
        {"tables nested 100000 deep",
         record({repeat(0xa1, 1),
                 [] {
                     // The 0xa1 in front opens the outermost table. Each pass adds a one-letter
                     // key and opens another table as its value, so the depth grows by one per
                     // pass.
                     Bytes level;
                     for (int i = 0; i < 100000; ++i)
                         level.insert(level.end(), {0x61, 'a', 0xa1});
                     return level;
                 }()}),
         "Damaged record: nested too deeply"},
        {"lists nested one level too deep", record({repeat(0x81, 65), {0x00}}),
         "Damaged record: nested too deeply"},
        // The reader takes a chunk of a chunked string as a string of its own, chunked again.
        {"chunked byte strings inside one another, 12 KB", record({repeat(0x5f, 12 << 10)}),
         "Damaged record: unreadable data"},
        {"chunked texts inside one another, 12 KB", record({repeat(0x7f, 12 << 10)}),
         "Damaged record: unreadable data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture is new for each case, so a warning from the case before cannot satisfy the
        // check.
        engine::LogCapture capture;
        EXPECT_FALSE(Ruvo_FileUtils::UnwrapRecord(c.bytes));
        EXPECT_FALSE(Ruvo_FileUtils::ByteArrayToObject<Beats>(&c.bytes));
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, c.warning));
    }
    // Nesting that a record may really hold still reads.
    std::optional<nlohmann::json> nested = Ruvo_FileUtils::UnwrapRecord(record({repeat(0x81, 64), {0x07}}));
    ASSERT_TRUE(nested);
    // Steps into the first member 64 times and must arrive at the number that was put innermost.
    const nlohmann::json* inner = &*nested;
    for (int level = 0; level < 64; ++level)
        inner = &inner->at(0);
    EXPECT_EQ(*inner, 7);
    // A string in chunks is valid as long as the chunks are plain: "a" and "bc" join to "abc".
    EXPECT_EQ(Ruvo_FileUtils::UnwrapRecord(record({{0x7f, 0x61, 'a', 0x62, 'b', 'c', 0xff}})), "abc");
}

TEST_F(DownloadCache, LocalFilesAreWrittenWholeAndReadBack) {
    // The folder "sub" does not exist yet, so saving has to create it.
    std::string path = (Folder() / "sub" / "list").string();
    ASSERT_TRUE(Ruvo_FileUtils::SaveLocal(AsBytes("first"), path));
    ASSERT_TRUE(Ruvo_FileUtils::SaveLocal(AsBytes("second"), path));
    EXPECT_EQ(Ruvo_FileUtils::LoadLocal(path), AsBytes("second"));
    engine::LogCapture capture;
    std::string missing = (Folder() / "missing").string();
    // A missing file gives no value and a warning, which keeps it apart from an empty file.
    EXPECT_FALSE(Ruvo_FileUtils::LoadLocal(missing));
    EXPECT_TRUE(capture.HasWarning("localPath not exists: " + missing));
}

// A child keeps rewriting a large file and is killed at some moment: the file is always the old
// or the new content, never a mix.
TEST(DownloadCacheWrites, KillDuringWriteLeavesOldOrNewFile) {
    fs::path dir = testsupport::MakeTempDir("orbalo-kill");
    std::string path = (dir / "song.mp3").string();
    // Both contents have the same size, 4 MiB, so a mix of the two would not show in the length;
    // the check compares the bytes.
    const Bytes oldBytes(4 << 20, 'o'), newBytes(4 << 20, 'n');
    for (int attempt = 0; attempt < 6; ++attempt) {
        // Puts the old content back, since the child of the round before may have finished a
        // write.
        ASSERT_TRUE(Ruvo_FileUtils::SaveLocal(oldBytes, path));
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop does not end, so the child cannot fall through into the rest of the test;
            // only the kill stops it.
            for (;;)
                Ruvo_FileUtils::SaveLocal(newBytes, path);
        }
        // The delay goes from 2 ms to 17 ms over the six attempts, to catch the child at different
        // points of its writing.
        usleep(2000 + 3000 * attempt);
        kill(child, SIGKILL);
        // Once the child has been collected it can no longer write, so the read below sees the
        // final state of the file.
        waitpid(child, nullptr, 0);
        std::optional<Bytes> now = Ruvo_FileUtils::LoadLocal(path);
        ASSERT_TRUE(now);
        EXPECT_TRUE(*now == oldBytes || *now == newBytes) << "torn file of " << now->size() << " bytes";
    }
    fs::remove_all(dir);
}

} // namespace
