/*
 * Runs the game's start-up from the splash scene to the main scene, and checks what the asset
 * registry, the preferences and the log hold afterwards. Start points the game at a local content
 * server or at an unused port and steps frames until the scene named Main is active. Restart
 * resets the runtime but keeps the data folder, so the next Start shows what the earlier one left
 * on disk. The last three tests need no server: they drive the splash component, the staged
 * wake-up and the table checks directly.
 */
#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <thread>

#include "abtest/ABAsset.h"
#include "app/SplashScene.h"
#include "assets/AssetRegistry.h"
#include "assets/ConfigAsset.h"
#include "assets/FloatAsset.h"
#include "catalog/ListSongCardAsset.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/net/Http.h"
#include "items/GameItemAsset.h"
#include "screens/ActivateScene.h"
#include "screens/Ruvo_Splash.h"
#include "support/ContentServer.h"
#include "tests/support/FreshRuntime.h"

using namespace std::chrono_literals;

namespace {

const std::string configPath = "/Vantora/config3d/b114a/config_op1.csv";
const std::string tables = "/Vantora/content/tables/";

std::string Resource(const std::string& name) {
    return engine::Resources::Text(name).value_or("");
}

} // namespace

class StartupTest : public testsupport::FreshRuntime {
protected:
    // The base SetUp comes first because it resets the runtime and makes the data folder. HTTP
    // answers then arrive inside Engine::Step, which is what lets Start wait for them by stepping
    // frames.
    void SetUp() override {
        FreshRuntime::SetUp();
        testsupport::DriveHttpEachFrame();
    }
    // A new run of the game on the same data folder.
    void Restart() {
        // Requests of the run that ends are dropped before the reset, so that none is left to
        // answer into the next run.
        engine::Http::AbortAll();
        engine::Runtime::Reset();
        // The same folder is set again, where SetUp would make an empty one, so the next run finds
        // the cached tables and preferences.
        engine::Paths::SetDataDir(dataDir);
    }
    // Starts the game against the host (an unused port: offline) until the main scene is
    // active; returns the real seconds it took, or a negative number when it never got there.
    double Start(const std::string& host) {
        engine::Settings::Override("content.host", host);
        auto begin = std::chrono::steady_clock::now();
        SplashScene::Load();
        for (int frame = 0; frame < 100000; ++frame) {
            engine::Engine::Step();
            if (engine::SceneManager::activeSceneName() == "Main") break;
            if (std::chrono::steady_clock::now() - begin > 30s) return -1;
            // While a request is open each frame lasts at least 1 ms, so 100000 frames take 100 s
            // or more, and a slow answer runs into the 30 s limit before the frame count can end
            // the loop.
            if (engine::Http::ActiveCount() > 0) std::this_thread::sleep_for(1ms);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    // The tests count on nothing listening at this local port: each fetch fails, and the start has
    // to use cached or built-in tables.
    static std::string Offline() { return "http://127.0.0.1:9"; }
    // Call this before serving a test's own tables: a path served again afterwards replaces just
    // that one table.
    void ServeShipped(ContentServer& server) {
        server.Serve(configPath, Resource("tables/config_op1.csv"));
        for (const char* table :
             {"abtest_cases.txt", "game_items.tsv", "songlist.tsv", "abtest_collection.json"})
            server.Serve(tables + table, Resource(std::string("tables/") + table));
    }
    static float MinDistance() { return AssetRegistry::Get<FloatAsset>("level.min.time.distance")->Value(); }
    static size_t Items() { return AssetRegistry::Get<GameItemAsset>("game.items")->Value().list.size(); }
    static int Songs() { return AssetRegistry::Get<ListSongCardAsset>("song.catalog")->Count(); }
    // Returns a copy, so a value taken before Restart can still be compared after it.
    static AB::UserData User() { return AssetRegistry::Get<ABAsset>("ab.manager")->Value()._user; }
};

// Three runs share one data folder: offline with nothing cached, online with two changed tables,
// then offline again.
TEST_F(StartupTest, OfflineFirstStartThenAChangedServerTableThenTheCachedCopies) {
    ASSERT_GT(Start(Offline()), 0);
    EXPECT_TRUE(Ruvo_Splash::FirstImpression());
    // The default passed here is 1, so a 0 shows that the first start stored the key.
    EXPECT_EQ(engine::Prefs::GetInt("FirstGameImpression", 1), 0);
    EXPECT_EQ(MinDistance(), 0.25f); // the built-in table (the asset's own value is 0.1)
    EXPECT_EQ(Items(), 7u);
    EXPECT_GT(Songs(), 0);
    AB::UserData first = User();
    EXPECT_EQ(first.m_status, AB::UserDataStatus::DataValidated);

    Restart();
    ContentServer server;
    ServeShipped(server);
    // The values tell the sources apart: 0.4 is neither the built-in 0.25 nor the asset's own 0.1,
    // and two items differ from the shipped seven.
    server.Serve(configPath, "levelMinTimeDistance\t0.4\nballSpeed\t7\n");
    server.Serve(tables + "game_items.tsv", "Name\tID\tCategory\tPriceDiamond\tPriceAd\tThemes\nDawn\t1\tShop"
                                            "_Theme\t0\t0\t1\nHarbor\t2\tShop_Theme\t0\t0\t2\n");
    ASSERT_GT(Start(server.Host()), 0);
    EXPECT_FALSE(Ruvo_Splash::FirstImpression());
    EXPECT_EQ(MinDistance(), 0.4f);
    EXPECT_EQ(Items(), 2u);
    EXPECT_EQ(User().m_optionId, first.m_optionId); // the assignment survives the restart

    Restart();
    // The server object still exists, but this start does not use its host, so 0.4 and the two
    // items can come only from the copies saved in the run before.
    ASSERT_GT(Start(Offline()), 0);
    EXPECT_EQ(MinDistance(), 0.4f);
    EXPECT_EQ(Items(), 2u);
    EXPECT_GT(Songs(), 0);
    EXPECT_EQ(User().m_optionId, first.m_optionId);
}

TEST_F(StartupTest, BadTablesFromTheNetworkAreReportedAndTheCachedCopiesUsed) {
    {
        ContentServer server;
        ServeShipped(server);
        server.Serve(configPath, "levelMinTimeDistance\t0.4\n");
        ASSERT_GT(Start(server.Host()), 0);
    }
    // The song count is taken from the good run instead of being written out, so the test does not
    // depend on the length of the shipped list.
    int songs = Songs();
    Restart();
    ContentServer server;
    // Two values for one key refuse the whole table: neither 0.7 nor 0.8 may win, and the cached
    // 0.4 stays.
    server.Serve(configPath, "levelMinTimeDistance\t0.7\nlevelMinTimeDistance\t0.8\n"); // duplicate keys
    server.Serve(tables + "abtest_cases.txt", "{ not partitioned");
    server.Serve(tables + "game_items.tsv", "garbage");
    server.Serve(tables + "songlist.tsv", "garbage");
    engine::LogCapture capture;
    ASSERT_GT(Start(server.Host()), 0);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Configuration table refused: "));
    EXPECT_TRUE(capture.HasWarning("A/B test data refused: no readable case"));
    EXPECT_TRUE(capture.HasWarning("Game items table refused: no column it knows in the header"));
    EXPECT_TRUE(capture.HasWarning("Song catalog refused: no readable song"));
    EXPECT_EQ(MinDistance(), 0.4f);
    EXPECT_EQ(Items(), 7u);
    EXPECT_EQ(Songs(), songs);
    EXPECT_EQ(User().m_status, AB::UserDataStatus::DataValidated);
}

// What a captive portal, a broken proxy or a bad upload serves in place of the tables: each is
// refused with a warning, and the last good copies stay cached for the next offline start.
TEST_F(StartupTest, JunkServedAsTablesNeverReplacesTheCachedCopies) {
    {
        ContentServer server;
        ServeShipped(server);
        server.Serve(configPath, "levelMinTimeDistance\t0.4\n");
        // Two items, unlike the shipped seven, so that a later count of 2 shows this cached table
        // and not the built-in one.
        server.Serve(tables + "game_items.tsv",
                     "Name\tID\tCategory\nDawn\t1\tShop_Theme\nHarbor\t2\tShop_Theme\n");
        ASSERT_GT(Start(server.Host()), 0);
    }
    const int songs = Songs();
    std::string noise(64 << 10, '\0');
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (char& byte : noise)
        byte = static_cast<char>(random());
    const std::string portal =
        "<!DOCTYPE html>\n<html><head><title>Sign in</title></head>\n"
        "<body><form action=\"/login\">Please sign in\tto continue</form></body></html>\n";
    struct Junk {
        std::string name, config, items, catalog;
    } junk[] = {
        {"a captive portal's page", portal, portal, portal},
        {"64 KB of random bytes", noise, noise, noise},
        {"rows whose every value is bad", "levelMinTimeDistance\tfar\nballSpeed\tquick\nnewKey\t1\n",
         "Name\tID\tCategory\n\tx\tNoSuchCategory\n\t-\t?\n", "id\tBPM\ttype\nx\tfast\tNoSuchType\n"},
    };
    // Each round is a start on junk and then an offline start, all on the folder filled above, so
    // the good copies have to outlast six starts.
    for (const Junk& j : junk) {
        Restart();
        {
            ContentServer server;
            // The shipped set goes in first, so abtest_collection.json stays good while the other
            // four tables are replaced.
            ServeShipped(server);
            server.Serve(configPath, j.config);
            server.Serve(tables + "game_items.tsv", j.items);
            server.Serve(tables + "songlist.tsv", j.catalog);
            server.Serve(tables + "abtest_cases.txt", j.config);
            // A new capture for each round keeps a warning from an earlier kind of junk from
            // satisfying the checks of this one.
            engine::LogCapture capture;
            ASSERT_GT(Start(server.Host()), 0) << j.name;
            EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning,
                                         "Configuration table refused: Not a configuration table"))
                << j.name;
            EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Game items table refused: ")) << j.name;
            EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Song catalog refused: ")) << j.name;
            EXPECT_TRUE(capture.HasWarning("A/B test data refused: no readable case")) << j.name;
        }
        Restart();
        // Only a start without the server shows that the copies on disk were kept: the values have
        // to be loaded from them again.
        ASSERT_GT(Start(Offline()), 0) << j.name;
        EXPECT_EQ(MinDistance(), 0.4f) << j.name;
        EXPECT_EQ(Items(), 2u) << j.name;
        EXPECT_EQ(Songs(), songs) << j.name;
    }
}

TEST_F(StartupTest, AServerThatHangsStillLetsTheGameStartWithinTheTimeOuts) {
    ContentServer server;
    ServeShipped(server);
    // Unlike the unused port, a hanging server does not fail a fetch quickly, so the time-outs
    // have to end each one.
    server.Hang(true);
    double seconds = Start(server.Host());
    // Start gives -1 after 30 s. The bound below is tighter: 4 * 3 + 3 + 2 = 17 s.
    ASSERT_GT(seconds, 0);
    // Four fetches of at most 3 s each, one after another, and the saved assets at once.
    EXPECT_LT(seconds, 4 * 3 + 3 + 2);
    // The folder is new and no table arrived, so this is the built-in value.
    EXPECT_EQ(MinDistance(), 0.25f);
    EXPECT_GT(Songs(), 0);
}

TEST_F(StartupTest, ProgressAndServiceSteps) {
    struct Row {
        float sum;
        float shown;
    };
    // The shown value is half the sum, rounded to two decimals with ties going to the even digit:
    // 1.25 gives 0.625 and shows 0.62, while 1.75 gives 0.875 and shows 0.88.
    for (const Row& row : std::vector<Row>{{1.25f, 0.62f}, {1.75f, 0.88f}, {0, 0}, {2, 1}})
        EXPECT_FLOAT_EQ(Ruvo_Splash::ShownProgress(row.sum), row.shown) << row.sum;

    // Three services (notifications off): each adds a third; one never gets ready and holds its
    // step for 0.5 s only.
    engine::SceneManager::Register("Empty main", [] {});
    auto* splash = engine::GameObject::Create("Splash")->AddComponent<Ruvo_Splash>();
    engine::Ref<Ruvo_Splash> alive(splash); // gone once the main scene is active
    splash->MainSceneName = "Empty main";
    int allowed = 0;
    // A step holds the call that allows the service, the check that it is ready, and the longest
    // wait in seconds.
    splash->analyticsStep = {[&] { ++allowed; }, [] { return true; }, 0.5f};
    splash->adsStep = {[&] { ++allowed; }, [] { return false; }, 0.5f};
    splash->socialStep = {[&] { ++allowed; }, [] { return true; }, 0.5f};
    splash->notificationStep = {[&] { ADD_FAILURE() << "notifications are off"; }, [] { return true; }, 0.5f};
    // (frame, progress) at every change; the social step is over at once, in the frame in which
    // the ads step gives up.
    std::vector<std::pair<int, float>> seen;
    for (int frame = 0; frame < 120 && engine::SceneManager::activeSceneName() != "Empty main"; ++frame) {
        engine::Engine::Step();
        // The step that activates the main scene destroys the splash, so the raw pointer may be
        // read only after this check.
        if (!alive) break;
        if (seen.empty() || seen.back().second != splash->servicesProgress)
            seen.emplace_back(frame, splash->servicesProgress);
    }
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Empty main");
    EXPECT_EQ(allowed, 4) << "the ads service is allowed at once and again in its step";
    // Only changes are recorded: the starting value, a third after analytics, then 1. Ads and
    // social end in the same frame, so two thirds is never seen.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(seen[1].second, 1.f / 3);
    EXPECT_FLOAT_EQ(seen[2].second, 1.f);
    EXPECT_NEAR(seen[2].first - seen[1].first, 30, 1); // 0.5 s at 60 frames a second
}

TEST_F(StartupTest, TheMainSceneWakesTwoAtATime) {
    auto* root = engine::GameObject::Create("Main");
    std::vector<engine::GameObject*> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(engine::GameObject::Create("Child " + std::to_string(i), root));
        children.back()->SetActive(false);
    }
    auto* part = engine::GameObject::Create("Part", root)->AddComponent<ActivateScene>();
    // The component starts disabled so that its enabling by the staging component can be observed.
    part->SetEnabled(false);
    auto* staging = root->AddComponent<ActivateScene>();
    // The null entry takes no place in a frame's pair: the first step still wakes children 0 and
    // 1. Four real entries at two a frame make two frames, and the third step adds none to
    // framesTaken.
    staging->roots.push_back({{children[0], nullptr, children[1], children[2]}, {part}});
    engine::Engine::Step(); // Start: children 0 and 1
    EXPECT_TRUE(children[1]->activeSelf());
    EXPECT_FALSE(children[2]->activeSelf());
    engine::Engine::Step(); // child 2 and the component
    EXPECT_TRUE(children[2]->activeSelf());
    EXPECT_TRUE(part->enabled());
    engine::Engine::Step();
    EXPECT_EQ(staging->framesTaken, 2);
}

// Every key the shipped configuration table and A/B data set names an asset of the list the
// start-up fills.
TEST_F(StartupTest, TheConfigurationListCoversTheShippedTables) {
    auto* config = AssetRegistry::Get<ConfigAsset>("config.global");
    ASSERT_NE(config, nullptr);
    // A problem marked as a note is accepted; any other fails with its line and text.
    for (const ConfigAsset::Problem& problem :
         ConfigAsset::Check(Resource("tables/config_op1.csv"), config->Value()))
        EXPECT_TRUE(problem.note) << problem.line << ": " << problem.text;
    AB::CaseManager cases(Resource("tables/abtest_cases.txt"));
    // With an empty map the loops below would check nothing and the test would pass.
    ASSERT_FALSE(cases.caseMap.empty());
    for (const auto& [id, entry] : cases.caseMap)
        for (const AB::Option& option : entry.options)
            for (const std::string& data : option.data) {
                auto field = AB::Utils::ParseDataField(data);
                ASSERT_TRUE(field);
                // The key of a data field can carry a country part, which is split off because the
                // configuration list is looked up by the bare name.
                std::string name(ConfigAsset::SplitCountry(field->first).second);
                EXPECT_TRUE(config->DictConfig().contains(name)) << id << ": " << data;
            }
}
