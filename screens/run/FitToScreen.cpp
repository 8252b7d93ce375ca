/*
 * Shrinks a rectangle evenly when its parent is too short for it, measuring the parent again on
 * each update.
 */
#include "screens/run/FitToScreen.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "screens/UiParts.h"

void FitToScreen::Update() {
    auto* own = gameObject().GetComponent<engine::RectTransform>();
    engine::RectTransform* parent = own != nullptr ? own->parentRect() : nullptr;
    if (parent == nullptr) return;
    const engine::UiRect area = parent->rect();
    const float height = area.max.y - area.min.y;
    // A parent 960 units high gives 0.5, and from 1920 units up the cap holds 1. A height of zero
    // also gives 1, so the content is not scaled away.
    const float fit = height > 0 ? std::min(1.0f, height / referenceHeight) : 1.0f;
    const glm::vec3 scale(fit, fit, 1.0f);
    if (transform().localScale() != scale) transform().localScale(scale);
}

engine::GameObject* MakeFittedContent(engine::GameObject* screen) {
    engine::GameObject* content = engine::GameObject::Create("Content", screen);
    screens::Rect(content, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {1080.0f, 1920.0f});
    content->AddComponent<FitToScreen>();
    return content;
}
