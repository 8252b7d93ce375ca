// The UI walk (draw list and hit tests) and finding controls by name. Pointer routing lives in
// UiPointerRouting.cpp.
#include "engine/ui/Ui.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Reused by every BuildDrawList call, so a pointer returned by HitTest into this list must not be
// kept past the next rebuild.
std::vector<UiDrawItem> drawList;

// What an object inherits from above. Walk takes it by value, so changes reach the object's
// descendants but never its siblings.
struct WalkState {
    UiSpace space;
    UiRect rect;
    float alpha = 1.0f;
    bool blocks = true;
    bool clipped = false;
    UiRect clip;
};

void Walk(GameObject* object, WalkState at, int canvasOrder, bool isCanvas) {
    if (!object->activeInHierarchy()) return;
    RectTransform* rt = object->GetComponent<RectTransform>();
    // A canvas's own rectangle is already set by BuildDrawList, so only objects below it are laid
    // out.
    if (rt && !isCanvas) {
        UiSpace space;
        UiRect rect;
        rt->LayoutIn(at.space, at.rect, space, rect);
        at.space = space;
        at.rect = rect;
    }
    // Without a RectTransform the object draws nothing and hands its parent's space, clip and
    // group state on to its children.
    if (!rt) {
        for (GameObject* child : object->children())
            Walk(child, at, canvasOrder, false);
        return;
    }
    if (const CanvasGroup* g = rt->group; g && g->isActiveAndEnabled()) {
        // Nested groups of 0.5 and 0.4 give 0.2; if the inner one ignores its parents, 0.4.
        at.alpha = (g->ignoreParentGroups ? 1.0f : at.alpha) * g->alpha;
        at.blocks = (g->ignoreParentGroups || at.blocks) && g->blocksRaycasts;
    }
    UiRect screen = ToScreen(at.space, at.rect);
    if (Graphic* graphic = rt->graphic; graphic && graphic->isActiveAndEnabled()) {
        UiDrawItem item;
        item.object = object;
        item.rect = rt;
        item.graphic = graphic;
        item.image = graphic->AsImage();
        item.label = item.image ? nullptr : graphic->AsLabel();
        item.screenRect = screen;
        item.scale = at.space.scale;
        item.color = graphic->color;
        if (const Selectable* s = rt->selectable; s && s->isActiveAndEnabled()) item.color *= s->tint();
        item.color.w *= at.alpha;
        item.clipped = at.clipped;
        item.clipRect = at.clip;
        // Alpha plays no part here, so a fully transparent graphic still catches fingers.
        item.hittable = graphic->raycastTarget && at.blocks;
        item.canvasOrder = canvasOrder;
        drawList.push_back(item);
    }
    if (rt->clipsChildren) {
        // Set after the object's own item is stored, so its graphic is not cut by its own clip.
        // Nested clips intersect, so an inner one can't reveal what an outer one hides.
        at.clip = at.clipped ? at.clip.Intersect(screen) : screen;
        at.clipped = true;
    }
    // Children follow their parent in the list, and later siblings follow earlier ones, so they
    // draw on top.
    for (GameObject* child : object->children())
        Walk(child, at, canvasOrder, false);
}

} // namespace

const std::vector<UiDrawItem>& Ui::BuildDrawList() {
    drawList.clear();
    for (Canvas* canvas : Canvas::ActiveCanvases()) {
        WalkState at;
        at.space = UiSpace{glm::vec2(0.0f), glm::vec2(canvas->scaleFactor())};
        at.rect = canvas->rect();
        Walk(&canvas->gameObject(), at, canvas->sortingOrder, true);
    }
    return drawList;
}

const UiDrawItem* Ui::HitTest(const std::vector<UiDrawItem>& items, glm::vec2 screen) {
    // The list runs back to front, so the first match from the end is the topmost. Items that
    // aren't hittable let the search go on to those beneath.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->hittable && it->screenRect.Contains(screen) &&
            (!it->clipped || it->clipRect.Contains(screen)))
            return &*it;
    return nullptr;
}

GameObject* Ui::Raycast(glm::vec2 screen) {
    const UiDrawItem* hit = HitTest(BuildDrawList(), screen);
    // Returns the object rather than the item, which lives only until the next rebuild.
    return hit ? hit->object : nullptr;
}

Button* Ui::FindButton(std::string_view name) {
    for (Canvas* canvas : Canvas::ActiveCanvases())
        for (Button* b : canvas->GetComponentsInChildren<Button>())
            if (b->isActiveAndEnabled() && b->gameObject().name() == name) return b;
    return nullptr;
}

} // namespace engine
