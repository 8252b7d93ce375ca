/*
 * Runs the spinner as a task that lives from OnEnable to OnDisable and wakes at the end of each
 * frame. Time limit and events are shared statics, so callers can set them without holding the
 * popup.
 */
#include "screens/WaitingPopup.h"

#include "assets/PopupStateAsset.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace {
WaitingPopup::Shared state;
engine::ResetHook reset([] { engine::Renew(state); });
constexpr float CheckEvery = 0.5f;
} // namespace

WaitingPopup::Shared& WaitingPopup::shared() {
    return state;
}

void WaitingPopup::OnEnable() {
    if (popupState != nullptr) popupState->AddListener(this, &WaitingPopup::OnPopupState);
    routineWaiting = StartTask(Waiting());
}

void WaitingPopup::OnDisable() {
    if (popupState != nullptr) popupState->RemoveListener(this, &WaitingPopup::OnPopupState);
    StopTask(routineWaiting);
    TimeOut() = 3.0f;
}

void WaitingPopup::OnPopupState(PopupState value) {
    if (value != PopupState::Waiting) StopTask(routineWaiting);
}

engine::Task WaitingPopup::Waiting() {
    float elapsed = 0.0f;
    float checkPoint = CheckEvery;
    for (;;) {
        co_await engine::WaitEndOfFrame();
        // TimeOut is read again each frame, so a change made while waiting still counts.
        if (elapsed >= TimeOut()) {
            if (OnLoadingTimeOut().Count() > 0)
                OnLoadingTimeOut().Invoke();
            else if (popupState != nullptr)
                popupState->Value(PopupState::None);
            co_return;
        }
        const float dt = engine::Time::deltaTime();
        elapsed += dt;
        if (RotateObject != nullptr)
            RotateObject->localEulerAngles(RotateObject->localEulerAngles() + Rotate * dt);
        const bool joined = OnUpdate().Count() > 0 || OnLoadingTimeOut().Count() > 0;
        // The check point moves on by a fixed step, not from elapsed. After a long frame that
        // brings elapsed to 1.2, OnUpdate is called for 0.5 now and for 1.0 on the next frame.
        if (joined && elapsed >= checkPoint) {
            checkPoint += CheckEvery;
            OnUpdate().Invoke();
        }
    }
}
