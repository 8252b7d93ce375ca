#pragma once
// The one pace of a run between the player's moments, shared by the window and headless: the
// pre-run screen's start (by itself for the bot, on a tap for a person), the revive offer's
// answer, the touch that continues after a revive, and the moment the end state hands over to
// the result. Call Tick() after every frame.
//
//   RunDirector director(state, {.startByItself = bot, .takeRevive = [&] { return PayRevive(); }});
//   ... engine::Engine::Step(); director.Tick(); if (director.Finished()) break;
#include <functional>

#include "assets/GameState.h"

class GameStateAsset;

struct RunChoices {
    bool startByItself = true;  // false: the pre-run screen waits for Tap()
    float startDelay = 0.2f;    // seconds on the pre-run screen before starting by itself
    float reviveDelay = 0.5f;   // seconds the revive offer shows before it is answered
    float continueDelay = 1.0f; // seconds waiting for the revive touch
    float endHold = 0;          // seconds the end state lasts before the run is finished
    // Answers the offer: true revives (paid), false ends the run. With the offer's screen up, it
    // is asked once the offer has shown reviveDelay, and the offer's buttons move the game on.
    std::function<bool()> takeRevive;
};

class RunDirector {
public:
    RunDirector(GameStateAsset* state, RunChoices choices);

    void Tick();
    // A person's tap: starts a run waiting on its pre-run screen.
    void Tap();
    // Sets `next` once `seconds` have passed (a scripted moment); replaces what was due. What is
    // due belongs to the present state: once the game has left it (a touch on the pre-run screen
    // started the run), it is dropped.
    void After(float seconds, GameState next);
    bool Idle() const { return dueAt < 0; }
    // The end state has lasted its hold: the result takes over.
    bool Finished() const;
    // Forgets what was due and what was seen (a new run on the same state).
    void Reset();

private:
    void OnEntered(GameState s);

    GameStateAsset* state = nullptr;
    RunChoices choices;
    float dueAt = -1;
    GameState next = GameState::Menu;
    GameState dueFrom = GameState::Menu;
    GameState seen = GameState::Menu;
    bool seenAny = false;
    float endedAt = -1;
    float answerAt = -1; // when the revive offer on screen is answered
};
