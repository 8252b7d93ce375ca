/*
 * Derives a canvas's scale and unit rectangle from the current screen size. OnEnable and OnDisable
 * keep a shared list of canvases. ActiveCanvases filters that list to roots and sorts it on every
 * call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Runtime.h"

namespace engine {
namespace {

struct CanvasList {
    std::vector<Canvas*> enabled;
    std::vector<Canvas*> sorted;
    std::uint64_t nextOrder = 1;
};
CanvasList canvases;
ResetHook resetCanvases([] { canvases = CanvasList{}; });

} // namespace

float Canvas::scaleFactor() const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor;
    // Blending logarithms treats growth and shrinkage alike: a screen twice the reference width
    // and half its height gives 1 and -1, so a match of 0.5 yields scale 1, while Expand yields
    // 0.5.
    float w = std::log2(static_cast<float>(Input::screenWidth()) / referenceResolution.x);
    float h = std::log2(static_cast<float>(Input::screenHeight()) / referenceResolution.y);
    if (screenMatchMode == ScreenMatchMode::Expand) return std::exp2(std::min(w, h));
    return std::exp2(w + (h - w) * matchWidthOrHeight);
}

UiRect Canvas::rect() const {
    glm::vec2 screen(static_cast<float>(Input::screenWidth()), static_cast<float>(Input::screenHeight()));
    return UiRect{glm::vec2(0.0f), screen / scaleFactor()};
}

bool Canvas::isRoot() const {
    GameObject* parent = gameObject().parent();
    return !parent || !parent->GetComponentInParent<Canvas>();
}

void Canvas::OnEnable() {
    // Enabling again takes a new number, so the canvas moves above its equals in sortingOrder.
    enableOrder = canvases.nextOrder++;
    canvases.enabled.push_back(this);
}

void Canvas::OnDisable() {
    std::erase(canvases.enabled, this);
}

const std::vector<Canvas*>& Canvas::ActiveCanvases() {
    // Callers get a reference to this shared vector, so the next call overwrites their result.
    canvases.sorted.clear();
    for (Canvas* c : canvases.enabled)
        if (c->isRoot()) canvases.sorted.push_back(c);
    std::stable_sort(canvases.sorted.begin(), canvases.sorted.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->enableOrder < b->enableOrder;
    });
    return canvases.sorted;
}

} // namespace engine
