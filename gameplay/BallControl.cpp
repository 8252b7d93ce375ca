// The ball controller. Sections:
//   start-up          Awake, Start, Init
//   the per-frame step  Refresh2, UpdatePosition, the jump shape, steering
//   the music clock   SyncAudioTime, the seek task
//   the run           state reactions, run start, play loop, its end, revive, endless rounds
#include "gameplay/BallControl.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <utility>

#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "audio/AudioWrapper.h"
#include "catalog/SongCardAsset.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/VisualState.h"
#include "engine/audio/AudioDevice.h"
#include "gameplay/BallAnim.h"
#include "gameplay/LandingProbe.h"
#include "gameplay/ListNoteDataAsset.h"
#include "gameplay/RunServices.h"
#include "startup/Async.h"

namespace {
BallControl::Shared sharedState;
engine::ResetHook reset([] { sharedState = {}; });
} // namespace

BallControl::Shared& BallControl::shared() {
    return sharedState;
}

namespace {

// Writes an asset only when it is wired, so the run works on with some assets missing.
template <class A, class T> void Set(A* asset, T value) {
    if (asset) asset->Value(value);
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

} // namespace

BallControl::BallControl() = default;
BallControl::~BallControl() = default;

// ---- start-up ----------------------------------------------------------------------------------

void BallControl::Awake() {
    // The static jump code (CalculatePhysic, GetPositionAtTime) finds its settings through this
    // pointer and does nothing useful before it is set.
    sharedState.ballStatic = this;
    baseJumpHeight = jumpHeight;
}

void BallControl::Start() {
    Init();
    // The flag keeps a second Start from adding the listener twice, which would run every state
    // reaction twice.
    if (state && !subscribed) {
        state->AddListener(this, &BallControl::OnChangeState);
        subscribed = true;
    }
}

void BallControl::OnDestroy() {
    if (state) state->RemoveListener(this, &BallControl::OnChangeState);
    // Cleared only while it still points here: another ball may have registered itself since.
    if (sharedState.ballStatic == this) sharedState.ballStatic = nullptr;
}

// Caches the transform and publishes size and position. Methods that may run before Start call it
// themselves when lcTrans is still null. The checking point is raised by the ball's radius, so the
// ball rests on its own origin: scale 0.5 and collider radius 1 put it 0.5 up.
void BallControl::Init() {
    lcTrans = &transform();
    lcPos = lcTrans->localPosition();
    Set(ballPositionZ, lcPos.z);
    Set(ballPositionX, lcPos.x);
    const float s = ballScale;
    if (checkingPosition) checkingPosition->localScale(glm::vec3(s));
    Set(ballSize, s * ballColliderRadius);
    if (checkingPosition) checkingPosition->localPosition(glm::vec3(0, ValueOf(ballSize), 0));
}

float BallControl::Now() const {
    return engine::Time::time();
}

// Adds the time since the mark and moves the mark to now, so two calls in a row count no stretch
// twice.
void BallControl::AddPlayTime() {
    totalTime += Now() - TimePlay;
    TimePlay = Now();
}

bool BallControl::isAlive() const {
    // Compares enum numbers: every state numbered below OutOfPlatform counts as alive, so the
    // order of GameState matters here.
    return state && int(state->Value()) < int(GameState::OutOfPlatform);
}

// ---- the per-frame step ------------------------------------------------------------------------

NoteData2 BallControl::getNoteData(int noteIndex, bool includeFlying) {
    // With no notes a default note comes back. Callers then see equal times for two notes, hence
    // their checks for a zero span.
    if (!noteList || noteList->Count() == 0) return {};
    const auto& list = noteList->Value().list;
    const int count = int(list.size());
    // An index past the end gives the last note. At the end of the song the present and the next
    // note can therefore be the same one.
    if (noteIndex >= count) return list.back();
    noteIndex = std::max(noteIndex, 0);
    // Without includeFlying the search moves forward to the first note to land on: if 5 and 6 are
    // flying notes, index 5 gives note 7. If none follows, the flying note itself is returned.
    if (includeFlying || !list[size_t(noteIndex)].isFlyingNote) return list[size_t(noteIndex)];
    for (int i = noteIndex + 1; i < count; ++i)
        if (!list[size_t(i)].isFlyingNote) return list[size_t(i)];
    return list[size_t(noteIndex)];
}

// One frame of the run: passes at most one note, decides between bounce, death and flying on, then
// moves the ball and probes for a platform. The returns on outro and death leave the ball where
// the last frame put it.
void BallControl::Refresh2(float realTime) {
    NoteData2 cur = getNoteData(ValueOf(currentNote), false);
    NoteData2 next = getNoteData(ValueOf(currentNote) + 1, false);
    const NoteData2 nextAny = getNoteData(ValueOf(currentNoteWithFlying) + 1, true);
    if (realTime > nextAny.timeAppear) {
        if (ValueOf(ballWillBounce) || ValueOf(autoPlay)) {
            const int passed = ValueOf(currentNoteWithFlying) + 1;
            Set(currentNoteWithFlying, passed);
            // The bounce is used up by this note; unless autoPlay is on, it must be granted again
            // before the next note's time or the ball falls through.
            Set(ballWillBounce, false);
            const NoteData2 landed = getNoteData(passed, true);
            if (!landed.isFlyingNote) {
                Set(currentNote, passed);
                Set(currentTimeAppear, landed.timeAppear);
                const auto& table = ListNoteDataAsset::listIncreasePercent;
                const size_t entries = table.size();
                for (size_t i = 0; i < entries; ++i) {
                    if (i >= table.size()) {
                        engine::Log::Warning("Error: Out of range listIncreasePercent");
                        continue;
                    }
                    // The whole table is scanned, so if two entries name the same note the later
                    // one decides. An addPercent of 0.25 plays the music at 1.25 times its speed.
                    if (table[i].noteIndex == passed && source) source->speed(1 + table[i].addPercent);
                }
                if (ValueOf(enableEndlessMode)) {
                    RoundStep();
                } else if (passed > ValueOf(endNoteIndex)) {
                    state->Value(GameState::Outtro);
                    return;
                }
                // The hint ends shortly before the song does: with an end index of 100 it is off
                // from note 98 on.
                if (passed > ValueOf(endNoteIndex) - 3) Set(willCheckTutorial, false);
                // Also refills cur and next with the jump that starts now, so the height and
                // position below belong to the new jump rather than the finished one.
                if (isAlive()) UpdatePhysic(cur, next);
                Set(ballWillBounce, false);
            }
        } else if (lcTrans && lcTrans->localPosition().y < dieY.Value()) {
            state->Value(GameState::Die);
            AddPlayTime();
            PlayRunSound(RunSounds::Death);
            return;
        } else if (realTime > next.timeAppear + 0.05f) {
            // The landing window has passed: ads may load again, and the tutorial hint is over.
            if (RunServices::current()) RunServices::current()->AdsMayLoad(true);
            Set(willCheckTutorial, false);
        }
    }

    // The platform height runs in a line between the two notes: at 10 s and 12 s with heights 0
    // and 4, time 10.5 gives progress 0.25 and height 1. Progress is not clamped, so a late ball
    // follows the line beyond the next note.
    const float span = next.timeAppear - cur.timeAppear;
    const float progress = span != 0 ? (realTime - cur.timeAppear) / span : 0.0f;
    Set(yPlatform, cur.height + progress * (next.height - cur.height));

    // Taken before the move: the probe below needs the height the ball came from.
    const float y0 = checkingPosition ? checkingPosition->position().y : 0.0f;
    UpdatePosition(cur.timeAppear, realTime, false);
    if (activeBallVS) activeBallVS->SetState(ValueOf(fixedY) ? 1 : 0);

    if (landingProbe && checkingPosition) {
        const glm::vec3 at = checkingPosition->position();
        const float dy = at.y - y0;
        // Casts over the whole height crossed in this frame, not just at the new place, so a fast
        // ball does not step over a platform. The ball's size is added to reach as far as its
        // surface.
        landingProbe->CastVertical(glm::vec3(at.x, y0, at.z), dy, std::fabs(dy) + ValueOf(ballSize));
    }
}

// Places the ball for realTime. curTime is where the flight time for pose, z and outro is counted
// from; the arc itself is timed from the current note. Usually the two agree, but WaitForRevive
// passes the same time twice to get a flight time of zero.
void BallControl::UpdatePosition(float curTime, float realTime, bool isEnd) {
    if (!lcTrans) Init();
    // A jump needs two notes; with fewer the ball stays put.
    if (ValueOf(currentNote) < 0 || !noteList || noteList->Count() < 2) return;
    const NoteData2 cur = getNoteData(ValueOf(currentNote), false);
    const NoteData2 next = getNoteData(ValueOf(currentNote) + 1, false);
    const float flyTime = realTime - curTime;
    const float T = next.timeAppear - cur.timeAppear;
    if (ballAnim) ballAnim->UpdateAnim(Clamp01(T != 0 ? flyTime / T : 0.0f), flyTime);
    CalculatePhysic(g, v0, T);
    // A time before the jump's start has no place on the arc, so the ball keeps its last position.
    if (flyTime < 0) {
        engine::Log::Info(fmt::format("something wrong: {} < {} : audioTime={} : cNoteTime={}", realTime,
                                      curTime, source ? source->time() : 0.0f, cur.timeAppear));
        return;
    }
    // Time on the arc: the apex (a = T / 2) falls at the fraction b of the jump time.
    const float r = realTime - cur.timeAppear;
    // With T = 1 and b = 0.4, r = 0.2 gives a = 0.25 (half way up) and r = 0.7 gives a = 0.75
    // (half way down). b must stay below 1, or the second half divides by zero.
    const float b = dampingBias;
    const float a = r < T * b ? r * 0.5f / b : T * 0.5f + (r - T * b) * 0.5f / (1 - b);
    const float base = ValueOf(yPlatform);
    // The parabola is zero at a = 0 and at a = T. Beyond T it goes below the platform line, which
    // is how a ball without a bounce sinks towards dieY.
    float y = a < 0 ? base : base + a * (v0 + a * g * 0.5f);
    // Off the platform the arc no longer counts: the ball drops 0.15 from its present height on
    // each call.
    if (state && state->Value() == GameState::OutOfPlatform) {
        engine::Log::Info(fmt::format("OutOfPlatform {}", y));
        y = lcTrans->localPosition().y - 0.15f;
    }
    float z = noteList->CalculateZ(ValueOf(currentNote), T != 0 ? flyTime / T : 0.0f) * ValueOf(zSpacing);
    if (isEnd) {
        z += flyTime * ValueOf(zSpacing) * 2;
        y *= 0.5f;
    }
    if (MaxY) y = std::min(y, MaxY->Value());
    float x = ball2_enable ? CalculateBallX_V2() : CalculateBallX();
    // Steering can divide by a ball weight of zero; an infinite x would be kept in lcPos and spoil
    // every later frame.
    if (std::isinf(x)) {
        engine::Log::Warning("x IsInfinity ");
        x = 0;
    }
    Set(ballPositionZ, z);
    Set(ballPositionX, x);
    Place(origin + glm::vec3(x, y, z));
}

// Keeps the cached position and the transform equal. Steering starts from lcPos.x, so moving the
// transform alone would be undone on the next frame.
void BallControl::Place(const glm::vec3& local) {
    lcPos = local;
    lcTrans->localPosition(local);
}

// Both arguments are outputs: they are reloaded from currentNote, and g and v0 are set for the
// time between them.
void BallControl::UpdatePhysic(NoteData2& noteA, NoteData2& noteB) {
    noteA = getNoteData(ValueOf(currentNote), false);
    noteB = getNoteData(ValueOf(currentNote) + 1, false);
    UpdatePhysic(noteB.timeAppear - noteA.timeAppear);
}

void BallControl::UpdatePhysic(float jumpTime) {
    CalculatePhysic(g, v0, jumpTime);
}

// Finds gravity and start speed for a jump that lands after jumpTime, with h as the time to the
// apex. Without a ball the outputs keep their old values, so callers must initialise them.
void BallControl::CalculatePhysic(float& g, float& v0, float jumpTime) {
    const BallControl* ball = sharedState.ballStatic;
    if (!ball) return;
    const float h = jumpTime / 2;
    // Two notes at the same time, or one note standing for both, give no jump; zeros avoid the
    // division by h.
    if (h == 0) {
        g = 0;
        v0 = 0;
        return;
    }
    if (ball->jumpFixedHeight) {
        const float beat = ValueOf(ball->beatDuration);
        // The jump's length in beats scales its height. With a lower factor of 0.6 a half-beat
        // jump gets f = 0.7; with a higher factor of 0.5 a two-beat jump gets f = 1.5. Without a
        // beat length f is 1.
        const float k = beat > 0 ? jumpTime / beat : 1.0f;
        const float f = k < 1 ? 1 - (1 - k) * ball->lowerHeightFactor.Value()
                              : (k - 1) * ball->higherHeightFactor.Value() + 1;
        const float H = f * ball->getJumpHeight(jumpTime);
        // Solved so that the apex at h is exactly H high: H = 2 and h = 0.5 give g = -16 and v0 =
        // 8, and 0.5 * (8 - 4) = 2.
        g = -2 * H / (h * h);
        v0 = -h * g;
    } else {
        // With a fixed start speed the height follows from the time: the apex is v0 * h / 2, so
        // longer jumps go higher.
        v0 = ball->jumpSpeed;
        g = -ball->jumpSpeed.Value() / h;
    }
}

float BallControl::getJumpHeight(float jumpTime) const {
    // Moves the height from the base towards 1 as jumps get longer: a base of 3 gives 2 for a jump
    // of 3.5 s, and from 7 s on it is 1.
    return Lerp(baseJumpHeight, 1.0f, Clamp01(jumpTime / 7));
}

float BallControl::CalculateBallX() {
    const float limit = dragMax;
    const float target = std::clamp(ValueOf(ballX), -limit, limit);
    const float present = lcPos.x - origin.x;
    // The exponential makes the approach independent of the frame rate: two short frames close as
    // much of the gap as one of double length. With ballSticky 0.1 a 60 Hz frame closes about a
    // tenth.
    return Lerp(present, target, 1 - std::exp(-60 * ballSticky.Value() * engine::Time::deltaTime()));
}

// Drag steering: a press stores where finger and ball are, and the ball then follows the finger's
// travel from there, so it does not jump to the finger. With no finger down x stays.
float BallControl::CalculateBallX_V2() {
    if (engine::Input::pointerPressedThisFrame()) {
        stDragMousePos = engine::Input::pointerPosition();
        stDragBallX = lcPos.x;
    }
    if (!engine::Input::pointerDown()) return lcPos.x;
    const float width = float(std::max(1, engine::Input::screenWidth()));
    // Travel is measured in screen widths, so it feels alike at any resolution: with a sensitivity
    // of 10, 200 pixels on a 1000 pixel screen make 2 units.
    edDragBallX =
        stDragBallX + (engine::Input::pointerPosition().x - stDragMousePos.x) * ball2_sensitive / width;
    const float bpm = float(noteList && noteList->BeatPerMinutes ? noteList->BeatPerMinutes->Value() : 100);
    // Covers a share of the gap per call that grows with music speed and tempo: speed 1, weight 4
    // and 120 beats per minute give 0.3. Without a tempo 100 is taken, a factor of 1.
    return lcPos.x + currentAudioSpeed() * (edDragBallX - lcPos.x) / ball2_ballWeight.Value() * (bpm / 100);
}

// Where a ball jumping from cNote to nextNote would be at realTime, without moving anything. It
// repeats the arc of UpdatePosition, so a change to one must be made in both, but x comes from the
// notes' tracks instead of the player. Without a ball it returns zero.
glm::vec3 BallControl::GetPositionAtTime(const NoteData2& cNote, const NoteData2& nextNote, float realTime,
                                         int currentNote) {
    BallControl* ball = sharedState.ballStatic;
    if (!ball) return glm::vec3(0);
    if (!ball->lcTrans) ball->Init();
    const float T = nextNote.timeAppear - cNote.timeAppear;
    float g = 0, v0 = 0;
    CalculatePhysic(g, v0, T);
    const float r = realTime - cNote.timeAppear;
    const float b = ball->dampingBias;
    const float a = r < T * b ? r * 0.5f / b : T * 0.5f + (r - T * b) * 0.5f / (1 - b);
    // This is the platform height of the latest Refresh2, not one worked out from the two notes
    // given.
    const float base = ValueOf(ball->yPlatform);
    float y = a < 0 ? base : base + a * (v0 + a * g * 0.5f);
    if (ball->MaxY) y = std::min(y, ball->MaxY->Value());
    const float pct = T != 0 ? r / T : 0.0f;
    const float z =
        ball->noteList ? ball->noteList->CalculateZ(currentNote, pct) * ValueOf(ball->zSpacing) : 0;
    const int n = ValueOf(ball->nTracks);
    float x = 0;
    if (n >= 2) {
        const float spacing = ValueOf(ball->xSpacing);
        // Spreads the tracks, numbered from 1, evenly from -spacing to +spacing: with three tracks
        // and spacing 2 they lie at -2, 0 and 2. Fewer than two tracks would divide by zero, so x
        // then stays 0.
        x = -spacing +
            2 * spacing / float(n - 1) * (Lerp(cNote.noteTrackIndex, nextNote.noteTrackIndex, pct) - 1);
    }
    if (std::isinf(x)) {
        engine::Log::Warning("x IsInfinity ");
        x = 0;
    }
    return ball->origin + glm::vec3(x, y, z);
}

float BallControl::currentAudioSpeed() const {
    // roundCount starts at 1 while the scale table's rounds start at 0.
    return ListNoteDataAsset::GetScaleAtRound(ValueOf(roundCount) - 1, ValueOf(currentNote));
}

// ---- the music clock ---------------------------------------------------------------------------

// The clock follows the music as it is heard. Every frame it reads the position the listener hears
// right now (the device's delivered frames with their timestamp, moved on to this moment, less
// the output's latency) and steps by as much music as was heard since the last frame, so a speed
// change counts from the sample at which the new speed comes out of the speaker, not from the
// moment it was asked for. What is left of a gap closes by p per frame; a gap that would take the
// clock back slows it to 0.6 of the music instead, so it never runs backwards.
void BallControl::SyncAudioTime(float& rTime, float& pTime, float& lAudioTime, float p) {
    // On hold the music is paused and the clock stands with it.
    if (state && state->Value() == GameState::Hold_Tutorial) return;
    // The cap of a sixth of a second keeps a long hitch from throwing the clock far ahead; the
    // speed turns real seconds into song seconds.
    const float a = std::min(1.0f / 6.0f, engine::Time::deltaTime()) * currentAudioSpeed();
    float step = a;
    float b;
    // With no music to follow, or between two endless rounds, the clock runs on frame time. b
    // equals rTime, so there is no gap to close.
    if (!source || !source->IsPlaying() || endingRound) {
        rTime += a;
        b = rTime;
    } else {
        // The music's own position is moved onto the song clock, which also counts the start delay
        // and the rounds already played.
        const float heard = source->nativeTime() + MusicOffset();
        const float moved = heard - lAudioTime;
        // A reading that went back or leapt (a seek the clock was not told of, a hitch longer than
        // the capped step) is not a step to take: frame time stands in and the gap closes below.
        if (moved >= 0 && moved <= 2 * a + 0.05f) step = moved;
        // A few milliseconds back: a speed change switched the stretcher in, whose onsets come
        // that much later. The clock waits for the music instead of running on.
        if (moved < 0 && moved > -0.03f) step = 0;
        rTime += step;
        b = heard;
    }
    pTime = b;
    // With p = 0.2 a clock at 10.00 and music at 10.10 give 10.02. The rest closes over the next
    // frames, so the ball does not jerk.
    float c = Lerp(rTime, b, p);
    const float now = ValueOf(currentTime);
    if (c < now) c = now + step * 0.6f; // the clock never runs backwards
    Set(currentTime, c);
    // Must be read along with the new currentTime: SoundFrameAt counts from this pair.
    clockHeardFrame = engine::AudioDevice::HeardFrame();
    rTime = c;
    lAudioTime = pTime;
}

// The device frame at which songTime is heard, or 0 while no play loop follows the music. At speed
// 1.5, 0.06 song seconds ahead are 0.04 real seconds, which is 1920 frames at 48000 Hz.
double BallControl::SoundFrameAt(float songTime) const {
    if (!followingMusic) return 0;
    // No further ahead than a contact can come before its note.
    const double ahead = std::min(0.1, (songTime - ValueOf(currentTime)) / double(currentAudioSpeed()));
    return clockHeardFrame + ahead * engine::AudioDevice::SampleRate();
}

// What to add to the music's position to get song time. Only the first round includes the start
// delay, stretched by that round's speed; later rounds start at the clock value stored by
// startNewGround.
float BallControl::MusicOffset() const {
    if (ValueOf(roundCount) != 1) return PassedRoundTime;
    return PassedRoundTime + ValueOf(musicDelay) / ListNoteDataAsset::GetScaleAtRound(0, -1);
}

// Seeks again every frame until the music reports a position within 0.2 s of the target or timeOut
// seconds are over. The callback, which may be empty, gets false on timeout. Without a source the
// position counts as reached at once.
engine::Task BallControl::TrySeekAudioTime(float targetTime, std::function<void(bool)> onCompleteOrTimeOut,
                                           float timeOut, bool forcePlay) {
    const float started = Now();
    constexpr float tolerance = 0.2f;
    for (;;) {
        const float position = source ? source->nativeTime() : targetTime;
        const float elapsed = Now() - started;
        if (elapsed >= timeOut || std::fabs(targetTime - position) <= tolerance) {
            if (onCompleteOrTimeOut) onCompleteOrTimeOut(elapsed < timeOut);
            co_return;
        }
        if (source) {
            if (forcePlay && !source->IsPlaying()) source->Play();
            source->time(targetTime);
        }
        co_await engine::WaitFrame();
    }
}

void BallControl::LogCannotSeekTime(float targetTime) {
    const float position = source ? source->nativeTime() : 0.0f;
    engine::Log::Warning(
        fmt::format("Cannot Seek Audio time: audio [{0}] target [{1}] ", position, targetTime));
    if (RunServices::current())
        RunServices::current()->SeekFailed(position, targetTime,
                                           currentSong ? currentSong->Value().title : "");
}

void BallControl::setAudioVolume(float volume) {
    // Remembered so that PlayLoop can tell that a fade or the tutorial left the music silent, and
    // turn it up again.
    cacheSetAudioVolume = volume;
    if (source) source->volume(volume);
}

// ---- the run -----------------------------------------------------------------------------------

void BallControl::OnChangeState(GameState s) {
    // A new state ends the seek started by Tutorial or WaitForRevive, which would otherwise pull
    // the music back. The seeks of Logic and Revive are not kept here and go on through state
    // changes.
    engine::TaskRunner::Stop(routineSeekAudioTime);
    routineSeekAudioTime = {};
    switch (s) {
    case GameState::LoadSong:
        HS_Loading();
        break;
    case GameState::Start:
        StartTask(Logic());
        break;
    case GameState::Play:
        // PlayLoop also sets Play; only a Play that follows a hold may unpause the music.
        if (gameWasPaused) ResumeGame();
        break;
    case GameState::Continue:
        Revive();
        break;
    case GameState::Tutorial:
        HS_Tutorial();
        routineSeekAudioTime = StartTask(TrySeekAudioTime(0, nullptr, 10, false));
        Refresh2(ValueOf(currentTime));
        break;
    case GameState::Hold_Tutorial:
        PauseGame();
        break;
    case GameState::WaitForRevive:
        routineSeekAudioTime = StartTask(
            TrySeekAudioTime(getTimeRevive(getNoteData(ValueOf(currentNote), false), 0), nullptr, 10, false));
        WaitForRevive();
        break;
    case GameState::End:
        if (source) source->Stop();
        HS_End();
        break;
    default:
        break;
    }
    // Done after the switch because the Play case still needs the old flag. Leaving a hold for any
    // state but Play drops it, so a later Play does not resume the music.
    if (s == GameState::Hold_Tutorial)
        gameWasPaused = true;
    else if (s != GameState::Play)
        gameWasPaused = false;
}

void BallControl::HS_Loading() {
    Set(lastSongDiamondPlayed, 0);
    Set(currentNote, 0);
    Set(currentTimeAppear, 0.0f);
    Set(currentNoteWithFlying, 0);
    Set(ballX, 0.0f);
    if (!lcTrans) Init();
    // Sets lcPos to the start first, since steering in UpdatePosition continues from the last x;
    // otherwise the ball would slide in from where the previous run ended.
    Place(origin);
    UpdatePosition(0, 0, false);
}

void BallControl::HS_Tutorial() {
    if (ballVS) ballVS->SetState(0);
    if (activeBallVS) activeBallVS->SetState(0);
    if (!source) source = AudioWrapper::Instance();
    Set(lastSongDiamondPlayed, 0);
    Set(willCheckTutorial, true);
    Set(starCount, 0);
    Set(reviveCount, 0);
    Set(currentTime, 0.0f);
    // Silent while the source is started and paused below; the delayed call at the end brings the
    // volume back.
    setAudioVolume(0);
    Set(currentTimeAppear, 0.0f);
    Set(currentNote, 0);
    Set(currentNoteWithFlying, 0);
    Set(ballX, 0.0f);
    Set(ballWillBounce, false);
    songCompleted = false;
    if (!lcTrans) Init();
    Place(origin);
    UpdatePosition(0, 0, false);
    if (source) {
        source->Stop();
        source->time(0);
        // Play followed by Pause leaves the source ready at 0, so that the UnPause in Logic starts
        // the song.
        source->Play();
        source->Pause();
    }
    // The ball may be destroyed before the delay is over, so the callback holds a reference it can
    // check instead of a plain pointer.
    engine::Ref<BallControl> self(this);
    Async::Call(
        [self] {
            if (BallControl* ball = self.get()) ball->setAudioVolume(1);
        },
        0.01f);
}

void BallControl::HS_Start() {
    TimePlay = Now();
    if (timeDelayLoop && timeDelayLoop->Value() <= 0) timeDelayLoop->Value(3.0f);
    Set(roundCount, 1);
    if (source) {
        source->preservePitch(ValueOf(preservePitch));
        // Round 0 before its first note (-1) gives the speed the song starts with, the same value
        // MusicOffset uses for the delay.
        source->speed(ListNoteDataAsset::GetScaleAtRound(0, -1));
    }
    PassedRoundTime = 0;
    endingRound = false;
}

void BallControl::HS_End() {
    // Must come before the report, or the last stretch of play would be missing from totalTime.
    AddPlayTime();
    if (RunServices::current()) RunServices::current()->PlayTimeReported(totalTime);
    if (ballVS) ballVS->SetState(2);
}

// A run from the start: rewinds the music, flies the intro on frame time, unpauses the music and
// hands over to PlayLoop. A rewind that takes over 2 s is only logged and the run goes on.
engine::Task BallControl::Logic() {
    HS_Start();
    if (removeAllDiamonds) removeAllDiamonds();
    Set(ballX, 0.0f);
    bool seeked = true;
    // The lambda may hold seeked by reference because this coroutine waits for the seek, so the
    // variable outlives it.
    engine::Task seek = TrySeekAudioTime(
        0, [&seeked](bool ok) { seeked = ok; }, 2, false);
    co_await seek;
    if (!seeked) LogCannotSeekTime(0);
    // The intro: the ball leaves the start platform while the music is still paused.
    while (ValueOf(currentTime) < ValueOf(musicDelay)) {
        Refresh2(ValueOf(currentTime));
        co_await engine::WaitFrame();
        Set(currentTime, ValueOf(currentTime) + engine::Time::deltaTime());
    }
    // The intro's last frame went past the music's start: the music starts that much in, so the
    // clock need not go back for it.
    const float into = ValueOf(currentTime) - MusicOffset();
    if (source && into > 0) source->time(into);
    if (source) source->UnPause();
    co_await PlayLoop();
}

engine::Task BallControl::PlayLoop() {
    state->Value(GameState::Play);
    syncCounter = 0;
    // The clock starts from the position the device plays from. Music that already sounds (a
    // revive unpauses it a frame or more before this loop starts) takes the clock with it.
    const bool heard = source && source->IsPlaying() && !endingRound;
    playClock.lAudioTime = heard ? source->nativeTime() + MusicOffset() : ValueOf(currentTime);
    if (heard && playClock.lAudioTime > ValueOf(currentTime)) Set(currentTime, playClock.lAudioTime);
    // All clock values start equal, so the first SyncAudioTime sees no gap left over from an
    // earlier run.
    playClock.rTime = playClock.pTime = ValueOf(currentTime);
    clockHeardFrame = engine::AudioDevice::HeardFrame();
    followingMusic = true;
    bool held = false;
    // Endless runs end only by losing the ball; others also end when currentNote reaches the end
    // index.
    while (ValueOf(enableEndlessMode) || ValueOf(currentNote) < ValueOf(endNoteIndex)) {
        if (state->Value() == GameState::Hold_Tutorial) {
            held = true;
            co_await engine::WaitFrame();
            continue;
        }
        // The music resumed during the last frame: the clock catches up before the ball moves.
        if (std::exchange(held, false))
            SyncAudioTime(playClock.rTime, playClock.pTime, playClock.lAudioTime, 0.2f);
        if (cacheSetAudioVolume < 0.1f) setAudioVolume(1);
        Refresh2(ValueOf(currentTime));
        // Checked before the wait, so the ending starts in the same frame as the death.
        if (!isAlive()) break;
        co_await engine::WaitFrame();
        // After the wait, so that the step covers the frame that has just gone by and the next
        // Refresh2 uses the new time.
        SyncAudioTime(playClock.rTime, playClock.pTime, playClock.lAudioTime, 0.2f);
    }
    followingMusic = false;
    co_await EndOfPlay();
}

engine::Task BallControl::EndOfPlay() {
    Set(fixedY, false);
    const int last = ValueOf(endNoteIndex);
    // The note before the last is enough: with an end index of 100, reaching 99 completes the
    // song. Endless runs are never complete.
    const bool complete = !ValueOf(enableEndlessMode) && ValueOf(currentNote) >= last - 1;
    songCompleted = complete;
    if (complete) {
        if (RunServices::current()) RunServices::current()->SongEnded();
        // The outro: the ball flies on past the last platform at twice the speed, half as high.
        const NoteData2 lastNote = getNoteData(last, false);
        const float E = lastNote.endTime();
        Set(ballWillBounce, true);
        Set(currentNote, last);
        Set(currentTime, E);
        Set(currentTimeAppear, E);
        // Runs on frame time for half a second, as PlayLoop no longer moves the clock.
        while (ValueOf(currentTime) < E + 0.5f) {
            UpdatePosition(lastNote.timeAppear, ValueOf(currentTime), true);
            co_await engine::WaitFrame();
            Set(currentTime, ValueOf(currentTime) + engine::Time::deltaTime());
        }
        if (ballVS) ballVS->SetState(1);
        co_await FadeOut();
        if (source) source->Stop();
        // The fade left the volume near zero; it is restored once the music has stopped, so
        // nothing is heard.
        setAudioVolume(1);
        co_await engine::WaitSeconds(delayEndTime.Value());
        state->Value(GameState::End);
        co_return;
    }
    // A ball that ran off the platform gets one more second to be seen falling; after other deaths
    // the fade starts at once.
    if (state->Value() == GameState::OutOfPlatform) {
        const float t0 = ValueOf(currentTime);
        while (ValueOf(currentTime) < t0 + 1) {
            UpdatePosition(getNoteData(ValueOf(currentNote), false).timeAppear, ValueOf(currentTime), false);
            co_await engine::WaitFrame();
            Set(currentTime, ValueOf(currentTime) + engine::Time::deltaTime());
        }
    }
    co_await FadeOut();
    // The count rises before the state changes, so listeners see the revive as used. With a
    // maximum of 1 the first death offers a revive and the second ends the run.
    if (ValueOf(reviveCount) < ValueOf(MaxReviveCount)) {
        Set(reviveCount, ValueOf(reviveCount) + 1);
        state->Value(GameState::Revive);
    } else {
        state->Value(GameState::End);
    }
}

// Fades from full volume to silence in about a second, whatever the volume was before. It pauses
// instead of stopping, so that a revive can unpause the music.
engine::Task BallControl::FadeOut() {
    float v = 1 - engine::Time::deltaTime();
    while (v > 0) {
        co_await engine::WaitFrame();
        v -= engine::Time::deltaTime();
        if (v > 0) setAudioVolume(v);
    }
    if (source) source->Pause();
}

void BallControl::PauseGame() {
    if (source) source->Pause();
    gameWasPaused = true;
}

void BallControl::ResumeGame() {
    if (source) source->UnPause();
    gameWasPaused = false;
}

float BallControl::getTimeRevive(const NoteData2& cNote, float cdTime) const {
    // The music position that belongs to the note: with a base time of 12, a delay of 2 and speed
    // 1.25 it is 10.4. Notes near the start would give a negative position, which becomes 0.
    return std::max(0.0f, cNote.baseTimeAppear - ValueOf(musicDelay) / currentAudioSpeed() - cdTime);
}

void BallControl::WaitForRevive() {
    if (ballVS) ballVS->SetState(0);
    const NoteData2 cNote = getNoteData(ValueOf(currentNote), false);
    Set(currentTime, cNote.timeAppear);
    if (source) source->CacheSeek(getTimeRevive(cNote, 0));
    Set(ballWillBounce, false);
    syncCounter = 0;
    if (!lcTrans) Init();
    // Centres x before UpdatePosition, because both ways of steering continue from lcPos.x.
    lcPos.x = origin.x;
    Set(ballX, 0.0f);
    UpdatePosition(ValueOf(currentTime), ValueOf(currentTime), false);
    // Replaces the arc's height so the ball stands still while waiting; UpdatePosition has already
    // set z for the note.
    lcPos.y = origin.y + standStillOffsetY;
    lcTrans->localPosition(lcPos);
    Set(ballPositionZ, lcPos.z);
    Set(ballPositionX, lcPos.x);
    engine::GameObject* body = checkingPosition ? &checkingPosition->gameObject() : nullptr;
    // A ball that is inactive only through its parent would stay invisible after the revive, so
    // the parent is switched on.
    if (body && !body->activeInHierarchy() && body->parent() && !body->parent()->activeSelf()) {
        engine::Log::Warning("something wrong, ballCollider parent not active");
        body->parent()->SetActive(true);
    }
}

void BallControl::Revive() {
    // Restarts the mark, so the time spent waiting for the revive is not counted as play.
    TimePlay = Now();
    PlayRunSound(RunSounds::Revive);
    if (RunServices::current()) RunServices::current()->AdsMayLoad(false);
    const NoteData2 cNote = getNoteData(ValueOf(currentNote), false);
    setAudioVolume(1);
    syncCounter = 0;
    const float audioTime = getTimeRevive(cNote, 0);
    if (source) source->time(audioTime);
    // How long the ball waits after the music resumes. With a base time of 12, a delay of 2 and
    // speed 0.8 the music starts at 9.5 and the ball 0.5 s later; negative results count as 0
    // below.
    const float startIn = cNote.baseTimeAppear - ValueOf(musicDelay) - audioTime;
    engine::Ref<BallControl> self(this);
    StartTask(TrySeekAudioTime(
        audioTime,
        [self, audioTime, startIn](bool ok) {
            BallControl* ball = self.get();
            if (!ball) return;
            if (!ok) ball->LogCannotSeekTime(audioTime);
            // The music resumes even when the seek failed, since without it the run could not go
            // on.
            if (ball->source) ball->source->UnPause();
            Async::Call(
                [self] {
                    if (BallControl* b = self.get()) b->StartTask(b->PlayLoop());
                },
                std::max(0.0f, startIn));
        },
        2, true));
}

void BallControl::RunOutOfPlatform() {
    // The first call only arms the flag and the second ends the run, so a single report of a
    // missing platform is forgiven.
    if (!doubleCheck) {
        doubleCheck = true;
        return;
    }
    v0 = 0;
    doubleCheck = false;
    Set(fixedY, false);
    state->Value(GameState::OutOfPlatform);
    AddPlayTime();
    PlayRunSound(RunSounds::Death);
}

void BallControl::RoundStep() {
    const int N = ValueOf(endNoteIndex);
    const int note = ValueOf(currentNote);
    const int round = ValueOf(roundCount);
    // A round has N + 1 notes. With N = 99, round 1 ends at note 99, note 100 opens round 2, and
    // that ends at note 199.
    if (note == round * (N + 1) - 1) {
        if (round > 1 && RunServices::current()) RunServices::current()->EndlessRoundEnded(round, note);
        // From here to startNewGround the clock runs on frame time, because the music's position
        // is about to go back to 0.
        endingRound = true;
    } else if (note > 1 && note % (N + 1) == 0) {
        Set(roundCount, round + 1);
        const float delay = ValueOf(musicDelay);
        if (delay <= 0) {
            startNewGround();
        } else {
            engine::Ref<BallControl> self(this);
            Async::Call(
                [self] {
                    // The new round's music waits for the start delay at that round's speed: a
                    // delay of 2 at scale 1.25 makes 1.6 s.
                    if (BallControl* ball = self.get()) ball->startNewGround();
                },
                delay / ListNoteDataAsset::GetScaleAtRound(round, note));
        }
    }
}

void BallControl::startNewGround() {
    // Must be taken as the music restarts: MusicOffset adds it, so position 0 of the new round
    // falls on the present clock and the song time goes on rising.
    PassedRoundTime = ValueOf(currentTime);
    endingRound = false;
    if (source) {
        source->time(0);
        setAudioVolume(1);
        source->Play();
        source->speed(ListNoteDataAsset::GetScaleAtRound(ValueOf(roundCount) - 1, ValueOf(currentNote)));
    }
    if (ValueOf(roundCount) > 1 && RunServices::current())
        RunServices::current()->EndlessRoundStarted(ValueOf(roundCount), ValueOf(currentNote));
}
