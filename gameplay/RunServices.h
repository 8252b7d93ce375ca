#pragma once
// What the ball and the platforms ask of the play scene besides shared assets: the object pools
// (trail meshes "GenMesh", music notes "MusicNote"), the one diamond on the track, and the
// feedback calls. The play scene installs one for the run; without one, platforms lay out their
// paths and count hits but place no pooled objects and no diamond.
#include <string>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

class RunServices {
public:
    virtual ~RunServices() = default;
    // A pooled object (shown), or null for an unknown pool.
    virtual engine::GameObject* Take(const std::string& poolId, const void* owner) = 0;
    virtual void Return(engine::GameObject* object, const void* owner) = 0;
    // The diamond: placed on at most one platform at a time.
    virtual bool AddDiamond(engine::Transform* platform) = 0;
    virtual bool RemoveDiamond(engine::Transform* platform) = 0;
    // A collectible music note was placed along a path (after its short delay).
    virtual void MusicNotePlaced(engine::GameObject* note) { (void)note; }
    // A light haptic pulse and the hit sound of the A/B option.
    virtual void HitFeedback(bool playHitSound) { (void)playHitSound; }
    // A sound effect of the run, by its id in the effect group (see RunSounds).
    virtual void PlaySound(const char* id) { (void)id; }
    // The same, starting at output frame `deviceFrame` of the audio device (one already mixed:
    // at once).
    virtual void PlaySoundAt(const char* id, double deviceFrame) {
        (void)deviceFrame;
        PlaySound(id);
    }

    // What the run tells the analytics and ads services.
    virtual void SongEnded() {}
    virtual void EndlessRoundStarted(int round, int platform) { (void)round, (void)platform; }
    virtual void EndlessRoundEnded(int round, int platform) { (void)round, (void)platform; }
    virtual void PlayTimeReported(float seconds) { (void)seconds; }
    virtual void AdsMayLoad(bool allowed) { (void)allowed; }
    // A seek that did not reach its target ("error_seek_audio_fail").
    virtual void SeekFailed(float source, float target, const std::string& songTitle) {
        (void)source, (void)target, (void)songTitle;
    }

    // Class-wide: the services of the run in progress, installed by the play scene. A runtime
    // reset starts it afresh.
    struct Shared {
        RunServices* current = nullptr;
    };
    static Shared& shared();
    static RunServices* current() { return shared().current; }
};

// The ids of the run's sound effects in the effect group of resources/assets/audio.json.
namespace RunSounds {
inline constexpr const char* Land = "hit";
inline constexpr const char* Perfect = "perfect";
inline constexpr const char* Diamond = "diamond";
inline constexpr const char* Star = "star";
inline constexpr const char* Death = "die";
inline constexpr const char* Revive = "revive";
} // namespace RunSounds

inline void PlayRunSound(const char* id) {
    if (RunServices::current()) RunServices::current()->PlaySound(id);
}
inline void PlayRunSoundAt(const char* id, double deviceFrame) {
    if (RunServices::current()) RunServices::current()->PlaySoundAt(id, deviceFrame);
}
