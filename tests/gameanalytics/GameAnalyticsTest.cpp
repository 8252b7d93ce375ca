/*
 * Drives game state and rewarded-video callbacks through the analytics component, then checks
 * which events reach the service's journal and with what parameters. The fixture wires the
 * component to shared assets looked up by name, so a test acts by writing those assets or invoking
 * a callback. Events() then steps the engine and parses the journal back into JSON. The journal is
 * read whole each time, so tests compare sizes or look at its tail.
 */
#include "gameanalytics/Analytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsJournal.h"
#include "analytics/Ruvo_Analytics.h"
#include "assets/AssetRegistry.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "catalog/SongCardAsset.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "gameanalytics/GraphictSettingAnalytic.h"
#include "tests/support/FreshRuntime.h"

using nlohmann::json;

class GameAnalyticsTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        service = engine::GameObject::Create("service")->AddComponent<Ruvo_Analytics>();
        Ruvo_Analytics::AllowInit();
        analytics = engine::GameObject::Create("analytics")->AddComponent<Analytics>();
        // The component is taken through OnDisable before wiring and OnEnable after it, so that it
        // is enabled with the catalogue's assets in place.
        analytics->OnDisable();
        analytics->WireFromCatalogue();
        analytics->OnEnable();
        SongCardData song;
        // The id 4 differs from the selected index 3 set below, so the "level" of "3" expected
        // later matches the index and not this id. The expected song_id is the assetId string.
        song.id = 4;
        song.title = "Comet Rush";
        song.assetId = "comet_rush";
        song.type = SongCardType::Star;
        AssetRegistry::Get<SongCardAsset>("song.selected")->Value(song);
        AssetRegistry::Get<IntAsset>("song.selected.index")->Value(3);
    }
    // Events in journal order, each as {name: params}.
    std::vector<json> Events() {
        // Runs two frames before reading, so events raised just before the call have time to reach
        // the journal. Records without an "event" key are skipped.
        engine::Engine::RunFrames(2);
        std::vector<json> events;
        for (const auto& record : service->journal()->All()) {
            json line = json::parse(record.line);
            if (line.contains("event"))
                events.push_back({{line["event"].get<std::string>(), line["params"]}});
        }
        return events;
    }
    static void Set(const char* name, int value) { AssetRegistry::Get<IntAsset>(name)->Value(value); }
    Ruvo_Analytics* service = nullptr;
    Analytics* analytics = nullptr;
};

TEST_F(GameAnalyticsTest, ARunsEventsWaitForItsEndAndDescribeTheSong) {
    auto* state = AssetRegistry::Get<GameStateAsset>("game.state");
    struct Row {
        int note, end, revives;
        std::string progress, ableToContinue;
    };
    // Progress is the note as a whole percentage of the end note: 37 of 100 gives "37", and 1 of 3
    // gives "33" with the fraction gone. One revive still reports "Yes" for continuing, two report
    // "No".
    for (const Row& row : std::vector<Row>{{37, 100, 1, "37", "Yes"}, {1, 3, 2, "33", "No"}}) {
        state->Value(GameState::Start);
        Set("ball.note", row.note);
        Set("level.end.note.index", row.end);
        Set("run.revive.count", row.revives);
        state->Value(GameState::Die);
        // The start goes out before sending pauses; the fail waits for the run's end.
        std::vector<json> before = Events();
        ASSERT_FALSE(before.empty());
        EXPECT_TRUE(before.back().contains("song_start"));
        service->AllowSendEvent(true); // the ball controller, at the run's end
        std::vector<json> after = Events();
        // Exactly one more event shows that the fail was held back at Die and went out once when
        // sending was allowed. The ASSERT also stops the test before back() could read the wrong
        // event.
        ASSERT_EQ(after.size(), before.size() + 1);
        json fail = after.back()["song_fail"];
        EXPECT_EQ(fail["progress"], row.progress);
        EXPECT_EQ(fail["abletocontinue"], row.ableToContinue);
        EXPECT_EQ(fail["song_name"], "Comet Rush");
        EXPECT_EQ(fail["song_id"], "comet_rush");
        EXPECT_EQ(fail["level"], "3");
        EXPECT_EQ(fail["unlock"], "Progression");
        EXPECT_EQ(fail["type_currency"], "Currency - Soft");
        state->Value(GameState::Menu);
    }
}

TEST_F(GameAnalyticsTest, RewardedVideoReportsCarryTheirContext) {
    Analytics::SetAdsValue("comet_rush", "Comet Rush", "3", "home", VideoAdsType::Getdiamond);
    Ruvo_Ads::rewardVideo_callback().Invoke(Ruvo_Ads::Event::ShowSuccess);
    // The context is replaced before any frame runs, yet the show event must still say "home".
    // Each report therefore takes its context when the callback is invoked, not when it is sent.
    Analytics::SetAdsValue("comet_rush", "Comet Rush", "3", "result", VideoAdsType::X2diamond);
    Ruvo_Ads::rewardVideo_callback().Invoke(Ruvo_Ads::Event::Click);
    std::vector<json> events = Events();
    // Guards the size() - 2 index below, which would wrap around with fewer than two events.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2],
              (json{{"videoads_show", {{"type", "getdiamond"}, {"screen", "home"}}}}));
    EXPECT_EQ(events.back(), (json{{"videoads_click",
                                    {{"type", "x2diamond"},
                                     {"screen", "result"},
                                     {"song_id", "comet_rush"},
                                     {"song_name", "Comet Rush"},
                                     {"level", "3"}}}}));
    // State 5 stands for values past 2, which also report "high".
    for (auto [state, status] :
         {std::pair{0, "auto"}, std::pair{1, "low"}, std::pair{2, "high"}, std::pair{5, "high"}})
        EXPECT_STREQ(GraphictSettingAnalytic::StatusOf(state), status);
}
