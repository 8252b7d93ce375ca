#pragma once
// The play scene of one run with its player and its pace, the same in the window and headless:
// built when a loaded song reaches its pre-run screen and taken down at the run's end, so that
// every run starts clean. The bot (when one plays) steers through the given finger; a scripted
// miss happens once per run.
//
//   RunStage stage(music, {.bot = &finger, .choices = choices});
//   engine::Engine::Step(); stage.scene.TakeUpState();       // the scene has woken
//   ... each frame: engine::Engine::Step(); stage.Tick(); if (stage.director.Finished()) ...
#include <cstdint>

#include "app/PlayScene.h"
#include "app/RunDirector.h"
#include "assets/GameState.h"

class AudioWrapper;
class RunBot;
namespace engine {
class HeadlessInput;
}

struct RunPlayer {
    engine::HeadlessInput* bot = nullptr; // the bot's finger; null: a person plays
    bool perfectHand = false;             // the bot steers without delay or noise (auto-play)
    int missAtPlatform = -1;              // the bot lets the ball fall once at this chart platform (from 1)
    uint32_t seed = 1;                    // the bot's hand and the platforms' lanes
    RunChoices choices;
};

class RunStage {
public:
    // Builds the scene into the active scene around the music player (none: the run follows
    // frame time).
    RunStage(AudioWrapper* music, const RunPlayer& player);
    ~RunStage();
    RunStage(const RunStage&) = delete;
    RunStage& operator=(const RunStage&) = delete;

    // After every frame: the run's pace, and the end of a scripted miss once the ball has died.
    void Tick();
    // Takes the scene and its bot down (the destructor does it when not done before).
    void TakeDown();

    PlayScene scene;
    RunBot* bot = nullptr;
    RunDirector director;

private:
    bool takenDown = false;
};
