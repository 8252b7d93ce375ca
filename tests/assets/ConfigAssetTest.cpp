/*
 * Feeds tab-separated key and value text to a ConfigAsset and checks what arrives in the assets it
 * lists. The fixture names four assets, lists them in one config and fixes the country to vn, so
 * every test starts from the same known values. Most tests call FromCSV and then read the assets
 * back, because the config holds pointers and changes them in place. The rest cover the
 * variable-name map, list clean-up, the line-by-line Check, copying through a ConfigGroup, and
 * lists resolved by name from a catalogue.
 */
#include "assets/ConfigAsset.h"

#include <gtest/gtest.h>

#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/ConfigGroup.h"
#include "assets/FloatAsset.h"
#include "assets/IntAsset.h"
#include "assets/StringAsset.h"
#include "engine/Log.h"
#include "tests/support/FreshRuntime.h"

using engine::LogCapture;

class ConfigAssetTest : public testsupport::FreshRuntime {
protected:
    // Keys in the text come from these names with the dots dropped and the next letter raised:
    // ball.jump.count is written as ballJumpCount. Renaming an asset here changes the key that
    // every text below must use.
    void SetUp() override {
        FreshRuntime::SetUp();
        UseCountry("vn");
        speed.name("ball.speed");
        jumps.name("ball.jump.count");
        endless.name("endless.on");
        title.name("home.title");
        for (auto* asset : std::initializer_list<Asset*>{&speed, &jumps, &endless, &title})
            all.push_back(asset);
        config.name("config");
        config.Value(all);
        // These starting values are repeated in ExpectUnchanged, so change both together. endless
        // is not set because that check counts on its initial false.
        speed.Value(1.5f);
        jumps.Value(3);
        title.Value("Orbalo");
    }
    void TearDown() override {
        // The country source is static and would outlive this test, so it is cleared before the
        // runtime goes down.
        ConfigAsset::SetCountrySource(nullptr);
        FreshRuntime::TearDown();
    }
    static void UseCountry(std::string country) {
        // The lambda keeps its own copy of the string, since it is called long after the argument
        // has gone.
        ConfigAsset::SetCountrySource([country] { return country; });
    }
    void ExpectUnchanged() {
        EXPECT_EQ(speed.Value(), 1.5f);
        EXPECT_EQ(jumps.Value(), 3);
        EXPECT_FALSE(endless.Value());
        EXPECT_EQ(title.Value(), "Orbalo");
    }

    FloatAsset speed;
    IntAsset jumps;
    BoolAsset endless;
    StringAsset title;
    std::vector<Asset*> all;
    ConfigAsset config;
};

TEST_F(ConfigAssetTest, AppliesEachLineThroughTheAssetsTextForm) {
    LogCapture capture;
    // Covers line and space handling in one text: the \r before the line feed is dropped, the
    // space after "Run" is trimmed, and the two spaces inside the title stay. The unknown key is
    // passed over without a warning.
    config.FromCSV(
        "ballSpeed\t7.25\r\nballJumpCount\t5\nendlessOn\t1\nhomeTitle\tBall  Run \nunknownKey\t4\n");
    EXPECT_EQ(speed.Value(), 7.25f);
    EXPECT_EQ(jumps.Value(), 5);
    EXPECT_TRUE(endless.Value());
    EXPECT_EQ(title.Value(), "Ball  Run");
    EXPECT_TRUE(capture.Warnings().empty());
}

TEST_F(ConfigAssetTest, CountryPrefixedValuesWinOnTheirCountry) {
    struct Case {
        std::string country, text;
        float speed;
    };
    // A line for the current country beats the general one whichever comes first, as the first and
    // third cases show. The prefix "default-" means the same as no prefix, and an empty country
    // takes the general value.
    for (const Case& c : std::vector<Case>{{"vn", "vn-ballSpeed\t9\nballSpeed\t7\n", 9},
                                           {"us", "vn-ballSpeed\t9\nballSpeed\t7\n", 7},
                                           {"vn", "ballSpeed\t7\nvn-ballSpeed\t9", 9},
                                           {"vn", "default-ballSpeed\t7\nus-ballSpeed\t9\n", 7},
                                           {"", "vn-ballSpeed\t9\nballSpeed\t7\n", 7}}) {
        // All cases write to the same asset, so without this reset a text that applied nothing
        // could pass on the 7 or 9 left by the case before.
        speed.Value(1.5f);
        UseCountry(c.country);
        config.FromCSV(c.text);
        EXPECT_EQ(speed.Value(), c.speed) << c.country << ": " << c.text;
    }
}

TEST_F(ConfigAssetTest, NameWithoutValueForTheCountryIsReportedAndSkipped) {
    LogCapture capture;
    // The only speed given is for us while the country is vn, and there is no general line to fall
    // back on. That key is skipped with a warning, and the next line still applies.
    config.FromCSV("us-ballSpeed\t9\nballJumpCount\t4\n");
    EXPECT_EQ(speed.Value(), 1.5f);
    EXPECT_EQ(jumps.Value(), 4);
    EXPECT_EQ(capture.Warnings(),
              std::vector<std::string>{"Cannot find value for country vn in variable: ballSpeed"});
}

TEST_F(ConfigAssetTest, TextsThatFailAsAWholeChangeNothing) {
    // The text with the zero byte passes its length, 14, because a string built from the bare
    // literal would end at that byte and lose the part that makes it unreadable.
    for (const std::string& text : std::initializer_list<std::string>{
             "ballSpeed\t7\nballJumpCount\t5\nballSpeed\t8\n",
             // Two empty lines are two equal (empty) keys.
             "ballSpeed\t7\n\nballJumpCount\t5\n\n\n",
             "ballSpeed\t7\ndefault-ballSpeed\t8\nballJumpCount\t5\n",
             // Not a configuration table at all: a portal's page, bytes that
             // are not text, lines that give no known key a readable value.
             "<html><body>Please sign in</body></html>\n", std::string("ballSpeed\t7\n\x00\xff", 14),
             "ballSpeed\tfast\nnewKey\t1\n"}) {
        EXPECT_THROW(config.FromCSV(text), ConfigError) << text;
        // Several of these texts begin with a good "ballSpeed 7" line, so a speed still at 1.5
        // proves that nothing is applied before the whole text is accepted.
        ExpectUnchanged();
    }
    try {
        config.FromCSV("homeTitle\ta\nballSpeed\t7\nhomeTitle\tb\n");
    } catch (const ConfigError& error) {
        // The message counts lines from 1 and names both places where the key stands.
        EXPECT_STREQ(error.what(), "Duplicate key \"homeTitle\" on lines 1 and 3");
    }
    // Keys it does not know never refuse a table that gives a known one a value.
    config.FromCSV("newKey\tx\nballSpeed\t6\n");
    EXPECT_EQ(speed.Value(), 6.f);
    // One empty line (a text ending in two line feeds) is harmless.
    config.FromCSV("ballSpeed\t7\n\n");
    EXPECT_EQ(speed.Value(), 7.f);
}

TEST_F(ConfigAssetTest, ValuesAnAssetCannotReadAreReportedByThatAsset) {
    LogCapture capture;
    // Keys are variable names: the asset's own name matches nothing.
    config.FromCSV("ball.speed\t9\nendlessOn\ttrue\nballJumpCount\tmany\nhomeTitle\t\nballSpeed\t2.5\n");
    EXPECT_EQ(speed.Value(), 2.5f);
    EXPECT_FALSE(endless.Value());
    // An unreadable whole number is not skipped: it writes 0 over the starting 3. An empty text
    // value, by contrast, leaves the old title in place.
    EXPECT_EQ(jumps.Value(), 0);
    EXPECT_EQ(title.Value(), "Orbalo");
    EXPECT_TRUE(capture.HasWarning("Parse fail, value [true] name [endless.on] value length [4]: "));
    EXPECT_TRUE(capture.HasWarning("Parse int fail: val many"));
    EXPECT_TRUE(capture.HasWarning("Invalid value - should not be null or empty!"));
}

TEST_F(ConfigAssetTest, VariableNameMaps) {
    // Has the same name as speed, so both answer to the key ballSpeed. It is listed last, which
    // makes speed the one that is filled while twin stays at 0.
    FloatAsset twin;
    twin.name("ball.speed");
    std::vector<Asset*> withTwin = all;
    withTwin.push_back(&twin);
    config.Value(withTwin);
    // Applying: the first asset of a name wins.
    config.FromCSV("ballSpeed\t4\n");
    EXPECT_EQ(speed.Value(), 4.f);
    EXPECT_EQ(twin.Value(), 0.f);
    // The lookup map refuses two assets of one name.
    EXPECT_THROW(config.DictConfig(), ConfigError);

    // A second config over the list without the twin, so that its map can be built.
    ConfigAsset other;
    other.Value(all);
    EXPECT_EQ(other.DictConfig().at("ballJumpCount"), &jumps);
    // Built once: assets listed later are not found.
    IntAsset later;
    later.name("late.one");
    std::vector<Asset*> grown = all;
    grown.push_back(&later);
    other.Value(grown);
    // late.one would have the key lateOne, but the map made by the DictConfig call above is kept
    // even after Value replaces the list.
    EXPECT_FALSE(other.DictConfig().contains("lateOne"));
    EXPECT_EQ(ConfigAsset::getAssetVariableName(jumps), "ballJumpCount");
}

TEST_F(ConfigAssetTest, PolishAssetsRemovesOneEmptyOrRepeatedEntryPerCall) {
    config.Value({&speed, nullptr, &jumps, &speed});
    config.PolishAssets();
    // The first speed goes because the same asset appears again later, so the last copy survives.
    // The null entry waits for the second call, and a third call finds nothing to remove.
    EXPECT_EQ(config.Value(), (std::vector<Asset*>{nullptr, &jumps, &speed}));
    config.PolishAssets();
    EXPECT_EQ(config.Value(), (std::vector<Asset*>{&jumps, &speed}));
    config.PolishAssets();
    EXPECT_EQ(config.Value(), (std::vector<Asset*>{&jumps, &speed}));
}

// Each source asset carries the name of its target plus its suffix: ball.speed_hard with "_hard"
// taken off is ball.speed, the asset that receives the value.
TEST_F(ConfigAssetTest, ConfigGroupCopiesTheActiveGroup) {
    FloatAsset hardSpeed, easySpeed;
    IntAsset hardJumps;
    hardSpeed.name("ball.speed_hard");
    hardSpeed.suffixName = "_hard";
    hardSpeed.Value(12.f);
    hardJumps.name("ball.jump.count_hard");
    hardJumps.suffixName = "_hard";
    hardJumps.Value(8);
    easySpeed.name("ball.speed_easy");
    easySpeed.suffixName = "_easy";
    easySpeed.Value(2.f);
    BoolAsset hardOn, easyOn;
    ConfigGroup group;
    group.Value({&speed, &jumps});
    // Each group pairs a switch with its source assets. easyOn is never turned on here, so the
    // easy speed can only arrive through the default group, which has no switch.
    group.groups = {AssetGroup{&easyOn, {&easySpeed}}, AssetGroup{&hardOn, {&hardSpeed, &hardJumps}}};
    group.defaultGroup = AssetGroup{nullptr, {&easySpeed}};

    hardOn.Value(true);
    group.ReinitAsset();
    EXPECT_EQ(speed.Value(), 12.f);
    EXPECT_EQ(jumps.Value(), 8);
    // With both switches off the default group applies and speed becomes 2. The hard asset keeps
    // its 12, since copying only reads the sources.
    hardOn.Value(false);
    group.ReinitAsset();
    EXPECT_EQ(speed.Value(), 2.f);
    EXPECT_EQ(hardSpeed.Value(), 12.f);
}

// Check reports problems instead of throwing and goes on past the first one, so a single text can
// hold a different mistake on nearly every line.
TEST_F(ConfigAssetTest, CheckReportsEveryProblemWithItsLine) {
    const std::string text = "ballSpeed\t7\n"
                             "ball.jump.count\t2\n"
                             "ballSpeed\t8\n"
                             "default-ballSpeed\t6\n"
                             "endlessOn\ttrue\n"
                             "ballJumpCount\tmany\n"
                             "us-homeTitle\tHi\n"
                             "\n"
                             "\tlost\n";
    // Line, text and the note marker are folded into one pair, so a single comparison covers the
    // order, the wording and whether an entry is only a note.
    std::vector<std::pair<size_t, std::string>> found;
    for (const auto& problem : ConfigAsset::Check(text, all))
        found.emplace_back(problem.line, (problem.note ? "note: " : "") + problem.text);
    EXPECT_EQ(
        found,
        (std::vector<std::pair<size_t, std::string>>{
            {2, "key \"ball.jump.count\" matches no asset (keys are variable names: ballJumpCount)"},
            {3, "duplicate key \"ballSpeed\" (first on line 1)"},
            {4, "country conflict: \"default-ballSpeed\" sets ballSpeed for country default again (first "
                "on line 1)"},
            {5, "value \"true\" for endless.on cannot be read: Parse fail, value [true] name [endless.on] "
                "value length [4]: "},
            {6, "value \"many\" for ball.jump.count cannot be read: Parse int fail: val many"},
            {7, "note: homeTitle has no default value: devices outside us keep the asset's own value"},
            // Two keyless lines make the whole text fail in the game.
            {9, "second line without a key (first on line 8)"}}));
    // A country line beside a general one gives no note, and one empty line at the end is
    // accepted. A lone line without a key is still reported when it carries a value.
    EXPECT_TRUE(ConfigAsset::Check("ballSpeed\t7\nvn-ballSpeed\t8\n\n", all).empty());
    auto keyless = ConfigAsset::Check("\tlost\nballSpeed\t7", all);
    ASSERT_EQ(keyless.size(), 1u);
    EXPECT_EQ(keyless[0].text, "value \"lost\" has no key");
}

TEST_F(ConfigAssetTest, ListsComeFromTheCatalogueByName) {
    AssetRegistry::LoadCatalogue(R"([
        {"name": "ball.speed", "kind": "FloatAsset", "value": 2.5},
        {"name": "ball.speed_hard", "kind": "FloatAsset", "value": 9, "suffix": "_hard"},
        {"name": "mode.hard", "kind": "BoolAsset", "value": true},
        {"name": "config", "kind": "ConfigAsset", "value": ["ball.speed", "no.such.asset"]},
        {"name": "difficulty", "kind": "ConfigGroup", "value": ["ball.speed"],
         "groups": [{"activeTarget": "mode.hard", "Assets": ["ball.speed_hard"]}],
         "defaultGroup": {"Assets": []}}
    ])",
                                 "test.json");
    // Capture starts after LoadCatalogue and still sees the unknown name, so the names in a list
    // are looked up when the asset is used, not while the catalogue loads.
    LogCapture capture;
    auto* listed = AssetRegistry::Get<ConfigAsset>("config");
    ASSERT_NE(listed, nullptr);
    auto* catalogueSpeed = AssetRegistry::Get<FloatAsset>("ball.speed");
    // An unknown name keeps its place in the list as null. ToJson writes it as null, and FromCSV
    // below passes over it.
    EXPECT_EQ(listed->Value(), (std::vector<Asset*>{catalogueSpeed, nullptr}));
    EXPECT_TRUE(capture.HasWarning("Unknown asset: no.such.asset"));
    EXPECT_EQ(listed->ToJson(), R"(["ball.speed",null])");
    listed->FromCSV("ballSpeed\t4\n");
    EXPECT_EQ(catalogueSpeed->Value(), 4.f);

    // mode.hard is true in the catalogue, so the hard speed 9 replaces the 4 that the config has
    // just written.
    AssetRegistry::Get<ConfigGroup>("difficulty")->ReinitAsset();
    EXPECT_EQ(catalogueSpeed->Value(), 9.f);
}
