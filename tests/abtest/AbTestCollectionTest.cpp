/*
 * Checks a collection of tests built from a catalogue: which test a new player joins, which option
 * index each test then gives, and how faulty definitions are reported. FromJson hands each
 * definition to the test asset with its id, and InitData then reads or draws the player's choice
 * through Prefs and writes the option assets. Definitions must therefore be loaded, and any stored
 * choice prepared, before InitData is called.
 */
#include "abtest/AbTestCollection.h"

#include <gtest/gtest.h>

#include "abtest/ABRandom.h"
#include "abtest/ABTestKinds.h"
#include "assets/AssetRegistry.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "tests/support/FreshRuntime.h"

using engine::LogCapture;

// Two tests share the collection: look only yields an option index, while extra also drives a
// BoolAsset.
class AbTestCollectionTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        // Entries refer to each other by name, and the id fields look and extra are what the
        // definitions are matched against. The pointers below can be fetched only after this load.
        AssetRegistry::LoadCatalogue(R"([
            {"name": "t.look.option", "kind": "IntAsset"},
            {"name": "t.look", "kind": "AB_NormalAsset", "id": "look", "option": "t.look.option"},
            {"name": "t.extra.option", "kind": "IntAsset"},
            {"name": "t.extra.on", "kind": "BoolAsset"},
            {"name": "t.extra", "kind": "Ab_EnableOption", "id": "extra", "option": "t.extra.option",
             "enableOption": "t.extra.on"},
            {"name": "t.tests", "kind": "AbTestCollection", "tests": ["t.look", "t.extra"], "firstAbTest": "t.look"}
        ])",
                                     "abtest-test.json");
        collection = AssetRegistry::Get<AbTestCollection>("t.tests");
        lookOption = AssetRegistry::Get<IntAsset>("t.look.option");
        extraOption = AssetRegistry::Get<IntAsset>("t.extra.option");
        ABRandom::Seed(11);
    }
    // Builds definitions for both tests. The two weights become percentUser, the share of new
    // players for each test, and are separate from the option weights inside a test. An empty
    // lookFocus leaves look unfocused.
    static std::string Definitions(float lookWeight, float extraWeight, const std::string& lookFocus = "") {
        return R"([{"id": "look", "focus": ")" + lookFocus + R"(", "percentUser": )" +
               std::to_string(lookWeight) +
               R"(, "options": [{"name": "ab_test_plain", "weight": 1}, {"name": "ab_test_bright", "weight": 3}]},
                   {"id": "extra", "focus": "", "percentUser": )" +
               std::to_string(extraWeight) +
               R"(, "options": [{"name": "extra_off", "weight": 1}, {"name": "extra_on", "weight": 1}]}])";
    }
    // Fetched from the registry in every SetUp; the fixture does not delete them.
    AbTestCollection* collection = nullptr;
    IntAsset* lookOption = nullptr;
    IntAsset* extraOption = nullptr;
};

TEST_F(AbTestCollectionTest, NewPlayersJoinTestsInProportionAndKeepTheirChoice) {
    // Shares of 1 and 3 should send about 450 of the 600 players to extra.
    collection->FromJson(Definitions(1, 3));
    int extra = 0, total = 600;
    for (int i = 0; i < total; ++i) {
        // Clearing Prefs turns each pass into a new player; otherwise the first choice would be
        // kept for all of them.
        engine::Prefs::DeleteAll();
        collection->InitData();
        if (engine::Prefs::GetString(AbTestCollection::CURRENT_AB_TEST) == "extra") ++extra;
    }
    // The tolerance lets extra lie between 424 and 469 players: 450 / 150 is exactly 3.
    EXPECT_NEAR(static_cast<double>(extra) / (total - extra), 3.0, 0.6);

    // The last player's choice is stored per test and gives the option index on every start.
    engine::Prefs::DeleteAll();
    // Marks the player as already assigned, so InitData has to use the stored choices instead of
    // drawing.
    engine::Prefs::SetInt(AbTestCollection::HAVE_AB_TEST, 1);
    engine::Prefs::SetString(AbTestCollection::CURRENT_AB_TEST, "extra");
    engine::Prefs::SetString("ruvo_ab.extra.ab", "extra_on");
    engine::Prefs::SetString("ruvo_ab.look.ab", "ab_test_gone"); // no longer defined
    AssetRegistry::Get<AB_NormalAsset>("t.look")->FromJson(
        R"({"id": "look", "options": [{"name": "ab_test_plain", "weight": 1}, {"name": "ab_test_bright", "weight": 1}]})");
    Ab_EnableOption* enable = AssetRegistry::Get<Ab_EnableOption>("t.extra");
    enable->FromJson(
        R"({"id": "extra", "percentUser": 3, "options": [{"name": "extra_off", "weight": 1}, {"name": "extra_on", "weight": 1}]})");
    collection->InitData();
    // extra_on is the second option, hence index 1, and that index also switches the BoolAsset on.
    EXPECT_EQ(extraOption->Value(), 1);
    EXPECT_TRUE(AssetRegistry::Get<BoolAsset>("t.extra.on")->Value());
    // A stored name that matches no option falls back to index 0.
    EXPECT_EQ(lookOption->Value(), 0);
}

TEST_F(AbTestCollectionTest, FocusedTestsGiveEveryPlayerTheFocusOption) {
    // look is focused and extra has a share of 0, so neither takes new players.
    collection->FromJson(Definitions(1, 0, "ab_test_bright"));
    engine::Prefs::SetString("ruvo_ab.look.ab", "ab_test_plain");
    collection->InitData();
    // The focus option is the second one, index 1, and wins over the stored ab_test_plain, which
    // would give 0.
    EXPECT_EQ(lookOption->Value(), 1);
    // Nothing is open to new players: they are marked as assigned without a test.
    EXPECT_EQ(engine::Prefs::GetInt(AbTestCollection::HAVE_AB_TEST), 1);
    EXPECT_FALSE(engine::Prefs::HasKey(AbTestCollection::CURRENT_AB_TEST));
    EXPECT_FALSE(engine::Prefs::HasKey("ruvo_ab.extra.ab"));
}

TEST_F(AbTestCollectionTest, DefinitionProblemsAreReported) {
    struct Row {
        std::string json;
        std::string warning;
    };
    // The row with the negative weight has to stay last, because the draws after the loop use the
    // definition it leaves in the asset.
    for (const Row& row : std::vector<Row>{
             {R"({"id": "look", "options": []})", "ABModel options should not be empty!"},
             {R"({"id": "look", "options": [{"name": "a", "weight": 1}, {"name": "", "weight": 1}]})",
              "ABModel - option name should not be null or empty, index: 1"},
             {R"({"id": "look", "options": [{"name": "a", "weight": 1}, {"name": "a", "weight": 1}]})",
              "ABModel - option name is duplicated <a>"},
             {R"({"id": "look", "focus": "z", "options": [{"name": "a", "weight": 1}]})",
              "ABModel - invalid focus option <z> there are no option with that name!"},
             {R"({"id": "look", "options": [{"name": "a", "weight": -2}, {"name": "b", "weight": 1}]})",
              "ABModel - option <a> has invalid weight: -2"}}) {
        // One capture per row, so that each warning must come from its own definition.
        LogCapture capture;
        AssetRegistry::Get<AB_NormalAsset>("t.look")->FromJson(row.json);
        EXPECT_TRUE(capture.HasWarning(row.warning)) << row.json;
    }
    // The negative weight counts as 0: option b is always drawn.
    auto* look = AssetRegistry::Get<AB_NormalAsset>("t.look");
    // With weights 0 and 1 the result does not depend on the seed.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(look->RandomOption(), "b");

    LogCapture capture;
    // The warning repeats the unmatched entry's JSON, spaces included, so the text here and in the
    // expectation must agree.
    collection->FromJson(R"([{"id": "nobody", "options": []}])");
    EXPECT_TRUE(capture.HasWarning("Cannot find asset; nobody  json {\"id\": \"nobody\", \"options\": []}"));
    collection->FromJson("{not json");
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Invalid json data found: "));
}
