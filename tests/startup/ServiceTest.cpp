/*
 * Exercises the start-up life cycle of a service component: attached, initialised, then ready or
 * failed. Initialisation needs two things in either order, an instance on a game object and a call
 * of AllowInit. Readiness is reported separately through Internal_SetReady, and callbacks given to
 * OnReady wait for that report. The tests reach the current instance through static functions of
 * the service class, so the fixture resets the runtime and the shared callback counter before a
 * test begins.
 */
#include "startup/Ruvo_ServiceT.h"

#include <gtest/gtest.h>
#include <thread>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "tests/support/FreshRuntime.h"

using engine::GameObject;

namespace {

// A service that reports readiness only when told to.
class TestService : public Ruvo_ServiceT<TestService> {
public:
    int initCalls = 0;
    void Init() override { ++initCalls; }
};

class OtherService : public Ruvo_ServiceT<OtherService> {
public:
    void Init() override { Internal_SetReady(true); }
};

// Lives outside the fixture because OnReady takes CountReady as a plain function pointer, which
// cannot carry state; SetUp sets it back to 0.
int readyCalls = 0;
void CountReady() {
    ++readyCalls;
}

} // namespace

class ServiceTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        readyCalls = 0;
    }
    static TestService* Create() { return GameObject::Create("TestService")->AddComponent<TestService>(); }
};

TEST_F(ServiceTest, StartsAtTheLaterOfCreationAndPermission) {
    TestService* early = Create();
    EXPECT_EQ(TestService::Api(), early);
    EXPECT_EQ(early->status(), State::Attached);
    EXPECT_EQ(early->initCalls, 0);
    TestService::AllowInit();
    // Permission given twice must not run Init twice: initCalls is still 1 below.
    TestService::AllowInit();
    EXPECT_EQ(early->status(), State::Init);
    EXPECT_EQ(early->initCalls, 1);

    engine::Runtime::Reset();
    EXPECT_EQ(TestService::Api(), nullptr);
    // The order is now reversed: permission comes while no instance exists and has to be
    // remembered until Create, which then runs Init without another call.
    TestService::AllowInit();
    TestService* late = Create();
    EXPECT_EQ(late->status(), State::Init);
    EXPECT_EQ(late->initCalls, 1);
    // Kinds are independent.
    EXPECT_EQ(OtherService::Api(), nullptr);
}

TEST_F(ServiceTest, SecondInstanceRemovesItself) {
    TestService* first = Create();
    TestService* second = Create();
    engine::Engine::Step();
    EXPECT_EQ(TestService::Api(), first);
    EXPECT_EQ(GameObject::Find("TestService")->GetComponent<TestService>(), first);
    // Only the pointer values are compared here, since the second component may already be gone
    // after the step.
    EXPECT_NE(first, second);
    // The instance survives scene loads and is forgotten when it goes.
    GameObject::Destroy(&first->gameObject());
    engine::Engine::Step();
    EXPECT_EQ(TestService::Api(), nullptr);
}

TEST_F(ServiceTest, ReadyCallbacksRunOnceWhenReady) {
    struct Listener {
        int calls = 0;
        void Ready() { ++calls; }
    } listener;
    int lambdaCalls = 0;
    TestService::AllowInit();
    Create();
    TestService::OnReady(&CountReady);
    // A repeated registration of the same function, or of the same object and method, counts once.
    // The lambda has nothing to compare, so it gets an explicit key; it shares the listener's
    // address but still runs beside the listener's method.
    TestService::OnReady(&CountReady);
    TestService::OnReady(&listener, &Listener::Ready);
    TestService::OnReady(&listener, &Listener::Ready);
    TestService::OnReady(engine::EventKey(&listener, 1), [&] { ++lambdaCalls; });
    EXPECT_FALSE(TestService::IsReady());
    EXPECT_EQ(readyCalls, 0);
    TestService::Internal_SetReady(true);
    EXPECT_TRUE(TestService::IsReady());
    EXPECT_EQ(readyCalls, 1);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(lambdaCalls, 1);
    // Once ready, a callback runs at once.
    TestService::OnReady(&CountReady);
    EXPECT_EQ(readyCalls, 2);
    // Reporting again changes nothing.
    TestService::Internal_SetReady(true);
    EXPECT_EQ(readyCalls, 2);
}

TEST_F(ServiceTest, FailedServiceNeverCallsBack) {
    engine::LogCapture capture;
    TestService::AllowInit();
    Create();
    TestService::OnReady(&CountReady);
    TestService::OnReady(static_cast<void (*)()>(nullptr));
    EXPECT_TRUE(capture.HasWarning("Callback should not be null!"));
    TestService::Internal_SetReady(false);
    EXPECT_EQ(TestService::Api()->status(), State::Failed);
    // Failure is final: a later report of success leaves the service not ready and the queued
    // callback unrun.
    TestService::Internal_SetReady(true);
    EXPECT_FALSE(TestService::IsReady());
    EXPECT_EQ(readyCalls, 0);
}

TEST_F(ServiceTest, ReadyCallbacksFromOtherThreadsAreNeverLost) {
    constexpr int threads = 4, perThread = 500;
    std::atomic<int> calls = 0;
    TestService::AllowInit();
    Create();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            // The keys t * perThread + i run from 0 to 1999 without a repeat, so no registration
            // is dropped as a duplicate and 2000 calls are expected.
            for (int i = 0; i < perThread; ++i)
                TestService::OnReady(engine::EventKey(&calls, static_cast<std::uintptr_t>(t * perThread + i)),
                                     [&] { calls.fetch_add(1); });
        });
    // Runs while the workers may still be registering, so a callback can arrive before, during or
    // after the change to ready. The count is read only after the joins.
    TestService::Internal_SetReady(true);
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(calls.load(), threads * perThread);
    // A service whose Init reports at once is ready as soon as it may start.
    GameObject::Create("OtherService")->AddComponent<OtherService>();
    OtherService::AllowInit();
    EXPECT_TRUE(OtherService::IsReady());
}
