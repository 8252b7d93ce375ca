/*
 * Shows or hides one banner as the ball's platform number changes. Awake wires the values, Start
 * either hides the banner for good or begins listening, and OnNoteChanged then does the switching.
 */
#include "screens/run/UI_EndlessMode.h"

#include "assets/BoolAsset.h"
#include "assets/IntAsset.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/tween/Tweens.h"
#include "screens/run/CatalogueWiring.h"

void UI_EndlessMode::Awake() {
    screens::Wire(EnableEndlessMode, "level.endless.enabled");
    screens::Wire(currentNote, "ball.note");
    screens::Wire(endNoteIndex, "level.end.note.index");
}

void UI_EndlessMode::Start() {
    if (!screens::ValueOr(EnableEndlessMode, false)) {
        if (canvas != nullptr) canvas->SetActive(false);
        return;
    }
    if (currentNote == nullptr) return;
    currentNote->AddListener(this, &UI_EndlessMode::OnNoteChanged);
    listening = true;
}

void UI_EndlessMode::OnDestroy() {
    // The flag is set only once the listener is attached, so with endless mode off there is
    // nothing to take back.
    if (listening && currentNote != nullptr)
        currentNote->RemoveListener(this, &UI_EndlessMode::OnNoteChanged);
}

void UI_EndlessMode::OnNoteChanged(int32_t n) {
    if (canvas == nullptr) return;
    const int32_t end = screens::ValueOr(endNoteIndex, 0);
    // With end 10 the banner hides at 0, 11 and 22, and shows at 10 alone. With end 0 the divisor
    // is 1, so every note hides it and the next test never shows it.
    if (n % (end + 1) == 0) canvas->SetActive(false);
    if (end != 0 && n == end) {
        canvas->SetActive(true);
        PlayEntrance();
    }
}

void UI_EndlessMode::PlayEntrance() {
    engine::Transform& banner = canvas->transform();
    // Stopping a running punch and restoring full size gives the new bounce the right size to
    // start from.
    engine::Tweens::Kill(banner);
    banner.localScale(glm::vec3(1.0f));
    engine::Tweens::PunchScale(banner, glm::vec3(0.25f), 0.6f, 8, 1).SetId(ANIM_ENDLESS_NAME);
}
