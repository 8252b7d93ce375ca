/*
 * Shows a question whose texts and answer events are shared statics, read when the popup is
 * enabled. Both buttons go through Answer: joined handlers run and closing is left to them,
 * otherwise the popup state becomes None.
 */
#include "screens/YesNoPopup.h"

#include "assets/PopupStateAsset.h"
#include "engine/Runtime.h"
#include "engine/ui/Label.h"

namespace {
YesNoPopup::Shared state;
engine::ResetHook reset([] { engine::Renew(state); });
} // namespace

YesNoPopup::Shared& YesNoPopup::shared() {
    return state;
}

void YesNoPopup::OnEnable() {
    if (title != nullptr) title->text(Title());
    if (content != nullptr) content->text(Content());
}

void YesNoPopup::Yes() {
    Answer(OnYes());
}

void YesNoPopup::No() {
    Answer(OnNo());
}

void YesNoPopup::Answer(engine::Event<>& answer) {
    if (answer.Count() > 0) {
        answer.Invoke();
        return;
    }
    // Nobody listens: a question that cannot be answered must still go away.
    if (popupState != nullptr) popupState->Value(PopupState::None);
}
