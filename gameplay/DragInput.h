#pragma once
// Turns a finger dragging on the screen into the ball's sideways steering target. The drag is
// absolute: while the finger stays down the output is its value at touch-down plus the finger's
// horizontal travel since then, in screen widths, times a sensitivity that adapts to the screen's
// physical size. Only the first touch counts (the mouse on the desktop); the first frame of a
// touch only records the start. The output keeps its value when the finger lifts, so the next
// drag continues from where the ball was steered.
//
//   auto* drag = input->AddComponent<DragInput>();
//   drag->outputX = AssetRegistry::Get<FloatAsset>("ball.x");     // the ball's ballX
//   drag->isTouch = AssetRegistry::Get<BoolAsset>("input.is.touch");
//   drag->sensitive = ...; drag->physicSizeFactor = ...;          // V::Float, see gameplay.json
#include <cstdint>
#include <glm/vec2.hpp>

#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "assets/Variable.h"
#include "engine/Component.h"

class DragInput : public engine::Component {
public:
    enum class Phase : int32_t { None = 0, Start = 1, Update = 2, End = 3 };

    // True while at least one touch is on the screen, written every frame.
    BoolAsset* isTouch = nullptr;
    V::Float sensitive{{VariableMode::Constant, 1.0f, nullptr}};
    // How much the screen's size changes the sensitivity: 0 none, 1 full.
    V::Float physicSizeFactor{};
    FloatAsset* outputX = nullptr;
    FloatAsset* outputY = nullptr;
    BoolAsset* useLimitSensitive = nullptr;
    FloatAsset* limitSensitive = nullptr;
    glm::vec2 startDragV{0.0f};
    // The screen's short side in inches over 2.456332, computed before the first frame.
    float screenFactor = 1;
    glm::vec2 startTouchPos{0.0f};
    glm::vec2 lastTouchPos{0.0f};
    // Travel since the drag started, divided by the screen width in pixels.
    glm::vec2 dragDelta{0.0f};
    Phase dragPhase = Phase::None;
    // The present finger pressed on the UI: it is not a drag until it lifts.
    bool touchOnUi = false;

    // sensitive × lerp(1, screenFactor, physicSizeFactor).
    float currentSensitive() const;

    void OnStartDrag();
    void OnUpdateDrag();
    // Switching between the fixed and the adaptive sensitivity restarts the drag.
    void OnLimitChanged(bool value);
    // Outputs to 0 and the drag ended (for scene wiring).
    void ForceEnd();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
