/*
 * Adds a title and an animated ring to touch layers that already exist, and builds one further
 * layer with the steering hint. Ring creates the drawn object and hands its motion to a TouchHint,
 * which then moves it by itself each Update.
 */
#include "screens/run/TouchLayerLooks.h"

#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "screens/MainScreens.h"
#include "screens/TouchLayers.h"
#include "screens/UiParts.h"
#include "screens/run/FitToScreen.h"

namespace {
// One number picks both look and motion: slide 0 gives a ring that breathes, a positive slide a
// dot that travels that far to each side.
void Ring(engine::GameObject* parent, glm::vec2 position, float slide) {
    engine::GameObject* ring = engine::GameObject::Create("TouchRing", parent);
    screens::Rect(ring, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {220.0f, 220.0f});
    auto* image = ring->AddComponent<engine::Image>();
    image->sprite = slide > 0 ? "circle" : "ring";
    image->color = {1.0f, 1.0f, 1.0f, 0.8f};
    // The drawing must not catch the finger, or the touch layer beneath it would miss the touch.
    image->raycastTarget = false;
    ring->AddComponent<TouchHint>()->slide = slide;
}

// Under the ball, which the camera keeps a little above the middle: the word and the ring stand
// in the lower half, clear of it.
void Dress(engine::GameObject* layer, const char* title) {
    engine::GameObject* content = MakeFittedContent(layer);
    screens::Text(content, "TouchTitle", title, 110.0f, {0.0f, -200.0f}, {1000.0f, 160.0f});
    Ring(content, {0.0f, -400.0f}, 0);
}
} // namespace

// Unscaled time keeps the hint moving while the game's time is slowed or stopped.
void TouchHint::Update() {
    phase += engine::Time::unscaledDeltaTime() / periodSeconds;
    // Keeps phase in 0 to 1 however long the frame was: 1.05 becomes 0.05, so the wave goes on
    // without a jump.
    phase -= std::floor(phase);
    const float wave = std::sin(phase * 2.0f * std::numbers::pi_v<float>);
    if (slide > 0) {
        auto* rect = gameObject().GetComponent<engine::RectTransform>();
        // Only x is replaced. The hint's dot swings between -260 and 260 around the centre and
        // keeps its height of -400.
        if (rect != nullptr) rect->anchoredPosition({wave * slide, rect->anchoredPosition().y});
        return;
    }
    // The scale runs from 0.88 to 1.12, so the 220 unit ring measures between about 194 and 246.
    transform().localScale(glm::vec3(1.0f + 0.12f * wave, 1.0f + 0.12f * wave, 1.0f));
}

void DressRunTouchLayers(MainScreens& screens) {
    if (screens.hold != nullptr) Dress(&screens.hold->gameObject(), "Paused");
    if (screens.waitForRevive != nullptr) Dress(&screens.waitForRevive->gameObject(), "Ready?");
    engine::GameObject* hint = engine::GameObject::Create("FirstTimeHint", screens.screenCanvas);
    hint->SetActive(false);
    screens::Rect(hint, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    engine::GameObject* content = MakeFittedContent(hint);
    screens::Text(content, "HintText", "Drag left and right\nto steer the ball", 72.0f, {0.0f, -180.0f},
                  {1000.0f, 200.0f});
    Ring(content, {0.0f, -400.0f}, 260.0f);
    screens.ShowIn(hint, {GameState::FirstTime_Tutorial});
}
