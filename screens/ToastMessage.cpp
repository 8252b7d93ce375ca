/*
 * Fades one short text in and out through a canvas group's alpha. The instance registers itself in
 * file-wide state on Awake, and the static ShowMessage forwards to it. Both fades and the delayed
 * call between them share one id, so a new message can cancel them.
 */
#include "screens/ToastMessage.h"

#include "engine/Runtime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "startup/Async.h"

namespace {
// The class-wide state; a runtime reset starts it afresh.
struct ToastState {
    ToastMessage* _api = nullptr;
};
ToastState state;
engine::ResetHook reset([] { state = {}; });

void FadeTo(engine::CanvasGroup* group, float to, float seconds) {
    engine::Tweens::To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, to, seconds)
        .SetTarget(group)
        .SetId(std::string_view{ToastMessage::TWEEN_TOAST_ID})
        .SetRealTime();
}
} // namespace

ToastMessage* ToastMessage::Api() {
    return state._api;
}

void ToastMessage::Awake() {
    state._api = this;
    if (groupMessage != nullptr) groupMessage->alpha = 0.0f;
}

// A newer instance may have registered since, so only the registered one clears the pointer.
void ToastMessage::OnDestroy() {
    if (state._api == this) state._api = nullptr;
}

void ToastMessage::ShowMessage(const std::string& text) {
    if (state._api != nullptr) state._api->Show(text);
}

void ToastMessage::Show(const std::string& text) {
    if (txtMessage != nullptr) txtMessage->text(text);
    if (groupMessage == nullptr) return;
    groupMessage->alpha = 0.8f;
    const engine::TweenId id(std::string_view{TWEEN_TOAST_ID});
    engine::Tweens::Kill(id);
    // Otherwise the earlier toast's pending fade-out would cut this one short.
    Async::Kill(TWEEN_TOAST_ID);
    FadeTo(groupMessage, 1.0f, TimeFadeIn);
    // The text stays TimeShow after its fade-in has ended.
    engine::Ref<engine::CanvasGroup> group(groupMessage);
    const float fadeOut = TimeFadeOut;
    // With the default times the fade-out starts 1.2 s after the call (0.2 + 1.0) and ends at
    // about 1.55 s.
    Async::Call(
        [group, fadeOut] {
            if (group) FadeTo(group.get(), 0.0f, fadeOut);
        },
        TimeFadeIn + TimeShow, TWEEN_TOAST_ID, true);
}
