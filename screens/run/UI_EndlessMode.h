#pragma once
// The endless-mode banner: shown when the ball reaches the last chart platform of the first
// round, hidden again at the start platform of every round. With endless mode off it never shows.
#include <cstdint>

#include "engine/Component.h"

class BoolAsset;
class IntAsset;
namespace engine {
class GameObject;
}

class UI_EndlessMode : public engine::Component {
public:
    static constexpr const char* ANIM_ENDLESS_NAME = "animEndless";

    engine::GameObject* canvas = nullptr;
    BoolAsset* EnableEndlessMode = nullptr;
    IntAsset* currentNote = nullptr;
    IntAsset* endNoteIndex = nullptr;

    void OnNoteChanged(int32_t n);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The banner's entrance: a bounce of its size.
    void PlayEntrance();
    bool listening = false;
};
