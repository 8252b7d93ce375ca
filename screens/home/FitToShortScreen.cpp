/*
 * Shrinks an element directly under a canvas when the canvas is lower than the design height, and
 * returns true only when it has applied a new fit.
 */
#include "screens/home/FitToShortScreen.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

bool FitToShortScreen::Fit() {
    auto* own = gameObject().GetComponent<engine::RectTransform>();
    engine::Transform* parent = transform().parent();
    auto* canvas = parent != nullptr ? parent->gameObject().GetComponent<engine::Canvas>() : nullptr;
    if (own == nullptr || canvas == nullptr) return false;
    const glm::vec2 size = canvas->rect().size();
    if (size.y == fittedFor || size.y <= 0) return false;
    fittedFor = size.y;
    applied = std::min(1.0f, size.y / designHeight);
    own->transform().localScale({applied, applied, 1.0f});
    // Makes up for the scale: at 0.8 the delta is 0.25 of the canvas, so a stretched element
    // measures 1.25 times it and still covers it exactly.
    own->sizeDelta(size * (1.0f / applied - 1.0f));
    return true;
}
