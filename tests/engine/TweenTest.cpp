// Tweens on the simulated clock: easing curves, loops, sequences, killing by target and by
// identifier, game time against real time, and tweens that end with their target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/tween/Tweens.h"
#include "tests/support/FreshRuntime.h"

using namespace engine;

namespace {

using Lines = std::vector<std::string>;

// Tests here count in quarter seconds, so a one-second tween takes four frames. A quarter is exact
// in binary, which lets many values be compared without a tolerance.
class TweenTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        Time::UseSimulatedClock(0.25);
    }
    // The transform belongs to the new object, so the reference is good only as long as that
    // object lives.
    Transform& MakeObject(const char* name = "thing") { return GameObject::Create(name)->transform(); }
};

// A plain TEST without the fixture, since an easing curve depends on nothing but its arguments.
TEST(EaseTest, CurvesAtKnownPoints) {
    struct Case {
        Ease ease;
        float t;
        float value;
    };
    // The Out curves mirror the In ones: OutQuad at 0.5 is 1 - 0.25 = 0.75. An InOut curve is the
    // In curve at half size up to the middle, so InOutQuad at 0.25 is InQuad at 0.5 halved, 0.125.
    // Back and Elastic leave the range 0..1 on purpose.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 0.29289f},
        {Ease::OutSine, 0.5f, 0.70711f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.5f, 0.13397f},
        {Ease::OutCirc, 0.5f, 0.86603f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.value, 1e-4f) << static_cast<int>(c.ease) << " at " << c.t;
    // Every curve starts at 0 and ends at 1, and time outside 0..1 is clamped.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        // The loop takes InOutBounce for the last curve; one added behind it would go unchecked
        // here.
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0), 0, 1e-6f) << e;
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1), 1, 1e-6f) << e;
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 2), 1, 1e-6f) << e;
    }
}

// Follows a single tween frame by frame to its end and a little beyond.
TEST_F(TweenTest, MovesWithTheDefaultEaseAndCompletesOnceOnItsLastFrame) {
    Transform& t = MakeObject();
    t.position(glm::vec3(1, 0, 0));
    Lines journal;
    Tweens::Move(t, glm::vec3(1, 4, 0), 1.0f).OnComplete([&] {
        journal.push_back("complete at frame " + std::to_string(Time::frameCount()));
    });
    Engine::Step(); // runs after the frame's updates, on that frame's time
    // After a quarter of the time OutQuad gives 1 - 0.75 * 0.75 = 0.4375, so y is 1.75.
    EXPECT_FLOAT_EQ(t.position().y, 4 * EaseValue(Ease::OutQuad, 0.25f));
    Engine::Step();
    EXPECT_FLOAT_EQ(t.position().y, 3.0f); // OutQuad half-way is 0.75
    // Two frames finish the tween; the other two would show a second completion or a drift past
    // the end.
    Engine::RunFrames(4);
    // Compared exactly, because the last frame must land on the end value itself and not merely
    // near it.
    EXPECT_EQ(t.position(), glm::vec3(1, 4, 0));
    EXPECT_EQ(journal, Lines{"complete at frame 4"});
    EXPECT_EQ(Tweens::ActiveCount(), 0);

    // A new default ease applies to tweens made afterwards.
    Tweens::SetDefaultEase(Ease::Linear);
    // The tween starts from the present y of 4, so a linear quarter of the way to 0 is 3.
    Tweens::MoveLocalY(t, 0.0f, 1.0f);
    Engine::Step();
    EXPECT_FLOAT_EQ(t.localPosition().y, 3.0f);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    struct Case {
        int loops;
        LoopType type;
        std::vector<float> values; // one per frame of 0.25 s over a one-second linear tween
        int completedAt;           // frame of OnComplete, 0 for never
    };
    // A frame that falls on the border between two loops belongs to the next one: with Restart the
    // fourth value is 0, not 1, and only the very last loop shows its end. Yoyo ends where its
    // last leg leads, at 0 after two loops and at 1 after three. Two loops of four frames complete
    // at frame 8.
    const Case cases[] = {
        {2, LoopType::Restart, {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 1, 1}, 8},
        {2, LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0}, 8},
        {3, LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f, 0.75f, 1, 1}, 12},
        {-1, LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f, 0.75f, 1, 0.75f}, 0},
    };
    for (const Case& c : cases) {
        // The reset brings the frame count back to 0, so completedAt counts from the start of the
        // case. It also drops the clock step, which is why that is set again.
        Runtime::Reset();
        Time::UseSimulatedClock(0.25);
        // The start value lies outside the tween's range, so a first frame without a write would
        // be noticed.
        float value = -1;
        int completedAt = 0;
        Tween tween = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { value = v; })
                          .SetEase(Ease::Linear)
                          .SetLoops(c.loops, c.type)
                          .OnComplete([&] { completedAt = Time::frameCount(); });
        std::vector<float> seen;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            Engine::Step();
            seen.push_back(value);
        }
        EXPECT_EQ(seen, c.values) << c.loops << " loops, type " << static_cast<int>(c.type);
        EXPECT_EQ(completedAt, c.completedAt) << c.loops << " loops, type " << static_cast<int>(c.type);
        // Only the endless tween is still running after the listed frames.
        EXPECT_EQ(tween.IsActive(), c.loops < 0);
    }
}

// Kill returns how many tweens it ended. By default they stop where they stand; with true they
// jump to their end and report completion.
TEST_F(TweenTest, KillsByTargetOrIdentifierWithOrWithoutCompleting) {
    Tweens::SetDefaultEase(Ease::Linear);
    Transform& a = MakeObject("a");
    Transform& b = MakeObject("b");
    Lines journal;
    // The returned callback keeps its own copy of the text but refers to the test's journal.
    auto note = [&](std::string what) { return [&journal, what] { journal.push_back(what); }; };
    Tweens::MoveLocalX(a, 4.0f, 1.0f).OnComplete(note("a moved"));
    Tweens::Scale(a, 2.0f, 1.0f).OnComplete(note("a scaled"));
    Tweens::MoveLocalX(b, 4.0f, 1.0f).OnComplete(note("b moved"));
    // The text "5" and the number 5 are different identifiers: each Kill below must end one tween
    // and leave the other.
    Tweens::DelayedCall(1.0f, note("text id")).SetId("5");
    Tweens::DelayedCall(1.0f, note("number id")).SetId(5);
    Tweens::DelayedCall(1.0f, note("other id")).SetId("other");
    Engine::Step();

    EXPECT_EQ(Tweens::Kill(a), 2); // both tweens of a, where they stand, without callbacks
    // Completing takes b straight to x = 4 and writes "b moved" during the call.
    EXPECT_EQ(Tweens::Kill(b, true), 1);
    EXPECT_EQ(Tweens::Kill(5), 1);
    EXPECT_EQ(Tweens::Kill("5", true), 1);
    EXPECT_EQ(Tweens::Kill("nobody"), 0);
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_TRUE(Tweens::IsTweening("other"));
    // Twice the frames a one-second tween needs, so a killed tween that was still running would
    // show itself in the journal.
    Engine::RunFrames(8);

    // One frame of four had passed before the kill: a quarter of the way from 0 to 4 is 1, and
    // from scale 1 to 2 it is 1.25.
    EXPECT_FLOAT_EQ(a.localPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(a.localScale().x, 1.25f);
    EXPECT_FLOAT_EQ(b.localPosition().x, 4.0f);
    EXPECT_EQ(journal, (Lines{"b moved", "text id", "other id"}));
}

// Two equal tweens differ only in their clock, so any gap between them comes from the time scale.
TEST_F(TweenTest, GameTimeTweensFollowTheTimeScaleAndRealTimeOnesDoNot) {
    Tweens::SetDefaultEase(Ease::Linear);
    Transform& game = MakeObject("game");
    Transform& real = MakeObject("real");
    Tweens::MoveLocalX(game, 1.0f, 1.0f);
    Tweens::MoveLocalX(real, 1.0f, 1.0f).SetRealTime();
    Time::SetTimeScale(0);
    Engine::RunFrames(2);
    EXPECT_EQ(game.localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(real.localPosition().x, 0.5f);
    Time::SetTimeScale(0.5f);
    Engine::Step();
    // Game time has moved by half a step, 0.125, after standing still for two frames; real time
    // has moved by three full steps.
    EXPECT_FLOAT_EQ(game.localPosition().x, 0.125f);
    EXPECT_FLOAT_EQ(real.localPosition().x, 0.75f);
}

// A component used as a tween target; the number of writes tells whether the setter ran, whatever
// the value.
class Counter : public Component {
public:
    float shown = 0;
    int writes = 0;
    void Show(float v) {
        shown = v;
        ++writes;
    }
};

TEST_F(TweenTest, EndsSilentlyWithItsTarget) {
    GameObject* platform = GameObject::Create("platform");
    auto* counter = GameObject::Create("score")->AddComponent<Counter>();
    bool completed = false;
    Tweens::Scale(platform->transform(), 3.0f, 1.0f).OnComplete([&] { completed = true; });
    // A value tween knows only its setter, so SetTarget is what ties it to the counter. Without
    // that it would go on calling through the captured pointer after the component is destroyed.
    Tweens::Value(0.0f, 100.0f, 1.0f, [counter](float v) { counter->Show(v); })
        .SetTarget(counter)
        .OnComplete([&] { completed = true; });
    Engine::Step();
    EXPECT_EQ(counter->writes, 1);
    GameObject::Destroy(platform);
    GameObject::Destroy(&counter->gameObject());
    Engine::RunFrames(6); // the sanitizer build sees any write to the freed objects
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// Two loops of a sequence, with a tween running beside another, a callback and a pause.
TEST_F(TweenTest, SequencesChainTweensThatStartWhereThePreviousEnded) {
    Tweens::SetDefaultEase(Ease::Linear);
    Transform& t = MakeObject();
    Lines journal;
    Sequence s = Tweens::NewSequence();
    // The last move is made while x is still 0, yet has to begin at 2: a tween in a sequence takes
    // its start value when its turn comes. Taken at creation, it would go from 0 to 0.
    s.Append(Tweens::MoveLocalX(t, 2.0f, 0.5f))
        .Join(Tweens::Scale(t, 3.0f, 0.5f))
        .AppendCallback([&] { journal.push_back("x=" + std::to_string(int(t.localPosition().x))); })
        .AppendInterval(0.25f)
        .Append(Tweens::MoveLocalX(t, 0.0f, 0.5f));
    s.SetLoops(2, LoopType::Restart).OnComplete([&] { journal.push_back("done"); });
    // The joined scale runs beside the first move and adds nothing: 0.5 + 0.25 + 0.5.
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
    std::vector<float> xs;
    // A loop lasts five frames: x goes 1, 2 with the first move, stays at 2 through the pause,
    // then goes 1, 0. Two loops take ten frames, and the eleventh shows that x stays put.
    for (int frame = 0; frame < 11; ++frame) {
        Engine::Step();
        xs.push_back(t.localPosition().x);
    }
    // The second loop starts again from the first tween's start value.
    EXPECT_EQ(xs, (std::vector<float>{1, 2, 2, 1, 0, 1, 2, 2, 1, 0, 0}));
    EXPECT_FLOAT_EQ(t.localScale().x, 3.0f);
    // The callback runs once in each loop, completion only after both.
    EXPECT_EQ(journal, (Lines{"x=2", "x=2", "done"}));
}

TEST_F(TweenTest, PunchesSwingAroundTheStartAndReturnToIt) {
    // A finer step than elsewhere, so that the sampled extremes come close to the true ones; 0.5 s
    // is then 50 frames.
    Time::UseSimulatedClock(0.01);
    Transform& t = MakeObject();
    // The first swing back comes at 0.15 s, when the swing has died down to 85 %: with full
    // elasticity it goes as far below the start as the punch went above it.
    struct Case {
        float elasticity;
        float expectedLowest;
    };
    // The lowest points come to 0.83 for full elasticity and 0.915 for half of it. With none the
    // scale never drops below its start.
    for (Case c : {Case{1, 1 - 0.2f * 0.85f}, Case{0.5f, 1 - 0.1f * 0.85f}, Case{0, 1.0f}}) {
        t.localScale(glm::vec3(1));
        Tweens::PunchScale(t, glm::vec3(0.2f), 0.5f, 10, c.elasticity);
        float lowest = 1;
        float highest = 1;
        for (int frame = 0; frame < 50; ++frame) {
            Engine::Step();
            lowest = std::min(lowest, t.localScale().x);
            highest = std::max(highest, t.localScale().x);
        }
        // An exact comparison: small remainders would add up if the same object were punched again
        // and again.
        EXPECT_EQ(t.localScale(), glm::vec3(1)) << c.elasticity;
        // The punch aims at 1.2; the lower limit leaves room for the swing dying down on its way
        // there.
        EXPECT_GT(highest, 1.15f) << c.elasticity;
        EXPECT_NEAR(lowest, c.expectedLowest, 0.01f) << c.elasticity;
    }
}

// Stand-ins for interface elements: a group with one opacity, an image with a colour.
struct Group {
    // The opacity is reached through a pair of alpha functions, one reading and one writing, which
    // is all that Fade needs here.
    float value = 1;
    float alpha() const { return value; }
    void alpha(float a) { value = a; }
};
struct Rgba {
    float r, g, b, a;
};
// Has no alpha functions, so a fade must go through the whole colour and change only its last
// part.
struct Image {
    Rgba tint{1, 1, 1, 1};
    Rgba color() const { return tint; }
    void color(const Rgba& c) { tint = c; }
};

// The tween functions work on unrelated types by the accessors they offer, with no common base
// class.
TEST_F(TweenTest, FadesGroupsAndColouredElementsAndTintsThem) {
    Tweens::SetDefaultEase(Ease::Linear);
    Group group;
    Image image;
    Image tinted;
    Tweens::Fade(group, 0.0f, 1.0f).SetId("TWEEN_TOAST_MESSAGE");
    Tweens::Fade(image, 0.5f, 1.0f);
    Tweens::Color(tinted, Rgba{0, 0.5f, 1, 0}, 1.0f);
    Engine::RunFrames(2);
    // Half the time has passed: the group is half-way from 1 to 0, the image half-way from 1 to
    // 0.5. Its red must not change with the fade.
    EXPECT_FLOAT_EQ(group.value, 0.5f);
    EXPECT_FLOAT_EQ(image.tint.a, 0.75f);
    EXPECT_FLOAT_EQ(image.tint.r, 1.0f);
    EXPECT_FLOAT_EQ(tinted.tint.g, 0.75f);
    EXPECT_FLOAT_EQ(tinted.tint.b, 1.0f);
    EXPECT_EQ(Tweens::Kill(&image), 1); // the fade's target is the image itself
    EXPECT_EQ(Tweens::Kill("TWEEN_TOAST_MESSAGE", true), 1);
    // Killed with completion at the half-way mark, the fade jumps to its end value.
    EXPECT_FLOAT_EQ(group.value, 0.0f);
}

TEST_F(TweenTest, TweensMadeByACallbackWaitForTheNextFrameAndAResetEndsEverything) {
    Tweens::SetDefaultEase(Ease::Linear);
    Transform& t = MakeObject();
    Tweens::DelayedCall(0.25f, [&t] { Tweens::MoveLocalX(t, 1.0f, 1.0f); });
    Engine::Step();
    // The delayed call fires in this very frame, but the tween it makes is not advanced in the
    // same pass. It takes its first quarter step in the next frame.
    EXPECT_EQ(t.localPosition().x, 0.0f);
    Engine::Step();
    EXPECT_FLOAT_EQ(t.localPosition().x, 0.25f);

    float value = 0;
    Tween kept = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
    // The reset takes the object behind t with it, so from here on only the local value is looked
    // at.
    Runtime::Reset();
    Engine::RunFrames(2);
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(kept.IsActive());
    kept.Kill(true); // a handle outliving its tween does nothing
    // Completing a live tween would have written 1 here.
    EXPECT_EQ(value, 0.0f);
    // The tween pass comes back with the next tween.
    Tweens::Value(0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
    Engine::Step();
    // Only movement is checked, as the clock step and the default ease are not set again after the
    // reset.
    EXPECT_GT(value, 0.0f);
}

} // namespace
