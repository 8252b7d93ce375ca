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

unsigned char Switches(const RectTransform& rt) {
    unsigned char bits = rt.clipsChildren ? ClipsChildren : 0;
    if (rt.graphic && rt.graphic->raycastTarget) bits |= RaycastTarget;
    if (rt.group && rt.group->blocksRaycasts) bits |= GroupBlocks;
    if (rt.group && rt.group->ignoreParentGroups) bits |= GroupIgnoresParents;
    return bits;
}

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

// A rectangle the walk reached, in walk order (each after the rectangles above it): what laying
// out again reads while the same rectangles stay in the same order.
struct WalkedRect {
    GameObject* object;
    RectTransform* rect;
    int parent;                 // the nearest walked rectangle above it, or -1: the canvas
    int canvasIndex;            // into DrawListCache::walkedCanvases
    bool isCanvas;              // the canvas's own rectangle: the canvas lays it out
    unsigned char switches = 0; // as they stood at the last layout
    bool moved = true;          // laid out afresh at the last layout (it or one above it moved)
};

struct DrawListCache {
    std::vector<UiDrawItem> items;
    std::vector<CanvasSnapshot> canvases;
    std::uint64_t changes = 0;
    bool built = false;
    // The walk the items were laid out from, while Transform::UiStructureChanges() stays.
    std::vector<Canvas*> walkedCanvases;
    std::vector<WalkedRect> walked;
    std::vector<WalkState> canvasStates; // per walked canvas: what its rectangles are laid out in
    std::vector<WalkState> childStates;  // per walked rectangle: what its children are laid out in
    std::uint64_t structure = 0;
    bool walkedOnce = false;
    bool layOutAll = true; // the next layout reads every rectangle's placement (a fresh walk)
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
    for (const WalkedRect& walked : cache.walked)
        if (Switches(*walked.rect) != walked.switches) return false;
    return true;
}

void Walk(GameObject* object, int parent, int canvasIndex, bool isCanvas) {
    if (!object->activeInHierarchy()) return;
    if (RectTransform* rt = object->GetComponent<RectTransform>()) {
        cache.walked.push_back({object, rt, parent, canvasIndex, isCanvas});
        parent = static_cast<int>(cache.walked.size()) - 1;
    }
    for (GameObject* child : object->children())
        Walk(child, parent, canvasIndex, false);
}

void WalkCanvases() {
    cache.walked.clear();
    cache.walkedCanvases = Canvas::ActiveCanvases();
    cache.structure = Transform::UiStructureChanges();
    for (std::size_t i = 0; i < cache.walkedCanvases.size(); ++i)
        Walk(&cache.walkedCanvases[i]->gameObject(), -1, static_cast<int>(i), true);
    cache.walkedOnce = true;
    cache.layOutAll = true;
}

bool WalkCurrent() {
    return cache.walkedOnce && cache.structure == Transform::UiStructureChanges() &&
           cache.walkedCanvases == Canvas::ActiveCanvases();
}

// Lays out one walked rectangle in `at` (its parent's) and lists its graphic; returns what its
// children are laid out in. `kept` is what they were laid out in last time: its place stands
// while neither this rectangle nor one above it moved.
WalkState LayOut(WalkedRect& walked, WalkState at, const WalkState& kept, bool parentMoved, int canvasOrder) {
    RectTransform* rt = walked.rect;
    walked.moved = walked.object->transform().TakeUiMoved() || parentMoved;
    if (!walked.moved) {
        at.space = kept.space;
        at.rect = kept.rect;
    } else if (!walked.isCanvas) {
        UiSpace space;
        UiRect rect;
        rt->LayoutIn(at.space, at.rect, space, rect);
        at.space = space;
        at.rect = rect;
    }
    walked.switches = Switches(*rt);
    if (const CanvasGroup* g = rt->group; g && g->isActiveAndEnabled()) {
        at.alpha = (g->ignoreParentGroups ? 1.0f : at.alpha) * g->alpha;
        at.blocks = (g->ignoreParentGroups || at.blocks) && g->blocksRaycasts;
    }
    UiRect screen = ToScreen(at.space, at.rect);
    // Wholly outside its clip (a row scrolled out of a list): nothing to draw or hit.
    const UiRect visible = at.clipped ? at.clip.Intersect(screen) : screen;
    const bool clippedAway = at.clipped && (visible.width() <= 0 || visible.height() <= 0);
    if (Graphic* graphic = rt->graphic; graphic && graphic->isActiveAndEnabled() && !clippedAway) {
        glm::vec4 color = graphic->color;
        if (const Selectable* s = rt->selectable; s && s->isActiveAndEnabled()) color *= s->tint();
        color.w *= at.alpha;
        const Image* image = graphic->AsImage();
        // Built whole, field by field: clearing an item first costs more than laying it out.
        cache.items.push_back(UiDrawItem{.object = walked.object,
                                         .rect = rt,
                                         .graphic = graphic,
                                         .image = image,
                                         .label = image ? nullptr : graphic->AsLabel(),
                                         .screenRect = screen,
                                         .scale = at.space.scale,
                                         .color = color,
                                         .clipped = at.clipped,
                                         .clipRect = at.clip,
                                         .hittable = graphic->raycastTarget && at.blocks,
                                         .canvasOrder = canvasOrder});
    }
    if (rt->clipsChildren) {
        at.clip = at.clipped ? at.clip.Intersect(screen) : screen;
        at.clipped = true;
    }
    return at;
}

} // namespace

const std::vector<UiDrawItem>& Ui::BuildDrawList() {
    // The scene is walked again only when rectangles appeared, went or moved in the hierarchy;
    // only the rectangles that moved (and those under them) are placed again; switches, groups
    // and colours are read afresh on every build.
    if (!WalkCurrent()) WalkCanvases();
    cache.items.clear();
    cache.changes = Transform::UiChanges();
    // A canvas that changed places all its rectangles afresh (the first layout of a walk, too).
    bool canvasesMoved = cache.layOutAll || cache.canvases.size() != cache.walkedCanvases.size();
    for (std::size_t i = 0; i < cache.walkedCanvases.size() && !canvasesMoved; ++i)
        canvasesMoved = !(Snapshot(cache.walkedCanvases[i]) == cache.canvases[i]);
    cache.layOutAll = false;
    cache.canvases.clear();
    std::vector<WalkState>& canvasStates = cache.canvasStates;
    canvasStates.clear();
    for (const Canvas* canvas : cache.walkedCanvases) {
        cache.canvases.push_back(Snapshot(canvas));
        WalkState& at = canvasStates.emplace_back();
        at.space = UiSpace{glm::vec2(0.0f), glm::vec2(canvas->scaleFactor())};
        at.rect = canvas->rect();
    }
    cache.childStates.resize(cache.walked.size());
    for (std::size_t i = 0; i < cache.walked.size(); ++i) {
        WalkedRect& walked = cache.walked[i];
        const auto parent = static_cast<std::size_t>(walked.parent);
        const bool parentMoved = walked.parent >= 0 ? cache.walked[parent].moved : canvasesMoved;
        const WalkState& at = walked.parent >= 0 ? cache.childStates[parent]
                                                 : canvasStates[static_cast<std::size_t>(walked.canvasIndex)];
        cache.childStates[i] =
            LayOut(walked, at, cache.childStates[i], parentMoved,
                   cache.canvases[static_cast<std::size_t>(walked.canvasIndex)].sortingOrder);
    }
    cache.built = true;
    return cache.items;
}

const std::vector<UiDrawItem>& Ui::LaidOutList() {
    return CacheCurrent() ? cache.items : BuildDrawList();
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
