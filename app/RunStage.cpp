/*
 * Builds a run's scene, bot and director together, and takes scene and bot down once, whether
 * TakeDown or the destructor comes first.
 */
#include "app/RunStage.h"

#include "assets/GameStateAsset.h"
#include "engine/GameObject.h"
#include "gameplay/PilarControl.h"
#include "gameplay/RunBot.h"

RunStage::RunStage(AudioWrapper* music, const RunPlayer& player)
    : scene(PlayScene::Build(music)), director(scene.state, player.choices) {
    if (player.bot != nullptr) {
        bot = scene.AddBot(*player.bot);
        bot->giveUpAtPlatform = player.missAtPlatform;
        if (player.perfectHand) bot->reactionDelay = bot->aimNoise = 0;
        bot->Seed(player.seed);
    }
    PilarControl::SeedRandom(player.seed);
}

RunStage::~RunStage() {
    TakeDown();
}

void RunStage::Tick() {
    director.Tick();
    const GameState s = scene.state->Value();
    // Cleared once the ball has died, so that a revived run does not miss at the same platform
    // again.
    if (bot != nullptr && (s == GameState::Die || s == GameState::OutOfPlatform)) bot->giveUpAtPlatform = -1;
}

void RunStage::TakeDown() {
    if (takenDown) return;
    takenDown = true;
    scene.Destroy();
    if (bot != nullptr) engine::GameObject::Destroy(&bot->gameObject());
    bot = nullptr;
}
