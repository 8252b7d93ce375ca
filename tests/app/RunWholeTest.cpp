// Whole runs played by the bot: every built-in song with its music, a revive in the middle of a
// song, and charts of varied tempo and density that nobody tuned for the bot.
#include <gtest/gtest.h>

#include "app/HeadlessRun.h"
#include "app/PlayScene.h"
#include "assets/GameStateAsset.h"
#include "engine/Transform.h"
#include "gameplay/BallControl.h"
#include "gameplay/PilarControl.h"
#include "tests/app/RunFixture.h"

namespace {

class RunWholeTest : public runtest::RunTest {};

TEST_F(RunWholeTest, TheBotFinishesEveryBuiltInSongWithThreeStarsAndNoDeath) {
    const auto songs = runtest::BuiltInSongs();
    ASSERT_GE(songs.size(), 8u);
    for (const auto& song : songs) {
        Fresh();
        SCOPED_TRACE(song.assetId);
        const RunReport report = HeadlessRun::Play(runtest::SongRun(song, true));
        EXPECT_EQ(report.error, "");
        EXPECT_TRUE(report.completed);
        EXPECT_EQ(report.deaths, 0) << "fell past platform " << report.firstMissedPlatform;
        EXPECT_EQ(report.stars, 3);
        EXPECT_EQ(report.lastPlatform, report.endNoteIndex);
        EXPECT_EQ(report.perfectHits + report.normalHits, report.endNoteIndex - report.flyingNotes)
            << "every ground platform but the start was landed on once";
        EXPECT_GT(report.score, 0);
        // Heard, not only seen: every landing, the stars and the diamonds sound.
        auto sounded = [&](const char* id) { return report.sounds.count(id) ? report.sounds.at(id) : 0; };
        EXPECT_EQ(sounded("hit") + sounded("perfect"), report.perfectHits + report.normalHits);
        EXPECT_EQ(sounded("star"), 3);
        EXPECT_EQ(sounded("diamond"), report.diamonds);
        EXPECT_EQ(sounded("die"), 0);
        // The ball flies through the music notes of long notes and flying groups and collects
        // them; it lands on the diamonds' platforms.
        EXPECT_LE(report.musicNotes, report.musicNotesPlaced);
        EXPECT_GT(report.musicNotes, report.musicNotesPlaced / 2);
        if (!song.flyingNotes.empty()) {
            EXPECT_GT(report.musicNotesPlaced, 0);
        }
        EXPECT_GT(report.diamonds, 0);
    }
}

// One miss with one revive allowed: the ball waits above the platform it last landed on, which
// has moved to the centre line under it, and from there the song is played to its end.
TEST_F(RunWholeTest, AReviveBringsTheBallBackOntoItsLastPlatformAndTheSongCanStillBeFinished) {
    const auto songs = runtest::BuiltInSongs();
    ASSERT_FALSE(songs.empty());
    HeadlessRunOptions options = runtest::SongRun(songs.front(), true);
    options.missAtPlatform = 40;
    options.maxRevives = 1;
    int waitedOn = -1;
    options.onFrame = [&](const PlayScene& scene, int64_t) {
        if (scene.state->Value() != GameState::WaitForRevive || waitedOn >= 0) return;
        waitedOn = ValueOf(scene.ball->currentNote);
        const glm::vec3 ball = scene.ball->transform().localPosition();
        EXPECT_FLOAT_EQ(ball.x, 0);
        EXPECT_NEAR(ball.y, scene.ball->origin.y + scene.ball->standStillOffsetY, 1e-4f);
        PilarControl* platform = scene.PlatformShowing(waitedOn);
        ASSERT_NE(platform, nullptr);
        EXPECT_NEAR(platform->transform().position().z, ball.z, 1e-3f) << "above its platform";
        EXPECT_NEAR(platform->transform().position().x, 0, 1e-4f) << "the platform is on the centre line";
    };
    const RunReport report = HeadlessRun::Play(options);
    EXPECT_EQ(report.error, "");
    EXPECT_EQ(waitedOn, report.firstMissedPlatform - 1);
    EXPECT_EQ(report.deaths, 1);
    EXPECT_EQ(report.revivesUsed, 1);
    EXPECT_EQ(report.sounds.at("die"), 1);
    EXPECT_EQ(report.sounds.at("revive"), 1);
    EXPECT_TRUE(report.completed);
    EXPECT_EQ(report.lastPlatform, report.endNoteIndex);
    EXPECT_LT(report.musicClockError.p95Ms, 5.0) << "the clock is back on the music";
}

// Plain charts built here: slow and sparse, steady eighths, fast with syncopated gaps, long notes
// between quick ones. The bot finishes them all without a fall.
TEST_F(RunWholeTest, TheBotFinishesChartsOfVariedTempoAndDensity) {
    struct Case {
        const char* name;
        double bpm;
        std::vector<double> beats, lengths;
    };
    std::vector<double> syncopated, mixed, mixedLengths;
    for (int bar = 0; bar < 24; ++bar)
        for (double at : {0.0, 0.75, 1.5, 2.0, 3.0, 3.5})
            syncopated.push_back(2 + bar * 4 + at);
    for (int bar = 0; bar < 20; ++bar)
        for (auto [at, length] : {std::pair{0.0, 2.0}, {2.0, 0.25}, {2.5, 0.25}, {3.0, 0.5}}) {
            mixed.push_back(2 + bar * 4 + at);
            mixedLengths.push_back(length);
        }
    const std::vector<Case> cases = {
        {"slow quarters", 72, runtest::Every(1, 60), {}},
        {"steady eighths", 100, runtest::Every(0.5, 160), {}},
        {"fast syncopated", 150, syncopated, {}},
        {"long notes between quick ones", 120, mixed, mixedLengths},
    };
    for (const Case& c : cases) {
        Fresh();
        SCOPED_TRACE(c.name);
        HeadlessRunOptions options;
        options.chart = runtest::ChartAtBeats(c.beats, c.bpm, c.lengths);
        options.bpm = int(c.bpm);
        options.silent = true;
        options.speedUps = std::vector<IncreaseSpeedData>{{30, 0.3f}};
        const RunReport report = HeadlessRun::Play(options);
        EXPECT_EQ(report.error, "");
        EXPECT_GT(report.endNoteIndex, 40);
        EXPECT_TRUE(report.completed);
        EXPECT_EQ(report.deaths, 0) << "fell past platform " << report.firstMissedPlatform;
    }
}

} // namespace

namespace {

// However a run is left (played to its end, the revive declined, revived, paused and resumed, or
// replayed from its result), the next run in the same game starts clean: it is played through
// with no death carried over, on the platforms of its own chart.
TEST_F(RunWholeTest, EveryWayOfLeavingARunLeavesTheNextOneClean) {
    struct Case {
        const char* name;
        int missAt, pauseAt;
        bool revive, replay;
    };
    const std::vector<Case> cases = {
        {"played to its end", -1, -1, true, false}, {"the revive declined", 20, -1, false, false},
        {"revived", 20, -1, true, false},           {"paused and resumed", -1, 15, true, false},
        {"replayed", -1, -1, true, true},
    };
    const auto songs = runtest::BuiltInSongs();
    ASSERT_GE(songs.size(), 2u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        HeadlessRunOptions left = runtest::SongRun(songs[1], false);
        left.missAtPlatform = c.missAt;
        left.pauseAtPlatform = c.pauseAt;
        left.replay = c.replay;
        left.takeRevive = [&] { return c.revive; };
        const RunReport first = HeadlessRun::Play(left);
        EXPECT_EQ(first.deaths, c.missAt >= 0 ? 1 : 0);
        const RunReport next = HeadlessRun::Play(runtest::SongRun(songs[0], false));
        EXPECT_EQ(next.error, "");
        EXPECT_TRUE(next.completed);
        EXPECT_EQ(next.deaths, 0) << "fell past platform " << next.firstMissedPlatform;
        EXPECT_EQ(next.revivesUsed, 0);
        EXPECT_EQ(next.flyingNotes, 0) << "the first song has no flying notes of its own";
        EXPECT_EQ(next.lastPlatform, next.endNoteIndex);
    }
}

} // namespace
