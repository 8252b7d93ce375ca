// Stepwise tasks on the simulated clock: when each wait ends, where tasks run in the frame,
// stopping with their object, and awaiting one task from another.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Task.h"
#include "engine/Time.h"
#include "tests/support/FreshRuntime.h"

using namespace engine;

namespace {

using Lines = std::vector<std::string>;

class Host : public Component {
public:
    explicit Host(Lines* journal = nullptr) : journal(journal) {}
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void Note(const std::string& what) {
        if (journal) journal->push_back(what);
    }
    Lines* journal;
};

// Sets a flag when its frame is destroyed, to see that stopped tasks free what they hold.
struct Alive {
    bool* flag;
    explicit Alive(bool* flag) : flag(flag) { *flag = true; }
    ~Alive() { *flag = false; }
};

class TaskTest : public testsupport::FreshRuntime {
protected:
    Host* MakeHost(const char* name = "host", Lines* journal = nullptr) {
        return GameObject::Create(name)->AddComponent<Host>(journal);
    }
};

// Counts the frames until the task got past its wait.
Task WaitThen(detail::WaitAwaiter wait, int* resumedAt) {
    co_await wait;
    *resumedAt = Time::frameCount();
}

TEST_F(TaskTest, TimedWaitsEndOnTheFirstFrameAtOrAfterTheirTime) {
    struct Case {
        double step;
        float scale;
        detail::WaitAwaiter wait;
        int frame; // the frame the task resumes in
    };
    const Case cases[] = {
        {0.1, 1, WaitSeconds(0.5), 5},        // exactly on a frame, despite float sums
        {0.1, 1, WaitSeconds(0.55), 6},       // between frames: the next one
        {0.1, 0.5f, WaitSeconds(0.5), 10},    // game time runs at half speed
        {0.1, 0.5f, WaitRealSeconds(0.5), 5}, // real time ignores the scale
        {0.1, 0, WaitRealSeconds(0.3), 3},    // even a stopped game clock
        {0.1, 1, WaitSeconds(0), 1},          // never in the frame the wait began
        {0.1, 1, WaitFrame(), 1},
    };
    for (const Case& c : cases) {
        Runtime::Reset();
        Time::UseSimulatedClock(c.step);
        Time::SetTimeScale(c.scale);
        int resumedAt = -1;
        MakeHost()->StartTask(WaitThen(c.wait, &resumedAt));
        Engine::RunFrames(12);
        EXPECT_EQ(resumedAt, c.frame)
            << "step " << c.step << " scale " << c.scale << " seconds " << c.wait.seconds;
    }
}

TEST_F(TaskTest, TasksAndSystemsRunInTheirPlaceInTheFrame) {
    Lines journal;
    std::vector<SystemHandle> systems;
    for (auto [phase, name] : {std::pair{FramePhase::EndOfFrame, "end"},
                               {FramePhase::Render, "render"},
                               {FramePhase::Late, "late"},
                               {FramePhase::Early, "early"}})
        systems.push_back(Engine::AddSystem(phase, [&journal, name] { journal.push_back(name); }));
    SystemHandle once{};
    once = Engine::AddSystem(FramePhase::Early, [&] {
        journal.push_back("once");
        Engine::RemoveSystem(once);
    });
    Host* host = MakeHost("host", &journal);
    host->StartTask([](Host* h) -> Task {
        h->Note("task starts");
        int checks = 0;
        co_await WaitFrame();
        h->Note("after a frame");
        co_await WaitEndOfFrame();
        h->Note("end of frame");
        co_await WaitUntil([&] { return true; }); // holds already: no wait
        h->Note("condition held");
        co_await WaitUntil([&] { return ++checks == 2; }); // checked now, then per frame
        h->Note("condition came true");
    }(host));

    Engine::RunFrames(2);
    for (SystemHandle system : systems)
        Engine::RemoveSystem(system);
    EXPECT_EQ(journal, (Lines{"task starts", "early", "once", "Update", "after a frame", "late", "LateUpdate",
                              "render", "end of frame", "condition held", "end", "early", "Update",
                              "condition came true", "late", "LateUpdate", "render", "end"}));
}

Task Forever(bool* alive, int* steps) {
    Alive guard(alive);
    for (;;) {
        ++*steps;
        co_await WaitFrame();
    }
}

TEST_F(TaskTest, TasksStopWithTheirObjectButNotWithTheComponent) {
    Host* host = MakeHost();
    bool alive = false;
    int steps = 0;
    host->StartTask(Forever(&alive, &steps));
    host->SetEnabled(false);
    Engine::RunFrames(2);
    EXPECT_EQ(steps, 3); // a disabled component's tasks go on

    host->gameObject().SetActive(false);
    EXPECT_FALSE(alive);
    Engine::RunFrames(2);
    EXPECT_EQ(steps, 3);
    host->gameObject().SetActive(true);
    Engine::Step();
    EXPECT_EQ(steps, 3); // deactivation ended it for good

    host->StartTask(Forever(&alive, &steps));
    GameObject::Destroy(&host->gameObject());
    EXPECT_TRUE(alive); // until the end of the frame
    Engine::Step();
    EXPECT_FALSE(alive);

    Host* other = MakeHost("other");
    TaskHandle handle = other->StartTask(Forever(&alive, &steps));
    EXPECT_TRUE(TaskRunner::IsRunning(handle));
    other->StopTask(handle);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(TaskRunner::IsRunning(handle));

    LogCapture capture;
    other->gameObject().SetActive(false);
    EXPECT_FALSE(other->StartTask(Forever(&alive, &steps)));
    EXPECT_TRUE(capture.HasWarning("Cannot start a task on other: the object is inactive"));
    EXPECT_FALSE(alive);
}

TEST_F(TaskTest, ATaskMayDeactivateItsOwnObject) {
    Host* host = MakeHost();
    int after = 0;
    host->StartTask([](Host* h, int* after) -> Task {
        co_await WaitFrame();
        h->gameObject().SetActive(false);
        ++*after; // the step runs to its next wait...
        co_await WaitFrame();
        ++*after; // ...and no further
    }(host, &after));
    Engine::RunFrames(3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(TaskRunner::RunningCount(), 0);
}

TEST_F(TaskTest, AConditionMayStartOrStopTasks) {
    Host* host = MakeHost();
    bool alive = false;
    int steps = 0;
    // A condition that starts many tasks, moving the running list in memory while it runs.
    host->StartTask([](Host* h, bool* alive, int* steps) -> Task {
        co_await WaitUntil([=, checks = 0]() mutable {
            if (checks++ == 0) return false; // first checked by the runner in the next frame
            for (int i = 0; i < 64; ++i)
                h->StartTask(Forever(alive, steps));
            return true;
        });
    }(host, &alive, &steps));
    // A condition that stops its own task: the task ends without resuming.
    int resumed = 0;
    TaskHandle self = host->StartTask([](Host* h, TaskHandle* self, int* resumed) -> Task {
        co_await WaitUntil([=, checks = 0]() mutable {
            if (checks++ == 0) return false;
            h->StopTask(*self);
            return true;
        });
        ++*resumed;
    }(host, &self, &resumed));
    Engine::Step();
    EXPECT_EQ(steps, 64);
    EXPECT_EQ(resumed, 0);
    EXPECT_FALSE(TaskRunner::IsRunning(self));
    Engine::Step();
    EXPECT_EQ(steps, 128);
    host->StopAllTasks();
    EXPECT_FALSE(alive);
}

Task Child(bool* alive, bool fail) {
    Alive guard(alive);
    co_await WaitSeconds(0.25);
    if (fail) throw std::runtime_error("no network");
}

Task Parent(Lines* journal, bool* childAlive, bool fail) {
    journal->push_back("parent at " + std::to_string(Time::frameCount()));
    try {
        co_await Child(childAlive, fail);
        journal->push_back("child done at " + std::to_string(Time::frameCount()));
    } catch (const std::runtime_error& e) {
        journal->push_back(std::string("caught ") + e.what() + " at " + std::to_string(Time::frameCount()));
    }
}

TEST_F(TaskTest, AwaitingATaskWaitsForItsEndAndGetsItsException) {
    Time::UseSimulatedClock(0.1);
    Lines journal;
    bool childAlive = false;
    MakeHost("a")->StartTask(Parent(&journal, &childAlive, false));
    MakeHost("b")->StartTask(Parent(&journal, &childAlive, true));
    Engine::RunFrames(4);
    EXPECT_EQ(journal, (Lines{"parent at 0", "parent at 0", "child done at 3", "caught no network at 3"}));
    EXPECT_FALSE(childAlive);
    EXPECT_EQ(TaskRunner::RunningCount(), 0);

    // Stopping the awaiting task frees the awaited one.
    Host* c = MakeHost("c");
    c->StartTask(Parent(&journal, &childAlive, false));
    EXPECT_TRUE(childAlive);
    c->StopAllTasks();
    EXPECT_FALSE(childAlive);
}

TEST_F(TaskTest, AnUncaughtExceptionEndsTheTaskWithAnError) {
    LogCapture capture;
    MakeHost("loader")->StartTask([]() -> Task {
        co_await WaitFrame();
        throw std::runtime_error("bad chart");
    }());
    Engine::RunFrames(2);
    EXPECT_TRUE(capture.Has(LogLevel::Error, "Unhandled exception in a task of loader: bad chart"));
    EXPECT_EQ(TaskRunner::RunningCount(), 0);
}

} // namespace
