/*
 * Checks how the timeline turns chart notes into platforms with times, distances, lanes and
 * movement. The fixture's Build runs Preprocess, which reads its tuning from named assets, writes
 * results such as the beat and the end index to others and returns the list; Build then stores
 * that list as the timeline's value. The tests therefore set assets first, build next, and read
 * the list and the assets afterwards. Index 0 is the start platform, so the first chart note is at
 * index 1.
 */
#include <gtest/gtest.h>

#include "assets/AssetRegistry.h"
#include "content/ContentFormatError.h"
#include "content/CryptoHelper.h"
#include "engine/Log.h"
#include "gameplay/ListNoteDataAsset.h"
#include "tests/support/ChartFixtures.h"
#include "tests/support/FreshRuntime.h"

namespace {

// The timeline from the game's catalogue, with tuning that keeps every kept note and makes the
// draws repeatable.
class TimelineTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        timeline = AssetRegistry::Get<ListNoteDataAsset>("level.notes");
        ASSERT_NE(timeline, nullptr);
        timeline->SeedRandom(7);
        Set<FloatAsset>("level.midi.offset", 0.0f);
        Set<FloatAsset>("level.min.time.distance", 0.1f);
        Set<IntAsset>("level.start.straight.count", 0);
        Set<BoolAsset>("level.endless.enabled", false);
        Set<FloatAsset>("level.round.delay", 2.0f);
        Set<StringAsset>("level.flying.notes", std::string());
    }
    // ASSERT_NE needs a function returning void and leaves only this helper: after an unknown name
    // the test itself runs on with the failure recorded.
    template <class K, class V> static void Set(const char* name, V value) {
        K* asset = AssetRegistry::Get<K>(name);
        ASSERT_NE(asset, nullptr) << name;
        asset->Value(value);
    }
    template <class K> static auto Get(const char* name) { return AssetRegistry::Get<K>(name)->Value(); }

    static std::vector<NoteData> Raw(std::initializer_list<float> times) {
        std::vector<NoteData> raw;
        for (float t : times) {
            NoteData note;
            note.timeAppear = t;
            raw.push_back(note);
        }
        return raw;
    }
    // A chart of n notes one second apart from 1 s.
    static std::vector<NoteData> Evenly(int n) {
        std::vector<NoteData> raw(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            raw[size_t(i)].timeAppear = 1.0f + float(i);
        return raw;
    }
    // Includes the start platform and the trailing ones, so the time of chart note k, counted from
    // 1, is at index k as long as no note was dropped.
    std::vector<float> Times() {
        std::vector<float> times;
        for (const auto& p : timeline->Value().list)
            times.push_back(p.timeAppear);
        return times;
    }
    // Chart times come through ticks and 32-bit floats.
    void ExpectTimes(const std::vector<float>& expected) {
        const auto times = Times();
        ASSERT_EQ(times.size(), expected.size());
        for (size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i], expected[i], 1e-5) << i;
    }
    // When Preprocess throws, the second step is not reached and the old list stays. The default
    // of 120 BPM gives a beat of 60 / 120 = 0.5 s.
    void Build(std::vector<NoteData> raw, int bpm = 120) {
        ListNoteData2 value;
        value.list = timeline->Preprocess(std::move(raw), bpm);
        timeline->Value(std::move(value));
    }

    ListNoteDataAsset* timeline = nullptr;
};

TEST_F(TimelineTest, EarlyChartsWaitOneBeatAndLateOnesStartAsTheyAre) {
    struct Case {
        float firstNote, delay, firstNoteTime;
    };
    for (const Case& c : {Case{0.2f, 0.3f, 0.5f}, Case{2.0f, 0.0f, 2.0f}}) {
        // A new capture for each case, so a message logged for the first cannot satisfy the check
        // of the second.
        engine::LogCapture capture;
        Build(Raw({c.firstNote, c.firstNote + 1.0f}));
        EXPECT_FLOAT_EQ(Get<FloatAsset>("song.beat.duration"), 0.5f);
        EXPECT_FLOAT_EQ(Get<FloatAsset>("song.music.delay"), c.delay);
        EXPECT_FLOAT_EQ(Get<FloatAsset>("level.first.note.time"), c.firstNoteTime);
        EXPECT_EQ(Get<IntAsset>("level.first.note.index"), 1);
        EXPECT_EQ(Get<IntAsset>("song.bpm"), 120);
        EXPECT_TRUE(
            capture.Has(engine::LogLevel::Info, "Intro time: " + Ruvo_Helper::NumberText(c.firstNoteTime)));
        const auto times = Times();
        ASSERT_EQ(times.size(), 5u);
        EXPECT_FLOAT_EQ(times[1], c.firstNote + c.delay);
        EXPECT_FLOAT_EQ(times[2], c.firstNote + 1.0f + c.delay);
    }
}

TEST_F(TimelineTest, LaysOutStartChartAndTwoInvisibleTrailingPlatforms) {
    // 1.05 is too close to 1.0 and is dropped; 1.12 is measured against 1.0 and kept.
    Build(Raw({1.0f, 1.05f, 1.12f, 3.0f}));
    const auto& list = timeline->Value().list;
    // The first note is past one beat, so the chart times come out without a delay. The trailing
    // platforms follow the last note by the round delay, 3 + 2 = 5, and then by 3 s more, 5 + 3 =
    // 8.
    ASSERT_EQ(Times(), (std::vector<float>{0.0f, 1.0f, 1.12f, 3.0f, 5.0f, 8.0f}));
    EXPECT_EQ(Get<IntAsset>("level.end.note.index"), 3);
    EXPECT_FLOAT_EQ(Get<FloatAsset>("level.end.note.time"), 3.0f);
    EXPECT_EQ(list[0].movingType, NoteMovingType::Zero);
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_FLOAT_EQ(list[i].z, list[i].timeAppear) << i; // one unit per second from the start
        EXPECT_EQ(list[i].visiable, i < 4) << i;
        EXPECT_EQ(list[i].currentRound, 1);
    }
    // 1.12 follows 1.0 within the duration limit, so it keeps the previous lane.
    EXPECT_EQ(list[2].movingType, NoteMovingType::Fixed);
    EXPECT_EQ(list[2].movingOffset, list[1].movingOffset);
    EXPECT_EQ(timeline->Count(), 6);
    EXPECT_FLOAT_EQ(timeline->Item(3).baseTimeAppear, 3.0f);
}

// A last note with a duration gets one more platform at its end: 100 + 2 = 102. That platform
// becomes the end index, 4 instead of 3, and the first trailing platform is counted from it: 102 +
// 2 = 104.
TEST_F(TimelineTest, ALongLastNoteEndsTheSongAtItsEnd) {
    auto raw = Raw({1.0f, 50.0f, 100.0f});
    raw[1].type = raw[2].type = NoteDataType::Multi;
    raw[1].duration = 4.0f;
    raw[2].duration = 2.0f;
    Build(raw);
    const auto& list = timeline->Value().list;
    EXPECT_EQ(Get<IntAsset>("level.end.note.index"), 4);
    EXPECT_FLOAT_EQ(Get<FloatAsset>("level.end.note.time"), 102.0f);
    EXPECT_FLOAT_EQ(list[4].timeAppear, 102.0f);
    EXPECT_EQ(list[4].type, NoteDataType::Single);
    EXPECT_FLOAT_EQ(list[5].timeAppear, 104.0f);
    EXPECT_FLOAT_EQ(list[4].totalPreDuration, 6.0f);
    // A long note is fixed; the platform after it keeps its lane.
    EXPECT_EQ(list[2].movingType, NoteMovingType::Fixed);
    EXPECT_EQ(list[3].movingType, NoteMovingType::Fixed);
    EXPECT_EQ(list[4].movingOffset, list[3].movingOffset);
}

// The offset turns 2.0 into 1.5 but leaves 0.3 alone, which it would push below zero. The wait for
// the first beat comes after that: 0.3 needs 0.2 more to reach 0.5, so 1.5 ends at 1.7.
TEST_F(TimelineTest, MidiOffsetMovesOnlyNotesPastIt) {
    Set<FloatAsset>("level.midi.offset", -0.5f);
    Build(Raw({0.3f, 2.0f, 3.0f}));
    EXPECT_EQ(Times()[1], 0.5f); // 0.3 stays, then waits for the first beat
    EXPECT_FLOAT_EQ(Times()[2], 1.5f + 0.2f);
}

// Three notes with a straight count of three are already too few. An empty chart also logs a
// warning; neither case throws.
TEST_F(TimelineTest, TooFewNotesOrNoneGiveAnEmptyTimeline) {
    engine::LogCapture capture;
    Set<IntAsset>("level.start.straight.count", 3);
    Build(Raw({1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(timeline->Count(), 0);
    Build({});
    EXPECT_EQ(timeline->Count(), 0);
    EXPECT_TRUE(capture.HasWarning("raw is null or empty!"));
}

// A round is the start platform plus 99 notes, so ten rounds make 1000 platforms and no trailing
// ones are added. Platform i of round r is at index (r - 1) * 100 + i, which is why 150 repeats
// the lane and movement of 50.
TEST_F(TimelineTest, EndlessModeLaysTenRoundsEndToEnd) {
    Set<BoolAsset>("level.endless.enabled", true);
    Set<FloatAsset>("level.round.delay", 1.5f);
    Build(Evenly(99));
    ASSERT_EQ(Get<IntAsset>("level.end.note.index"), 99);
    const auto& list = timeline->Value().list;
    ASSERT_EQ(list.size(), 1000u);
    const float roundLength = 99.0f + 1.5f;
    const NoteData2& copy = list[100];
    EXPECT_EQ(copy.currentRound, 2);
    EXPECT_FLOAT_EQ(copy.timeAppear, roundLength);
    // Across the seam between rounds the distance grows by 3 units for each second of delay, 4.5
    // here, while the time grows by 1.5 s.
    EXPECT_FLOAT_EQ(copy.z, list[99].z + 3 * 1.5f);
    EXPECT_FLOAT_EQ(list[101].z, copy.z + 1.0f);
    EXPECT_EQ(list[150].movingType, list[50].movingType);
    EXPECT_EQ(list[150].movingOffset, list[50].movingOffset);
    EXPECT_EQ(list[999].currentRound, 10);
    EXPECT_FLOAT_EQ(list[999].timeAppear, 99.0f + 9 * roundLength);
    EXPECT_TRUE(list[999].visiable);

    // Round 3 starts two round lengths in, so the note at 1 s comes at 1 + 2 * 100.5 = 202. The
    // platform before it has to be given; null throws.
    const NoteData2 again = timeline->GetNoteGenerateAtRound(list[1], &list[0], 1, 3, 1.5f);
    EXPECT_FLOAT_EQ(again.timeAppear, 1.0f + 2 * roundLength);
    EXPECT_THROW(timeline->GetNoteGenerateAtRound(list[1], nullptr, 1, 3, 1.5f), std::invalid_argument);
}

// A group runs from its first to its last platform index, both included. Brackets are optional, a
// dash works as well as a comma, and the lone 7 in the third case makes no group.
TEST_F(TimelineTest, FlyingNoteGroupsComeFromTheConfigurationText) {
    struct Case {
        std::string text;
        std::map<int32_t, int32_t> groups;
    };
    for (const Case& c : {Case{"[12, 15], [40, 41]", {{12, 15}, {40, 41}}}, Case{"12,15", {{12, 15}}},
                          Case{"12-15;7", {{12, 15}}}, Case{"", {}}}) {
        Set<StringAsset>("level.flying.notes", c.text);
        Build(Evenly(60));
        EXPECT_EQ(timeline->dictFlyingConfig, c.groups) << c.text;
        const auto& list = timeline->Value().list;
        for (size_t i = 0; i < list.size(); ++i) {
            bool inGroup = false;
            for (auto [first, last] : c.groups)
                inGroup |= int(i) >= first && int(i) <= last;
            EXPECT_EQ(list[i].isFlyingNote, inGroup) << c.text << " " << i;
        }
        if (!c.groups.empty()) {
            EXPECT_EQ(list[13].movingType, NoteMovingType::Fixed);
            // The platform after a group is fixed in the group's last lane.
            EXPECT_EQ(list[16].movingType, NoteMovingType::Fixed);
            EXPECT_EQ(list[16].movingOffset, list[15].movingOffset);
        }
    }
}

// The texts give the first index 2 twice, name a platform past the end of the list, and hold a
// number too large for 32 bits. The exception has to come before anything is published, so the
// list and the end index both stay those of the 20-note chart.
TEST_F(TimelineTest, ABadFlyingConfigurationAbortsTheBuildAndKeepsTheOldTimeline) {
    Build(Evenly(20));
    const auto before = Times();
    const int endIndex = Get<IntAsset>("level.end.note.index");
    for (const char* text : {"2,4 2,6", "5,200", "99999999999999,1"}) {
        Set<StringAsset>("level.flying.notes", text);
        EXPECT_THROW(Build(Evenly(30)), std::invalid_argument) << text;
        EXPECT_EQ(Times(), before);
        EXPECT_EQ(Get<IntAsset>("level.end.note.index"), endIndex);
    }
}

// With all the weight on moving, a platform that stands still is held by a rule and not by the
// draw. The limit of 0.3 s lies between the gap of 0.2 s and the others of at least 0.8 s.
TEST_F(TimelineTest, PlatformsMoveOnlyWithRoomOnBothSidesAfterTheFirstMovingIndex) {
    Set<FloatAsset>("level.probability.fixed", 0.0f);
    Set<FloatAsset>("level.probability.random", 0.0f);
    Set<FloatAsset>("level.probability.moving", 1.0f);
    Set<IntAsset>("level.begin.note.moving", 3);
    Set<FloatAsset>("level.time.duration.limit", 0.3f);
    Build(Raw({1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 5.2f, 6.0f, 7.0f}));
    std::vector<NoteMovingType> types;
    for (const auto& p : timeline->Value().list)
        types.push_back(p.movingType);
    using M = NoteMovingType;
    // 0 start; 1, 2 before the first moving index; 5 and 6 are 0.2 s apart; 8 is the last chart note
    // and the trailing platforms keep the centre.
    EXPECT_EQ(types, (std::vector<M>{M::Zero, M::Fixed, M::Fixed, M::MovingCW, M::MovingCW, M::Fixed,
                                     M::Fixed, M::MovingCW, M::MovingCW, M::MovingCW, M::Zero}));
    const auto& list = timeline->Value().list;
    EXPECT_EQ(list[6].movingOffset, list[5].movingOffset);
    for (const auto& p : list) {
        EXPECT_GE(p.movingOffset, -180.0f);
        EXPECT_LE(p.movingOffset, 180.0f);
    }
}

TEST(NoteData2, RandomMovingTypeFollowsCumulativeWeights) {
    const std::array<float, 4> probs{0.0f, 0.5f, 0.7f, 0.9f};
    struct Case {
        float r;
        NoteMovingType type;
    };
    for (const Case& c : {Case{0.0f, NoteMovingType::Fixed}, Case{0.49f, NoteMovingType::Fixed},
                          Case{0.5f, NoteMovingType::Random}, Case{0.8f, NoteMovingType::MovingCW},
                          Case{0.9f, NoteMovingType::Zero}, Case{0.95f, NoteMovingType::MovingCW}})
        EXPECT_EQ(NoteData2::MovingTypeFor(c.r, probs), c.type) << c.r;

    NoteData chart;
    chart.timeAppear = 2.5f;
    chart.stringIndex = 7;
    const NoteData2 platform(chart, NoteMovingType::Fixed, 90.0f);
    EXPECT_FLOAT_EQ(platform.baseTimeAppear, 2.5f);
    EXPECT_FLOAT_EQ(platform.noteTrackIndex, 7.0f);
    EXPECT_EQ(platform.zScale, 1.0f);
    EXPECT_TRUE(platform.visiable);
}

// A round adds 0.25 to the scale of 1, so round 2 with an empty table gives 1.5; round 12 gives
// 3.0 and not 4.0, so this growth has a limit, and a negative round counts as round 0. The table
// adds 0.3 from index 30 on, and 45 keeps that step.
TEST_F(TimelineTest, SpeedGrowsPerRoundAndAtTheTableIndexes) {
    struct Case {
        int round, index;
        float scale;
    };
    for (const Case& c : {Case{12, -1, 3.0f}, Case{0, 29, 1.0f}, Case{0, 30, 1.3f}, Case{0, 45, 1.3f},
                          Case{1, 60, 1.95f}, Case{0, 500, 2.0f}, Case{-3, 0, 1.0f}})
        EXPECT_FLOAT_EQ(ListNoteDataAsset::GetScaleAtRound(c.round, c.index), c.scale)
            << c.round << "/" << c.index;
    // The last entry in the list whose index has been reached wins. At 12 both are reached, so 0.1
    // replaces 0.5 and the scale is 1.1.
    ListNoteDataAsset::listIncreasePercent = {{10, 0.5f}, {5, 0.1f}}; // list order, not index order
    EXPECT_FLOAT_EQ(ListNoteDataAsset::GetScaleAtRound(0, 12), 1.1f);
    ListNoteDataAsset::listIncreasePercent.clear();
    EXPECT_FLOAT_EQ(ListNoteDataAsset::GetScaleAtRound(2, 100), 1.5f);
}

TEST_F(TimelineTest, CalculateZInterpolatesTowardsTheNextGroundPlatform) {
    Set<StringAsset>("level.flying.notes", "2,3");
    Build(Raw({1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
    const auto& list = timeline->Value().list;
    EXPECT_FLOAT_EQ(timeline->CalculateZ(1, 0.5f), list[1].z + (list[4].z - list[1].z) * 0.5f); // skips 2, 3
    EXPECT_FLOAT_EQ(timeline->CalculateZ(4, 1.5f), list[4].z + (list[5].z - list[4].z) * 1.5f);
    EXPECT_FLOAT_EQ(timeline->CalculateZ(int(list.size()) - 1, 0.5f), list.back().z);
    EXPECT_FLOAT_EQ(timeline->CalculateZ(100, 0.5f), list.back().z);

    // The flag is read at the call, so turning it on changes the result without a new build.
    Set<BoolAsset>("level.endless.enabled", true);
    // Past the last platform of the last round the target wraps to the start platform.
    EXPECT_FLOAT_EQ(timeline->CalculateZ(int(list.size()) - 1, 0.5f), list.back().z * 0.5f);
}

// Decryption, parsing and building all have to succeed before the old timeline is replaced. The
// bad inputs below stop at different stages, some with a warning and some with an exception that
// the caller has to catch.
TEST_F(TimelineTest, RefreshDataBuildsFromAContentFileOrKeepsTheOldTimeline) {
    int notified = 0;
    timeline->AddListener(this, [&](const ListNoteData2&) { ++notified; });
    timeline->RefreshData(testsupport::EncryptedChart(testsupport::ChartAt({1.0, 2.0, 3.0})), 100);
    EXPECT_EQ(notified, 1);
    ExpectTimes({0.0f, 1.0f, 2.0f, 3.0f, 5.0f, 8.0f});
    EXPECT_EQ(Get<IntAsset>("song.bpm"), 100);
    EXPECT_EQ(timeline->bpm, 100);

    // A chart without hard notes falls back to the easy band.
    timeline->RefreshData(testsupport::EncryptedChart(testsupport::ChartAt({1.0, 4.0}, 72)), 0);
    ExpectTimes({0.0f, 1.0f, 4.0f, 6.0f, 9.0f});
    EXPECT_EQ(timeline->Item(1).nodeID, 72);
    const auto good = Times();

    engine::LogCapture capture;
    timeline->RefreshData(std::vector<uint8_t>{}, 120);
    EXPECT_TRUE(capture.HasWarning("Data bytes is null!"));
    auto plain = testsupport::ChartAt({1.0}).Bytes();
    EXPECT_THROW(timeline->RefreshData(plain, 120), CryptoError);
    auto cut = testsupport::ChartAt({1.0, 2.0}).Bytes();
    cut.erase(cut.end() - 5, cut.end());
    EXPECT_THROW(timeline->RefreshData(CryptoHelper::EnCryptContentFile(cut), 120), ContentFormatError);
    timeline->RefreshData(CryptoHelper::EnCryptContentFile(std::vector<uint8_t>{}), 120);
    EXPECT_TRUE(capture.HasWarning("Error:MIDI file is empty"));
    EXPECT_EQ(Times(), good);
    // Still two: the four failed loads neither changed the list nor told the listener.
    EXPECT_EQ(notified, 2);

    // Refresh rebuilds the last good file after an offset change.
    timeline->RefreshData(testsupport::EncryptedChart(testsupport::ChartAt({1.0, 4.0}, 72)), 0);
    Set<FloatAsset>("level.midi.offset", 0.5f);
    timeline->Refresh();
    EXPECT_NEAR(Times()[2], 4.5f, 1e-5);
    // The listener holds a reference to the local notified, so it must be gone before this
    // function returns.
    timeline->RemoveListener(this);
}

// A missing song, beat info or beat list makes RefreshData return false instead of throwing.
TEST_F(TimelineTest, RefreshDataFromAnImportedSongUsesItsBeats) {
    LocalSongData song;
    EXPECT_FALSE(timeline->RefreshData(nullptr, 120));
    EXPECT_FALSE(timeline->RefreshData(&song, 120)); // no beat info at all
    song.mp3Info = SP::BeatInfo{90, 1000, 0};
    song.data.reset();
    EXPECT_FALSE(timeline->RefreshData(&song, 120));
    song.data = std::vector<float>{1.0f, 2.0f};
    ASSERT_TRUE(timeline->RefreshData(&song, 90));
    // The first beat (0) waits for one beat of 90 BPM; the beats follow.
    const float beat = 60.0f / 90.0f;
    const auto times = Times();
    ASSERT_EQ(times.size(), 6u);
    EXPECT_FLOAT_EQ(times[1], beat);
    EXPECT_FLOAT_EQ(times[2], 1.0f + beat);
    EXPECT_FLOAT_EQ(times[3], 2.0f + beat);

    const auto json = nlohmann::json::parse(R"({"data":[0.5],"beatInfo":null,"mp3Info":{"bpm":100}})");
    const auto read = json.get<LocalSongData>();
    // BeatInfo falls back to mp3Info when beatInfo is null, but the fallback is not written back
    // into beatInfo.
    EXPECT_EQ(read.BeatInfo()->bpm, 100);
    EXPECT_EQ(nlohmann::json(read)["beatInfo"], nullptr);
}

} // namespace
