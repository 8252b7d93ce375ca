#pragma once
// Reports a song card's impression once the card has stood in its list's viewport for two
// seconds; scrolled away (or handed another song) before that, nothing is reported.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Task.h"

class SongCard;
namespace engine {
class RectTransform;
}

class VisibleDetect : public engine::Component {
public:
    SongCard* songcard = nullptr;
    // The list's viewport; the card counts as seen while its rectangle overlaps it.
    engine::RectTransform* viewport = nullptr;
    float visibleSeconds = 2.0f;
    engine::TaskHandle routineTime;

    void Update() override;
    void OnDisable() override;

private:
    engine::Task WaitThenReport();
    void StopWaiting();
    bool waiting = false;
    int32_t shownIndex = -1;
};
