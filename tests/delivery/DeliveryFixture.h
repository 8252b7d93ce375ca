#pragma once
// Fixture of the delivery tests: a fresh runtime on the simulated clock, the HTTP client
// advanced every frame, a local test server, and frames paced at a millisecond of real time,
// so that the server's answers (and the music library's background work) arrive within a few
// simulated frames.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/Engine.h"
#include "engine/net/Http.h"
#include "support/TestServer.h"
#include "tests/support/FreshRuntime.h"

class DeliveryFixture : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        static bool wired = [] {
            engine::Engine::AddSystem(engine::FramePhase::Early, [] {
                engine::Http::Update();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
            return true;
        }();
        (void)wired;
    }

    // Runs frames until the condition holds; false when it never did.
    static bool RunUntil(const std::function<bool()>& condition, int maxFrames = 3000) {
        return engine::Engine::RunUntil(condition, maxFrames);
    }

    TestServer server;
};
