// The ball's motion on its own: the arc and where its apex falls, both jump shapes, the music
// clock's frame step, its no-going-back rule and speed-ups, the platform lookup past flying
// notes, and the fairy's poses.
#include <gtest/gtest.h>

#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "assets/IntAsset.h"
#include "audio/AudioWrapper.h"
#include "audio/SP.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "gameplay/BallControl.h"
#include "gameplay/Fairy.h"
#include "gameplay/ListNoteDataAsset.h"
#include "tests/support/FreshRuntime.h"

namespace {

// Music as a device plays it: the position heard moves on with the frames, and a speed asked for
// is heard only once what was queued at the old speed has played out.
struct HeardMusic {
    static inline double position = 0, speed = 1, asked = 1, askedAt = 0, now = 0;
    static constexpr double kQueued = 0.093;
    static void Advance(double seconds) {
        for (double left = seconds; left > 1e-9;) {
            const double until = askedAt + kQueued - now;
            const double part = until > 0 ? std::min(left, until) : left;
            position += part * speed;
            now += part;
            left -= part;
            if (now >= askedAt + kQueued - 1e-9) speed = asked;
        }
    }
    static void Install() {
        position = 0, speed = asked = 1, askedAt = now = 0;
        SP::Library library = SP::NativeLibrary();
        library.Init2 = [](int32_t, int32_t) {};
        library.IsPlaying = [] { return int32_t(1); };
        library.GetPlayingPosition = [] { return float(position); };
        library.SetPlayingSpeed = [](float value) {
            asked = value;
            askedAt = now;
        };
        SP::UseLibrary(library);
    }
};

template <class P, class T> P Constant(T value) {
    P v;
    v.constValue = value;
    return v;
}

NoteData2 At(float time, bool flying = false) {
    NoteData2 n;
    n.timeAppear = n.baseTimeAppear = time;
    n.isFlyingNote = flying;
    return n;
}

class RunBallTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        engine::Time::UseSimulatedClock(1.0 / 60.0);
        ListNoteDataAsset::listIncreasePercent.clear();
        beat.Value(0.5f);
        round.Value(1);
        maxY.Value(100);
        engine::GameObject* object = engine::GameObject::Create("ball");
        object->SetActive(false);
        ball = object->AddComponent<BallControl>();
        ball->beatDuration = &beat;
        ball->roundCount = &round;
        ball->currentNote = &note;
        ball->currentTime = &clock;
        ball->MaxY = &maxY;
        ball->jumpFixedHeight = Constant<V::Bool>(true);
        ball->jumpHeight = Constant<V::Float>(0.4f);
        ball->lowerHeightFactor = Constant<V::Float>(0.5f);
        ball->higherHeightFactor = Constant<V::Float>(0.5f);
        object->SetActive(true);
    }
    // Height of the ball at seconds r into a jump of T seconds.
    float HeightAt(float r, float T) { return BallControl::GetPositionAtTime(At(0), At(T), r, 0).y; }

    FloatAsset beat, clock, maxY;
    IntAsset round, note;
    ListNoteDataAsset timeline;
    BallControl* ball = nullptr;
};

TEST_F(RunBallTest, TheApexFallsAtTheDampingBiasFractionOfTheJump) {
    const float H = ball->getJumpHeight(0.5f);
    ball->dampingBias = Constant<V::Float>(0.5f);
    EXPECT_NEAR(HeightAt(0.1f, 0.5f), HeightAt(0.4f, 0.5f), 1e-5f) << "symmetric";
    EXPECT_NEAR(HeightAt(0.25f, 0.5f), H, 1e-5f) << "apex at half the jump";

    ball->dampingBias = Constant<V::Float>(0.3f);
    EXPECT_NEAR(HeightAt(0.15f, 0.5f), H, 1e-5f) << "apex at 30 % of the jump time";
    EXPECT_LT(HeightAt(0.13f, 0.5f), H);
    EXPECT_LT(HeightAt(0.17f, 0.5f), H);
    // Halfway up (a quarter of the arc) and halfway down (three quarters) at the same height: the
    // rise takes 30 % of the time, the fall 70 %.
    EXPECT_NEAR(HeightAt(0.075f, 0.5f), HeightAt(0.15f + 0.175f, 0.5f), 1e-5f);
    EXPECT_NEAR(HeightAt(0.5f, 0.5f), 0, 1e-5f) << "back on the platform's height at the jump's end";
    EXPECT_LT(HeightAt(0.6f, 0.5f), 0) << "and on below it after";
}

TEST_F(RunBallTest, JumpHeightFollowsTheJumpsLengthInBeats) {
    ball->dampingBias = Constant<V::Float>(0.5f);
    struct Case {
        float T, factor;
    };
    // One beat: the base height for that length; half a beat with the lower factor 0.5: 0.75 of
    // it; two beats with the higher factor 0.5: 1.5 of it.
    for (const Case c : {Case{0.5f, 1.0f}, Case{0.25f, 0.75f}, Case{1.0f, 1.5f}})
        EXPECT_NEAR(HeightAt(c.T / 2, c.T), c.factor * ball->getJumpHeight(c.T), 1e-5f) << c.T;
    EXPECT_FLOAT_EQ(ball->getJumpHeight(0), 0.4f);
    EXPECT_FLOAT_EQ(ball->getJumpHeight(7), 1.0f) << "seven seconds or more: height 1";
    EXPECT_FLOAT_EQ(ball->getJumpHeight(12), 1.0f);
    ball->baseJumpHeight = 3;
    EXPECT_FLOAT_EQ(ball->getJumpHeight(7), 1.0f) << "whatever the jump height";

    // The free shape launches at jumpSpeed and lands after the jump time: apex speed × T / 4.
    ball->jumpFixedHeight = Constant<V::Bool>(false);
    ball->jumpSpeed = Constant<V::Float>(8.0f);
    for (const float T : {0.25f, 1.0f}) {
        EXPECT_NEAR(HeightAt(T / 2, T), 8.0f * T / 4, 1e-4f) << T;
        EXPECT_NEAR(HeightAt(T, T), 0, 1e-4f) << T;
    }
}

TEST_F(RunBallTest, TheClockStepsByTheFrameCappedAtASixthOfASecondAndNeverGoesBack) {
    struct Case {
        double frame;
        std::vector<IncreaseSpeedData> speedUps;
        int platform;
        float start, rTime, expected;
    };
    const std::vector<Case> cases = {
        {0.02, {}, 0, 0, 0, 0.02f},                 // one frame of music time
        {0.5, {}, 0, 0, 0, 1.0f / 6},               // a hitch counts as a sixth of a second
        {0.5, {{30, 0.3f}}, 30, 0, 0, 1.3f / 6},    // the speed-up scales the capped step
        {0.02, {{30, 0.3f}}, 30, 0, 0, 0.026f},     // and every frame after the landing on 30
        {0.02, {{30, 0.3f}}, 29, 0, 0, 0.02f},      // not before it
        {0.02, {}, 0, 10.0f, 5.0f, 10.0f + 0.012f}, // behind the clock: 0.6 of the step instead
    };
    for (const Case& c : cases) {
        ListNoteDataAsset::listIncreasePercent = c.speedUps;
        note.Value(c.platform);
        clock.Value(c.start);
        engine::Time::UseSimulatedClock(c.frame);
        engine::Engine::Step();
        float rTime = c.rTime, pTime = c.rTime, lAudio = 0;
        ball->syncCounter = 0;
        ball->SyncAudioTime(rTime, pTime, lAudio, 0.2f);
        EXPECT_NEAR(clock.Value(), c.expected, 1e-5f) << c.frame << " at platform " << c.platform;
        EXPECT_FLOAT_EQ(rTime, clock.Value());
    }
}

TEST_F(RunBallTest, TheClockFollowsTheMusicHeardAtEveryFrameRateAndThroughASpeedChange) {
    HeardMusic::Install();
    BoolAsset native;
    native.Value(true);
    FloatAsset delay;
    delay.Value(0.5f);
    auto* object = engine::GameObject::Create("music");
    object->SetActive(false);
    AudioWrapper* music = object->AddComponent<AudioWrapper>();
    music->_useNativeAudio = &native;
    object->SetActive(true);
    ball->source = music;
    ball->musicDelay = &delay;
    struct Case {
        double fps;
        float speedUpAt; // seconds into the music; < 0: none
    };
    // 120 fps and more read the music far more often than it moved on a cached position; a speed-up
    // is heard a queue's length after the landing that asks for it.
    for (const Case c : {Case{30, -1}, Case{120, -1}, Case{240, -1}, Case{60, 2.0f}, Case{144, 2.0f}}) {
        HeardMusic::Install();
        ListNoteDataAsset::listIncreasePercent = {{30, 1.5f}};
        note.Value(0);
        music->speed(1);
        clock.Value(0.5f);
        float rTime = 0.5f, pTime = 0.5f, lAudio = 0.5f;
        double worst = 0;
        for (int frame = 0; frame < int(4 * c.fps); ++frame) {
            engine::Time::UseSimulatedClock(1 / c.fps);
            engine::Engine::Step();
            HeardMusic::Advance(1 / c.fps);
            if (c.speedUpAt >= 0 && HeardMusic::position >= c.speedUpAt && note.Value() == 0) {
                note.Value(30); // the landing on the speed-up's platform
                music->speed(2.5f);
            }
            ball->SyncAudioTime(rTime, pTime, lAudio, 0.2f);
            worst = std::max(worst, std::fabs(clock.Value() - (HeardMusic::position + 0.5)));
        }
        EXPECT_LT(worst * 1000, 1.0) << c.fps << " fps, speed-up at " << c.speedUpAt;
        EXPECT_NEAR(HeardMusic::position, c.speedUpAt < 0 ? 4 : 2 + 2 * 2.5 - 0.093 * 1.5, 0.05);
    }
}

TEST_F(RunBallTest, PlatformLookupSkipsFlyingNotesUnlessAskedForThem) {
    ball->noteList = &timeline;
    ListNoteData2 data;
    for (int i = 0; i < 10; ++i)
        data.list.push_back(At(float(i), i >= 5 && i <= 7));
    timeline.Value(data);
    EXPECT_FLOAT_EQ(ball->getNoteData(5, false).timeAppear, 8) << "the first ground platform after";
    EXPECT_FLOAT_EQ(ball->getNoteData(5, true).timeAppear, 5);
    EXPECT_FLOAT_EQ(ball->getNoteData(4, false).timeAppear, 4);
    EXPECT_FLOAT_EQ(ball->getNoteData(25, false).timeAppear, 9) << "past the end: the last";
    data.list[9].isFlyingNote = data.list[8].isFlyingNote = true;
    timeline.Value(data);
    EXPECT_FLOAT_EQ(ball->getNoteData(5, false).timeAppear, 5) << "no ground after: the platform itself";
}

TEST_F(RunBallTest, TheFairyPicksItsPoseFromTheJumpsProgress) {
    FloatAsset up, down, swing;
    up.Value(0.3f);
    down.Value(0.7f);
    swing.Value(0.1f);
    Fairy* fairy = engine::GameObject::Create("fairy")->AddComponent<Fairy>();
    fairy->limitUp = &up;
    fairy->limitDown = &down;
    fairy->delaySwing = &swing;
    using S = BallAnim::State;
    struct Case {
        float progress, flyTime;
        S expected;
    };
    // In order: a pose that no rule picks stays as it was.
    for (const Case c :
         {Case{0, 0, S::Idle}, Case{0.2f, 0.05f, S::FlyUp}, Case{0.5f, 0.05f, S::FlyUp},
          Case{0.5f, 0.2f, S::Swing}, Case{0.7f, 0.3f, S::Swing}, Case{0.9f, 0.4f, S::FlyDown}}) {
        fairy->UpdateAnim(c.progress, c.flyTime);
        EXPECT_EQ(fairy->currentState, c.expected) << c.progress << " at " << c.flyTime;
        EXPECT_EQ(fairy->anim, int32_t(c.expected));
    }
}

} // namespace
