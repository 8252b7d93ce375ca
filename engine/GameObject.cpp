#include "engine/GameObject.h"

#include <algorithm>
#include <unordered_set>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {
namespace {

// A flat list of components walked once per frame. Removal during the walk leaves a hole that
// is swept afterwards; outside the walk it swaps the last element in.
struct PassList {
    // Each component stores its own position here, so whatever moves an entry must rewrite that
    // index too.
    std::vector<Component*> items;
    bool walking = false;
    bool holes = false;
};

struct State {
    std::vector<std::unique_ptr<GameObject>> objects;
    // Components waiting for Start, found by their startIndex. Entries are nulled rather than
    // erased, because erasing would shift the positions the others have stored.
    std::vector<Component*> startQueue;
    PassList update;
    PassList late;
    std::vector<Ref<GameObject>> doomedObjects;
    std::vector<Ref<Component>> doomedComponents;
    bool sweeping = false;
    // The survivor scene and scene 1 are live from the outset, and roots are created in scene 1
    // until told otherwise, so objects work before any scene is made.
    std::unordered_set<int> liveScenes{World::survivorScene, 1};
    int nextScene = 2;
    int creationScene = 1;
};

// Built on the first call, so it is ready even for code that runs during static initialisation.
State& S() {
    static State state;
    return state;
}

// Calls one notification of a component. An exception it throws is logged with the object's
// name and goes no further: the frame, and every other component, carry on.
template <class F> void Guarded(Component* c, const char* what, F&& call) {
    // The handlers read the component's owner for its name, so the component must still exist when
    // its call throws.
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error(std::string("Unhandled exception in ") + what + " of " + c->gameObject().name() + ": " +
                   e.what());
    } catch (...) {
        Log::Error(std::string("Unhandled exception in ") + what + " of " + c->gameObject().name());
    }
}
void Notify(Component* c, void (Component::*method)(), const char* what) {
    Guarded(c, what, [&] { (c->*method)(); });
}

} // namespace

// A component destroyed before its first frame (a duplicate that removes itself in Awake)
// never starts: it goes at the end of the frame anyway.
bool World::Doomed(const Component* c) {
    if (c->pendingDestroy) return true;
    // Destroying an ancestor takes this component with it, so the whole parent chain is asked.
    for (const GameObject* o = &c->gameObject(); o; o = o->parent())
        if (o->isDestroying()) return true;
    return false;
}

// ---- components in the frame lists ------------------------------------------------------

namespace {

void Add(PassList& list, Component* c, int& index) {
    index = static_cast<int>(list.items.size());
    list.items.push_back(c);
}

template <int Component::*Index> void Remove(PassList& list, Component* c) {
    int& index = c->*Index;
    if (index < 0) return;
    // A hole, closed by the next walk's sweep: the others keep their order (a screen hidden
    // between two frames must not change which of the play scene's components updates first).
    list.items[static_cast<std::size_t>(index)] = nullptr;
    list.holes = true;
    index = -1;
}

// Closes the holes without changing the order: A, null, C becomes A, C, with C's index going from
// 2 to 1.
template <int Component::*Index> void Sweep(PassList& list) {
    if (!list.holes) return;
    list.holes = false;
    std::size_t kept = 0;
    for (Component* c : list.items) {
        if (!c) continue;
        c->*Index = static_cast<int>(kept);
        list.items[kept++] = c;
    }
    list.items.resize(kept);
}

template <int Component::*Index, void (Component::*Method)()> void Walk(PassList& list, const char* what) {
    list.walking = true;
    // Components enlisted during the walk wait for the next frame.
    const std::size_t n = list.items.size();
    // Read by index, since a callback may enlist components and make the vector reallocate. A slot
    // nulled by an earlier callback is skipped, so a component disabled before its turn is not
    // called.
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = list.items[i]) Notify(c, Method, what);
    list.walking = false;
    Sweep<Index>(list);
}

} // namespace

// Called twice in a component's early life: first it joins the start queue, then StartPass calls
// again after Start and it joins the frame lists. The index checks keep it from being listed
// twice.
void World::Enlist(Component* c) {
    // The state is reached only when a list changes: showing a pooled object touches none.
    if (!c->started) {
        if (c->startIndex < 0) {
            State& s = S();
            c->startIndex = static_cast<int>(s.startQueue.size());
            s.startQueue.push_back(c);
        }
        return;
    }
    // Only components that override the method are listed, so the others cost nothing per frame.
    if (c->overrides.update && c->updateIndex < 0) Add(S().update, c, c->updateIndex);
    if (c->overrides.lateUpdate && c->lateIndex < 0) Add(S().late, c, c->lateIndex);
}

// Leaves the start queue alone. A component disabled before its Start keeps its place there, and
// StartPass checks whether it is live when its turn comes.
void World::Delist(Component* c) {
    if (c->updateIndex >= 0) Remove<&Component::updateIndex>(S().update, c);
    if (c->lateIndex >= 0) Remove<&Component::lateIndex>(S().late, c);
}

void World::StartPass() {
    State& s = S();
    // Components that become enabled during a Start get their Start in this same pass.
    for (std::size_t i = 0; i < s.startQueue.size(); ++i) {
        Component* c = s.startQueue[i];
        if (!c) continue;
        // Vacate the slot before anything else: a component skipped below because it is not live
        // can then queue again when it is next enabled.
        s.startQueue[i] = nullptr;
        c->startIndex = -1;
        if (!c->live || c->started || Doomed(c)) continue;
        // Set before the call, so that a component switched off and on inside its own Start goes
        // to the frame lists and not back into the queue.
        c->started = true;
        Notify(c, &Component::Start, "Start");
        // Start may have disabled the component or deactivated its object.
        if (c->live) Enlist(c);
    }
    s.startQueue.clear();
}

void World::UpdatePass() {
    Walk<&Component::updateIndex, &Component::Update>(S().update, "Update");
}
void World::LateUpdatePass() {
    Walk<&Component::lateIndex, &Component::LateUpdate>(S().late, "LateUpdate");
}

// ---- activity ----------------------------------------------------------------------------

void World::Refresh(Component* c) {
    // Brings one component in line with its flags. Awake runs once, the first time the object is
    // active, even if the component is disabled; OnEnable and OnDisable run only when the combined
    // result changes.
    GameObject* o = c->owner;
    if (o->activeInHierarchyFlag && !c->awoken && !c->destroying) {
        // Set first, because Awake may cause another Refresh of this component, which must not
        // call Awake again.
        c->awoken = true;
        Notify(c, &Component::Awake, "Awake");
    }
    // Re-read everything: Awake may have disabled the component or deactivated the object.
    bool want = c->awoken && c->enabledFlag && o->activeInHierarchyFlag && !c->destroying;
    if (want == c->live) return;
    // Both the flag and the lists change before the notification. If OnEnable disables the
    // component, the nested Refresh sees it live and delists it; enlisting afterwards would leave
    // a disabled component in the frame lists.
    c->live = want;
    if (want) {
        Enlist(c);
        if (c->overrides.onEnable) Notify(c, &Component::OnEnable, "OnEnable");
    } else {
        Delist(c);
        if (c->overrides.onDisable) Notify(c, &Component::OnDisable, "OnDisable");
    }
}

void World::Refresh(GameObject* o) {
    // A root takes its activity from its scene, a child from its parent, so only the root's
    // sceneId matters here.
    bool above = o->parentObj ? o->parentObj->activeInHierarchyFlag : IsSceneLive(o->sceneId);
    bool now = o->activeSelfFlag && above && !o->dying;
    // An unchanged flag means nothing changes for the children either, so the subtree is not
    // visited.
    if (now == o->activeInHierarchyFlag) return;
    o->activeInHierarchyFlag = now;
    // Deactivating the object stops its components' tasks before any OnDisable runs. Disabling a
    // single component does not come through here and leaves its tasks running.
    if (!now)
        for (const auto& c : o->components)
            if (!c->taskIds.empty()) TaskRunner::StopAllOf(c.get());
    // By index: a notification may add components to this object.
    for (std::size_t i = 0; i < o->components.size(); ++i)
        Refresh(o->components[i].get());
    if (o->childList.empty()) return;
    // A notification may change the hierarchy; walk a copy and skip children that moved away.
    std::vector<GameObject*> children = o->childList;
    for (GameObject* child : children)
        if (child->parentObj == o) Refresh(child);
}

// ---- scenes ------------------------------------------------------------------------------

int World::NewScene(bool live) {
    // Ids count up from 2 and are not reused until the state is reset. Roots created in a scene
    // that is not live stay inactive, without Awake, until SetSceneLive.
    State& s = S();
    int id = s.nextScene++;
    if (live) s.liveScenes.insert(id);
    return id;
}

void World::SetSceneLive(int scene) {
    State& s = S();
    // The scene is marked live before its roots are refreshed, since Refresh asks IsSceneLive. A
    // scene that was already live needs nothing.
    if (!s.liveScenes.insert(scene).second) return;
    std::vector<GameObject*> roots;
    for (const auto& o : s.objects)
        if (!o->parentObj && o->sceneId == scene) roots.push_back(o.get());
    // Waking one root may destroy another, so each is checked again before its turn.
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
        if (GameObject* o = r.get()) Refresh(o);
}

bool World::IsSceneLive(int scene) {
    return S().liveScenes.contains(scene);
}
int World::creationScene() {
    return S().creationScene;
}
void World::SetCreationScene(int scene) {
    S().creationScene = scene;
}

// With kept = {3}, roots of scenes 1 and 2 go, while scene 3 and the survivor scene stay. The
// roots are collected first because DestroyNow reorders the object list; children go with their
// roots.
void World::DestroyScenesExcept(const std::vector<int>& kept) {
    std::vector<Ref<GameObject>> doomed;
    for (const auto& o : S().objects) {
        if (o->parentObj || o->sceneId == survivorScene) continue;
        if (std::find(kept.begin(), kept.end(), o->sceneId) != kept.end()) continue;
        doomed.emplace_back(o.get());
    }
    for (auto& r : doomed)
        if (GameObject* o = r.get()) DestroyNow(o);
}

// Only drops the id; objects still in that scene keep their current activity until something
// refreshes them.
void World::ForgetScene(int scene) {
    S().liveScenes.erase(scene);
}

// ---- destruction -------------------------------------------------------------------------

void World::Register(GameObject* o) {
    // Takes ownership of the object. The stored index lets DestroyNow remove it without a search.
    State& s = S();
    o->registryIndex = static_cast<int>(s.objects.size());
    s.objects.emplace_back(o);
}

void World::Retire(Component* c) {
    // Set first: Refresh then wants the component off and cannot wake it, and StartTask refuses
    // new tasks from OnDisable or OnDestroy. A component that never had Awake gets no OnDestroy.
    c->destroying = true;
    TaskRunner::StopAllOf(c);
    Refresh(c); // OnDisable when it was live
    if (c->awoken) Notify(c, &Component::OnDestroy, "OnDestroy");
}

void World::DestroyNow(Component* c) {
    if (c->destroying) return;
    // Counted as a UI change too, so no kept UI list is read after it.
    Transform::NoteUiStructureChange();
    Retire(c);
    State& s = S();
    if (c->startIndex >= 0) s.startQueue[static_cast<std::size_t>(c->startIndex)] = nullptr;
    Delist(c);
    auto& list = c->owner->components;
    auto at = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (at != list.end()) list.erase(at);
}

void World::DestroyNow(GameObject* o) {
    if (o->dying) return;
    // Counted as a UI change too, so no kept UI list is read after it.
    Transform::NoteUiStructureChange();
    Ref<GameObject> self(o);
    // Mark the whole tree first so that nothing below is found or re-activated meanwhile.
    std::vector<GameObject*> tree{o};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        tree[i]->dying = true;
        tree[i]->pendingDestroy = true;
        for (GameObject* child : tree[i]->childList)
            tree.push_back(child);
    }
    // OnDisable everywhere (this also stops the tasks), then OnDestroy, parents first.
    Refresh(o);
    State& s = S();
    std::vector<Ref<GameObject>> refs(tree.begin(), tree.end());
    for (auto& r : refs) {
        GameObject* t = r.get();
        if (!t) continue;
        for (std::size_t i = 0; i < t->components.size(); ++i) {
            Component* c = t->components[i].get();
            if (!c->destroying) Retire(c);
        }
    }
    if (!self) return;
    // Everything of the tree goes, including objects made under it meanwhile and objects an
    // OnDestroy moved elsewhere; parents are listed before their children.
    std::vector<GameObject*> order;
    std::unordered_set<GameObject*> doomed;
    for (auto& r : refs) {
        GameObject* top = r.get();
        if (!top || doomed.contains(top)) continue;
        std::size_t first = order.size();
        order.push_back(top);
        doomed.insert(top);
        for (std::size_t i = first; i < order.size(); ++i)
            for (GameObject* child : order[i]->childList)
                if (doomed.insert(child).second) order.push_back(child);
    }
    for (GameObject* t : order)
        if (t->parentObj && !doomed.contains(t->parentObj)) std::erase(t->parentObj->childList, t);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* t = *it;
        for (auto& c : t->components) {
            if (c->startIndex >= 0) s.startQueue[static_cast<std::size_t>(c->startIndex)] = nullptr;
            c->startIndex = -1;
            Delist(c.get());
        }
        t->components.clear();
        auto index = static_cast<std::size_t>(t->registryIndex);
        std::unique_ptr<GameObject> owned = std::move(s.objects[index]);
        if (index + 1 != s.objects.size()) {
            s.objects[index] = std::move(s.objects.back());
            s.objects[index]->registryIndex = static_cast<int>(index);
        }
        s.objects.pop_back();
    }
}

void World::SweepDestroyed() {
    State& s = S();
    // A call made from within an OnDestroy returns at once; the outer loop picks up whatever was
    // queued.
    if (s.sweeping) return;
    s.sweeping = true;
    // OnDestroy may destroy more; keep going until nothing is left.
    while (!s.doomedComponents.empty() || !s.doomedObjects.empty()) {
        // Moved out before the walk, because Destroy calls made by the callbacks append to the
        // member list.
        auto components = std::move(s.doomedComponents);
        s.doomedComponents.clear();
        for (auto& r : components)
            if (Component* c = r.get()) DestroyNow(c);
        auto objects = std::move(s.doomedObjects);
        s.doomedObjects.clear();
        for (auto& r : objects)
            if (GameObject* o = r.get()) DestroyNow(o);
    }
    s.sweeping = false;
}

void World::SendToAll(void (Component::*method)(bool), bool value, const char* what) {
    // A snapshot: a notification may create or destroy objects and components.
    std::vector<Ref<Component>> live;
    for (const auto& o : S().objects)
        for (const auto& c : o->components)
            if (c->live) live.emplace_back(c.get());
    // Liveness is checked again, as an earlier receiver may have disabled this one. Components
    // created meanwhile are not told.
    for (auto& r : live)
        if (Component* c = r.get(); c && c->live) Guarded(c, what, [&] { (c->*method)(value); });
}

void World::DestroyEverything() {
    State& s = S();
    // Everything is destroyed below, so pending requests have nothing left to add.
    s.doomedComponents.clear();
    s.doomedObjects.clear();
    // OnDestroy may create objects; a few rounds catch those, then the rest is simply dropped.
    for (int round = 0; round < 8 && !s.objects.empty(); ++round) {
        std::vector<Ref<GameObject>> roots;
        for (const auto& o : s.objects)
            if (!o->parentObj) roots.emplace_back(o.get());
        for (auto& r : roots)
            if (GameObject* o = r.get()) DestroyNow(o);
    }
    TaskRunner::StopAll();
    // Frees objects left after the rounds without an OnDestroy, and takes scene ids and the
    // creation scene back to their starting values.
    s = State{};
}

// Tear the scene down before the services it holds are forgotten.
static ResetHook reset(
    [] {
        World::DestroyEverything();
        Time::Reset();
    },
    -100);

// ---- GameObject ----------------------------------------------------------------------------

GameObject::GameObject(std::string name) : nameValue(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    auto* o = new GameObject(std::move(name));
    // The registry owns the object from here on; callers get a borrowed pointer.
    World::Register(o);
    if (parent) {
        o->parentObj = parent;
        o->transformValue.parentTransform = &parent->transformValue;
        parent->childList.push_back(o);
        // Set directly rather than through Refresh, since a new object has no components or
        // children to notify.
        o->activeInHierarchyFlag = parent->activeInHierarchyFlag;
    } else {
        o->sceneId = World::creationScene();
        o->activeInHierarchyFlag = World::IsSceneLive(o->sceneId);
    }
    return o;
}

void GameObject::Destroy(GameObject* object) {
    if (!object || object->pendingDestroy) return;
    // Keeps the object from being queued twice and hides it from Find at once, though it exists
    // until the next sweep.
    object->pendingDestroy = true;
    S().doomedObjects.emplace_back(object);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Survival is decided by the root's scene, so the whole tree is kept, not just the given
    // object. The refresh wakes the tree if its former scene was not live.
    GameObject* top = object->root();
    top->sceneId = World::survivorScene;
    World::Refresh(top);
}

GameObject* GameObject::Find(std::string_view name) {
    // The first match in registry order. Removal moves the last object into the gap, so which of
    // several equal names is found can change.
    for (const auto& o : S().objects)
        if (o->activeInHierarchyFlag && !o->pendingDestroy && o->nameValue == name) return o.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    for (const auto& o : S().objects)
        if (o->activeInHierarchyFlag && !o->pendingDestroy && o->tag == tag) found.push_back(o.get());
    return found;
}

void GameObject::Attach(std::unique_ptr<Component> component, Component::Overrides overrides) {
    Component* c = component.get();
    // Owner, overrides and list entry must be in place before Refresh, which may run Awake and
    // OnEnable before Attach returns.
    c->owner = this;
    c->overrides = overrides;
    components.push_back(std::move(component));
    World::Refresh(c);
}

void GameObject::SetActive(bool value) {
    if (activeSelfFlag == value) return;
    activeSelfFlag = value;
    Transform::NoteHierarchyChange();
    World::Refresh(this);
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parentObj)
        o = o->parentObj;
    return o;
}

// Follows child names separated by slashes, inactive children included. "Arm/Hand" finds Arm, then
// Hand below it. The first child with a matching name is taken without going back: if a second Arm
// holds the Hand, the result is null. An empty path also gives null.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* at = this;
    while (at && !path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (GameObject* child : at->childList)
            if (child->nameValue == part) {
                next = child;
                break;
            }
        at = next;
    }
    return at == this ? nullptr : const_cast<GameObject*>(at);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parentObj) return;
    for (GameObject* p = parent; p; p = p->parentObj) {
        if (p == this) {
            Log::Warning("Cannot put " + nameValue + " under " + parent->nameValue + ": " +
                         parent->nameValue + " is inside " + nameValue);
            return;
        }
    }
    glm::vec3 worldPos = transformValue.position();
    glm::quat worldRot = transformValue.rotation();
    glm::vec3 worldScale = transformValue.lossyScale();
    int scene = root()->sceneId;
    if (parentObj) std::erase(parentObj->childList, this);
    // Watch counts move with the subtree.
    const int watched = transformValue.watchedBelow;
    for (Transform* t = transformValue.parentTransform; t && watched; t = t->parentTransform)
        t->watchedBelow -= watched;
    for (Transform* t = parent ? &parent->transformValue : nullptr; t && watched; t = t->parentTransform)
        t->watchedBelow += watched;
    parentObj = parent;
    if (parent)
        parent->childList.push_back(this);
    else
        sceneId = scene;
    transformValue.parentTransform = parent ? &parent->transformValue : nullptr;
    transformValue.Touch();
    Transform::NoteHierarchyChange();
    if (worldPositionStays) {
        transformValue.position(worldPos);
        transformValue.rotation(worldRot);
        glm::vec3 above = parent ? parent->transformValue.lossyScale() : glm::vec3(1.0f);
        transformValue.localScale(glm::vec3(above.x != 0 ? worldScale.x / above.x : worldScale.x,
                                            above.y != 0 ? worldScale.y / above.y : worldScale.y,
                                            above.z != 0 ? worldScale.z / above.z : worldScale.z));
    }
    World::Refresh(this);
}

int GameObject::GetSiblingIndex() const {
    if (!parentObj) return 0;
    const auto& list = parentObj->childList;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
    if (!parentObj) return;
    auto& list = parentObj->childList;
    std::erase(list, this);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    // The draw order changed.
    transformValue.Touch();
    Transform::NoteHierarchyChange();
}

// ---- Component -----------------------------------------------------------------------------

Transform& Component::transform() const {
    return owner->transform();
}

void Component::SetEnabled(bool value) {
    if (enabledFlag == value) return;
    enabledFlag = value;
    World::Refresh(this);
}

TaskHandle Component::StartTask(Task task) {
    // Asks for an active object, not an enabled component, so a disabled component may still start
    // tasks. A refusal returns an empty handle.
    if (!owner->activeInHierarchy() || destroying) {
        Log::Warning("Cannot start a task on " + owner->name() + ": the object is inactive");
        return {};
    }
    return TaskRunner::Start(std::move(task), this);
}

void Component::StopTask(TaskHandle handle) {
    // A handle of another component's task is ignored; only tasks listed on this component can be
    // stopped here.
    if (std::find(taskIds.begin(), taskIds.end(), handle.id) != taskIds.end()) TaskRunner::Stop(handle);
}

void Component::StopAllTasks() {
    TaskRunner::StopAllOf(this);
}

void Component::Destroy(Component* component) {
    if (!component || component->pendingDestroy) return;
    component->pendingDestroy = true;
    Transform::NoteHierarchyChange(); // no longer found
    S().doomedComponents.emplace_back(component);
}

} // namespace engine
