/*
 * Places UI rectangles relative to their parents and finds where they end up on screen. The
 * anchored position lives in the Transform's local x and y, while size and pivot are the
 * rectangle's own; the offset accessors convert between these and the corners. rect, space and
 * screenRect store no result: each call climbs to the root canvas, or past the top object, and
 * lays out every level on the way back down.
 */
#include "engine/ui/RectTransform.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/Canvas.h"

namespace engine {

glm::vec2 RectTransform::anchoredPosition() const {
    return glm::vec2(transform().localPosition());
}

void RectTransform::anchoredPosition(glm::vec2 value) {
    glm::vec3 p = transform().localPosition();
    transform().localPosition({value.x, value.y, p.z});
}

glm::vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDeltaValue * pivotValue;
}

void RectTransform::offsetMin(glm::vec2 value) {
    // Measure the change before the size is written, since offsetMin depends on it. The opposite
    // corner stays put: with size 100, pivot 0.5 and position 0, moving the minimum from -50 to
    // -30 gives size 80 and position 10, so the maximum is still 50.
    glm::vec2 change = value - offsetMin();
    Changed(sizeDeltaValue, sizeDeltaValue - change);
    anchoredPosition(anchoredPosition() + change * (glm::vec2(1.0f) - pivotValue));
}

glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDeltaValue * (glm::vec2(1.0f) - pivotValue);
}

void RectTransform::offsetMax(glm::vec2 value) {
    glm::vec2 change = value - offsetMax();
    Changed(sizeDeltaValue, sizeDeltaValue + change);
    // The pivot's share of the growth moves the position, which holds offsetMin still: at pivot
    // 0.25, growing by 20 shifts it by 5.
    anchoredPosition(anchoredPosition() + change * pivotValue);
}

void RectTransform::Awake() {
    transform().MarkUiRect();
    Transform::NoteUiStructureChange();
}

void RectTransform::Stretch() {
    Place(glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.0f), glm::vec2(0.0f), pivotValue);
}

void RectTransform::Place(glm::vec2 anchorAndPivot, glm::vec2 position, glm::vec2 size) {
    // Both anchors coincide, so size is the full size and not an addition to the parent's.
    Place(anchorAndPivot, anchorAndPivot, position, size, anchorAndPivot);
}

namespace {

// The space and rectangle children of `object` are laid out in. An object without a
// RectTransform passes its parent's on; above every canvas lie the screen's pixels.
void Resolve(const GameObject* object, UiSpace& space, UiRect& rect) {
    if (!object) {
        space = UiSpace{};
        rect = UiRect{glm::vec2(0.0f), glm::vec2(static_cast<float>(Input::screenWidth()),
                                                 static_cast<float>(Input::screenHeight()))};
        return;
    }
    // A root canvas ends the climb and sets the scale afresh; a nested one falls through and is
    // laid out like any other object.
    if (const Canvas* canvas = object->GetComponent<Canvas>(); canvas && canvas->isRoot()) {
        space = UiSpace{glm::vec2(0.0f), glm::vec2(canvas->scaleFactor())};
        rect = canvas->rect();
        return;
    }
    UiSpace parentSpace;
    UiRect parentRect;
    // The parent must be resolved first, because LayoutIn needs its finished space and rectangle.
    Resolve(object->parent(), parentSpace, parentRect);
    if (const RectTransform* own = object->GetComponent<RectTransform>())
        own->LayoutIn(parentSpace, parentRect, space, rect);
    else
        space = parentSpace, rect = parentRect;
}

} // namespace

UiRect RectTransform::rect() const {
    UiSpace s;
    UiRect r;
    Resolve(&gameObject(), s, r);
    return r;
}

UiSpace RectTransform::space() const {
    UiSpace s;
    UiRect r;
    Resolve(&gameObject(), s, r);
    return s;
}

UiRect RectTransform::screenRect() const {
    UiSpace s;
    UiRect r;
    Resolve(&gameObject(), s, r);
    return ToScreen(s, r);
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    // No early exit: a later find replaces an earlier one, so the topmost canvas wins, and the
    // result is null when there is none.
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

RectTransform* RectTransform::parentRect() const {
    GameObject* parent = gameObject().parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

RectTransform& RequireRect(Component& component) {
    if (auto* rt = component.GetComponent<RectTransform>()) return *rt;
    return *component.gameObject().AddComponent<RectTransform>();
}

} // namespace engine
