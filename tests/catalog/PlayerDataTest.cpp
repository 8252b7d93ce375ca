// The player's data: the unlock rules, best-of progress, shop items, and a record that is never
// lost: saved whole on every balance change, restored at start, a damaged copy kept aside.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "assets/AssetRegistry.h"
#include "assets/IntAsset.h"
#include "catalog/PlayerDataAsset.h"
#include "delivery/Ruvo_Web.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "tests/support/FreshRuntime.h"

namespace {
namespace fs = std::filesystem;

// Checks the player's data at two levels: PlayerData objects driven directly through unlock,
// progress and shop calls, and the stored asset in a fresh runtime, where a change of the balance
// asset must reach the disk and come back through Restore. The tests of damaged records plant bad
// content behind the record, reset the runtime so that the assets are built anew, open a log
// capture and only then restore. That order matters: assets are fetched from the registry again
// after a reset, and the capture must exist before Restore logs its warning.
SongCardData Song(int32_t id, SongCardType type, int32_t link = 0) {
    SongCardData song;
    song.id = id;
    song.type = type;
    song.unlockSongIdLink = link;
    return song;
}

// Songs 2 and 3 both link to song 1, so a test can tell which of two candidates is unlocked. Song
// 6 gets its type by a cast from 9 instead of a named value, and the unlock rule is expected to
// treat such a song as open.
const std::vector<SongCardData> kCatalog = {
    Song(1, SongCardType::Open),   Song(2, SongCardType::Star, 1), Song(3, SongCardType::Star, 1),
    Song(4, SongCardType::Reward), Song(5, SongCardType::Diamond), Song(6, static_cast<SongCardType>(9)),
};

// A Star song opens at two stars on the song it links to: song 2 stays locked with one star on
// song 1 and opens with two. Stars do not open song 4, a Reward song; that takes the player's own
// unlock. An id outside the catalog, 99, stays locked even after UnlockSong.
TEST(PlayerData, UnlockRule) {
    struct Case {
        int32_t id;
        int32_t starsOnSong1;
        bool unlockedByPlayer;
        bool expected;
    } cases[] = {
        {1, 0, false, true},  {2, 1, false, false}, {2, 2, false, true},  {2, 0, true, true},
        {4, 3, false, false}, {4, 0, true, true},   {5, 0, false, false}, {5, 0, true, true},
        {6, 0, false, true},  {99, 3, true, false},
    };
    for (const Case& c : cases) {
        PlayerData data;
        // Zero stars skips the call, so such a case runs on data where song 1 was given no result
        // at all.
        if (c.starsOnSong1 > 0) data.SetStar(1, c.starsOnSong1);
        if (c.unlockedByPlayer) data.UnlockSong(c.id);
        EXPECT_EQ(data.isSongUnlock(c.id, kCatalog), c.expected)
            << "song " << c.id << " stars " << c.starsOnSong1 << " unlocked " << c.unlockedByPlayer;
    }
}

TEST(PlayerData, StarProgressUnlocksTheFirstLinkedSongOnce) {
    PlayerData data;
    // The result is the id of the song just unlocked, or -1 when nothing was. One star is below
    // the threshold of two, so song 2 stays locked here.
    EXPECT_EQ(data.newUnlockedSong(1, 1, kCatalog), -1);
    EXPECT_EQ(data.newUnlockedSong(1, 3, kCatalog), 2);
    // The same call again gives -1 although song 3 also links to song 1: the second linked song is
    // not unlocked in its turn.
    EXPECT_EQ(data.newUnlockedSong(1, 3, kCatalog), -1);
    // Both outcomes are accepted for song 3: no entry at all, or an entry that is not unlocked.
    EXPECT_FALSE(data.GetSong(3, false) != nullptr && data.GetSong(3, false)->isUnlock);
    EXPECT_EQ(data.newUnlockedSong(7, 3, kCatalog), -1);
}

TEST(PlayerData, ProgressIsBestOfAndTotalsAddUp) {
    PlayerData data;
    // The arguments are id, stars and score, and the two results keep their best independently:
    // one star with 500 points, then three stars with 200, leaves three stars and 500 points.
    data.SetData(1, 1, 500);
    data.SetData(1, 3, 200);
    data.SetData(2, 2, 900);
    EXPECT_EQ(data.GetSong(1, false)->score, 500);
    EXPECT_EQ(data.GetSong(1, false)->star, 3);
    EXPECT_EQ(data.getBestAllScore(), 900);
    EXPECT_EQ(data.totalStar(), 5);
    EXPECT_EQ(data.totalSong(), 2);
    // With false the lookup only looks. An unknown id gives null and adds no entry, which is why
    // the song count is still 2 afterwards.
    EXPECT_EQ(data.GetSong(9, false), nullptr);
    EXPECT_EQ(data.totalSong(), 2);
}

TEST(PlayerData, ShopItemsProgressBuyAndWarnOnDuplicates) {
    PlayerData data;
    // The third argument is the target. Two steps of 1 leave the item at 2 of 3, not bought; the
    // third step reaches 3 and marks it bought.
    data.AddProgress(7, 1, 3);
    data.AddProgress(7, 1, 3);
    EXPECT_EQ(data.ItemProgress(7), 2);
    EXPECT_FALSE(data.isBought(7));
    data.AddProgress(7, 1, 3);
    EXPECT_TRUE(data.isBought(7));
    // Buying an item that has video progress marks the existing entry.
    data.AddProgress(8, 1, 5);
    data.AddItem(PlayerGameItem{8, 0, true, false});
    EXPECT_TRUE(data.isBought(8));
    EXPECT_EQ(data.items().size(), 2u);
    data.SetSelected(8, true);
    // No item 42 exists; selecting it must leave it unselected.
    data.SetSelected(42, true);
    EXPECT_TRUE(data.Selected(8));
    EXPECT_FALSE(data.Selected(42));

    // Opened before the parse, so the warning is caught whether reading the record or looking up
    // the item logs it.
    engine::LogCapture log;
    PlayerData twice =
        nlohmann::json::parse(
            R"({"diamond":3,"gameItemCollection":[{"ID":5,"progress":1},{"ID":5,"progress":9}],"extra":1})")
            .get<PlayerData>();
    // The first of two entries with the same ID wins the lookup, so the progress is 1 and not 9.
    EXPECT_EQ(twice.ItemProgress(5), 1);
    EXPECT_TRUE(log.HasWarning("Dupplicated item with ID: 5"));
    // Writing keeps both duplicates, drops the unknown key "extra" and adds the missing song list
    // as an empty one. The text can be compared whole because the JSON library writes object keys
    // in sorted order.
    EXPECT_EQ(nlohmann::json(twice).dump(),
              R"({"diamond":3,"gameItemCollection":[{"ID":5,"isBought":false,"progress":1,"selected":false},)"
              R"({"ID":5,"isBought":false,"progress":9,"selected":false}],"lstSongData":[]})");
}

class PlayerRecord : public testsupport::FreshRuntime {
protected:
    // The base class goes first, since the assets must come from the new runtime. A failed
    // assertion here keeps the test body from running with a null pointer.
    void SetUp() override {
        FreshRuntime::SetUp();
        asset = AssetRegistry::Get<PlayerDataAsset>("player.data");
        diamond = AssetRegistry::Get<IntAsset>("player.diamond");
        ASSERT_NE(asset, nullptr);
        ASSERT_NE(diamond, nullptr);
    }
    void TearDown() override {
        engine::Application::SetPlaying(false);
        FreshRuntime::TearDown();
    }
    // The store key "player_data" ends up in this file. The tests use the path to check for the
    // file and to plant raw bytes past the store.
    fs::path StoredFile() const { return dataDir / "config" / "player_data_1"; }
    // Reads back through the store, so the text arrives unscrambled. A missing record gives no
    // value, while broken JSON throws from the parse and fails the test.
    std::optional<PlayerData> ReadStored() {
        std::string text;
        if (!Ruvo_Web::readFromCache("player_data", text)) return std::nullopt;
        return nlohmann::json::parse(text).get<PlayerData>();
    }
    PlayerDataAsset* asset = nullptr;
    IntAsset* diamond = nullptr;
};

TEST_F(PlayerRecord, EveryBalanceChangeIsSavedAndComesBackAtTheNextStart) {
    asset->Restore();
    // Restoring with nothing stored must not create a record.
    EXPECT_FALSE(fs::exists(StoredFile()));
    diamond->Value(120);
    asset->Data().SetData(3, 2, 4000);
    asset->Save();
    // The song result and this later balance are both expected in the record, because a save
    // writes the data whole.
    diamond->Value(90);
    std::optional<PlayerData> stored = ReadStored();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->Diamond(), 90);
    EXPECT_EQ(stored->GetSong(3, false)->score, 4000);

    // Drops the assets of the first run, so the values checked below can only have come from the
    // file.
    engine::Runtime::Reset();
    auto* again = AssetRegistry::Get<PlayerDataAsset>("player.data");
    again->Restore();
    EXPECT_EQ(AssetRegistry::Get<IntAsset>("player.diamond")->Value(), 90);
    EXPECT_EQ(again->Data().GetSong(3, false)->star, 2);
}

TEST_F(PlayerRecord, ADamagedRecordIsKeptAsideAndThePlayerStartsAfresh) {
    // The cases fail at different stages: parsing, the shape of the document, a field's type, and
    // a number's range, since 4e68 is valid JSON. The raw case passes its length of 11 explicitly
    // because the bytes contain a zero that would otherwise end the string.
    struct Case {
        std::string name;
        std::string text; // stored through the configuration store (scrambled)
        bool raw = false; // written as raw bytes instead
    } cases[] = {
        {"cut JSON", R"({"diamond":5,"lstSongData":[{"id":)"},
        {"not an object", R"([1,2,3])"},
        {"wrong field type", R"({"diamond":"many"})"},
        {"a balance no int holds", R"({"diamond":4e68})"},
        {"not text at all", std::string("\xff\xfe\x00\x81garbage", 11), true},
    };
    for (const Case& c : cases) {
        engine::Runtime::Reset();
        // Empties the folder so that no save from the previous round can take the place of the
        // damaged record.
        fs::remove_all(dataDir / "config");
        if (c.raw)
            ASSERT_TRUE(engine::Files::WriteAtomic(StoredFile(), c.text));
        else
            ASSERT_TRUE(Ruvo_Web::SaveConfig(c.text, "player_data"));
        // Taken from the disk before Restore moves the file. The stored bytes are scrambled, so
        // the kept copy must be compared with these and not with the case's text.
        const std::optional<std::string> damaged = engine::Files::ReadAll(StoredFile());
        engine::LogCapture log;
        auto* fresh = AssetRegistry::Get<PlayerDataAsset>("player.data");
        fresh->Restore();
        EXPECT_EQ(fresh->Value(), PlayerData{}) << c.name;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Damaged player data kept aside as ")) << c.name;
        EXPECT_FALSE(fs::exists(StoredFile())) << c.name;
        EXPECT_EQ(engine::Files::ReadAll(dataDir / "config" / "player_data_1.damaged"), damaged) << c.name;
        // Play goes on and saves a good record next to the kept one.
        AssetRegistry::Get<IntAsset>("player.diamond")->Value(7);
        ASSERT_TRUE(ReadStored().has_value()) << c.name;
        EXPECT_EQ(ReadStored()->Diamond(), 7) << c.name;
    }
}

// The record is kept in two generations: a damaged record (one nested 70,000 levels deep once
// ended every start) gives way to the save before it; only when both are damaged does the
// player start from the starting values.
TEST_F(PlayerRecord, ADamagedRecordGivesWayToThePreviousSave) {
    asset->Restore();
    // Two changes make two saves: 20 becomes the record and 10 moves to the previous generation.
    diamond->Value(10);
    diamond->Value(20);
    const fs::path previous = dataDir / "config" / "player_data_1.previous";
    ASSERT_TRUE(fs::exists(previous));
    for (const std::string& damage :
         std::initializer_list<std::string>{R"({"diamond":30,"lstSongData":)" + std::string(70000, '['),
                                            std::string(R"({"diamond":30,"lst)")}) {
        SCOPED_TRACE(damage.substr(0, 30));
        // SaveConfig replaces only the current record and leaves the previous one at 10, so 10 is
        // the balance that must come back, not 20 or the damaged 30.
        ASSERT_TRUE(Ruvo_Web::SaveConfig(damage, "player_data"));
        engine::Runtime::Reset();
        engine::LogCapture log;
        auto* restored = AssetRegistry::Get<PlayerDataAsset>("player.data");
        restored->Restore();
        EXPECT_EQ(restored->Data().Diamond(), 10);
        EXPECT_EQ(AssetRegistry::Get<IntAsset>("player.diamond")->Value(), 10);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "; the previous save is restored"));
        ASSERT_TRUE(ReadStored().has_value()); // the restored data is the record again
        EXPECT_EQ(ReadStored()->Diamond(), 10);
    }

    // Now neither generation can be read: the record is cut JSON and the previous save is bytes
    // that are not text.
    ASSERT_TRUE(Ruvo_Web::SaveConfig("[", "player_data"));
    ASSERT_TRUE(engine::Files::WriteAtomic(previous, std::string("\xff\xfe", 2)));
    engine::Runtime::Reset();
    engine::LogCapture log;
    auto* fresh = AssetRegistry::Get<PlayerDataAsset>("player.data");
    fresh->Restore();
    EXPECT_EQ(fresh->Value(), PlayerData{});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "; the player starts from the starting values"));
    EXPECT_TRUE(fs::exists(dataDir / "config" / "player_data_1.previous.damaged"));
}

TEST_F(PlayerRecord, AKillDuringSavingLeavesTheOldOrTheNewRecord) {
    asset->Restore();
    diamond->Value(1);
    for (int round = 0; round < 8; ++round) {
        // The child works on its own copy of memory, so the parent's asset does not change and
        // each round's child again starts counting at 2 with no songs.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves records of growing size as fast as it can until it is killed.
            for (int32_t n = 2;; ++n) {
                // Both fields change before the single save. After step n the data holds songs 2
                // to n and a balance of n, so a whole record has one song fewer than its balance.
                asset->Data().SetData(n, 1, n);
                asset->Data().Diamond(n);
                asset->Save();
            }
        }
        // The delay grows from 2 ms to 12.5 ms over the eight rounds, so the kill lands at
        // different points of the saving.
        usleep(2000 + round * 1500);
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so nothing writes the file while it is read.
        waitpid(child, &status, 0);
        std::optional<PlayerData> stored = ReadStored();
        ASSERT_TRUE(stored.has_value()) << "round " << round;
        // A balance of 5 must come with four songs, 2 to 5. A balance of 1 is the record saved
        // before the first fork, which has none. A mix of two saves would break the relation.
        EXPECT_EQ(stored->totalSong(), stored->Diamond() > 1 ? stored->Diamond() - 1 : 0)
            << "round " << round;
    }
}

} // namespace
