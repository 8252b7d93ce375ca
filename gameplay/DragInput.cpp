/*
 * Runs a drag as a small state machine stepped once per frame: None becomes Start on the first
 * frame of a touch, Update on later ones, and None again on release. The outputs are rebuilt each
 * time from the values captured at Start, so nothing accumulates from frame to frame. Start()
 * measures the screen once, and that factor feeds the adaptive sensitivity used when the fixed one
 * is off.
 */
#include "gameplay/DragInput.h"

#include <algorithm>

#include "assets/Ruvo_Helper.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ui/Ui.h"

namespace {
// The short side, in inches, of the screen the sensitivity was tuned on.
constexpr float referenceShortSideInches = 2.456332f;
} // namespace

// Blends between the plain and the fully screen-scaled sensitivity. With sensitive 2, screenFactor
// 1.5 and factor 0.5 the result is 2 * (1 + 0.5 * 0.5) = 2.5.
float DragInput::currentSensitive() const {
    const float factor = physicSizeFactor.Value();
    return sensitive.Value() * (1.0f + (screenFactor - 1.0f) * factor);
}

void DragInput::Start() {
    const int width = engine::Input::screenWidth();
    const int height = engine::Input::screenHeight();
    const float dpi = engine::Input::dpi();
    if (width != 0 && height != 0 && dpi != 0) {
        // Pixels over dpi gives inches: 1536 pixels at 264 dpi is about 5.82 inches, a factor of
        // about 2.37.
        screenFactor = static_cast<float>(std::min(width, height)) / dpi / referenceShortSideInches;
        engine::Log::Info("Screen factor: " + Ruvo_Helper::NumberText(screenFactor));
    } else {
        engine::Log::Warning("Unsupported screen - not enough info!");
        screenFactor = 1;
    }
    if (useLimitSensitive != nullptr) useLimitSensitive->AddListener(this, &DragInput::OnLimitChanged);
}

void DragInput::OnDestroy() {
    if (useLimitSensitive != nullptr) useLimitSensitive->RemoveListener(this, &DragInput::OnLimitChanged);
}

void DragInput::Update() {
    // A finger that pressed on the UI (a button, the tuning panel) is the UI's, not a steer.
    if (engine::Input::touchCount() == 0)
        touchOnUi = false;
    else if (dragPhase == Phase::None && engine::Ui::IsPointerOverUi(engine::Input::GetTouch(0).fingerId))
        touchOnUi = true;
    // A press that began on the UI counts as no touch until every finger lifts, so isTouch is
    // false for it too. A drag already running is not tested again and may slide over the UI.
    const int touches = touchOnUi ? 0 : engine::Input::touchCount();
    if (touches > 0) {
        const glm::vec2 p = engine::Input::GetTouch(0).position;
        if (dragPhase == Phase::None) {
            dragPhase = Phase::Start;
            startTouchPos = lastTouchPos = p;
            OnStartDrag();
        } else {
            dragPhase = Phase::Update;
        }
        lastTouchPos = p;
        // A window without a width yet gives no travel rather than an infinite one.
        const int width = engine::Input::screenWidth();
        // Both axes are divided by the width, so equal pixel travel counts equally: 270 pixels on
        // a 1080-wide screen is 0.25.
        if (width > 0) dragDelta = (p - startTouchPos) / static_cast<float>(width);
        if (dragPhase == Phase::Update) OnUpdateDrag();
    } else if (dragPhase == Phase::Start || dragPhase == Phase::Update) {
        dragDelta = glm::vec2(0.0f);
        dragPhase = Phase::None;
    }
    if (isTouch != nullptr) isTouch->Value(touches > 0);
}

void DragInput::OnStartDrag() {
    startDragV = glm::vec2(ValueOf(outputX), ValueOf(outputY));
}

void DragInput::OnUpdateDrag() {
    // Starting from 0.5, a travel of 0.25 at sensitivity 4 gives 1.5.
    const float s = ValueOf(useLimitSensitive) ? ValueOf(limitSensitive) : currentSensitive();
    const glm::vec2 output = startDragV + dragDelta * s;
    if (outputX != nullptr) outputX->Value(output.x);
    if (outputY != nullptr) outputY->Value(output.y);
}

// With the finger still down, the next Update takes its present position and the present outputs
// as a new start, so the ball does not jump when the sensitivity changes.
void DragInput::OnLimitChanged(bool) {
    dragDelta = glm::vec2(0.0f);
    dragPhase = Phase::None;
}

// A finger still down starts a new drag from 0 on the next Update.
void DragInput::ForceEnd() {
    if (outputX != nullptr) outputX->Value(0.0f);
    if (outputY != nullptr) outputY->Value(0.0f);
    dragDelta = glm::vec2(0.0f);
    dragPhase = Phase::None;
}
