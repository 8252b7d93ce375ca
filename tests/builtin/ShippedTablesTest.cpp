// The tables the game ships with: each passes its reader without a warning, the catalog and the
// embedded collection are what build-demo makes of the songs, and every file they name is there.
#include <gtest/gtest.h>

#include <set>

#include "assets/AssetRegistry.h"
#include "assets/ConfigAsset.h"
#include "assets/DerivedJsonArray.h"
#include "assets/SuperJson.h"
#include "assets/XReaderTable.h"
#include "catalog/ListSongCardAsset.h"
#include "delivery/ContentAddress.h"
#include "delivery/EmbedCollection.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "tests/builtin/BuiltinContent.h"
#include "tests/support/FreshRuntime.h"
#include "tools/demo/DemoBuilder.h"

namespace shipped {

// The catalog's and the shop's rows as the table reader sees them (the game's own records have
// the same field names and kinds).
enum class Unlock : int32_t { Open = 0, Star = 1, Reward = 2, Diamond = 3 };
enum class Source : int32_t { Midi = 0, LocalGenerate = 1 };
enum class ItemCategory : int32_t { Shop_Diamond = 0, Shop_Theme = 1 };

// The members are listed again by name in ORBALO_FIELDS below, so a member that is added or
// renamed has to be changed in both places.
struct CatalogRow {
    int32_t id = 0;
    std::string title, author, assetId;
    int32_t BPM = 0;
    Unlock type = Unlock::Open;
    int32_t unlockSongIdLink = 0, songVersion = 0, binVersion = 0, midiVersion = 0;
    std::string songUrl, binUrl, midiUrl;
    float pilarXspace = 1.2f, pilarZspace = 12, songMidiMinTimeDistance = 0.3f, pilarLimitSpaceTime = 0.3f,
          pilarLimitSpaceX = 0.06f;
    // The smallest int32_t, written as a subtraction because 2147483648 does not fit a 32-bit int
    // literal.
    int32_t songRuntimeMovingTileStart = -2147483647 - 1;
    float pilarMovingAmplitude = 1.8f, pilarMovingProbFixed = 0.3f, pilarMovingProbMoving = 0.1f,
          pilarMovingProbRandom = 0.6f, pilarMovingSpeed = 1;
    std::string flyingNotes;
    int32_t diamondPrice = 0, preservePitch = 1;
    std::string songlistIncreaseSpeed = "30;0.3";
    Source contentType = Source::Midi;
};

struct ItemRow {
    std::string Name;
    int32_t ID = 0;
    // The default differs from the Shop_Theme that the item test expects, so a row left at this
    // default fails there.
    ItemCategory Category = ItemCategory::Shop_Diamond;
    int32_t PriceDiamond = 0, PriceAd = 0;
    std::vector<int32_t> Themes, Songs, Balls;
};

ORBALO_FIELDS(CatalogRow, id, title, author, assetId, BPM, type, unlockSongIdLink, songVersion, binVersion,
              midiVersion, songUrl, binUrl, midiUrl, pilarXspace, pilarZspace, songMidiMinTimeDistance,
              pilarLimitSpaceTime, pilarLimitSpaceX, songRuntimeMovingTileStart, pilarMovingAmplitude,
              pilarMovingProbFixed, pilarMovingProbMoving, pilarMovingProbRandom, pilarMovingSpeed,
              flyingNotes, diamondPrice, preservePitch, songlistIncreaseSpeed, contentType)
ORBALO_FIELDS(ItemRow, Name, ID, Category, PriceDiamond, PriceAd, Themes, Songs, Balls)

} // namespace shipped

// The enumerators are listed by hand, so one added to an enum above has to be added here too. The
// lists stand outside the namespace and therefore use qualified names.
ORBALO_ENUM_NAMES(shipped::Unlock, Open, Star, Reward, Diamond)
ORBALO_ENUM_NAMES(shipped::Source, Midi, LocalGenerate)
ORBALO_ENUM_NAMES(shipped::ItemCategory, Shop_Diamond, Shop_Theme)
namespace {

using shipped::CatalogRow;

class ShippedTables : public testsupport::FreshRuntime {
protected:
    // The songs come back in plan order, which the catalog and collection builders are given as it
    // stands. Nothing is cached: each call composes the whole plan again.
    std::vector<BuiltSong> ComposeAll() {
        std::vector<BuiltSong> songs;
        for (const SongPlan& song : builtin::Plan().songs)
            songs.push_back(DemoBuilder::ComposeSong(song, builtin::Plan().ticksPerBeat));
        return songs;
    }
    // The catalog names the content host by placeholder; the game fills in its setting.
    static std::string Placeholder() { return std::string(ContentAddress::HostPlaceholder); }
};

TEST_F(ShippedTables, CatalogIsWhatBuildDemoWritesAndReadsCleanly) {
    std::string text = builtin::ResourceText("tables/songlist.tsv");
    EXPECT_EQ(text, DemoBuilder::CatalogTable(builtin::Plan(), ComposeAll(), Placeholder()));

    // The capture has to exist before the table is read, so that warnings from the reader land in
    // it.
    engine::LogCapture capture;
    std::optional<std::vector<CatalogRow>> rows = XReader::Load<CatalogRow>(text, '\t');
    // GoogleTest evaluates the streamed message only when the expectation fails, so front() is not
    // reached while the list is empty.
    EXPECT_TRUE(capture.Warnings().empty()) << capture.Warnings().front();
    ASSERT_TRUE(rows);
    const std::vector<SongPlan>& songs = builtin::Plan().songs;
    // The table holds one row more than the plan has songs: the reserved row at the end. The check
    // is fatal because the loop below indexes the rows by song.
    ASSERT_EQ(rows->size(), songs.size() + 1);

    std::set<shipped::Unlock> kinds;
    std::set<int32_t> ids;
    for (size_t i = 0; i < songs.size(); ++i) {
        const CatalogRow& row = (*rows)[i];
        EXPECT_EQ(row.id, songs[i].id);
        EXPECT_EQ(row.assetId, songs[i].assetId);
        EXPECT_EQ(row.BPM, songs[i].bpm);
        EXPECT_EQ(row.contentType, shipped::Source::Midi);
        // The row stores a float and the plan's value need not be exact in that type: 0.3f differs
        // from 0.3 by about 0.00000001, well inside the tolerance.
        EXPECT_NEAR(row.songMidiMinTimeDistance, songs[i].minDistance, 1e-6);
        EXPECT_EQ(row.songUrl,
                  DemoBuilder::SongAddress(builtin::Plan(), Placeholder(), row.assetId + ".mp3"));
        EXPECT_EQ(row.binUrl, DemoBuilder::SongAddress(builtin::Plan(), Placeholder(), row.assetId + ".bin"));
        EXPECT_TRUE(row.songUrl.starts_with(Placeholder() + "/"));
        // insert reports false in second when the id is already in the set, so a repeated id fails
        // at its second row.
        EXPECT_TRUE(ids.insert(row.id).second) << "ids are unique";
        kinds.insert(row.type);
        if (row.type == shipped::Unlock::Star) {
            EXPECT_TRUE(ids.contains(row.unlockSongIdLink)) << "links an earlier song";
        }
        if (row.type == shipped::Unlock::Diamond) {
            EXPECT_GT(row.diamondPrice, 0);
        }
        // The two sides must agree in both directions: a song with flying runs needs a text here,
        // and one without them must leave the field empty.
        EXPECT_EQ(row.flyingNotes.empty(), !songs[i].flyingRuns);
    }
    // Set equality asks for each of the four kinds at least once among the songs. The reserved row
    // is outside the loop and does not count towards this.
    EXPECT_EQ(kinds, (std::set{shipped::Unlock::Open, shipped::Unlock::Star, shipped::Unlock::Reward,
                               shipped::Unlock::Diamond}));
    EXPECT_EQ((*rows)[0].type, shipped::Unlock::Open) << "the first song plays at once";

    const CatalogRow& reserved = rows->back();
    EXPECT_EQ(reserved.id, 100000);
    EXPECT_EQ(reserved.contentType, shipped::Source::LocalGenerate);
}

// One setting moves every song: the catalog as the game reads it asks the content host of the
// settings (ORBALO_CONTENT_HOST), whatever host that is, and refuses no row.
TEST_F(ShippedTables, CatalogSongsFollowTheContentHostSetting) {
    // The two hosts differ in scheme, port and path, and only the second ends with a slash, so
    // both ways of joining host and file name are exercised.
    for (const char* host : {"http://127.0.0.1:8089", "https://songs.example.test:9443/mirror/"}) {
        SCOPED_TRACE(host);
        // The setting is overridden before the catalog is read, so that the addresses are built
        // with this host. The second pass replaces the value of the first.
        engine::Settings::Override("content.host", host);
        std::string expected = host;
        // A setting that ends in mirror/ is expected as mirror, because the address builder puts
        // its own slash after the host; keeping both would double it.
        if (expected.ends_with("/")) expected.pop_back();
        auto* catalog = AssetRegistry::Get<ListSongCardAsset>("song.catalog");
        ASSERT_NE(catalog, nullptr);
        engine::LogCapture capture;
        catalog->FromCSV(builtin::ResourceText("tables/songlist.tsv"));
        EXPECT_TRUE(capture.Warnings().empty()) << capture.Warnings().front();
        const std::vector<SongPlan>& songs = builtin::Plan().songs;
        // The file has one row more than this count, so the reserved LocalGenerate row must not
        // appear as a song in the catalog.
        ASSERT_EQ(catalog->Count(), static_cast<int32_t>(songs.size()));
        for (int32_t i = 0; i < catalog->Count(); ++i) {
            const SongCardData* song = catalog->Item(i);
            EXPECT_EQ(song->songUrl,
                      DemoBuilder::SongAddress(builtin::Plan(), expected, song->assetId + ".mp3"));
            EXPECT_EQ(song->binUrl,
                      DemoBuilder::SongAddress(builtin::Plan(), expected, song->assetId + ".bin"));
        }
    }
}

TEST_F(ShippedTables, EmbeddedCollectionServesEveryCatalogSongOffline) {
    EXPECT_EQ(builtin::ResourceText("tables/embed_collection.json"),
              DemoBuilder::EmbedCollection(ComposeAll()));
    nlohmann::json embed = nlohmann::json::parse(builtin::ResourceText("tables/embed_collection.json"));
    std::map<std::string, int> versions;
    for (const nlohmann::json& item : embed.at("listEmbed")) {
        std::string target = item.at("target").get<std::string>();
        EXPECT_TRUE(engine::Resources::Exists(target)) << target;
        // The key is the bare file name, so content/x.bin is stored under x.bin, the form in which
        // the songs are looked up below. If two targets share a file name, the later version wins.
        versions[std::filesystem::path(target).filename().string()] = item.at("version").get<int>();
    }
    for (const SongPlan& song : builtin::Plan().songs) {
        // operator[] creates a missing entry with version 0, so a file absent from the collection
        // fails here once its catalog version is 1 or more. The fatal lookup further down covers
        // the remaining case.
        EXPECT_GE(versions[song.assetId + ".mp3"], song.songVersion) << song.assetId;
        EXPECT_GE(versions[song.assetId + ".bin"], song.binVersion) << song.assetId;
    }
    // The download cache's own reader finds every file at the catalog's version, byte for byte.
    EmbedCollection collection("test.embed.collection");
    engine::LogCapture capture;
    // This goes through the collection's own loader, not the map above, so the reader's warnings
    // are captured and its version matching is put to the test.
    collection.LoadAuthoring(embed);
    for (const SongPlan& song : builtin::Plan().songs)
        for (auto [file, version] :
             {std::pair{song.assetId + ".mp3", song.songVersion}, {song.assetId + ".bin", song.binVersion}}) {
            const EmbedItem* item = collection.TryGetData(file, version);
            ASSERT_NE(item, nullptr) << file;
            std::optional<std::vector<uint8_t>> bytes = EmbedCollection::ReadTarget(*item);
            // The fatal check guards the dereference in the next comparison; ReadTarget gives an
            // empty optional when it has no bytes to return.
            ASSERT_TRUE(bytes) << file;
            EXPECT_EQ(*bytes, builtin::ResourceBytes("content/" + file)) << file;
            // Found at the catalog's version but not at one above it means the embedded version is
            // exactly the catalog's: with version 2, a request for 2 gets the item and a request
            // for 3 gets null.
            EXPECT_EQ(collection.TryGetData(file, version + 1), nullptr)
                << "a newer catalog version downloads " << file;
        }
    EXPECT_TRUE(capture.Warnings().empty()) << capture.Warnings().front();

    // Nothing is in the download folder on a first start: the version table starts empty.
    nlohmann::json cache = nlohmann::json::parse(builtin::ResourceText("cache_config"));
    EXPECT_TRUE(cache.at("listItem").empty());
}

TEST_F(ShippedTables, ConfigurationSetsKnownAssetsWithoutAWarning) {
    std::string text = builtin::ResourceText("tables/config_op1.csv");
    ASSERT_FALSE(text.empty());
    AssetRegistry::Load();
    // The fields are separated by tabs although the file is named csv. This pass looks up each key
    // by itself, so a failure names the line at fault before the whole table is applied below.
    for (const XReader::KeyValue& line : XReader::GetHorizontalData(text, '\t')) {
        if (line.first.empty()) continue;
        // A key may carry a country besides the variable name. Only the name identifies the asset,
        // so the country is split off before the lookup.
        auto [country, name] = ConfigAsset::SplitCountry(line.first);
        EXPECT_NE(AssetRegistry::FindByVariableName(name), nullptr) << "no asset for " << line.first;
    }
    ConfigAsset config("test.config.everything");
    // The configuration can reach the assets it is given, so it gets all of them; otherwise a
    // known name in the table might find no target.
    config.Value(AssetRegistry::All());
    engine::LogCapture capture;
    EXPECT_NO_THROW(config.FromCSV(text));
    EXPECT_TRUE(capture.Warnings().empty()) << capture.Warnings().front();
    EXPECT_TRUE(capture.Errors().empty()) << capture.Errors().front();
}

// What the A/B engines require of a test: named options, unique, weights not negative, a focus
// that names one of them.
void ExpectValidTest(const nlohmann::json& test, const std::string& id) {
    const nlohmann::json& options = test.at("options");
    // A fatal failure leaves only this helper, and the calling test goes on with its next check.
    ASSERT_FALSE(options.empty()) << id;
    std::set<std::string> names;
    for (const nlohmann::json& option : options) {
        std::string name = option.at("name").get<std::string>();
        EXPECT_FALSE(name.empty()) << id;
        EXPECT_TRUE(names.insert(name).second) << id << ": option " << name << " twice";
        // A weight of 0 is allowed. A missing weight makes at() throw, which ends the test as a
        // failure.
        EXPECT_GE(option.at("weight").get<int>(), 0) << id;
    }
    // A missing focus and an empty one are treated alike: the test has no forced option.
    std::string focus = test.value("focus", "");
    if (!focus.empty()) {
        EXPECT_TRUE(names.contains(focus)) << id << ": focus names no option";
    }
}

// A test runs when no option is forced, it has a share of users above 0 and there are at least two
// options to choose from. Two options with percentUser 50 run; the same test with a focus, or with
// one option, does not.
bool IsRunning(const nlohmann::json& test) {
    return test.value("focus", "").empty() && test.value("percentUser", 0.0) > 0 &&
           test.at("options").size() > 1;
}

TEST_F(ShippedTables, AbCasesHaveARunningAndAFocusedTestWithDataForKnownAssets) {
    std::string text = builtin::ResourceText("tables/abtest_cases.txt");
    engine::LogCapture capture;
    std::map<std::string, std::string> cases = SuperJson::Partition(text);
    EXPECT_TRUE(capture.Warnings().empty()) << capture.Warnings().front();
    AssetRegistry::Load();
    // Both flags gather over all the cases with |=, so a single running test and a single focused
    // one are enough.
    bool running = false, focused = false;
    for (const auto& [name, section] : cases) {
        nlohmann::json test = nlohmann::json::parse(section);
        ExpectValidTest(test, name);
        running |= IsRunning(test);
        focused |= !test.value("focus", "").empty();
        for (const nlohmann::json& option : test.at("options"))
            for (const nlohmann::json& entry : option.at("data")) {
                std::string data = entry.get<std::string>();
                // The entry is split at its first colon, so the value may contain more of them:
                // a:b:c gives the name a and the value b:c.
                size_t colon = data.find(':');
                ASSERT_NE(colon, std::string::npos) << data;
                auto [country, key] =
                    ConfigAsset::SplitCountry(XReader::Trim(std::string_view(data).substr(0, colon)));
                Asset* asset = AssetRegistry::FindByVariableName(key);
                ASSERT_NE(asset, nullptr) << name << ": no asset for " << data;
                // The value reads as the asset's kind, as applying the option will read it.
                engine::LogCapture valueCapture;
                // This really sets the asset, and a later entry for the same one overwrites it.
                // The capture is made anew for each entry, so a warning is tied to the data that
                // caused it.
                asset->FromString(XReader::Trim(std::string_view(data).substr(colon + 1)));
                EXPECT_TRUE(valueCapture.Warnings().empty()) << name << ": " << data;
            }
    }
    EXPECT_TRUE(running);
    EXPECT_TRUE(focused);
}

TEST_F(ShippedTables, AbTestArrayHasARunningAndAFocusedTest) {
    engine::LogCapture capture;
    std::vector<DerivedJsonInfo> tests =
        DerivedJsonArray::ReadJson(builtin::ResourceText("tables/abtest_collection.json"));
    EXPECT_TRUE(capture.Warnings().empty()) << capture.Warnings().front();
    bool running = false, focused = false;
    std::set<std::string> ids;
    for (const DerivedJsonInfo& info : tests) {
        // The reader hands each test over as an id and a JSON text, so the text is parsed again
        // here and its own id compared with the one reported.
        nlohmann::json test = nlohmann::json::parse(info.json);
        EXPECT_EQ(info.id, test.at("id").get<std::string>());
        EXPECT_TRUE(ids.insert(info.id).second) << info.id << " twice";
        ExpectValidTest(test, info.id);
        running |= IsRunning(test);
        focused |= !test.value("focus", "").empty();
    }
    EXPECT_TRUE(running);
    EXPECT_TRUE(focused);
}

TEST_F(ShippedTables, GameItemsOfferFreeDiamondAndVideoThemes) {
    engine::LogCapture capture;
    auto items = XReader::Load<shipped::ItemRow>(builtin::ResourceText("tables/game_items.tsv"), '\t');
    EXPECT_TRUE(capture.Warnings().empty()) << capture.Warnings().front();
    ASSERT_TRUE(items);
    std::set<int32_t> ids;
    bool free = false, diamond = false, video = false;
    for (const shipped::ItemRow& item : *items) {
        EXPECT_TRUE(ids.insert(item.ID).second) << "item " << item.ID << " twice";
        EXPECT_FALSE(item.Name.empty());
        EXPECT_EQ(item.Category, shipped::ItemCategory::Shop_Theme) << item.Name;
        EXPECT_FALSE(item.Themes.empty()) << item.Name;
        // An item sets exactly one of the three flags, and a diamond price takes precedence:
        // diamonds 50 with ads 3 counts as diamond, diamonds 0 with ads 3 as video, and 0 with 0
        // as free.
        free |= item.PriceDiamond <= 0 && item.PriceAd <= 0;
        diamond |= item.PriceDiamond > 0;
        video |= item.PriceDiamond <= 0 && item.PriceAd > 0;
    }
    EXPECT_TRUE(free && diamond && video);
}

} // namespace
