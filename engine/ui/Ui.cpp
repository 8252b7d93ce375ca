// The UI walk (draw list and hit tests) and finding controls by name. Pointer routing lives in
// UiPointerRouting.cpp.
#include "engine/ui/Ui.h"

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// What a laid-out list depends on besides the placements that Transform::UiChanges() counts
// and the enable notifications of the UI components (which count there too): the canvases'
// scale and order, and the plain switches of every rectangle walked. Comparing them costs a
// few nanoseconds a rectangle; walking and laying out again costs tens.
struct CanvasSnapshot {
    const Canvas* canvas;
    float scaleFactor;
    UiRect rect;
    int sortingOrder;
    bool operator==(const CanvasSnapshot&) const = default;
};
enum SwitchBits : unsigned char {
    ClipsChildren = 1,
    RaycastTarget = 2,
    GroupBlocks = 4,
    GroupIgnoresParents = 8
};
struct SwitchSnapshot {
    const RectTransform* rect;
    unsigned char bits;
};

unsigned char Switches(const RectTransform& rt) {
    unsigned char bits = rt.clipsChildren ? ClipsChildren : 0;
    if (rt.graphic && rt.graphic->raycastTarget) bits |= RaycastTarget;
    if (rt.group && rt.group->blocksRaycasts) bits |= GroupBlocks;
    if (rt.group && rt.group->ignoreParentGroups) bits |= GroupIgnoresParents;
    return bits;
}

struct DrawListCache {
    std::vector<UiDrawItem> items;
    std::vector<CanvasSnapshot> canvases;
    std::vector<SwitchSnapshot> switches;
    std::uint64_t changes = 0;
    bool built = false;
};
DrawListCache cache;
ResetHook resetCache([] { cache = DrawListCache{}; });

CanvasSnapshot Snapshot(const Canvas* canvas) {
    return CanvasSnapshot{canvas, canvas->scaleFactor(), canvas->rect(), canvas->sortingOrder};
}

bool CacheCurrent() {
    if (!cache.built || cache.changes != Transform::UiChanges()) return false;
    const std::vector<Canvas*>& canvases = Canvas::ActiveCanvases();
    if (canvases.size() != cache.canvases.size()) return false;
    for (std::size_t i = 0; i < canvases.size(); ++i)
        if (!(Snapshot(canvases[i]) == cache.canvases[i])) return false;
    for (const SwitchSnapshot& s : cache.switches)
        if (Switches(*s.rect) != s.bits) return false;
    return true;
}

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
    if (rt && !isCanvas) {
        UiSpace space;
        UiRect rect;
        rt->LayoutIn(at.space, at.rect, space, rect);
        at.space = space;
        at.rect = rect;
    }
    if (rt) cache.switches.push_back({rt, Switches(*rt)});
    if (!rt) {
        for (GameObject* child : object->children())
            Walk(child, at, canvasOrder, false);
        return;
    }
    if (const CanvasGroup* g = rt->group; g && g->isActiveAndEnabled()) {
        at.alpha = (g->ignoreParentGroups ? 1.0f : at.alpha) * g->alpha;
        at.blocks = (g->ignoreParentGroups || at.blocks) && g->blocksRaycasts;
    }
    UiRect screen = ToScreen(at.space, at.rect);
    // Wholly outside its clip (a row scrolled out of a list): nothing to draw or hit.
    const UiRect visible = at.clipped ? at.clip.Intersect(screen) : screen;
    const bool clippedAway = at.clipped && (visible.width() <= 0 || visible.height() <= 0);
    if (Graphic* graphic = rt->graphic; graphic && graphic->isActiveAndEnabled() && !clippedAway) {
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
        item.hittable = graphic->raycastTarget && at.blocks;
        item.canvasOrder = canvasOrder;
        cache.items.push_back(item);
    }
    if (rt->clipsChildren) {
        at.clip = at.clipped ? at.clip.Intersect(screen) : screen;
        at.clipped = true;
    }
    for (GameObject* child : object->children())
        Walk(child, at, canvasOrder, false);
}

} // namespace

const std::vector<UiDrawItem>& Ui::BuildDrawList() {
    cache.items.clear();
    cache.canvases.clear();
    cache.switches.clear();
    cache.changes = Transform::UiChanges();
    for (Canvas* canvas : Canvas::ActiveCanvases()) {
        cache.canvases.push_back(Snapshot(canvas));
        WalkState at;
        at.space = UiSpace{glm::vec2(0.0f), glm::vec2(canvas->scaleFactor())};
        at.rect = canvas->rect();
        Walk(&canvas->gameObject(), at, canvas->sortingOrder, true);
    }
    cache.built = true;
    return cache.items;
}

const std::vector<UiDrawItem>& Ui::LaidOutList() {
    return CacheCurrent() ? cache.items : BuildDrawList();
}

const UiDrawItem* Ui::HitTest(const std::vector<UiDrawItem>& items, glm::vec2 screen) {
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->hittable && it->screenRect.Contains(screen) &&
            (!it->clipped || it->clipRect.Contains(screen)))
            return &*it;
    return nullptr;
}

GameObject* Ui::Raycast(glm::vec2 screen) {
    const UiDrawItem* hit = HitTest(LaidOutList(), screen);
    return hit ? hit->object : nullptr;
}

Button* Ui::FindButton(std::string_view name) {
    for (Canvas* canvas : Canvas::ActiveCanvases())
        for (Button* b : canvas->GetComponentsInChildren<Button>())
            if (b->isActiveAndEnabled() && b->gameObject().name() == name) return b;
    return nullptr;
}

} // namespace engine
