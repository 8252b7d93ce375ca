#pragma once
// The ball: keeps the timeline clock locked to the music, places the ball on the jump arc from
// the platform it last landed on to the next one, steers it sideways, decides landings and
// deaths, and reacts to every game state (intro, pause, death, revive, outro, endless rounds).
//
// The ball moves only inside its own stepwise tasks (the run start and the play loop); it has no
// per-frame callback of its own. Fields that other components share are catalogue assets, wired
// by the play scene.
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "assets/GameState.h"
#include "assets/Variable.h"
#include "engine/Component.h"
#include "engine/Runtime.h"
#include "engine/Task.h"
#include "gameplay/NoteData2.h"

class AudioWrapper;
class BallAnim;
class GameStateAsset;
class LandingProbe;
class ListNoteDataAsset;
class SongCardAsset;
namespace engine {
class Transform;
class VisualState;
} // namespace engine

class BallControl : public engine::Component {
public:
    // Class-wide: the one ball of the play scene, through which the platforms ask for ball
    // positions, and ENABLE_ENDLESS_MODE (not read). A runtime reset starts it afresh.
    struct Shared {
        bool ENABLE_ENDLESS_MODE = true;
        BallControl* ballStatic = nullptr;
    };
    static Shared& shared();
    static constexpr const char* PILAR_TAG = "pilar";
    static constexpr const char* PLATFROM_TAG = "platform";

    GameStateAsset* state = nullptr;
    SongCardAsset* currentSong = nullptr;
    FloatAsset* musicDelay = nullptr;
    FloatAsset* beatDuration = nullptr;
    FloatAsset* firstNoteTime = nullptr;
    IntAsset* firstNoteIndex = nullptr;
    IntAsset* endNoteIndex = nullptr;
    ListNoteDataAsset* noteList = nullptr;
    BoolAsset* preservePitch = nullptr;
    IntAsset* MaxReviveCount = nullptr;
    V::Bool jumpFixedHeight;
    V::Float jumpSpeed, jumpHeight;
    V::Float ballScale = Constant(0.6f);
    V::Float lowerHeightFactor, higherHeightFactor;
    V::Float ballSticky;
    V::Float dragMax;
    V::Float delayEndTime;
    FloatAsset* xSpacing = nullptr;
    FloatAsset* zSpacing = nullptr;
    FloatAsset* zAddLongNotesSpacing = nullptr;
    BoolAsset* force1Track = nullptr;
    IntAsset* nTracks = nullptr;
    FloatAsset* ballX = nullptr;
    float gameVolume = 1.0f;
    IntAsset* currentNote = nullptr;
    IntAsset* currentNoteWithFlying = nullptr;
    FloatAsset* currentTimeAppear = nullptr;
    FloatAsset* yPlatform = nullptr;
    FloatAsset* currentTime = nullptr;
    BoolAsset* ballWillBounce = nullptr;
    FloatAsset* ballPositionZ = nullptr;
    FloatAsset* ballPositionX = nullptr;
    IntAsset* starCount = nullptr;
    engine::Transform* checkingPosition = nullptr;
    engine::VisualState* ballVS = nullptr;
    engine::VisualState* activeBallVS = nullptr;
    BoolAsset* fixedY = nullptr;
    FloatAsset* ballSize = nullptr;
    V::Float dieY;
    V::Float dampingBias = Constant(0.5f);
    AudioWrapper* source = nullptr;
    glm::vec3 origin{0.0f};
    float standStillOffsetY = 0.2f;
    IntAsset* reviveCount = nullptr;
    BoolAsset* willCheckTutorial = nullptr;
    BoolAsset* autoPlay = nullptr;
    float TimePlay = 0, totalTime = 0;
    // Radius of the ball's sphere collider (on the first child of the ball).
    float ballColliderRadius = 0.5f;
    engine::Transform* lcTrans = nullptr;
    glm::vec3 lcPos{0.0f};
    float g = 0, v0 = 0;
    BoolAsset* enableEndlessMode = nullptr;
    IntAsset* roundCount = nullptr;
    FloatAsset* timeDelayLoop = nullptr;
    FloatAsset* endNoteTime = nullptr;
    IntAsset* lastSongDiamondPlayed = nullptr;
    float PassedRoundTime = 0;
    bool endingRound = false;
    BallAnim* ballAnim = nullptr;
    bool gameWasPaused = false;
    bool doubleCheck = false;
    FloatAsset* MaxY = nullptr;
    float baseJumpHeight = 0;
    V::Bool ball2_enable;
    V::Float ball2_sensitive, ball2_ballWeight;
    glm::vec2 stDragMousePos{0.0f};
    float stDragBallX = 0, edDragBallX = 0;
    // The clock reads the music every frame: syncEveryFrame is no longer read, and syncCounter is
    // only reset where a play loop starts or a revive waits.
    int32_t syncEveryFrame = 10;
    int32_t syncCounter = 0;
    float cacheSetAudioVolume = 1.0f;
    engine::TaskHandle routineSeekAudioTime;

    // The last play loop ended with the outro (the song was played to its end).
    bool songCompleted = false;
    // The play loop is running: the clock follows the music.
    bool followingMusic = false;
    // The scene's ray cast for the landing ray (none: no ray).
    LandingProbe* landingProbe = nullptr;
    // Told when a run starts, to take every diamond off the track.
    std::function<void()> removeAllDiamonds;

    BallControl();
    ~BallControl() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Music-clock state of the play loop, visible to the run report.
    struct Clock {
        float rTime = 0, pTime = 0, lAudioTime = 0;
    };
    const Clock& clock() const { return playClock; }
    // The output frame (the audio device's count) at which the music reaches `songTime` on the
    // clock, for a sound that must start with a note; 0 (at once) while the ball does not follow
    // the music.
    double SoundFrameAt(float songTime) const;

    NoteData2 getNoteData(int noteIndex, bool includeFlying);
    void Refresh2(float realTime);
    void UpdatePosition(float curTime, float realTime, bool isEnd);
    void UpdatePhysic(NoteData2& noteA, NoteData2& noteB);
    void UpdatePhysic(float jumpTime);
    static void CalculatePhysic(float& g, float& v0, float jumpTime);
    float getJumpHeight(float jumpTime) const;
    float CalculateBallX();
    float CalculateBallX_V2();
    static glm::vec3 GetPositionAtTime(const NoteData2& cNote, const NoteData2& nextNote, float realTime,
                                       int currentNote);
    float currentAudioSpeed() const;
    void SyncAudioTime(float& rTime, float& pTime, float& lAudioTime, float p);
    engine::Task TrySeekAudioTime(float targetTime, std::function<void(bool)> onCompleteOrTimeOut,
                                  float timeOut, bool forcePlay);
    void LogCannotSeekTime(float targetTime);
    void setAudioVolume(float volume);
    bool isAlive() const;

    // Game-state reactions and the steps they run.
    void OnChangeState(GameState s);
    void HS_Loading();
    void HS_Tutorial();
    void HS_Start();
    void HS_End();
    engine::Task Logic();
    engine::Task PlayLoop();
    void PauseGame();
    void ResumeGame();
    void WaitForRevive();
    void Revive();
    float getTimeRevive(const NoteData2& cNote, float cdTime) const;
    void RunOutOfPlatform();
    void startNewGround();
    bool EnableBackgroundMusicVolume() const { return true; }

private:
    static V::Float Constant(float value) {
        V::Float v;
        v.constValue = value;
        return v;
    }
    void Init();
    void AddPlayTime();
    void RoundStep();
    void Place(const glm::vec3& local);
    engine::Task EndOfPlay();
    engine::Task FadeOut();
    float Now() const;
    // Timeline time of the music file's start: the clock is the position heard plus this.
    float MusicOffset() const;

    Clock playClock;
    double clockHeardFrame = 0; // the device frame heard when the clock was last set
    bool subscribed = false;
};
