#pragma once
// The whole game in this process on a fresh data folder and the simulated clock, for tests that
// play runs through the same Game the front ends drive.
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "app/Game.h"
#include "assets/AssetRegistry.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "catalog/PlayerDataAsset.h"
#include "engine/Engine.h"
#include "engine/Paths.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/net/Http.h"
#include "tests/support/FreshRuntime.h"

namespace wholegame {

class WholeGame : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        testsupport::DriveHttpEachFrame();
    }
    void TearDown() override {
        game.reset();
        FreshRuntime::TearDown();
    }
    // A start of the game on this test's data folder (a restart when one ran before).
    Game& Start(GameOptions options = {}) {
        game.reset();
        engine::Runtime::Reset();
        engine::Paths::SetDataDir(dataDir);
        engine::Time::UseSimulatedClock(1.0 / 60.0);
        game = std::make_unique<Game>(std::move(options));
        EXPECT_TRUE(game->StartUp());
        return *game;
    }
    // Starts the game with `balance` diamonds, opens and loads song `index` (from 0).
    Game& StartAndLoad(GameOptions options, int32_t index = 0) {
        Start(std::move(options));
        game->player->playerDiamond->Value(balance);
        std::string why;
        EXPECT_TRUE(game->MakePlayable(index, why)) << why;
        EXPECT_TRUE(game->Load(index).ready);
        return *game;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Engine::Step();
    }
    int32_t Balance() const { return game->player->Data().Diamond(); }
    static GameState State() { return AssetRegistry::Get<GameStateAsset>("game.state")->Value(); }
    static bool PreRun() {
        return State() == GameState::Tutorial || State() == GameState::FirstTime_Tutorial;
    }

    std::unique_ptr<Game> game;
    const int32_t balance = 3;
};

} // namespace wholegame
