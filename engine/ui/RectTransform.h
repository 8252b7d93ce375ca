#pragma once
// The rectangle of a UI object, laid out inside its parent's rectangle (or the canvas):
//   anchorMin / anchorMax  fractions of the parent's rectangle the corners hang from
//   pivot                  the point of the rectangle (0..1 of its size) that anchoredPosition
//                          places and that scaling keeps still
//   anchoredPosition       the pivot's offset from the anchors' reference point, in canvas units;
//                          it IS the object's Transform localPosition (x, y), so moving the
//                          transform (a tween) moves the rectangle
//   sizeDelta              size beyond the anchors' span (the plain size when the anchors meet)
//   offsetMin / offsetMax  the corners' offsets from the anchors (another view of the two above)
// The Transform's localScale (x, y) scales the rectangle and its children about the pivot;
// rotation is not used by layout or hit tests.
//
//   auto* rt = GameObject::Create("Play", canvasObject)->AddComponent<RectTransform>();
//   rt->anchorMin({0.5f, 0.0f}); rt->anchorMax({0.5f, 0.0f});   // bottom centre
//   rt->anchoredPosition({0, 200}); rt->sizeDelta({600, 160});
//   UiRect pixels = rt->screenRect();
#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class Selectable;

// How a rectangle's own units map to screen pixels: screen = origin + scale * local.
struct UiSpace {
    glm::vec2 origin{0.0f};
    glm::vec2 scale{1.0f};
    glm::vec2 ToScreen(glm::vec2 local) const { return origin + scale * local; }
    glm::vec2 ToLocal(glm::vec2 screen) const { return (screen - origin) / scale; }
};

// A rectangle of a space in screen pixels (a mirrored scale still gives min below max).
inline UiRect ToScreen(const UiSpace& space, const UiRect& local) {
    glm::vec2 a = space.ToScreen(local.min), b = space.ToScreen(local.max);
    return UiRect{glm::min(a, b), glm::max(a, b)};
}

class RectTransform : public Component {
public:
    const glm::vec2& anchorMin() const { return anchorMinValue; }
    void anchorMin(glm::vec2 value) { Changed(anchorMinValue, value); }
    const glm::vec2& anchorMax() const { return anchorMaxValue; }
    void anchorMax(glm::vec2 value) { Changed(anchorMaxValue, value); }
    const glm::vec2& pivot() const { return pivotValue; }
    void pivot(glm::vec2 value) { Changed(pivotValue, value); }
    glm::vec2 anchoredPosition() const;
    void anchoredPosition(glm::vec2 value);
    const glm::vec2& sizeDelta() const { return sizeDeltaValue; }
    void sizeDelta(glm::vec2 value) { Changed(sizeDeltaValue, value); }
    glm::vec2 offsetMin() const;
    void offsetMin(glm::vec2 value);
    glm::vec2 offsetMax() const;
    void offsetMax(glm::vec2 value);
    // The whole layout at once: anchors, the pivot's position and the size.
    void Place(glm::vec2 anchorMinAt, glm::vec2 anchorMaxAt, glm::vec2 position, glm::vec2 size,
               glm::vec2 pivotAt = {0.5f, 0.5f}) {
        anchorMin(anchorMinAt);
        anchorMax(anchorMaxAt);
        pivot(pivotAt);
        anchoredPosition(position);
        sizeDelta(size);
    }

    // Fills the parent: anchors at the corners, no offsets.
    void Stretch();
    // Anchors and pivot at one point of the parent, with a fixed size.
    void Place(glm::vec2 anchorAndPivot, glm::vec2 position, glm::vec2 size);

    // The rectangle in its own units, relative to its pivot.
    UiRect rect() const;
    // Where this rectangle's own units land on the screen.
    UiSpace space() const;
    // The rectangle in screen pixels.
    UiRect screenRect() const;
    bool ContainsScreenPoint(glm::vec2 screen) const { return screenRect().Contains(screen); }
    // The canvas this rectangle belongs to, or null when it hangs under none.
    Canvas* canvas() const;
    // The RectTransform of the parent object, or null.
    RectTransform* parentRect() const;

    // Children outside this rectangle are neither drawn nor hit (a scroll area's viewport).
    bool clipsChildren = false;

    // Lays out this rectangle inside its parent's, given the parent's own space and rect (inline:
    // the UI's layout pass runs it for every rectangle).
    void LayoutIn(const UiSpace& parentSpace, const UiRect& parentRect, UiSpace& space, UiRect& rect) const {
        const Transform& placement = gameObject().transform();
        const glm::vec2 from = parentRect.min + anchorMinValue * parentRect.size();
        const glm::vec2 to = parentRect.min + anchorMaxValue * parentRect.size();
        const glm::vec2 size = (to - from) + sizeDeltaValue;
        const glm::vec2 pivotAt = from + (to - from) * pivotValue + glm::vec2(placement.localPosition());
        rect = UiRect{-size * pivotValue, size * (glm::vec2(1.0f) - pivotValue)};
        space.origin = parentSpace.ToScreen(pivotAt);
        space.scale = parentSpace.scale * glm::vec2(placement.localScale());
    }

    // The UI components on this object, so the UI walk reads them without searching.
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    Selectable* selectable = nullptr;

    void Awake() override;
    void OnEnable() override { Transform::NoteUiStructureChange(); }
    void OnDisable() override { Transform::NoteUiStructureChange(); }

private:
    // Layout values change through here, so the UI knows this rectangle is laid out stale.
    void Changed(glm::vec2& field, glm::vec2 value) {
        if (field == value) return;
        field = value;
        gameObject().transform().NoteUiMove();
    }
    glm::vec2 anchorMinValue{0.5f};
    glm::vec2 anchorMaxValue{0.5f};
    glm::vec2 pivotValue{0.5f};
    glm::vec2 sizeDeltaValue{100.0f};
};

// The RectTransform of a UI component's object, added when missing.
RectTransform& RequireRect(Component& component);

} // namespace engine
