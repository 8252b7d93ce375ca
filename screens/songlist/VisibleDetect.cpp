/*
 * Reports a song impression once its card has stayed at least partly in view for visibleSeconds
 * without changing songs.
 */
#include "screens/songlist/VisibleDetect.h"

#include "engine/ui/RectTransform.h"
#include "screens/songlist/SongCard.h"

void VisibleDetect::Update() {
    if (songcard == nullptr || songcard->rectTransform == nullptr || viewport == nullptr) return;
    const engine::UiRect card = songcard->rectTransform->screenRect();
    const engine::UiRect view = viewport->screenRect();
    const bool visible = card.min.x < view.max.x && view.min.x < card.max.x && card.min.y < view.max.y &&
                         view.min.y < card.max.y;
    // Leaving the view or being given another song cancels the wait; a recycled card still in view
    // starts a new one just below.
    if (waiting && (!visible || shownIndex != songcard->songIndex)) StopWaiting();
    if (visible && !waiting && shownIndex != songcard->songIndex) {
        waiting = true;
        shownIndex = songcard->songIndex;
        routineTime = StartTask(WaitThenReport());
    }
    if (!visible) shownIndex = -1;
}

void VisibleDetect::OnDisable() {
    StopWaiting();
    shownIndex = -1;
}

void VisibleDetect::StopWaiting() {
    if (waiting) StopTask(routineTime);
    waiting = false;
    shownIndex = -1;
}

engine::Task VisibleDetect::WaitThenReport() {
    co_await engine::WaitRealSeconds(visibleSeconds);
    // shownIndex is kept, so the same song is not reported again until it leaves the view.
    waiting = false;
    if (songcard != nullptr) songcard->LogImpopression();
}
