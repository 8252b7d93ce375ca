// The run in the play scene: landings and deaths, the revive offers, the song's end, endless
// rounds, the revive's music position, pause and resume, star markers and long-note paths.
#include <cmath>
#include <gtest/gtest.h>
#include <map>

#include "app/HeadlessRun.h"
#include "app/PlayScene.h"
#include "assets/BoolAsset.h"
#include "assets/FloatCollectionAsset.h"
#include "assets/GameStateAsset.h"
#include "audio/AudioWrapper.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/VisualState.h"
#include "gameplay/BallControl.h"
#include "gameplay/ChartTimeline.h"
#include "gameplay/PilarControl.h"
#include "tests/app/RunFixture.h"

namespace {

using runtest::ChartAtBeats;
using runtest::Every;

class RunSceneTest : public runtest::RunTest {};

// Without a landing report the ball follows its arc down past the platform, dies below dieY and
// stays on the platform it last landed on.
TEST_F(RunSceneTest, ABallWithNoLandingReportDiesBelowDieYWithoutAdvancing) {
    HeadlessRunOptions options;
    options.chart = ChartAtBeats(Every(1, 8), 120);
    options.bpm = 120;
    options.silent = true;
    options.maxRevives = 0;
    bool died = false;
    options.onFrame = [&](const PlayScene& scene, int64_t) {
        scene.ball->landingProbe = nullptr; // nothing ever reports a landing
        if (died || scene.state->Value() != GameState::Die) return;
        died = true;
        EXPECT_EQ(ValueOf(scene.ball->currentNote), 0);
        EXPECT_EQ(ValueOf(scene.ball->currentNoteWithFlying), 0);
        EXPECT_LT(scene.ball->transform().localPosition().y, scene.ball->dieY.Value());
        EXPECT_GT(ValueOf(scene.ball->currentTime), scene.timeline->Item(1).timeAppear);
    };
    const RunReport report = HeadlessRun::Play(options);
    EXPECT_TRUE(died);
    EXPECT_EQ(report.deaths, 1);
    EXPECT_EQ(report.revivesUsed, 0);
    EXPECT_FALSE(report.completed);
    EXPECT_EQ(report.error, "");
}

// Nobody steers: the ball keeps to the centre line and dies at the first platform that stands
// too far from it; each revive puts it back on its last platform, where the same miss follows,
// until the offers allowed per run are used up and the run ends.
TEST_F(RunSceneTest, WithoutSteeringEachReviveOfferIsUsedAndTheRunEnds) {
    struct Case {
        int maxRevives, deaths, revives;
    };
    for (const Case c : {Case{0, 1, 0}, Case{1, 2, 1}, Case{2, 3, 2}}) {
        Fresh();
        runtest::FixedLanesOnly();
        HeadlessRunOptions options;
        options.chart = ChartAtBeats(Every(1, 40), 120);
        options.bpm = 120;
        options.silent = true;
        options.steer = false;
        options.maxRevives = c.maxRevives;
        std::vector<int> offers;
        int firstOffCentre = -1;
        options.onFrame = [&](const PlayScene& scene, int64_t frame) {
            if (frame == 0) {
                const float reach = scene.LandingHalfWidth();
                for (int i = 1; i < scene.timeline->Count() && firstOffCentre < 0; ++i) {
                    const NoteData2& note = scene.timeline->Item(i);
                    const float x = note.movingType == NoteMovingType::Zero
                                        ? 0.0f
                                        : scene.platforms.front()->GetMovingX(note.movingOffset);
                    if (std::fabs(x) > reach) firstOffCentre = i;
                }
            }
            if (scene.state->Value() == GameState::Revive &&
                (offers.empty() || offers.back() != int(scene.ball->reviveCount->Value())))
                offers.push_back(scene.ball->reviveCount->Value());
        };
        const RunReport report = HeadlessRun::Play(options);
        SCOPED_TRACE(c.maxRevives);
        ASSERT_GT(firstOffCentre, 0) << "the chart has a platform off the centre line";
        EXPECT_EQ(report.firstMissedPlatform, firstOffCentre);
        EXPECT_EQ(report.deaths, c.deaths);
        EXPECT_EQ(report.revivesUsed, c.revives);
        EXPECT_EQ(int(offers.size()), c.revives) << "one offer per revive allowed";
        EXPECT_EQ(report.lastPlatform, firstOffCentre - 1);
        EXPECT_FALSE(report.completed);
        EXPECT_EQ(report.error, "");
    }
}

// Falling on the way to the last chart platform still counts as playing the song to its end:
// the outro plays and no revive is offered.
TEST_F(RunSceneTest, ADeathOnTheLastChartPlatformCompletesTheSong) {
    HeadlessRunOptions options;
    options.chart = ChartAtBeats(Every(1, 12), 120);
    options.bpm = 120;
    options.silent = true;
    options.maxRevives = 3;
    options.onFrame = [&](const PlayScene& scene, int64_t) {
        if (ValueOf(scene.ball->currentNote) >= ValueOf(scene.ball->endNoteIndex) - 1)
            scene.ball->landingProbe = nullptr;
    };
    const RunReport report = HeadlessRun::Play(options);
    EXPECT_EQ(report.deaths, 1);
    EXPECT_EQ(report.revivesUsed, 0);
    EXPECT_TRUE(report.completed);
    EXPECT_EQ(report.lastPlatform, report.endNoteIndex);
    EXPECT_EQ(report.error, "");
}

// Endless rounds: landing on the last platform of a round stops following the music; landing on
// the next round's start platform counts the round and sets its speed from the table.
TEST_F(RunSceneTest, EndlessRoundsStepAtTheRoundBoundaries) {
    HeadlessRunOptions options;
    options.chart = ChartAtBeats(Every(1, 6), 120);
    options.bpm = 120;
    options.silent = true;
    options.endless = true;
    options.autoplay = true;
    options.bot = false;
    struct Landing {
        int round;
        bool endingRound;
        float speed;
    };
    std::map<int, Landing> landings;
    int N = 0;
    options.maxFrames = 60 * 20;
    options.onFrame = [&](const PlayScene& scene, int64_t) {
        N = ValueOf(scene.ball->endNoteIndex);
        const int note = ValueOf(scene.ball->currentNote);
        if (!landings.count(note))
            landings[note] = {ValueOf(scene.ball->roundCount), scene.ball->endingRound,
                              scene.ball->currentAudioSpeed()};
    };
    HeadlessRun::Play(options);
    ASSERT_GT(N, 2);
    ASSERT_TRUE(landings.count(3 * (N + 1))) << "three rounds were played";
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const int last = round * (N + 1) - 1;
        EXPECT_FALSE(landings[last - 1].endingRound);
        EXPECT_TRUE(landings[last].endingRound) << "the round's last platform";
        EXPECT_EQ(landings[last].round, round);
        EXPECT_EQ(landings[last + 1].round, round + 1) << "the next round's start platform";
        EXPECT_FLOAT_EQ(landings[last + 1].speed, ListNoteDataAsset::ROUND_SCALE[size_t(round)]);
    }
    EXPECT_FLOAT_EQ(landings[1].speed, 1.0f);
}

// The music position of a revive: the platform's beat, or the start of the file when the
// platform comes before the music does.
TEST_F(RunSceneTest, TheReviveSeeksToThePlatformsBeatOrToTheStart) {
    PlayScene scene = PlayScene::Build(nullptr);
    engine::Engine::Step();
    struct Case {
        float baseTime, musicDelay, countdown, expected;
    };
    for (const Case c : {Case{0.2f, 0.3f, 0, 0}, Case{2.0f, 0.3f, 0, 1.7f}, Case{2.0f, 0.5f, 0.5f, 1.0f},
                         Case{0.6f, 0.5f, 0.5f, 0}}) {
        scene.ball->musicDelay->Value(c.musicDelay);
        NoteData2 note;
        note.baseTimeAppear = c.baseTime;
        EXPECT_FLOAT_EQ(scene.ball->getTimeRevive(note, c.countdown), c.expected) << c.baseTime;
    }
}

// Hold and play again: the music pauses with the hold screen and goes on with play, and the
// ball's clock follows it again at once.
TEST_F(RunSceneTest, HoldThenPlayResumesTheMusic) {
    HeadlessRunOptions options = runtest::ShippedSong("sunrise_hop", 120, true);
    ASSERT_FALSE(options.chart.empty());
    options.pauseAtPlatform = 10;
    options.maxFrames = 60 * 12;
    std::vector<std::pair<GameState, bool>> heard; // state and whether the music played
    options.onFrame = [&](const PlayScene& scene, int64_t) {
        const std::pair<GameState, bool> now{scene.state->Value(), scene.music->IsPlaying()};
        if (heard.empty() || heard.back() != now) heard.push_back(now);
    };
    const RunReport report = HeadlessRun::Play(options);
    const std::vector<std::pair<GameState, bool>> expected = {{GameState::Tutorial, false},
                                                              {GameState::Start, false},
                                                              {GameState::Play, true},
                                                              {GameState::Hold_Tutorial, false},
                                                              {GameState::Play, true}};
    EXPECT_EQ(heard, expected);
    EXPECT_GT(report.musicClockErrorAfterEvent.samples, 60);
    EXPECT_LT(report.musicClockErrorAfterEvent.maxMs, 22.5);
}

// A speed-up entry for platform 30: the music plays 1.3 times as fast from the landing on 30,
// and the ball's clock runs with it.
TEST_F(RunSceneTest, ASpeedUpEntrySpeedsTheMusicUpFromTheLandingOnItsPlatform) {
    HeadlessRunOptions options = runtest::ShippedSong("sunrise_hop", 120, true);
    ASSERT_FALSE(options.chart.empty());
    options.speedUps = std::vector<IncreaseSpeedData>{{30, 0.3f}};
    std::map<int, float> speedAt; // platform -> music speed on the first frame there
    options.onFrame = [&](const PlayScene& scene, int64_t) {
        const int note = ValueOf(scene.ball->currentNote);
        if (!speedAt.count(note)) speedAt[note] = scene.music->speed();
    };
    options.maxFrames = 60 * 40;
    const RunReport report = HeadlessRun::Play(options);
    ASSERT_TRUE(speedAt.count(29) && speedAt.count(30) && speedAt.count(40));
    EXPECT_FLOAT_EQ(speedAt[29], 1.0f);
    EXPECT_FLOAT_EQ(speedAt[30], 1.3f);
    EXPECT_FLOAT_EQ(speedAt[40], 1.3f);
    EXPECT_EQ(report.deaths, 0);
    EXPECT_LT(report.musicClockError.p95Ms, 5.0) << "the clock follows the faster music";
}

// Star markers at 30, 60 and 100 % of the last chart platform's index; the ball's own platform
// carries none. The last one also carries the end mark.
TEST_F(RunSceneTest, StarMarkersSitOnThePlatformsAtThirtySixtyAndAHundredPercentAndTheLastIsMarked) {
    AssetRegistry::Get<ListNoteDataAsset>("level.notes")->MinTimeDistance.assetValue->Value(0.1f);
    ChartTimeline::Load(ChartAtBeats(Every(0.5, 100), 120), 120, false);
    PlayScene scene = PlayScene::Build(nullptr);
    engine::Engine::Step();
    ASSERT_EQ(ValueOf(scene.ball->endNoteIndex), 100);
    PilarControl* platform = scene.platforms.front();
    for (const auto& [index, stars] :
         std::vector<std::pair<int, int>>{{29, 0}, {30, 1}, {31, 0}, {59, 0}, {60, 2}, {99, 0}, {100, 3}}) {
        platform->Reset(index);
        EXPECT_EQ(platform->progressVS->currentState(), stars) << index;
        EXPECT_EQ(platform->jumpPosVS->currentState(), index == 100 ? 1 : 0) << "the last platform's mark";
    }
    scene.ball->currentNote->Value(60);
    platform->Reset(60);
    EXPECT_EQ(platform->progressVS->currentState(), 0) << "the ball's own platform";
}

// A long note lasting one second to the next platform, with a note every half second: trail
// points every quarter second along the ball's path and one collectible note at its middle.
TEST_F(RunSceneTest, ALongNoteOfOneSecondLaysItsTrailAndOneMusicNote) {
    AssetRegistry::Get<FloatAsset>("pilar.music.note.distance")->Value(0.5f);
    ChartTimeline::Load(ChartAtBeats({2, 3, 4, 6, 7}, 120, {0.125, 0.125, 2, 0.125, 0.125}), 120, false);
    PlayScene scene = PlayScene::Build(nullptr);
    engine::Engine::Step();
    int longNote = -1;
    for (int i = 0; i < scene.timeline->Count(); ++i)
        if (scene.timeline->Item(i).isMulti()) longNote = i;
    ASSERT_GT(longNote, 0);
    const float start = scene.timeline->Item(longNote).timeAppear;
    ASSERT_NEAR(scene.timeline->Item(longNote + 1).timeAppear - start, 1.0f, 1e-4f);

    PilarControl* platform = scene.platforms.front();
    PilarControl::shared().curLongNotesGenerated = 0;
    platform->Reset(longNote);
    ASSERT_EQ(platform->listCachePosMesh.size(), 4u);
    const NoteData2 a = scene.timeline->Item(longNote), b = scene.timeline->Item(longNote + 1);
    for (int k = 0; k < 4; ++k) {
        const glm::vec3 onPath = BallControl::GetPositionAtTime(a, b, start + 0.25f * float(k), longNote);
        EXPECT_NEAR(platform->listCachePosMesh[size_t(k)].z, onPath.z, 1e-3f) << k;
        EXPECT_NEAR(platform->listCachePosMesh[size_t(k)].y, onPath.y, 1e-3f) << k;
    }
    ASSERT_EQ(platform->listMusicNotePoints.size(), 1u);
    EXPECT_NEAR(platform->listMusicNotePoints[0].z, platform->listCachePosMesh[2].z, 1e-3f);
}

// A song whose chart is empty or gives no platforms has no track at all: neither the platforms
// of the song played before nor any left standing from it.
TEST_F(RunSceneTest, AnEmptyChartLeavesNoPlatformsOfThePreviousSong) {
    ChartTimeline::Load(ChartAtBeats(Every(1, 20), 120), 120, false);
    PlayScene scene = PlayScene::Build(nullptr);
    engine::Engine::Step();
    auto shown = [&] {
        int count = 0;
        for (PilarControl* p : scene.platforms)
            count += p->gameObject().activeSelf() ? 1 : 0;
        return count;
    };
    ASSERT_GT(shown(), 0);
    for (const std::vector<uint8_t>& chart : {std::vector<uint8_t>{}, ChartAtBeats({}, 120)}) {
        EXPECT_THROW(ChartTimeline::Load(chart, 120, false), std::runtime_error);
        EXPECT_EQ(scene.timeline->Count(), 0);
        scene.state->Value(GameState::LoadSong);
        engine::Engine::Step();
        EXPECT_EQ(shown(), 0) << chart.size();
        EXPECT_EQ(scene.ball->transform().localPosition(), scene.ball->origin)
            << "the ball stays at its start";
        ChartTimeline::Load(ChartAtBeats(Every(1, 20), 120), 120, false);
        scene.state->Value(GameState::Tutorial);
        engine::Engine::Step();
        EXPECT_GT(shown(), 0);
    }
}

} // namespace

// The ball's glow grows with the song: each shell shows from its fraction of the song on. The
// scenery stands only around the ball: ahead within its reach, a little way behind.
TEST_F(RunSceneTest, TheBallsGlowGrowsWithTheSongAndTheSceneryFollowsTheBall) {
    HeadlessRunOptions options = runtest::ShippedSong("sunrise_hop", 120, false);
    ASSERT_FALSE(options.chart.empty());
    const std::vector<float> fractions =
        AssetRegistry::Get<FloatCollectionAsset>("ball.glow.progress")->Value();
    std::vector<float> shownAt(fractions.size(), -1); // the song's progress when each shell showed
    int64_t sceneryShown = 0;
    options.onFrame = [&](const PlayScene& scene, int64_t) {
        engine::GameObject* glow = scene.ball->gameObject().FindChild("Body/Glow");
        ASSERT_NE(glow, nullptr);
        ASSERT_EQ(glow->children().size(), fractions.size());
        const float progress = ValueOf(scene.ball->currentTime) / ValueOf(scene.ball->endNoteTime);
        for (size_t i = 0; i < fractions.size(); ++i)
            if (shownAt[i] < 0 && glow->children()[i]->activeSelf()) shownAt[i] = progress;
        const float ballZ = scene.ball->transform().position().z;
        for (engine::GameObject* object : scene.decor->children()) {
            if (!object->activeSelf()) continue;
            ++sceneryShown;
            const float z = object->transform().position().z;
            EXPECT_GT(z, ballZ - 12 - 1) << "taken away behind the ball";
            EXPECT_LT(z, ballZ + 120 + 1) << "shown only within reach";
        }
    };
    const RunReport report = HeadlessRun::Play(options);
    EXPECT_TRUE(report.completed);
    for (size_t i = 0; i < fractions.size(); ++i) {
        EXPECT_GE(shownAt[i], fractions[i]) << i;
        EXPECT_LT(shownAt[i], fractions[i] + 0.01f) << i;
    }
    EXPECT_GT(sceneryShown, 0);
}
