// The song catalog: reading the table, the player's own songs in front, choosing a song and its
// tuning.
#include <gtest/gtest.h>

#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "assets/StringAsset.h"
#include "catalog/ListSongCardAsset.h"
#include "delivery/Ruvo_Web.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "tests/support/FreshRuntime.h"

namespace {

// Feeds the song catalog with tab-separated tables and checks the entries, the registry assets it
// updates and the warnings it logs. Tests load a table with FromCSV, then choose, insert or remove
// songs and read the outcome from the catalog and from shared assets such as the selected index
// and song. The reserved row taken out of a table is kept in ListSongCardAsset::shared() and
// outlasts later loads, so the order of loads within a test matters.
const std::string kHeader =
    "id\ttitle\ttype\tunlockSongIdLink\tsongUrl\tbinUrl\tpilarXspace\tsonglistIncreaseSpeed\n";

// The cells must follow the column order of kHeader. The type is passed as text, so a row can give
// it by name or by number, and an empty speed makes an empty cell, which is not the same as a
// missing column.
std::string Row(int id, const std::string& type, const std::string& speed,
                const std::string& url = "http://h/a.mp3", float xspace = 1.2f) {
    return std::to_string(id) + "\tSong " + std::to_string(id) + "\t" + type + "\t0\t" + url +
           "\thttps://h/a.bin\t" + std::to_string(xspace) + "\t" + speed + "\n";
}

class SongCatalog : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        catalog = AssetRegistry::Get<ListSongCardAsset>("song.catalog");
        ASSERT_NE(catalog, nullptr);
    }
    void TearDown() override {
        engine::Application::SetPlaying(false);
        FreshRuntime::TearDown();
    }
    // Keeps the catalog's order, so one comparison checks both which songs are there and where
    // they stand.
    std::vector<int32_t> Ids() {
        std::vector<int32_t> ids;
        for (const SongCardData& song : catalog->Value())
            ids.push_back(song.id);
        return ids;
    }
    // Builds a song of the player's own. Its file address would be refused in a table row; such
    // songs enter through InsertSong or the saved local list instead.
    SongCardData LocalSong(int32_t id) {
        SongCardData song;
        song.id = id;
        song.assetId = "local" + std::to_string(id);
        song.contentType = ContentType::LocalGenerate;
        song.songUrl = "file:///home/player/music/" + std::to_string(id) + ".mp3";
        return song;
    }
    ListSongCardAsset* catalog = nullptr;
};

TEST_F(SongCatalog, TableRowsBecomeEntriesAndTheFirstReservedRowIsTakenOut) {
    catalog->FromCSV(kHeader + Row(1, "Open", "10;0.2") + Row(100000, "Open", "") + Row(2, "Star", "") +
                     Row(100001, "1", "") + Row(3, "1", ""));
    // Only the first reserved row, 100000, leaves the list. The second, 100001, stays as an
    // ordinary entry, which makes four entries from five rows.
    EXPECT_EQ(Ids(), (std::vector<int32_t>{1, 2, 100001, 3}));
    ASSERT_TRUE(ListSongCardAsset::shared().localSongConfig.has_value());
    EXPECT_EQ(ListSongCardAsset::shared().localSongConfig->id, 100000);
    EXPECT_EQ(catalog->Item(1)->type, SongCardType::Star);
    // This row's type cell is "1", which must read as the same type as the name "Star" in song 2.
    EXPECT_EQ(catalog->Item(3)->type, SongCardType::Star);
    EXPECT_EQ(AssetRegistry::Get<IntAsset>("song.catalog.count")->Value(), 4);
    // Absent columns keep their defaults; an empty string cell is an empty string.
    EXPECT_EQ(catalog->Item(0)->pilarZspace, 12.0f);
    // The smallest int marks a value that the table did not give.
    EXPECT_EQ(catalog->Item(0)->songRuntimeMovingTileStart, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(catalog->Item(1)->songlistIncreaseSpeed, "");
    // An index outside the list gives null at both ends: -1, and 4 with four entries.
    EXPECT_EQ(catalog->Item(-1), nullptr);
    EXPECT_EQ(catalog->Item(4), nullptr);

    catalog->FromCSV("id\ttitle\n7\tNo speed column\n");
    // Without the column the default "30;0.3" stays, whereas the empty cell above replaced it with
    // an empty string.
    EXPECT_EQ(catalog->Item(0)->songlistIncreaseSpeed, "30;0.3");
    // The reserved row keeps its last value when a table has none.
    EXPECT_EQ(ListSongCardAsset::shared().localSongConfig->id, 100000);

    // An empty text empties the catalog; the entries of the previous table do not stay.
    catalog->FromCSV("");
    EXPECT_EQ(catalog->Count(), 0);
}

TEST_F(SongCatalog, RowsNamingAnythingButWebAddressesAreRefused) {
    engine::LogCapture log;
    // The scheme is compared without regard to case, so song 3 with "HTTPS" is accepted. A refused
    // row drops only itself, and the rows after it are still read.
    catalog->FromCSV(kHeader + Row(1, "Open", "", "http://h/1.mp3") +
                     Row(2, "Open", "", "file:///etc/passwd") + Row(3, "Open", "", "HTTPS://h/3.mp3") +
                     Row(4, "Open", "", "/home/me/secret.mp3") + Row(5, "Open", "", "ftp://h/5.mp3"));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{1, 3}));
    EXPECT_TRUE(
        log.HasWarning("Catalog song 2 refused: its address is not http or https: file:///etc/passwd"));
    EXPECT_TRUE(
        log.HasWarning("Catalog song 4 refused: its address is not http or https: /home/me/secret.mp3"));
    EXPECT_TRUE(log.HasWarning("Catalog song 5 refused: its address is not http or https: ftp://h/5.mp3"));
}

TEST_F(SongCatalog, SpeedUpPointsWalkInPairsAndStopAtTheFirstBadPair) {
    // A pair counts only when both halves are present and valid. In "10;0.2;40" the last number
    // has no partner and is dropped; in "10;0.2;-4;0.5;60;1" the negative -4 ends the walk, so the
    // good pair 60;1 behind it is not reached.
    struct Case {
        std::string text;
        std::vector<std::pair<int32_t, float>> points;
    } cases[] = {
        {"30;0.3", {{30, 0.3f}}},
        {"10;0.2;40", {{10, 0.2f}}},
        {"10;-1;40;0.5", {}},
        {"10;0.2;-4;0.5;60;1", {{10, 0.2f}}},
        {"x;0.2", {}},
        {"30", {}},
        {"", {}},
        {"30;0.3;60;0.7;90;1", {{30, 0.3f}, {60, 0.7f}, {90, 1.0f}}},
    };
    std::vector<std::pair<int32_t, float>> got;
    // The catalog hands over the raw text, and the listener parses it into the pair type it wants.
    catalog->onSpeedUps = [&](std::string_view speedUps) {
        got = ListSongCardAsset::ParseSpeedUps<std::pair<int32_t, float>>(speedUps);
    };
    for (const Case& c : cases) {
        // A value no case expects, so a case with an empty result also fails if the callback does
        // not run.
        got = {{-1, -1.0f}};
        SongCardData song;
        song.songlistIncreaseSpeed = c.text;
        catalog->OverrideConfig(song);
        EXPECT_EQ(got, c.points) << c.text;
    }
}

TEST_F(SongCatalog, PlaySongAppliesTheTuningSavesTheChoiceAndLoads) {
    // Three different spacings show where a value came from: 1.5 and 2.5 from the songs, 0.75 from
    // the reserved row. Once that row is taken out, two entries remain and the last valid index is
    // 1.
    catalog->FromCSV(kHeader + Row(1, "Open", "", "http://h/1.mp3", 1.5f) +
                     Row(2, "Open", "", "http://h/2.mp3", 2.5f) + Row(100000, "Open", "", "", 0.75f));
    auto* state = AssetRegistry::Get<GameStateAsset>("game.state");
    auto* xspace = AssetRegistry::Get<FloatAsset>("level.x.spacing");
    std::vector<float> heard;
    xspace->AddListener(engine::EventKey{this, 1}, [&](float v) { heard.push_back(v); });

    catalog->PlaySong(2); // past the end: nothing
    EXPECT_EQ(state->Value(), GameState::Menu);

    catalog->PlaySong(1);
    EXPECT_EQ(state->Value(), GameState::LoadSong);
    EXPECT_EQ(AssetRegistry::Get<IntAsset>("song.selected.index")->Value(), 1);
    EXPECT_EQ(AssetRegistry::Get<SongCardAsset>("song.selected")->Value().id, 2);
    // Exactly one notification, with the spacing of song 2; the refused PlaySong(2) must not have
    // caused another.
    EXPECT_EQ(heard, std::vector<float>{2.5f});
    std::string saved;
    ASSERT_TRUE(Ruvo_Web::readFromCache("song_selected", saved));
    EXPECT_EQ(nlohmann::json::parse(saved).get<SongCardData>().id, 2);

    // The player's own song takes the reserved row's tuning, or the last catalog entry's without one.
    catalog->OverrideConfig(LocalSong(10000));
    EXPECT_EQ(xspace->Value(), 0.75f);
    ListSongCardAsset::shared().localSongConfig.reset();
    catalog->OverrideConfig(LocalSong(10000));
    // The last entry is song 2, whose spacing is 2.5.
    EXPECT_EQ(xspace->Value(), 1.5f + 1.0f);
}

TEST_F(SongCatalog, OwnSongsGoInFrontKeepTheSelectionAndAreSaved) {
    catalog->FromCSV(kHeader + Row(1, "Open", "") + Row(2, "Open", "") + Row(3, "Open", ""));
    auto* index = AssetRegistry::Get<IntAsset>("song.selected.index");
    auto* selected = AssetRegistry::Get<SongCardAsset>("song.selected");
    // Selects song 2 at index 1, the position that the insertion below has to move.
    catalog->PlaySong(1);
    int notified = 0;
    catalog->AddListenner(engine::EventKey{this, 2}, [&] { ++notified; });

    catalog->InsertSong(LocalSong(10000));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{10000, 1, 2, 3}));
    // The new song takes index 0, so the selection moves from 1 to 2 and still means song 2.
    // Without the shift it would point at song 1.
    EXPECT_EQ(index->Value(), 2);
    EXPECT_EQ(selected->Value().id, 2);
    EXPECT_EQ(notified, 1);
    catalog->InsertSong(LocalSong(10001));

    // A new start reads the saved file and puts the songs in front of the catalog again.
    auto file = engine::Files::ReadAll(dataDir / "files" / "song_catalog_local");
    ASSERT_TRUE(file.has_value());
    catalog->localSongList->Value({});
    catalog->FromCSV(kHeader + Row(1, "Open", "") + Row(2, "Open", ""));
    catalog->UpdateLocalSongList(*file);
    // The song inserted last stands first, and the order survives the trip through the file.
    EXPECT_EQ(Ids(), (std::vector<int32_t>{10001, 10000, 1, 2}));
    EXPECT_EQ(catalog->Item(0)->songUrl, "file:///home/player/music/10001.mp3");

    // The argument is a newly built song, so the entry to remove is found by its content and not
    // by identity. It must leave the catalog, the local list and the local count together.
    catalog->RemoveSong(LocalSong(10001));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{10000, 1, 2}));
    EXPECT_EQ(catalog->localSongList->Count(), 1);
    EXPECT_EQ(AssetRegistry::Get<IntAsset>("song.catalog.local.count")->Value(), 1);

    // A damaged file leaves the catalog as it was.
    catalog->FromCSV(kHeader + Row(1, "Open", ""));
    catalog->localSongList->Value({});
    catalog->UpdateLocalSongList("{not json");
    EXPECT_EQ(Ids(), (std::vector<int32_t>{1}));
}

TEST(SongCardData, EventIndexAndFileNames) {
    SongCardData song;
    song.assetId = "neon";
    // For an ordinary song the result is 5 less 2. For the player's own song below, the first
    // number stays as it is and gets an "a".
    EXPECT_EQ(song.GetEventIndex(5, 2), "3");
    song.contentType = ContentType::LocalGenerate;
    EXPECT_EQ(song.GetEventIndex(5, 2), "5a");
    EXPECT_EQ(song.AudioFilePath(), "neon.mp3");
    EXPECT_EQ(song.BinFilePath(), "neon.bin");
    EXPECT_EQ(song.MidiFilePath(), "neon.mid");
}

} // namespace
