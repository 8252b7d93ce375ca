#pragma once
// The play scene, built in code: one ball, the platform objects bound to the ball's platform
// index, the one diamond (a scene element collected through its trigger), the pools of trail
// meshes, music notes and their bursts (PrefabPool; the ball collects a note through its
// trigger), the steering target and the music player, all wired to the shared assets of
// resources/assets/run.json (and chart.json, core.json, audio.json, gameplay.json). Destroy takes
// everything down, the pooled objects out on the track included.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AudioWrapper;
class BallControl;
class CameraFollow;
class DragInput;
class ScoreControl;
class Fairy;
class GameStateAsset;
class ListNoteDataAsset;
class PilarControl;
class RunBot;
namespace engine {
class GameObject;
class HeadlessInput;
} // namespace engine

class PlayScene {
public:
    struct Parts;

    // Builds the scene into the active scene around the given music player (none: the ball
    // takes the one instance when the pre-run screen opens, and runs on frame time without one).
    static PlayScene Build(AudioWrapper* music);

    PlayScene(PlayScene&&) noexcept;
    PlayScene& operator=(PlayScene&&) noexcept;
    ~PlayScene();

    BallControl* ball = nullptr;
    Fairy* fairy = nullptr;
    AudioWrapper* music = nullptr;
    std::vector<PilarControl*> platforms;
    engine::GameObject* diamond = nullptr;
    engine::GameObject* decor = nullptr; // the scenery's objects, named by their kind
    engine::GameObject* camera = nullptr;
    DragInput* drag = nullptr;
    ScoreControl* score = nullptr;
    GameStateAsset* state = nullptr;
    ListNoteDataAsset* timeline = nullptr;

    // Takes the scene's objects down (at the end of a run that built it), so nothing of this
    // run keeps running into the next.
    void Destroy();
    // An object made for this scene outside it (its look, its theme's dresser): taken down with
    // the scene's own, since it lives on the scene's parts.
    void Adopt(engine::GameObject* root) const;

    // Hands the song loaded before the scene started (or while it waited) to its parts: on the
    // pre-run screen they take the game state up as it stands, as if they had followed the
    // loading and the pre-run state, without the state being entered again. Call once the scene
    // has woken; in any other state it does nothing.
    void TakeUpState();

    // The platform object showing index, or null when none does.
    PilarControl* PlatformShowing(int index) const;
    // Where the platform at index stands sideways at game time `atTime` (its lane or its swing).
    float PlatformX(int index, float atTime) const;
    // Half the width of a platform's trigger box: how far sideways from its centre the ball
    // still lands on it.
    float LandingHalfWidth() const;
    // The run's sound effects that sounded, by id.
    const std::map<std::string, int>& SoundsPlayed() const;
    // How far the steering target moves per screen width of drag.
    float DragSensitivity() const;
    // A bot on its own object, steering this scene's ball through `finger` (the scene must
    // outlive it).
    RunBot* AddBot(engine::HeadlessInput& finger) const;
    // Music notes laid along the paths of this run so far.
    int MusicNotesPlaced() const;

    // Called with the template's name for every object the run's pools built and will build
    // (trail meshes "GenMesh", music notes "MusicNote", their bursts "MusicNoteEffect").
    using PooledDresser = std::function<void(const char* templateName, engine::GameObject& object)>;
    void DressPooled(PooledDresser dress) const;
    // The ball's music time less the time heard (seconds), while the ball follows playing music;
    // `native` reads the native player (else the scene's music player), past the cached position
    // that a reading here would refresh.
    std::optional<double> MusicClockError(bool native) const;

private:
    PlayScene();
    static void BuildPools(PlayScene& scene);
    std::unique_ptr<Parts> parts;
};
