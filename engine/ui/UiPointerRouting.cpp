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
    std::vector<Ref<GameObject>> hovered;
    Ref<GameObject> press;
    Ref<GameObject> drag;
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

bool Wants(const GameObject* o, unsigned events) {
    for (const PointerHandler* h : o->GetComponents<PointerHandler>())
        if (h->isActiveAndEnabled() && (h->pointerEvents() & events)) return true;
    return false;
}

// The nearest object, from `from` upwards, with a handler of `event`.
GameObject* FindTarget(GameObject* from, unsigned event) {
    for (GameObject* o = from; o; o = o->parent())
        if (Wants(o, event)) return o;
    return nullptr;
}

// Tells every handler of `event` on the object, in the order they were added.
template <class F> void Send(GameObject* target, unsigned event, F&& call) {
    if (!target) return;
    for (PointerHandler* h : target->GetComponents<PointerHandler>())
        if (h->isActiveAndEnabled() && (h->pointerEvents() & event)) call(*h);
}

// Exits to the objects the pointer has left (deepest first), then enters to those it came into.
void UpdateHover(PointerState& s, GameObject* hit, const PointerEventData& e) {
    std::vector<Ref<GameObject>> now;
    for (GameObject* o = hit; o; o = o->parent())
        if (Wants(o, PointerEnter | PointerExit)) now.push_back(o);
    auto contains = [](const std::vector<Ref<GameObject>>& list, const Ref<GameObject>& o) {
        return std::find(list.begin(), list.end(), o) != list.end();
    };
    std::vector<Ref<GameObject>> before = std::move(s.hovered);
    s.hovered = now;
    for (const auto& o : before)
        if (o && !contains(now, o))
            Send(o.get(), PointerExit, [&](PointerHandler& h) { h.OnPointerExit(e); });
    for (const auto& o : now)
        if (o && !contains(before, o))
            Send(o.get(), PointerEnter, [&](PointerHandler& h) { h.OnPointerEnter(e); });
}

void PressAt(PointerState& s, GameObject* hit, PointerEventData& e) {
    UpdateHover(s, hit, e);
    s.pressPosition = e.pressPosition = e.position;
    s.pressedOnUi = hit != nullptr;
    GameObject* target = FindTarget(hit, PointerDown);
    if (!target) target = FindTarget(hit, PointerClick);
    s.press = target;
    s.eligibleForClick = true;
    s.drag = FindTarget(hit, Drag);
    Send(target, PointerDown, [&](PointerHandler& h) { h.OnPointerDown(e); });
    Send(s.drag.get(), InitializePotentialDrag, [&](PointerHandler& h) { h.OnInitializePotentialDrag(e); });
}

void Move(PointerState& s, GameObject* hit, PointerEventData& e) {
    UpdateHover(s, hit, e);
    if (!s.drag) return;
    if (!s.dragging && glm::distance(e.position, s.pressPosition) >= routing.dragThreshold) {
        s.dragging = e.dragging = true;
        Send(s.drag.get(), Drag, [&](PointerHandler& h) { h.OnBeginDrag(e); });
        // A drag that another object takes is no press of the one below.
        if (s.press != s.drag) {
            Send(s.press.get(), PointerUp, [&](PointerHandler& h) { h.OnPointerUp(e); });
            s.press = nullptr;
            s.eligibleForClick = false;
        }
    }
    if (s.dragging && e.delta != glm::vec2(0.0f))
        Send(s.drag.get(), Drag, [&](PointerHandler& h) { h.OnDrag(e); });
}

void Release(PointerState& s, GameObject* hit, PointerEventData& e, bool canceled) {
    if (GameObject* p = s.press.get()) {
        Send(p, PointerUp, [&](PointerHandler& h) { h.OnPointerUp(e); });
        if (s.eligibleForClick && !canceled && FindTarget(hit, PointerClick) == p)
            Send(p, PointerClick, [&](PointerHandler& h) { h.OnPointerClick(e); });
    }
    if (s.dragging) Send(s.drag.get(), Drag, [&](PointerHandler& h) { h.OnEndDrag(e); });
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
    const std::vector<UiDrawItem>& items = LaidOutList();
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
    GameObject* hit = HitObject(LaidOutList(), at);
    PointerEventData e{s.fingerId, at, glm::vec2(0.0f), at, hit, false};
    PressAt(s, hit, e);
    hit = HitObject(LaidOutList(), at);
    e.hit = hit;
    Release(s, hit, e, false);
    button->onClick.Remove(EventKey(&clicked));
    return clicked;
}

} // namespace engine
