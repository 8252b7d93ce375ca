// The content host (hosting/serve.sh with nginx) serves exactly the shipped files under the
// addresses the tables name once the game's content host setting points at it, and nothing
// else of the resources.
#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "assets/AssetRegistry.h"
#include "catalog/ListSongCardAsset.h"
#include "engine/Paths.h"
#include "engine/Settings.h"
#include "support/LoopbackPort.h"
#include "tests/builtin/BuiltinContent.h"
#include "tests/support/FreshRuntime.h"

extern char** environ;

namespace {

class ContentHost : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        port = loopback::FreePort();
        ASSERT_GT(port, 0);
        std::string script = (engine::Paths::ResourceDir().parent_path() / "hosting" / "serve.sh").string();
        std::string portText = std::to_string(port), folder = (dataDir / "host").string();
        const char* arguments[] = {"bash", script.c_str(), portText.c_str(), folder.c_str(), nullptr};
        ASSERT_EQ(posix_spawnp(&server, "bash", nullptr, nullptr, const_cast<char**>(arguments), environ), 0);
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        for (int attempt = 0; attempt < 200 && !client->Get("/"); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    void TearDown() override {
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
        FreshRuntime::TearDown();
    }
    // Fetches an address on this host.
    std::string Fetch(const std::string& address) {
        std::string prefix = ServedHost();
        if (!address.starts_with(prefix + "/")) {
            ADD_FAILURE() << address << " is not on " << prefix;
            return {};
        }
        auto result = client->Get(address.substr(prefix.size()));
        if (!result) {
            ADD_FAILURE() << "no answer for " << address;
            return {};
        }
        EXPECT_EQ(result->status, 200) << address;
        return result->body;
    }
    std::string ServedHost() { return "http://127.0.0.1:" + std::to_string(port); }

    pid_t server = 0;
    int port = 0;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(ContentHost, ServesTheTablesAndEverySongUnderTheirAddresses) {
    // The host runs on a port of its own; the setting alone sends the game there.
    engine::Settings::Override("content.host", ServedHost());
    std::string host = ServedHost();
    std::string config = builtin::ResourceText("tables/config_op1.csv");
    EXPECT_EQ(Fetch(host + "/Vantora/config3d/b114a/config_op1.csv"), config);
    EXPECT_EQ(Fetch(host + "/Vantora/config3d/b114i/config_op1.csv"), config);
    // Served as shipped: the addresses in them follow the setting, not the port.
    for (const char* table : {"songlist.tsv", "game_items.tsv", "abtest_cases.txt", "abtest_collection.json"})
        EXPECT_EQ(Fetch(host + "/Vantora/content/tables/" + table),
                  builtin::ResourceText(std::string("tables/") + table))
            << table;

    // Every song of the served catalog, at the addresses the game reads from it.
    auto* catalog = AssetRegistry::Get<ListSongCardAsset>("song.catalog");
    ASSERT_NE(catalog, nullptr);
    catalog->FromCSV(Fetch(host + "/Vantora/content/tables/songlist.tsv"));
    ASSERT_EQ(catalog->Count(), static_cast<int32_t>(builtin::Plan().songs.size()));
    for (int32_t i = 0; i < catalog->Count(); ++i) {
        const SongCardData* song = catalog->Item(i);
        EXPECT_EQ(Fetch(song->songUrl), builtin::ResourceText("content/" + song->assetId + ".mp3"))
            << song->assetId;
        EXPECT_EQ(Fetch(song->binUrl), builtin::ResourceText("content/" + song->assetId + ".bin"))
            << song->assetId;
    }
}

TEST_F(ContentHost, KeepsTheRestOfTheResourcesPrivate) {
    // The settings hold the content password: nothing outside the laid-out tree may be served.
    for (const char* path : {"/settings.json", "/Vantora/../settings.json", "/Vantora/content/songs.json",
                             "/Vantora/content/", "/state/nginx.conf", "/../state/nginx.conf"}) {
        auto result = client->Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_TRUE(result->status == 400 || result->status == 404) << path << " answered " << result->status;
    }
}

} // namespace
