#pragma once
// One platform of the track. A few platform objects are reused along the whole level: the
// recycling view gives each an index just ahead of the ball and calls Reset(index). The
// platform then takes its place and sideways position (or swing), grows in, carries a star
// marker or a diamond, and lays out the trail and the collectible music notes of a long note or
// a flying-note group. When the ball touches it, it reports the landing, counts a perfect or
// normal hit and dips.
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "assets/Variable.h"
#include "catalog/IRecycleItem.h"
#include "engine/Component.h"
#include "engine/Runtime.h"
#include "engine/Task.h"
#include "gameplay/NoteData2.h"

class FlyingPilar;
class FloatCollectionAsset;
class GenMesh;
class ListNoteDataAsset;
namespace engine {
class AudioClip;
class Transform;
class VisualState;
} // namespace engine

class PilarControl : public engine::Component, public IRecycleItem {
public:
    // The platform's trigger box: enabled flag and size (centred on the platform).
    struct TriggerBox {
        bool enabled = true;
        glm::vec3 size{1.0f};
    };

    FloatAsset* zSpacing = nullptr;
    V::Float xSpacing, ySpacing, hitAmount;
    GenMesh* genMesh = nullptr;
    V::Int nTracks;
    IntAsset* currentBallNoteIndex = nullptr;
    ListNoteDataAsset* notesData = nullptr;
    IntAsset* starCount = nullptr;
    IntAsset* endNoteIndex = nullptr;
    IntAsset* firstNoteIndex = nullptr;
    FloatAsset* firstNoteTime = nullptr;
    BoolAsset* ballWillBound = nullptr;
    Vector3Asset* pilarScale = nullptr;
    FloatAsset* timeDurationLimit = nullptr;
    FloatAsset* xLimit = nullptr;
    FloatAsset* ballSize = nullptr;
    Vector3Asset* colliderSize = nullptr;
    FloatAsset* ballRuntimeX = nullptr;
    FloatAsset* pilarPerfectDistance = nullptr;
    engine::GameObject* perfectEff = nullptr; // particle effects: shown while they play
    engine::GameObject* effect = nullptr;
    engine::Transform* pilar = nullptr;
    TriggerBox pilarCollider;
    engine::VisualState* progressVS = nullptr;
    engine::VisualState* leftRightVS = nullptr;
    engine::VisualState* jumpPosVS = nullptr;
    IntAsset* abOption = nullptr;
    std::shared_ptr<const engine::AudioClip> soundEffOption3;
    engine::GameObject* subPillar = nullptr;
    engine::Transform* plan = nullptr;
    engine::GameObject* starEffect = nullptr;
    std::vector<engine::Transform*> childrenMeshes;
    FloatAsset* movingSpeed = nullptr;
    IntAsset* perfectNoteCount = nullptr;
    IntAsset* normalNoteCount = nullptr;
    IntAsset* randomDiamondStartIndex = nullptr;
    IntAsset* randomDiamondAmplitude = nullptr;
    int32_t currentIndex = -1;
    NoteData2 currentNote;
    engine::GameObject* groundPilar = nullptr;
    FlyingPilar* flyingPilar = nullptr;
    FloatAsset* musicNoteZDistance = nullptr;
    // Class-wide progress of path generation; a runtime reset starts it afresh.
    struct Shared {
        int32_t curLongNotesGenerated = 0;
        int32_t BeginFlyingIndex = 0;
        int32_t EndFlyingIndex = 0;
    };
    static Shared& shared();
    std::vector<glm::vec3> listCachePosMesh;
    engine::TaskHandle movingRoutine;
    FloatAsset* movingAmplitude = nullptr;
    FloatCollectionAsset* amplitudeMod = nullptr;
    bool wasHit = false;

    // Where this platform's collectible music notes go (same rule as the trail points), for
    // whoever places them and for checks.
    std::vector<glm::vec3> listMusicNotePoints;

    NoteMovingType movingType() const { return currentNote.movingType; }
    float movingOffset() const { return currentNote.movingOffset; }

    void Reset(int index) override;
    void PlayEffect();
    void TriggerOutFlyingNote();
    void CheckRevive();
    void PlayEndEffect();
    void StopMoving();
    float GetMovingX(float angleInDegree) const;
    void SetMovingX(float angleInDegree);

    // Seeds the diamond and random-lane draws (tests, reproducible demos).
    static void SeedRandom(uint32_t seed);

    void ResetSubPilar();
    void PilarScaleUp();
    void StopPilarScaleUp();
    void ResetMoving();
    void LongNote(int index);
    void ResetStar();
    engine::Task Moving();

private:
    bool IsBallsPlatform() const;
};
