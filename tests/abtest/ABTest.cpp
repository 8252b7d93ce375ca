/*
 * Checks how AB assigns a player to a test case, stores that choice and writes the chosen data
 * into assets. The fixture wires an ABAsset to a session number and to a ConfigAsset over three
 * float assets, and Start imitates an app launch by loading definitions into a blank AB. A
 * player's assignment passes from one Start to the next through engine::Prefs, so the order of the
 * calls matters. Other tests call AB::Utils or build an AB by hand to reach a single step, and
 * read the outcome from asset values and captured warnings.
 */
#include "abtest/AB.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "abtest/ABAsset.h"
#include "abtest/ABRandom.h"
#include "assets/ConfigAsset.h"
#include "assets/FloatAsset.h"
#include "assets/IntAsset.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "tests/support/FreshRuntime.h"

using engine::LogCapture;

namespace {

// Three cases: two running ones and a focused one.
const char* cases = R"(-----speed_test
{"id": "x", "percentUser": 0.5, "options": [
  {"name": "speed_slow", "weight": 1, "data": ["ballSpeed:5", "ball.jump.height:2"]},
  {"name": "speed_fast", "weight": 1, "data": ["ballSpeed:9", "jp-ballSpeed:10"]}]}
----- Delay_Test
{"percentUser": 0, "focus": "delay_short", "options": [
  {"name": "delay_long", "weight": 1, "data": ["roundDelay:3"]},
  {"name": "delay_short", "weight": 1, "data": ["roundDelay:1.5", "ballSpeed:6"]}]}
)";

} // namespace

class ABTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        // Makes entries with the prefix vn- apply and those with jp- not. The source is
        // class-wide, so TearDown has to clear it.
        ConfigAsset::SetCountrySource([] { return std::string("vn"); });
        // Data entries can name these assets by variable name, ballSpeed for ball.speed; a dotted
        // key such as ball.jump.height works too.
        speed.name("ball.speed");
        height.name("ball.jump.height");
        delay.name("round.delay");
        config.name("config");
        config.Value({&speed, &height, &delay});
        asset.globalConfig = &config;
        asset.sessionAsset = &session;
        ABRandom::Seed(7);
    }
    void TearDown() override {
        ConfigAsset::SetCountrySource(nullptr);
        FreshRuntime::TearDown();
    }
    // A fresh start of the app in the given session with the given definitions.
    AB& Start(int sessionNumber, const std::string& text) {
        // The session number and a blank AB must be in place before the definitions arrive.
        // Preferences and asset values stay as the previous start left them.
        session.Value(sessionNumber);
        asset.Value(AB{});
        asset.FromJson(text);
        return const_cast<AB&>(asset.Value());
    }

    // The asset points at config and session, and config at the three floats. Members are
    // destroyed in reverse order, so keep the ones pointed at declared first.
    FloatAsset speed, height, delay;
    IntAsset session;
    ConfigAsset config;
    ABAsset asset;
};

TEST_F(ABTest, AssignmentInTheFirstSessionSurvivesARestartAndFocusWins) {
    AB& first = Start(1, cases);
    ASSERT_EQ(first._user.m_status, AB::UserDataStatus::DataValidated);
    EXPECT_EQ(first._user.m_caseId, "speed_test"); // the only case that accepts new players
    auto stored = nlohmann::json::parse(engine::Prefs::GetString(AB::PPKEY_DATA));
    EXPECT_EQ(stored["m_caseId"], "speed_test");
    EXPECT_EQ(stored["m_status"], 3);
    std::string option = first._user.m_optionId;
    // The player's own test wins over the focused case's ballSpeed:6; the focused case's other
    // value applies to everybody.
    EXPECT_EQ(speed.Value(), option == "speed_slow" ? 5.f : 9.f);
    EXPECT_EQ(delay.Value(), 1.5f);

    // No option gives 1, so 5 or 9 below proves that the data were applied again.
    speed.Value(1);
    AB& second = Start(2, cases);
    EXPECT_EQ(second._user.m_optionId, option);
    EXPECT_EQ(second._user.m_status, AB::UserDataStatus::DataValidated);
    EXPECT_EQ(speed.Value(), option == "speed_slow" ? 5.f : 9.f);

    // The case is focused later: its player gets only the focused data and keeps the stored
    // assignment.
    std::string focused = cases;
    // Swaps the nine characters of the id entry for a focus on speed_slow and leaves the rest of
    // the case as it was.
    focused.replace(focused.find("\"id\": \"x\""), 9, "\"focus\": \"speed_slow\"");
    speed.Value(1);
    height.Value(1);
    AB& third = Start(3, focused);
    EXPECT_EQ(third._user.m_status, AB::UserDataStatus::DataInvalid);
    // Only speed_slow gives a height, so its 2 gets through. For speed, delay_test sorts before
    // speed_test, and its 6 is kept over the 5 of speed_slow.
    EXPECT_EQ(height.Value(), 2.f);
    // Between focused cases the first in id order keeps a shared key.
    EXPECT_EQ(speed.Value(), 6.f);
    EXPECT_EQ(nlohmann::json::parse(engine::Prefs::GetString(AB::PPKEY_DATA))["m_optionId"], option);
}

TEST_F(ABTest, PlayersWithoutAnAssignmentAfterTheFirstSessionStayUnassigned) {
    // Nothing is stored and this is not the first session, so no case is assigned. With no test of
    // the player's own in the way, speed gets the focused 6.
    AB& later = Start(3, cases);
    EXPECT_EQ(later._user.m_status, AB::UserDataStatus::NoData);
    EXPECT_FALSE(engine::Prefs::HasKey(AB::PPKEY_DATA));
    // Focused data still reach them.
    EXPECT_EQ(delay.Value(), 1.5f);
    EXPECT_EQ(speed.Value(), 6.f);
}

TEST_F(ABTest, RunningCasesDrawInProportionToTheirWeight) {
    // Cases of weight 0.2 and 0.6: the second three times as often as the first.
    int counts[2] = {0, 0};
    for (int i = 0; i < 8000; ++i)
        ++counts[AB::Utils::RandomByWeights({0.2, 0.6})];
    // About 2000 and 6000 of the 8000 draws are expected. The ratio then has a standard deviation
    // near 0.08, so a margin of 0.3 leaves chance little room to fail the test.
    EXPECT_NEAR(static_cast<double>(counts[1]) / counts[0], 3.0, 0.3);

    LogCapture capture;
    struct Case {
        std::vector<double> weights;
        int expected;
    };
    // An empty list gives -1, and an option of weight zero is not drawn. Fifty rounds give a wrong
    // pick the chance to show.
    for (const Case& c : std::vector<Case>{{{}, -1}, {{5}, 0}, {{0, 0, 1}, 2}, {{0, 4, 0}, 1}})
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(AB::Utils::RandomByWeights(c.weights), c.expected);
    // Only the warning is checked; which index comes back for such a list is left open.
    AB::Utils::RandomByWeights({1, -1, 1});
    EXPECT_TRUE(capture.HasWarning("Invalid weight at: 1 --> weight = -1"));
}

TEST_F(ABTest, DataEntriesSplitAtTheFirstColonAndDuplicatesAreReported) {
    struct Row {
        std::string entry;
        std::optional<std::pair<std::string, std::string>> expected;
        std::string warning;
    };
    // Spaces around key and value are trimmed, a later colon stays in the value, and malformed
    // text gives nullopt with a warning.
    for (const Row& row :
         std::vector<Row>{{"link:a:b", std::pair{std::string("link"), std::string("a:b")}, ""},
                          {" ballSpeed : 7 ", std::pair{std::string("ballSpeed"), std::string("7")}, ""},
                          {"", std::nullopt, "ParseDataField() error - Data should not be null or empty!"},
                          {"noColon", std::nullopt,
                           "ParseDataField() error - Data is not in correct format, must be in the form of "
                           "[key:value]"}}) {
        LogCapture capture;
        EXPECT_EQ(AB::Utils::ParseDataField(row.entry), row.expected) << row.entry;
        if (!row.warning.empty()) {
            EXPECT_TRUE(capture.HasWarning(row.warning)) << row.entry;
        }
    }

    LogCapture capture;
    AB::Data data;
    // With false the first value for a key stays and the second only brings a warning; the entry
    // :5 has no key and adds nothing. With true, as below, the new value replaces the old.
    AB::Utils::ParseAndAppendData({"ballSpeed:9", "ballSpeed:7", ":5"}, data, false);
    EXPECT_EQ(data, (AB::Data{{"ballSpeed", "9"}}));
    EXPECT_TRUE(capture.HasWarning("Multiple item with the same key found in data...ballSpeed"));
    AB::Utils::ParseAndAppendData({"ballSpeed:7"}, data, true);
    EXPECT_EQ(data, (AB::Data{{"ballSpeed", "7"}}));
}

TEST_F(ABTest, OptionDataReachAssetsByVariableNameAfterTheConfigurationTable) {
    config.FromCSV("ballSpeed\t3\nballJumpHeight\t4\n");
    // The table above gives speed 3 and height 4. These entries then bring height to 2 and speed
    // to 8: the vn- entry beats the plain 5 although it is listed first.
    AB::Option option{"slow", 1, {"ball.jump.height:2", "vn-ballSpeed:8", "ballSpeed:5", "noSuchAsset:1"}};
    AB engine;
    engine.globalConfig = &config;
    engine._manager = std::make_shared<AB::CaseManager>();
    engine._manager->caseMap["c"] = AB::Case{"c", "", "", 1, {option, AB::Option{"other", 1, {}}}};
    engine._user.Set("c", "slow");
    LogCapture capture;
    engine.ApplyABData();
    EXPECT_EQ(height.Value(), 2.f);
    EXPECT_EQ(speed.Value(), 8.f); // this device's country
    EXPECT_TRUE(capture.HasWarning("Asset: noSuchAsset do not have config --> Skip"));

    // Two values for one country make the country step fail: nothing is applied.
    engine._manager->caseMap["c"].options[0].data = {"ballSpeed:5", "default-ballSpeed:6",
                                                     "ball.jump.height:9"};
    engine._manager = std::make_shared<AB::CaseManager>(*engine._manager);
    engine.ApplyABData();
    // The refused list also held a valid height of 9, so the old 2 shows that no part of it got
    // through.
    EXPECT_EQ(height.Value(), 2.f);

    AB bare;
    capture.Clear();
    bare.ApplyABData();
    EXPECT_TRUE(capture.HasWarning("Apply skipped - list Asset is null or empty!"));
}

TEST_F(ABTest, BadDefinitionsAreReportedAndSkipped) {
    LogCapture capture;
    asset.FromJson("");
    EXPECT_TRUE(capture.HasWarning("Invalid json - json should not be null or empty!"));
    // The cut of 16 removes the first header, 15 characters and its line break, and the header
    // written here takes its place. The broken case has an open array and ends where that header
    // begins.
    AB& engine = Start(1, "-----broken\n{\"options\": [\n-----speed_test\n" + std::string(cases).substr(16));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Parse failed: broken\n"));
    EXPECT_NE(engine._manager->TryGetCaseById("speed_test"), nullptr);
    EXPECT_NE(engine._manager->TryGetCaseById("delay_test"), nullptr); // trimmed, lower case

    // A stored case without an option is no usable assignment, so it loads as NoData.
    engine::Prefs::SetString(AB::PPKEY_DATA, R"({"m_caseId":"speed_test","m_optionId":""})");
    AB::UserData user;
    user.Load();
    EXPECT_EQ(user.m_status, AB::UserDataStatus::NoData);
    EXPECT_TRUE(capture.HasWarning("ser case empty"));
    user.Load();
    EXPECT_TRUE(capture.HasWarning("UserData Loaded before!"));
    user.Set("", "x");
    EXPECT_TRUE(capture.HasWarning("Set error - caseId & optionId should not be null or emtpy!"));
}

// A case nested 70,000 levels deep once ended every start while the host served it. It is
// refused like any unreadable case, the other cases still count, and the warnings carry a
// short, escaped excerpt of the text rather than the whole of it.
TEST_F(ABTest, ADeeplyNestedCaseIsRefusedWithAShortWarning) {
    LogCapture capture;
    const std::string deep = "-----deep\n{\"options\": " + std::string(70000, '[') + "\n";
    // The raw case adds a terminal escape sequence and a byte that is not valid UTF-8. The good
    // cases come last, so finding them shows that parsing went on.
    AB& engine = Start(1, deep + "-----raw\n\x1b[2J\xff\n" + cases);
    EXPECT_EQ(engine._manager->TryGetCaseById("deep"), nullptr);
    EXPECT_NE(engine._manager->TryGetCaseById("speed_test"), nullptr);
    ASSERT_TRUE(capture.Contains(engine::LogLevel::Warning, "Parse failed: deep\n"));
    for (const engine::LogLine& line : capture.Lines()) {
        if (line.level == engine::LogLevel::Debug) continue;
        // Quoting the deep case in full would take over 70,000 characters, so this limit tells an
        // excerpt from the whole.
        EXPECT_LT(line.text.size(), 1000u) << line.text.substr(0, 80);
        EXPECT_EQ(line.text.find_first_of("\x1b\xff"), std::string::npos) << line.text.substr(0, 80);
    }
}
