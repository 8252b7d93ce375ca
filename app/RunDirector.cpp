/*
 * Moves the game state along on timers. Each Tick drops or fires the one scheduled change, then
 * gives a due revive answer, then reacts once to a newly seen state, which may schedule the next
 * change. A time of -1 means nothing is pending.
 */
#include "app/RunDirector.h"

#include "app/RunScreensWiring.h"
#include "assets/GameStateAsset.h"
#include "engine/Time.h"

RunDirector::RunDirector(GameStateAsset* s, RunChoices c) : state(s), choices(std::move(c)) {}

void RunDirector::After(float seconds, GameState s) {
    dueAt = engine::Time::time() + seconds;
    next = s;
    if (state != nullptr) dueFrom = state->Value();
}

void RunDirector::Reset() {
    dueAt = -1;
    seenAny = false;
    endedAt = -1;
    answerAt = -1;
}

void RunDirector::Tap() {
    if (state == nullptr) return;
    const GameState s = state->Value();
    if (s == GameState::Tutorial || s == GameState::FirstTime_Tutorial) {
        dueAt = -1;
        state->Value(GameState::Start);
    }
}

bool RunDirector::Finished() const {
    return endedAt >= 0 && engine::Time::time() >= endedAt + choices.endHold;
}

void RunDirector::Tick() {
    if (state == nullptr) return;
    // Dropping comes before firing, so a change the player made in the same frame wins over a
    // timer that has just run out.
    if (dueAt >= 0 && state->Value() != dueFrom) dueAt = -1;
    if (dueAt >= 0 && engine::Time::time() >= dueAt) {
        dueAt = -1;
        state->Value(next);
    }
    if (answerAt >= 0 && engine::Time::time() >= answerAt) {
        answerAt = -1;
        if (state->Value() == GameState::Revive && choices.takeRevive) choices.takeRevive();
    }
    // Read again after the timers, so a state they have just set is entered in this same Tick.
    const GameState s = state->Value();
    if (seenAny && s == seen) return;
    seenAny = true;
    seen = s;
    OnEntered(s);
}

void RunDirector::OnEntered(GameState s) {
    switch (s) {
    case GameState::Tutorial:
    case GameState::FirstTime_Tutorial:
        endedAt = -1;
        if (choices.startByItself) After(choices.startDelay, GameState::Start);
        break;
    case GameState::Revive:
        // The offer on screen moves the game on through its buttons (a person's, or the answer's).
        if (RunScreensWiring::OfferOnScreen() != nullptr) {
            answerAt = engine::Time::time() + choices.reviveDelay;
            break;
        }
        After(choices.reviveDelay, GameState::WaitForRevive);
        // The answer comes when the offer has shown; a declined offer ends the run.
        if (choices.takeRevive && !choices.takeRevive()) After(choices.reviveDelay, GameState::End);
        break;
    case GameState::WaitForRevive:
        After(choices.continueDelay, GameState::Continue);
        break;
    case GameState::End:
        endedAt = engine::Time::time();
        break;
    default:
        break;
    }
}
