#include "gameplay/RunBot.h"

#include <algorithm>

#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "gameplay/BallControl.h"

void RunBot::Update() {
    if (!ball || !steering || !platformX || !ball->state) return;
    const GameState s = ball->state->Value();
    if (s != GameState::Play && s != GameState::Start) {
        seen.clear();
        if (fingerDown && touches) touches->Release();
        fingerDown = false;
        return;
    }
    const int current = ValueOf(ball->currentNote);
    if (giveUpAtPlatform >= 0 && current + 1 >= giveUpAtPlatform) {
        // A scripted miss: steer well to the side of the platform ahead, so the ball falls there
        // and not one platform later, as it might when the finger only let go.
        const float ahead = platformX(current + 1, engine::Time::time());
        SteerTo(ahead > 0 ? ahead - MissOffset : ahead + MissOffset);
        return;
    }
    // The next ground platform, and the game time at which the ball comes down on it.
    int nextIndex = current + 1;
    while (nextIndex < current + 64 && ball->getNoteData(nextIndex, true).isFlyingNote)
        ++nextIndex;
    const NoteData2 next = ball->getNoteData(nextIndex, true);
    const float speed = std::max(0.01f, ball->currentAudioSpeed());
    const float now = engine::Time::time();
    const float landsAt = now + (next.timeAppear - ValueOf(ball->currentTime)) / speed;
    if (nextIndex != aimedAt) {
        // The next platform has been in sight for a while (the track ahead is all visible): the
        // finger turns to it at once. The reaction delay is in following where it moves.
        aimedAt = nextIndex;
        aimOffset = std::normal_distribution<float>(0, aimNoise)(rng);
        seen.clear();
    }
    const float x = platformX(nextIndex, landsAt);
    seen.push_back({now, x + aimOffset});
    // Act on what was seen a reaction time ago.
    while (seen.size() > 1 && seen[1].time <= now - reactionDelay)
        seen.pop_front();
    SteerTo(seen.front().x);
}

void RunBot::SteerTo(float x) {
    if (!touches) {
        steering->Value(x);
        return;
    }
    const float width = float(std::max(1, engine::Input::screenWidth()));
    if (!fingerDown) {
        fingerDown = true;
        fingerStartX = width * 0.5f;
        steeringAtPress = steering->Value();
        touches->Press({fingerStartX, float(engine::Input::screenHeight()) * 0.7f});
        anchored = false;
        return;
    }
    // The drag starts from the steering it finds when the touch arrives, a frame after the press
    // (the pre-run screen may have put the previous run's steering back to the middle by then).
    if (!anchored) {
        anchored = true;
        steeringAtPress = steering->Value();
        return;
    }
    const float travel = (x - steeringAtPress) / std::max(0.01f, dragSensitivity) * width;
    touches->MoveTo({fingerStartX + travel, float(engine::Input::screenHeight()) * 0.7f});
}
