// Pointer routing: every frame, each of engine::Input's touches is hit-tested against the UI
// and turned into enter, exit, down, up, click and drag events for the handlers it meets.
#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"

namespace engine {
namespace {

struct PointerState {
    int fingerId = 0;
    glm::vec2 pressPosition{0.0f};
    std::vector<Ref<PointerHandler>> hovered;
    Ref<PointerHandler> press;
    Ref<PointerHandler> drag;
    bool dragging = false;
    bool eligibleForClick = false;
    bool pressedOnUi = false;
    bool overUi = false;
};

struct Routing {
    std::vector<PointerState> pointers;
    float dragThreshold = 10.0f;
};
Routing routing;
ResetHook resetRouting([] { routing = Routing{}; });
// The frame system is code, not state: it stays installed across runtime resets.
SystemHandle routingSystem;

// The nearest handler of `event`, from `from` upwards.
PointerHandler* FindHandler(GameObject* from, unsigned event) {
    for (GameObject* o = from; o; o = o->parent())
        for (PointerHandler* h : o->GetComponents<PointerHandler>())
            if (h->isActiveAndEnabled() && (h->pointerEvents() & event)) return h;
    return nullptr;
}

// Exits to the handlers the pointer has left (deepest first), then enters to those it came into.
void UpdateHover(PointerState& s, GameObject* hit, const PointerEventData& e) {
    std::vector<Ref<PointerHandler>> now;
    for (GameObject* o = hit; o; o = o->parent())
        for (PointerHandler* h : o->GetComponents<PointerHandler>())
            if (h->isActiveAndEnabled() && (h->pointerEvents() & (PointerEnter | PointerExit)))
                now.push_back(h);
    auto contains = [](const std::vector<Ref<PointerHandler>>& list, const Ref<PointerHandler>& h) {
        return std::find(list.begin(), list.end(), h) != list.end();
    };
    std::vector<Ref<PointerHandler>> before = std::move(s.hovered);
    s.hovered = now;
    for (const auto& h : before)
        if (h && !contains(now, h) && (h->pointerEvents() & PointerExit)) h->OnPointerExit(e);
    for (const auto& h : now)
        if (h && !contains(before, h) && (h->pointerEvents() & PointerEnter)) h->OnPointerEnter(e);
}

void PressAt(PointerState& s, GameObject* hit, PointerEventData& e) {
    UpdateHover(s, hit, e);
    s.pressPosition = e.pressPosition = e.position;
    s.pressedOnUi = hit != nullptr;
    PointerHandler* target = FindHandler(hit, PointerDown);
    if (!target) target = FindHandler(hit, PointerClick);
    s.press = target;
    s.eligibleForClick = true;
    s.drag = FindHandler(hit, Drag);
    if (target && (target->pointerEvents() & PointerDown)) target->OnPointerDown(e);
    if (PointerHandler* d = s.drag.get(); d && (d->pointerEvents() & InitializePotentialDrag))
        d->OnInitializePotentialDrag(e);
}

void Move(PointerState& s, GameObject* hit, PointerEventData& e) {
    UpdateHover(s, hit, e);
    PointerHandler* drag = s.drag.get();
    if (!drag) return;
    if (!s.dragging && glm::distance(e.position, s.pressPosition) >= routing.dragThreshold) {
        s.dragging = e.dragging = true;
        drag->OnBeginDrag(e);
        // A drag that another handler takes is no press of the one below.
        if (s.press != s.drag) {
            if (PointerHandler* p = s.press.get(); p && (p->pointerEvents() & PointerUp)) p->OnPointerUp(e);
            s.press = nullptr;
            s.eligibleForClick = false;
        }
    }
    if (s.dragging && e.delta != glm::vec2(0.0f) && s.drag) s.drag->OnDrag(e);
}

void Release(PointerState& s, GameObject* hit, PointerEventData& e, bool canceled) {
    if (PointerHandler* p = s.press.get()) {
        if (p->pointerEvents() & PointerUp) p->OnPointerUp(e);
        if (s.eligibleForClick && !canceled && FindHandler(hit, PointerClick) == p) p->OnPointerClick(e);
    }
    if (s.dragging)
        if (PointerHandler* d = s.drag.get()) d->OnEndDrag(e);
    s.press = nullptr;
    s.drag = nullptr;
    s.dragging = false;
    // A finger that lifts leaves whatever it was over.
    UpdateHover(s, nullptr, e);
}

GameObject* HitObject(const std::vector<UiDrawItem>& items, glm::vec2 at) {
    const UiDrawItem* hit = Ui::HitTest(items, at);
    return hit ? hit->object : nullptr;
}

} // namespace

void Ui::Install() {
    if (!routingSystem) routingSystem = Engine::AddSystem(FramePhase::Early, &Ui::RoutePointers);
}

void Ui::Uninstall() {
    Engine::RemoveSystem(routingSystem);
    routingSystem = {};
}

bool Ui::installed() {
    return static_cast<bool>(routingSystem);
}

float Ui::dragThreshold() {
    return routing.dragThreshold;
}

void Ui::dragThreshold(float pixels) {
    routing.dragThreshold = std::max(0.0f, pixels);
}

void Ui::RoutePointers() {
    const std::vector<Touch>& touches = Input::touches();
    // Fingers gone since the last frame (their release was routed then) are forgotten.
    std::erase_if(routing.pointers, [&](const PointerState& s) {
        return std::none_of(touches.begin(), touches.end(), [&](const Touch& t) {
            return t.fingerId == s.fingerId && t.phase != TouchPhase::Began;
        });
    });
    if (touches.empty()) return;
    const std::vector<UiDrawItem>& items = BuildDrawList();
    for (const Touch& t : touches) {
        auto it = std::find_if(routing.pointers.begin(), routing.pointers.end(),
                               [&](const PointerState& s) { return s.fingerId == t.fingerId; });
        bool fresh = it == routing.pointers.end();
        if (fresh) {
            PointerState added;
            added.fingerId = t.fingerId;
            routing.pointers.push_back(std::move(added));
            it = routing.pointers.end() - 1;
        }
        PointerState& s = *it;
        GameObject* hit = HitObject(items, t.position);
        s.overUi = hit != nullptr;
        PointerEventData e{t.fingerId, t.position, t.deltaPosition, s.pressPosition, hit, s.dragging};
        switch (t.phase) {
        case TouchPhase::Began:
            PressAt(s, hit, e);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // A finger already down when routing began is only tracked, never pressed.
            if (!fresh && t.phase == TouchPhase::Moved) Move(s, hit, e);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            Release(s, hit, e, t.phase == TouchPhase::Canceled);
            break;
        }
    }
}

bool Ui::IsPointerOverUi(int fingerId) {
    return std::any_of(routing.pointers.begin(), routing.pointers.end(), [&](const PointerState& s) {
        return (fingerId < 0 || s.fingerId == fingerId) && (s.overUi || s.pressedOnUi);
    });
}

bool Ui::Press(std::string_view name) {
    Button* button = FindButton(name);
    if (!button) {
        Log::Warning("No active button named '" + std::string(name) + "' to press");
        return false;
    }
    glm::vec2 at = button->GetComponent<RectTransform>()->screenRect().center();
    bool clicked = false;
    button->onClick.Add(EventKey(&clicked), [&clicked] { clicked = true; });
    // A finger of its own, so it never mixes with the real touches.
    PointerState s;
    s.fingerId = -1000;
    GameObject* hit = HitObject(BuildDrawList(), at);
    PointerEventData e{s.fingerId, at, glm::vec2(0.0f), at, hit, false};
    PressAt(s, hit, e);
    hit = HitObject(BuildDrawList(), at);
    e.hit = hit;
    Release(s, hit, e, false);
    button->onClick.Remove(EventKey(&clicked));
    return clicked;
}

} // namespace engine
