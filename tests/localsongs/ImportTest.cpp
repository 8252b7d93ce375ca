// Importing the player's own music: from the tap on a file to the level's platforms on the
// detector's beats, the free first import and the paid ones, failed detections, the song kept
// across a restart and removed, and charts written by older versions.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "app/Game.h"
#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/PopupStateAsset.h"
#include "audio/native/BeatDetector.h"
#include "catalog/ListSongCardAsset.h"
#include "catalog/PlayerDataAsset.h"
#include "delivery/Ruvo_FileUtils.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/net/Http.h"
#include "gameplay/ListNoteDataAsset.h"
#include "localsongs/HeadlessImport.h"
#include "localsongs/LocalSongImport.h"
#include "localsongs/OpenFileBrowser.h"
#include "support/GeneratedMusic.h"
#include "tests/localsongs/LocalSongsFixture.h"

namespace localsongtest {
namespace {

class Import : public LocalSongsTest {
protected:
    void SetUp() override {
        LocalSongsTest::SetUp();
        testsupport::DriveHttpEachFrame();
        StartGame();
    }
    // The game as it starts: the catalog read with the player's own songs behind it.
    void StartGame() {
        world = std::make_unique<Game>();
        world->PrepareSongLoading();
        world->ReadCatalog(Game::BuiltInCatalog());
        state = AssetRegistry::Get<GameStateAsset>("game.state");
        popup = AssetRegistry::Get<PopupStateAsset>("popup.state");
        popup->AddListener(engine::EventKey{this, 1}, [this](PopupState p) { popups.push_back(p); });
        context = {world->catalog, popup, [this](const std::string& text) { messages.push_back(text); }};
    }
    void TearDown() override {
        world.reset();
        LocalSongsTest::TearDown();
    }

    // A drum pattern made in code, as an MP3 in the tree.
    fs::path Song(const fs::path& relative, double bpm = 120, double seconds = 10) {
        const fs::path path = root / relative;
        fs::create_directories(path.parent_path());
        music::WriteMp3(path, music::DrumPattern(bpm, seconds));
        return path;
    }
    // Taps the file and runs frames until the import has ended (the waiting popup is gone).
    void Tap(const fs::path& path) {
        popups.clear();
        LocalSongImport::OpenFile(FileData{path.filename().string(), path.string(), FileData::Type::FILE},
                                  context);
        engine::Engine::RunUntil([this] { return popup->Value() != PopupState::Waiting; }, 600);
    }
    // Runs the song loader to the pre-run screen; frames take a millisecond of real time at least,
    // so that the file transfers keep up with the simulated clock.
    bool Loaded() {
        for (int frame = 0; frame < 60 * 30; ++frame) {
            if (state->Value() == GameState::Tutorial || state->Value() == GameState::FirstTime_Tutorial)
                return true;
            if (popup->Value() == PopupState::DownLoadSongError) return false;
            engine::Engine::Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The level's platforms, in seconds from the start of the music file.
    std::vector<float> Platforms() {
        auto* timeline = AssetRegistry::Get<ListNoteDataAsset>("level.notes");
        const float delay = AssetRegistry::Get<FloatAsset>("song.music.delay")->Value();
        std::vector<float> times;
        const auto& list = timeline->Value().list;
        for (size_t i = 1; i < list.size(); ++i)
            if (list[i].visiable) times.push_back(list[i].timeAppear - delay);
        return times;
    }
    std::vector<SongCardData> LocalSongs() { return world->catalog->localSongList->Value(); }

    std::unique_ptr<Game> world;
    GameStateAsset* state = nullptr;
    PopupStateAsset* popup = nullptr;
    LocalSongImport::Context context;
    std::vector<PopupState> popups;
    std::vector<std::string> messages;
};

TEST(ImportNames, AccentsBlanksAndDashesBecomeAnIdAndATitle) {
    struct Case {
        std::string file, id, title;
    } cases[] = {
        {"Tôi_đi-học.mp3", "Toi_di_hoc", "Tôi đi-học"},
        {"ĐÀ LẠT - Live.mp3", "DA_LAT___Live", "ĐÀ LẠT - Live"},
        {"Crème brûlée.mp3", "Creme_brulee", "Crème brûlée"},
        {"...mp3", "_..", ".."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(LocalSongImport::NormalizeAssetId(c.file.substr(0, c.file.size() - 4)), c.id);
        EXPECT_EQ(LocalSongImport::NormalizeFileName(c.file), c.title);
    }
    EXPECT_EQ(LocalSongImport::GetParentPath("/music/a b/c.mp3"), "/music/a b");
    EXPECT_EQ(LocalSongImport::GetParentPath("c.mp3"), "c.mp3");
}

TEST(ImportLevel, TheBallHopsBetweenEveryThirdAndFourFifthsOfASecond) {
    auto every = [](float gap, int count) {
        std::vector<float> beats;
        for (int i = 0; i < count; ++i)
            beats.push_back(0.2f + gap * float(i));
        return beats;
    };
    struct Case {
        float gap;
        float hop;
    } cases[] = {{0.15f, 0.6f}, {0.25f, 0.5f}, {0.33f, 0.33f}, {0.5f, 0.5f},
                 {0.8f, 0.8f},  {1.0f, 0.5f},  {2.0f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        const std::vector<float> level = LocalSongImport::ChooseLevel(every(c.gap, 17));
        ASSERT_GE(level.size(), 2u);
        EXPECT_FLOAT_EQ(level.front(), 0.2f);
        for (size_t i = 1; i < level.size(); ++i)
            EXPECT_NEAR(level[i] - level[i - 1], c.hop, 1e-4);
        EXPECT_NEAR(level.back(), c.gap < 0.33f ? 0.2f + c.gap * 16 : 0.2f + c.gap * 16, 1e-4);
    }
}

TEST_F(Import, ATappedFilePlaysAtOnceWithItsPlatformsOnTheDetectedBeats) {
    const fs::path file = Song("Mùsic Ñew/Tôi_đi-học.mp3");
    BeatDetector::Result detected;
    std::string error;
    ASSERT_TRUE(BeatDetector::Analyse(file.string(), detected, error)) << error;

    Tap(file);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(popups, (std::vector<PopupState>{PopupState::Waiting, PopupState::None}));
    EXPECT_EQ(engine::Prefs::GetInt(LocalSongImport::ADD_COUNTER), 1);
    EXPECT_EQ(engine::Prefs::GetString(Ruvo_FileBrowser::LAST_BROWSING_PATH),
              (root / "Mùsic Ñew").string() + "/");
    ASSERT_EQ(LocalSongs().size(), 1u);
    const SongCardData song = LocalSongs()[0];
    EXPECT_EQ(song.id, 10000);
    EXPECT_EQ(song.assetId, "Toi_di_hoc");
    EXPECT_EQ(song.title, "Tôi đi-học");
    EXPECT_EQ(song.contentType, ContentType::LocalGenerate);
    EXPECT_EQ(song.songUrl, "file://" + file.string());
    EXPECT_EQ(world->catalog->Item(0)->id, 10000);
    EXPECT_EQ(state->Value(), GameState::LoadSong);

    ASSERT_TRUE(Loaded());
    const std::vector<float> platforms = Platforms();
    ASSERT_GT(platforms.size(), 10u);
    EXPECT_NEAR(platforms.front(), detected.firstBeat, 0.005);
    std::vector<double> beats = detected.beats;
    beats.push_back(detected.firstBeat); // fitted to all beats, it may stand a little off the first one
    for (float time : platforms) {
        double nearest = 1e9;
        for (double beat : beats)
            nearest = std::min(nearest, std::fabs(beat - time));
        EXPECT_LT(nearest, 0.005) << time;
    }
    std::vector<float> hops;
    for (size_t i = 1; i < platforms.size(); ++i)
        hops.push_back(platforms[i] - platforms[i - 1]);
    std::sort(hops.begin(), hops.end());
    EXPECT_GE(hops[hops.size() / 2], LocalSongImport::kShortestHop);
    EXPECT_LE(hops[hops.size() / 2], LocalSongImport::kLongestHop);
    EXPECT_GT(hops.front(), 0.1f); // the first beat is not there twice
    EXPECT_EQ(song.BPM, std::lround(60.0f / hops[hops.size() / 2]));

    // The same file again plays the song it already is.
    state->Value(GameState::Menu);
    engine::LogCapture capture;
    Tap(file);
    EXPECT_TRUE(capture.Has(engine::LogLevel::Info, "Already has: Toi_di_hoc"));
    EXPECT_EQ(LocalSongs().size(), 1u);
    EXPECT_EQ(state->Value(), GameState::LoadSong);
}

TEST_F(Import, AFileWithoutABeatClosesTheWaitSaysSoAndAddsNothing) {
    std::ofstream(root / "junk.mp3", std::ios::binary) << std::string(50000, '\x5a');
    music::WriteMp3(root / "silence.mp3", std::vector<float>(music::kRate * 8, 0.0f));
    Song("short.mp3", 120, 2);
    for (const char* name : {"junk.mp3", "silence.mp3", "short.mp3"}) {
        SCOPED_TRACE(name);
        messages.clear();
        engine::LogCapture capture;
        Tap(root / name);
        EXPECT_TRUE(capture.HasWarning("[Editor] Cannot get GetMp3Info: " + (root / name).string()));
        EXPECT_EQ(popups, (std::vector<PopupState>{PopupState::Waiting, PopupState::None}));
        EXPECT_EQ(messages, (std::vector<std::string>{LocalSongImport::BEAT_NOT_FOUND}));
        EXPECT_TRUE(LocalSongs().empty());
        EXPECT_EQ(state->Value(), GameState::Menu);
    }
    EXPECT_FALSE(fs::exists(Ruvo_FileUtils::getLocalPath("junk")));
    // A failed detection still used up the free import.
    EXPECT_EQ(engine::Prefs::GetInt(LocalSongImport::ADD_COUNTER), 3);
}

TEST_F(Import, TheFirstImportIsFreeThenAVideoOrDiamondsOpenTheBrowser) {
    auto* card = engine::GameObject::Create("ImportCard")->AddComponent<OpenFileBrowser>();
    card->WireFromCatalogue();
    card->OnEnable();
    auto opened = [&] { return popup->Value() == PopupState::FileBrowser; };
    popups.clear();

    // The first import is free, even one that fails.
    std::ofstream(root / "junk.mp3") << "not music";
    HeadlessImportResult first = HeadlessImport::Run((root / "junk.mp3").string(), *card, context);
    EXPECT_FALSE(first.imported);
    EXPECT_EQ(first.why, LocalSongImport::BEAT_NOT_FOUND);
    EXPECT_EQ(popups.front(), PopupState::FileBrowser);
    card->Refresh();
    EXPECT_EQ(card->openTimes, 1);

    // Then a rewarded video, watched to its end, opens the browser; the ads service needs a
    // moment to have one.
    engine::Engine::RunFrames(90);
    popups.clear();
    HeadlessImportResult second = HeadlessImport::Run(Song("paid for.mp3").string(), *card, context);
    EXPECT_TRUE(second.imported) << second.why;
    EXPECT_EQ(popups, (std::vector<PopupState>{PopupState::Waiting, PopupState::None, PopupState::FileBrowser,
                                               PopupState::Waiting, PopupState::None}));
    EXPECT_EQ(LocalSongs().size(), 1u);
    state->Value(GameState::Menu);
    popup->Value(PopupState::None);

    // Diamonds, when configured so: too few open the shop and cost nothing.
    AssetRegistry::Get<BoolAsset>("localsong.import.using.diamond")->Value(true);
    auto* diamonds = AssetRegistry::Get<IntAsset>("player.diamond");
    const int price = AssetRegistry::Get<IntAsset>("localsong.import.price")->Value();
    diamonds->Value(price - 1);
    card->OnOpenFileBrowser();
    EXPECT_EQ(state->Value(), GameState::Shop);
    EXPECT_EQ(diamonds->Value(), price - 1);
    EXPECT_FALSE(opened());
    state->Value(GameState::Menu);
    diamonds->Value(price + 5);
    card->OnOpenFileBrowser();
    EXPECT_TRUE(opened());
    EXPECT_EQ(diamonds->Value(), 5);
    EXPECT_EQ(AssetRegistry::Get<PlayerDataAsset>("player.data")->Data().Diamond(), 5);

    // Permission first: asked when never answered, a reminder once refused.
    popup->Value(PopupState::None);
    device->check = IFileBrowserHelper::kDenied;
    card->OnOpenFileBrowser();
    EXPECT_EQ(popup->Value(), PopupState::Permission);
    device->answer = IFileBrowserHelper::kDenied;
    card->RequestPermission();
    EXPECT_EQ(popup->Value(), PopupState::None);
    card->OnOpenFileBrowser();
    EXPECT_EQ(popup->Value(), PopupState::PermissionRemind);
}

TEST_F(Import, AnOwnSongIsThereAfterARestartUntilItIsRemoved) {
    Tap(Song("a song.mp3"));
    state->Value(GameState::Menu);
    Tap(Song("b-song.mp3"));
    ASSERT_EQ(LocalSongs().size(), 2u);
    const std::string saved = Ruvo_FileUtils::getLocalPath(world->catalog->localSongList->CacheName());

    auto restart = [&] {
        world.reset();
        engine::Runtime::Reset();
        engine::Paths::SetDataDir(dataDir);
        StartGame();
    };
    restart();
    ASSERT_EQ(LocalSongs().size(), 2u);
    EXPECT_EQ(world->catalog->Item(0)->assetId, "b_song");
    EXPECT_EQ(world->catalog->Item(1)->assetId, "a_song");
    EXPECT_EQ(world->catalog->Item(0)->id, 10001);

    // Removed from its card; a later import takes an id no song holds.
    world->catalog->RemoveSong(*world->catalog->Item(1));
    restart();
    ASSERT_EQ(LocalSongs().size(), 1u);
    EXPECT_EQ(LocalSongs()[0].assetId, "b_song");
    // Named like a built-in song, whose files go by the same name: the own song gets a name of its own.
    Tap(Song("sunrise hop.mp3"));
    ASSERT_EQ(LocalSongs().size(), 2u);
    EXPECT_EQ(LocalSongs()[0].id, 10002);
    EXPECT_EQ(LocalSongs()[0].assetId, "sunrise_hop_own");
    EXPECT_TRUE(engine::Files::ReadAll(saved).has_value());
}

TEST_F(Import, AChartOfAnOlderVersionStillPlaysEachBeatOnce) {
    // Written as a grid from one tempo, the first beat at 0 and no exact tempo.
    const auto bytes = Ruvo_FileUtils::WrapRecord(nlohmann::json::parse(
        R"({"data":[0.0,0.5,1.0,1.5,2.0,2.5],"beatInfo":{"bpm":120,"duration":3000,"firstBeat":0},"mp3Info":null})"));
    ASSERT_TRUE(bytes);
    const std::optional<LocalSongData> old = Ruvo_FileUtils::ByteArrayToObject<LocalSongData>(&*bytes);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->BeatInfo()->bpm, 120);
    auto* timeline = AssetRegistry::Get<ListNoteDataAsset>("level.notes");
    AssetRegistry::Get<FloatAsset>("level.min.time.distance")->Value(0);
    ASSERT_TRUE(timeline->RefreshData(&*old, 120));
    EXPECT_EQ(Platforms(), (std::vector<float>{0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f}));
}

} // namespace
} // namespace localsongtest
