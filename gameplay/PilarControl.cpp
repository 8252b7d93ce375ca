/*
 * Runs one platform of the track, an object that Reset binds again and again to another entry of
 * the timeline. Reset places it along the track, restores its collider, picks diamond and star,
 * and has LongNote collect the points of a trail; ResetMoving then sets the sideways position, and
 * SetMovingX lays the trail mesh over those points. PlayEffect scores a landing once per Reset.
 * The platforms share the span of the current trail and how far trails have been generated, so
 * they must be reset in ascending index, with index 0 starting a run.
 */
#include "gameplay/PilarControl.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <glm/gtc/constants.hpp>
#include <random>

#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "assets/FloatCollectionAsset.h"
#include "assets/IntAsset.h"
#include "assets/Vector3Asset.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/VisualState.h"
#include "gameplay/BallControl.h"
#include "gameplay/FlyingPilar.h"
#include "gameplay/GenMesh.h"
#include "gameplay/ListNoteDataAsset.h"
#include "gameplay/RunServices.h"
#include "startup/Async.h"

namespace {

PilarControl::Shared sharedState;
engine::ResetHook reset([] { sharedState = {}; });

// One generator serves all platforms, created at first use, so a seeded run repeats only if the
// platforms draw in the same order.
std::mt19937& Random() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

// The upper bound is excluded. An empty range returns the lower bound, because the distribution is
// undefined when its limits are reversed.
int RandomInt(int fromInclusive, int toExclusive) {
    if (toExclusive <= fromInclusive) return fromInclusive;
    return std::uniform_int_distribution<int>(fromInclusive, toExclusive - 1)(Random());
}

float RandomFloat(float from, float to) {
    return std::uniform_real_distribution<float>(from, to)(Random());
}

void Show(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

} // namespace

PilarControl::Shared& PilarControl::shared() {
    return sharedState;
}

// Covers the diamond draws and the Random placement; the timeline has a generator of its own.
void PilarControl::SeedRandom(uint32_t seed) {
    Random().seed(seed);
}

// Such a platform is kept on the centre line, without a star and, after Reset, with its collider
// off.
bool PilarControl::IsBallsPlatform() const {
    return currentIndex == ValueOf(currentBallNoteIndex);
}

void PilarControl::Reset(int index) {
    currentIndex = index;
    if (!notesData) {
        gameObject().SetActive(false);
        return;
    }
    const auto& list = notesData->Value().list;
    if (index < 0 || index >= int(list.size())) {
        // Past the end of the level (or no level at all): nothing stands there, least of all a
        // platform of the song played before.
        gameObject().SetActive(false);
        return;
    }
    // Works from its own copy of the entry, so later methods don't depend on the list staying as
    // it is.
    currentNote = list[size_t(index)];
    if (!currentNote.visiable) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    // State 1 marks the song's end platform; PlayEndEffect sets the same state later on.
    if (jumpPosVS) jumpPosVS->SetState(endNoteIndex && index == ValueOf(endNoteIndex) ? 1 : 0);
    // Distance is the timeline's z times the spacing. The sideways position starts at 0 until
    // ResetMoving sets it.
    transform().localPosition(glm::vec3(0, 0, currentNote.z * ValueOf(zSpacing)));
    wasHit = false;
    ResetSubPilar();
    PilarScaleUp();
    // SetMovingX builds the trail from listCachePosMesh, which LongNote fills further down, so
    // ResetMoving has to run after this method and not inside it. The Ref covers a platform that
    // is gone by then.
    engine::Ref<PilarControl> self(this);
    Async::Call(
        [self] {
            if (PilarControl* platform = self.get()) platform->ResetMoving();
        },
        0);
    // Must follow PilarScaleUp, which switches the collider on again.
    if (IsBallsPlatform()) pilarCollider.enabled = false;

    const bool showsStar = progressVS && progressVS->currentState() > 0;
    if (!showsStar && RunServices::current()) {
        // An amplitude of 5 draws 0 to 4 and so gives one platform in five a diamond; an amplitude
        // of 1 or less gives none. The other branch also clears a diamond left over from an
        // earlier index.
        if (index > ValueOf(randomDiamondStartIndex) && RandomInt(0, ValueOf(randomDiamondAmplitude)) == 1 &&
            !currentNote.isFlyingNote)
            RunServices::current()->AddDiamond(&transform());
        else
            RunServices::current()->RemoveDiamond(&transform());
    }

    // Both lists belong to the previous index and LongNote only appends, so they are emptied
    // first.
    listCachePosMesh.clear();
    listMusicNotePoints.clear();
    LongNote(index);

    Show(groundPilar, !currentNote.isFlyingNote);
    if (flyingPilar) Show(&flyingPilar->gameObject(), currentNote.isFlyingNote);
    if (currentNote.isFlyingNote && flyingPilar) {
        flyingPilar->Reset();
        if (index >= int(list.size()) - 1) return;
        // LongNote sets this span when the group's first platform is reset; the later ones of the
        // group read it here. The clamp keeps the indices inside the current list.
        const int begin = std::clamp(sharedState.BeginFlyingIndex, 0, int(list.size()) - 1);
        const int end = std::clamp(sharedState.EndFlyingIndex, 0, int(list.size()) - 1);
        // The height comes from the same function that shapes the trail, evaluated at this note's
        // time, so the flying platform sits on the path.
        const float y = BallControl::GetPositionAtTime(list[size_t(begin)], list[size_t(end)],
                                                       currentNote.timeAppear, begin)
                            .y;
        flyingPilar->transform().position(glm::vec3(0, y, transform().position().z));
    }
    // Comes last because the star marker takes its height from the flying platform placed just
    // above.
    ResetStar();
}

// Puts the inner part back at the note's height, which also undoes a dip left from an earlier
// landing.
void PilarControl::ResetSubPilar() {
    if (!pilar) return;
    pilar->localPosition(glm::vec3(0, currentNote.height, 0));
    if (pilarScale) pilar->localScale(pilarScale->Value());
}

void PilarControl::PilarScaleUp() {
    // Restores the collider and hides the effect before the meshes are flattened; called
    // afterwards it would set them back to full width.
    StopPilarScaleUp();
    // The platform grows sideways from its centre line over half a second.
    for (engine::Transform* child : childrenMeshes)
        if (child) child->localScale(glm::vec3(0, 1, 1));
    engine::Ref<PilarControl> self(this);
    // The platform is passed as a parameter and not captured: parameters are copied into the
    // coroutine's frame, whereas captures would die with this temporary lambda at the first wait.
    StartTask([](engine::Ref<PilarControl> platform) -> engine::Task {
        for (float t = 0; t < 0.5f;) {
            co_await engine::WaitFrame();
            // The platform may vanish during any wait, so it is looked up again each time.
            PilarControl* p = platform.get();
            if (!p) co_return;
            t += engine::Time::deltaTime();
            // The cap makes the last step land on exactly 1, even when a long frame overshoots:
            // with frames of 0.3 s the scale goes 0.6, then 1.
            const float s = std::min(1.0f, t / 0.5f);
            for (engine::Transform* child : p->childrenMeshes)
                if (child) child->localScale(glm::vec3(s, 1, 1));
        }
    }(self));
}

// Puts the platform in its fully grown state at once and widens the collider by the ball's size: 2
// by 1 with a size of 0.5 becomes 2.5 by 1.5. It starts from the authored size each time, so
// repeated calls don't add up.
void PilarControl::StopPilarScaleUp() {
    pilarCollider.enabled = true;
    const glm::vec3 authored = colliderSize ? colliderSize->Value() : glm::vec3(1.0f);
    const float radius = ValueOf(ballSize);
    pilarCollider.size = glm::vec3(authored.x + radius, pilarCollider.size.y, authored.z + radius);
    Show(effect, false);
    for (engine::Transform* child : childrenMeshes)
        if (child) child->localScale(glm::vec3(1.0f));
}

void PilarControl::ResetMoving() {
    StopMoving();
    // The platform the ball stands on stays centred whatever its note says.
    if (IsBallsPlatform()) {
        SetMovingX(0);
        return;
    }
    switch (currentNote.movingType) {
    case NoteMovingType::Zero:
        SetMovingX(0);
        break;
    case NoteMovingType::Fixed:
        SetMovingX(currentNote.movingOffset);
        break;
    case NoteMovingType::Random:
        // The sine is never negative between 0 and 180 degrees, so this places the platform from
        // the centre line outwards to one side only.
        SetMovingX(RandomFloat(0, 180));
        break;
    case NoteMovingType::MovingCW:
        movingRoutine = StartTask(Moving());
        break;
    }
}

// The angle grows by 180 degrees times movingSpeed a second, so at speed 1 a full swing takes two
// seconds. The loop has no exit of its own; StopMoving ends it.
engine::Task PilarControl::Moving() {
    for (;;) {
        // Every swinging platform shares one phase clock: game time since start.
        SetMovingX(currentNote.movingOffset + ValueOf(movingSpeed) * 180 * engine::Time::time());
        co_await engine::WaitFrame();
    }
}

void PilarControl::StopMoving() {
    if (movingRoutine) StopTask(movingRoutine);
    // Clearing the handle keeps a second call from stopping a task that was already stopped.
    movingRoutine = {};
}

// The extra amplitude goes by round, repeating when the rounds outnumber the entries: with three
// entries, round 5 uses the second. Negative entries count as 0. An extra of 1, a base of 2 and 30
// degrees give 3 * 0.5 = 1.5.
float PilarControl::GetMovingX(float angleInDegree) const {
    float m = 0;
    if (amplitudeMod) {
        const auto& mods = amplitudeMod->Value();
        if (!mods.empty())
            m = std::max(0.0f, mods[size_t((currentNote.currentRound - 1) % int(mods.size()))]);
    }
    return (m + ValueOf(movingAmplitude)) * std::sin(angleInDegree * glm::pi<float>() / 180);
}

void PilarControl::SetMovingX(float angleInDegree) {
    glm::vec3 local = transform().localPosition();
    local.x = GetMovingX(angleInDegree);
    transform().localPosition(local);
    // Each call with cached points takes another mesh from the pool. The timeline fixes long and
    // flying notes in their lanes, so a swinging platform has no points here and doesn't take one
    // every frame.
    if (listCachePosMesh.empty() || !RunServices::current()) return;
    engine::GameObject* object = RunServices::current()->Take("GenMesh", this);
    GenMesh* trail = object ? object->GetComponent<GenMesh>() : nullptr;
    if (!trail) return;
    trail->inuse(true);
    object->SetActive(true);
    // The points are track coordinates: the mesh's origin goes to the track origin.
    object->SetParent(&gameObject(), false);
    object->transform().localPosition(-local);
    trail->InitMesh(listCachePosMesh);
    // Once detached, the trail stays where it is when the platform moves or is reset to another
    // index.
    object->SetParent(nullptr, true);
}

// Collects the path from this platform to the end of its long note or flying group, as trail
// points and music notes. Only the platform that opens such a span does the work; for the others
// the point lists stay empty.
void PilarControl::LongNote(int index) {
    if (!notesData) {
        engine::Log::Warning("error ");
        return;
    }
    // Index 0 opens a run: the counter restarts and trails still in use go back to the pool.
    if (index == 0) {
        sharedState.curLongNotesGenerated = 0;
        GenMesh::shared().ReturnAll.Invoke();
        engine::Log::Debug("reset cur long notes ");
    }
    const auto& list = notesData->Value().list;
    const int count = int(list.size());
    // Platforms up to and including the end of the last trail start none of their own. Index 0
    // returns here too, so start below can't fall under 0.
    if (sharedState.curLongNotesGenerated >= index) return;
    const NoteData2& note = list[size_t(index)];
    if ((!note.isMulti() && !note.isFlyingNote) || index >= count - 1) return;

    const auto& groups = notesData->dictFlyingConfig;
    auto group = groups.find(index);
    // A flying path runs from the ground platform before the group to the one after it: a group 10
    // to 14 gives start 9 and end 15. A long note at 20 runs from 20 to 21.
    int end = group != groups.end() ? group->second + 1 : index + 1;
    const int start = note.isFlyingNote ? index - 1 : index;
    end = std::min(end, count - 1);
    // If another group follows directly, the path goes on until a platform that doesn't fly, or
    // the last one.
    while (end < count - 1 && list[size_t(end)].isFlyingNote)
        ++end;
    // Kept class-wide: the counter stops the covered platforms from starting a trail, and the span
    // gives the flying ones their height in Reset.
    sharedState.curLongNotesGenerated = end;
    sharedState.BeginFlyingIndex = start;
    sharedState.EndFlyingIndex = end;

    struct Key {
        float x, time;
    };
    std::vector<Key> keys;
    for (int k = start; k <= end; ++k)
        keys.push_back({GetMovingX(list[size_t(k)].movingOffset), list[size_t(k)].timeAppear});
    // The floor keeps the step above zero; with a step of 0 the loops below would never end.
    const float s = musicNoteZDistance ? std::max(musicNoteZDistance->Value(), 0.01f) : 0.01f;
    const NoteData2& from = list[size_t(start)];
    const NoteData2& to = list[size_t(end)];
    const float D = to.timeAppear - from.timeAppear;

    // Only ever moves forward, so pointAt must be called with rising times, and the second pass
    // has to set it back to 0.
    size_t bracket = 0;
    auto pointAt = [&](float u) {
        const float t = from.timeAppear + u;
        // The bracket moves on by at most one key point per sample.
        if (bracket + 2 < keys.size() && t > keys[bracket + 1].time) ++bracket;
        const Key& a = keys[bracket];
        const Key& b = keys[std::min(bracket + 1, keys.size() - 1)];
        const float span = b.time - a.time;
        // Sideways the path is straight between platforms: from 0 at 10 s to 2 at 11 s, a sample
        // at 10.25 s lies at 0.5. Two platforms at the same time would divide by zero, so the
        // first one's x is used.
        const float x = span > 0 ? a.x + (b.x - a.x) * std::clamp((t - a.time) / span, 0.0f, 1.0f) : a.x;
        glm::vec3 p = BallControl::GetPositionAtTime(from, to, t, start);
        p.x = x;
        return p;
    };
    // Platform times carry float noise (a one-second note may last 1.0000001 s): a sample that
    // would fall within a tenth of a millisecond of the path's end is its end, not one more point.
    const float until = D - 1e-4f;
    // The trail is sampled at half the music note distance. For a path of 1 s and a distance of
    // 0.5 it gets points at 0, 0.25, 0.5 and 0.75, and the loop further down one music note at
    // 0.5.
    for (int i = 0; float(i) * s / 2 < until; ++i)
        listCachePosMesh.push_back(pointAt(float(i) * s / 2));
    // A path no longer than one step has no room for a music note between its ends.
    if (D <= s) return;
    bracket = 0;
    for (int i = 1; float(i) * s < until; ++i) {
        const glm::vec3 p = pointAt(float(i) * s);
        // Recorded even when the pool has no object to give.
        listMusicNotePoints.push_back(p);
        if (!RunServices::current()) continue;
        engine::GameObject* musicNote = RunServices::current()->Take("MusicNote", this);
        if (!musicNote) continue;
        musicNote->SetActive(true);
        // The object may be gone half a second later, so the delayed call holds a Ref and its own
        // copy of the point.
        engine::Ref<engine::GameObject> placed(musicNote);
        Async::Call(
            [placed, p] {
                engine::GameObject* n = placed.get();
                if (!n) return;
                n->transform().rotation(glm::quat(1, 0, 0, 0));
                n->transform().position(p);
                if (RunServices::current()) RunServices::current()->MusicNotePlaced(n);
            },
            0.5f);
    }
}

// With the end platform at 50, the stars stand on platforms 15, 30 and 50. The ball's own platform
// carries none.
void PilarControl::ResetStar() {
    const int E = ValueOf(endNoteIndex);
    const int s3 = E;
    const int s2 = int(std::nearbyint(0.6 * E));
    const int s1 = int(std::nearbyint(0.3 * E));
    Show(starEffect, false);
    Show(perfectEff, false);
    if (IsBallsPlatform()) {
        if (progressVS) progressVS->SetState(0);
        return;
    }
    // Tested from the highest star down, so when two fall on the same platform in a short song the
    // higher one wins.
    const int marker = currentIndex == s3 ? 3 : currentIndex == s2 ? 2 : currentIndex == s1 ? 1 : 0;
    if (!progressVS) return;
    progressVS->SetState(marker);
    engine::Transform& markerTransform = progressVS->transform();
    glm::vec3 at = markerTransform.position();
    at.y = currentNote.isFlyingNote && flyingPilar ? flyingPilar->transform().position().y : 0.16f;
    markerTransform.position(at);
}

void PilarControl::PlayEffect() {
    // Only Reset clears this flag, so several reports of the same landing count once.
    if (wasHit) return;
    wasHit = true;
    // Read before the marker is cleared further down. The star count only rises: hitting star 1
    // after star 2 leaves it at 2.
    const int marker = progressVS ? std::max(0, progressVS->currentState()) : 0;
    if (starCount) starCount->Value(std::max(starCount->Value(), marker));
    // The start platform scores nothing, plays no effect and leaves ballWillBound alone.
    if (currentIndex == 0) return;
    if (marker > 0) {
        Show(starEffect, true);
        PlayRunSound(RunSounds::Star);
    }
    if (progressVS) progressVS->SetState(0);
    Show(effect, true);
    // The ball touches the platform a little before its note: the landing sounds with the note.
    const BallControl* ball = BallControl::shared().ballStatic;
    const double noteFrame = ball ? ball->SoundFrameAt(currentNote.timeAppear) : 0;
    // Only the sideways distance counts: with a limit of 0.3, a ball at 1.2 on a platform at 1.0
    // is perfect. A perfect landing also freezes a swinging platform where it was hit.
    if (std::fabs(ValueOf(ballRuntimeX) - transform().position().x) < ValueOf(pilarPerfectDistance)) {
        if (perfectNoteCount) perfectNoteCount->Value(perfectNoteCount->Value() + 1);
        StopMoving();
        Show(perfectEff, true);
        PlayRunSoundAt(RunSounds::Perfect, noteFrame);
    } else {
        if (normalNoteCount) normalNoteCount->Value(normalNoteCount->Value() + 1);
        PlayRunSoundAt(RunSounds::Land, noteFrame);
    }
    // The dip: down by hitAmount and back within 0.16 s.
    if (pilar) {
        engine::Ref<PilarControl> self(this);
        StartTask([](engine::Ref<PilarControl> platform) -> engine::Task {
            for (float t = 0; t < 0.16f;) {
                co_await engine::WaitFrame();
                PilarControl* p = platform.get();
                if (!p || !p->pilar) co_return;
                t += engine::Time::deltaTime();
                // Depth rises to full at 0.08 s and falls back by 0.16 s: at 0.04 s it is half, at
                // 0.12 s half again. Capping the time makes the last frame end at exactly the
                // note's height.
                const float phase = std::min(t, 0.16f) / 0.08f;
                const float depth = phase <= 1 ? phase : 2 - phase;
                p->pilar->localPosition(
                    glm::vec3(0, p->currentNote.height - p->hitAmount.Value() * depth, 0));
            }
        }(self));
    }
    if (ballWillBound) ballWillBound->Value(true);
    if (RunServices::current()) RunServices::current()->HitFeedback(ValueOf(abOption) == 2);
}

// Gives the same signal as a landing, without scoring, sound or effects.
void PilarControl::TriggerOutFlyingNote() {
    if (ballWillBound) ballWillBound->Value(true);
}

// Stops the swing and centres only the platform the ball is on; every other platform returns at
// once and keeps moving.
void PilarControl::CheckRevive() {
    if (!IsBallsPlatform()) return;
    engine::Log::Info(fmt::format("Check Revive at : {}", currentIndex));
    StopMoving();
    Show(starEffect, false);
    Show(perfectEff, false);
    SetMovingX(0);
}

// Unlike Reset, sets the end state without checking the index.
void PilarControl::PlayEndEffect() {
    if (jumpPosVS) jumpPosVS->SetState(1);
}
