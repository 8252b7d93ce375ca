#include "startup/Async.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "tests/support/FreshRuntime.h"

using engine::Engine;
using engine::LogCapture;
using engine::Time;

class AsyncTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        // Steps and delays exact in binary, so due times compare exactly.
        Time::UseSimulatedClock(0.125);
        ASSERT_NE(Async::Api(), nullptr);
    }
    // Real time of every run of the action, as the frames saw it.
    std::function<void()> Record(std::vector<double>& runs) {
        return [&runs] { runs.push_back(Time::realtimeSinceStartupAsDouble()); };
    }
};

TEST_F(AsyncTest, CallRunsOnceAtItsTimeAndThenLeaves) {
    std::vector<double> runs;
    auto call = Async::Call(Record(runs), 0.25f, "once");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(Async::GetById("once"), call);
    // The first frame is at 0.125, too early for 0.25. The next three reach 0.5, enough to show
    // that the call runs on the second frame and does not run again.
    Engine::RunFrames(1);
    EXPECT_TRUE(runs.empty());
    Engine::RunFrames(3);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], 0.25);
    EXPECT_FALSE(call->isAlive());
    EXPECT_EQ(Async::GetById("once"), nullptr);
}

TEST_F(AsyncTest, CallFromInsideAPassRunsInTheNextPass) {
    std::vector<double> outer, inner;
    Async::Call([&] {
        outer.push_back(Time::realtimeSinceStartupAsDouble());
        // A zero delay is already due, yet it must wait for the next pass. Running it in the same
        // pass would let an action that reschedules itself hold the frame forever.
        Async::Call(Record(inner), 0);
    });
    Engine::Step();
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_TRUE(inner.empty());
    Engine::Step();
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0], outer[0] + 0.125);
}

TEST_F(AsyncTest, NewerCallWithTheSameIdReplacesTheOlder) {
    std::vector<double> first, second;
    auto older = Async::Call(Record(first), 0.1f, "same");
    auto newer = Async::Call(Record(second), 0.2f, "same");
    EXPECT_EQ(Async::GetById("same"), newer);
    EXPECT_FALSE(older->isAlive());
    // Five frames reach 0.625, past both due times, so the older call had its chance to run and
    // was really cancelled.
    Engine::RunFrames(5);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second.size(), 1u);
}

TEST_F(AsyncTest, KillByIdAndByGroupCancel) {
    std::vector<double> killed, grouped, kept;
    Async::Call(Record(killed), 1, "boost");
    Async::Call(Record(grouped), 0.2f)->SetGroup("hud");
    Async::Call(Record(grouped), 0.2f, "hud.blink")->SetGroup("hud");
    Async::Call(Record(kept), 0.2f, "other")->SetGroup("menu");
    Engine::RunSeconds(0.5);
    // "boost" is due at 1 and is killed at 0.5, while still waiting.
    Async::Kill("boost");
    Async::KillGroup("hud");
    // An empty group name is not a group: calls without one stay.
    Async::Call(Record(kept), 0.3f);
    Async::KillGroup("");
    Engine::RunSeconds(2);
    EXPECT_TRUE(killed.empty());
    EXPECT_EQ(kept.size(), 2u);
    // Group members were due before the kill: they ran once and were gone already.
    EXPECT_EQ(grouped.size(), 2u);
    EXPECT_EQ(Async::GetById("hud.blink"), nullptr);
    EXPECT_EQ(Async::GetById("boost"), nullptr);

    std::vector<double> late;
    // Here the group is killed before its member is due, so this part shows the actual cancelling.
    Async::Call(Record(late), 0.5f)->SetGroup("hud");
    Async::KillGroup("hud");
    Engine::RunSeconds(1);
    EXPECT_TRUE(late.empty());
}

TEST_F(AsyncTest, RepeatsAreSpacedFromEachRunOrKeepTheirRhythm) {
    Time::UseSimulatedClock(0.375);
    std::vector<double> fromRun, rhythm;
    // Repeat(2, 0.5f) adds two runs to the first, hence three times in each list. From the run at
    // 0.75 the next is due at 1.25 and lands on frame 1.5; from there 2.0 lands on 2.25.
    Async::Call(Record(fromRun), 0.5f)->Repeat(2, 0.5f);
    Async::Call(Record(rhythm), 0.5f)->Repeat(2, 0.5f).AllowSpeedUp(true);
    Engine::RunSeconds(4);
    // Frames at 0.375, 0.75, 1.125, ...: the first run is late by a quarter second, and each
    // next one is counted from the late run.
    EXPECT_EQ(fromRun, (std::vector<double>{0.75, 1.5, 2.25}));
    // Counted from the due times 0.5, 1.0, 1.5.
    EXPECT_EQ(rhythm, (std::vector<double>{0.75, 1.125, 1.5}));
}

TEST_F(AsyncTest, WaitRunsOnceWhenItsConditionHolds) {
    bool open = false;
    int asked = 0;
    std::vector<double> runs;
    auto call = Async::Wait(
        [&] {
            ++asked;
            return open;
        },
        Record(runs), 0.2f);
    Engine::RunFrames(5);
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(call->isWaiting());
    int askedBefore = asked;
    open = true;
    Engine::RunFrames(5);
    EXPECT_EQ(runs.size(), 1u);
    // One more question after the flag opens: once the condition has held, it is not asked again,
    // so a later change cannot take the run back.
    EXPECT_EQ(asked, askedBefore + 1);
    EXPECT_FALSE(call->isWaiting());
}

TEST_F(AsyncTest, StoppedAndDelayedCalls) {
    std::vector<double> stopped, delayed;
    Async::Call(Record(stopped), 0.25f)->Stop();
    // Delay adds to the time already set: 0.25 + 1 = 1.25. The first stretch stops at 1.125, one
    // frame short of it.
    Async::Call(Record(delayed), 0.25f)->Delay(1);
    Engine::RunSeconds(1.125);
    EXPECT_TRUE(delayed.empty());
    Engine::RunSeconds(1);
    EXPECT_TRUE(stopped.empty());
    EXPECT_EQ(delayed, std::vector<double>{1.25});
}

TEST_F(AsyncTest, SetIdMovesTheCallToItsNewId) {
    std::vector<double> a, b;
    auto first = Async::Call(Record(a), 0.2f, "a");
    auto second = Async::Call(Record(b), 0.2f, "b");
    // Taking an id by SetId differs from making a new call with it: the former holder loses the id
    // but is not cancelled.
    first->SetId("b");
    EXPECT_EQ(Async::GetById("a"), nullptr);
    EXPECT_EQ(Async::GetById("b"), first);
    // The call that lost its id is still queued.
    Engine::RunSeconds(0.5);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b.size(), 1u);
}

TEST_F(AsyncTest, EmptyIdsAreReported) {
    LogCapture capture;
    Async::Kill("");
    EXPECT_EQ(Async::GetById(""), nullptr);
    EXPECT_TRUE(capture.HasWarning("Kill Error - id should not be null or empty"));
    EXPECT_TRUE(capture.HasWarning("GetById Error - id should not be null or empty"));
}

TEST_F(AsyncTest, NoSchedulerOutsidePlayOrAfterShutDown) {
    engine::GameObject* host = engine::GameObject::Find("Async");
    ASSERT_NE(host, nullptr);
    engine::GameObject::Destroy(host);
    // The destroyed host is gone after this step, and asking for the scheduler again does not
    // create another. Call then returns null, so callers that chain on its result must expect
    // that.
    Engine::Step();
    EXPECT_EQ(Async::Api(), nullptr);
    EXPECT_EQ(Async::Call([] {}, 0), nullptr);

    // The reset clears the shut-down state, so the null below comes from not playing alone.
    engine::Runtime::Reset();
    engine::Application::SetPlaying(false);
    EXPECT_EQ(Async::Api(), nullptr);
    EXPECT_EQ(engine::GameObject::Find("Async"), nullptr);
}

TEST_F(AsyncTest, ThreadsScheduleAndCancelWhileThePassesRun) {
    constexpr int threads = 4;
    constexpr int perThread = 2500;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::atomic<int>> runs(threads * perThread);
    std::atomic<int> offMain = 0;
    std::atomic<int> finished = 0;
    // The main thread runs frames for as long as the workers take, however slow a loaded machine
    // makes them: cancelled calls wait for a time that no number of frames can reach (1e30 s at
    // 0.125 s a frame), so only a wrong cancel lets them run.
    constexpr float never = 1e30f;
    auto action = [&](int slot) {
        return [&, slot] {
            runs[slot].fetch_add(1);
            if (std::this_thread::get_id() != mainThread) offMain.fetch_add(1);
        };
    };
    // Slot kinds: 0 runs, 1 killed by id, 2 killed with its group, 3 replaced by a newer call.
    auto kind = [](int i) { return i % 4; };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            const std::string group = "g" + std::to_string(t);
            for (int i = 0; i < perThread; ++i) {
                int slot = t * perThread + i;
                std::string id = std::to_string(slot);
                switch (kind(i)) {
                case 0:
                    Async::Call(action(slot), 0, i % 8 == 0 ? std::string() : id);
                    break;
                case 1:
                    Async::Call(action(slot), never, id);
                    Async::Kill(id);
                    break;
                case 2:
                    Async::Call(action(slot), never, id)->SetGroup(group);
                    break;
                case 3:
                    Async::Call(action(slot), never, id);
                    Async::Call(action(slot), 0.05f, id);
                    break;
                }
            }
            Async::KillGroup(group);
            finished.fetch_add(1);
        });
    }
    while (finished.load() < threads)
        Engine::Step();
    for (auto& worker : workers)
        worker.join();
    Engine::RunFrames(3);
    // Far past every cancelled call's time: none of them may surface now.
    Time::UseSimulatedClock(2 * never);
    Engine::RunFrames(3);

    std::vector<int> wrong;
    for (int slot = 0; slot < threads * perThread; ++slot) {
        int expected = kind(slot % perThread) == 0 || kind(slot % perThread) == 3 ? 1 : 0;
        if (runs[slot].load() != expected) wrong.push_back(slot);
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " calls ran a wrong number of times, first slot "
                               << wrong[0];
    EXPECT_EQ(offMain.load(), 0);
}
