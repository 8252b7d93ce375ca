#pragma once
// Base of every behaviour attached to a scene object. Notifications, in order:
//   Awake      once, when the object is first active in the hierarchy (even if disabled)
//   OnEnable   each time the component becomes active and enabled
//   Start      once, in the frame's start pass, before the component's first Update
//   Update / LateUpdate   every frame while active and enabled (only if overridden)
//   OnDisable  each time it stops being active and enabled (also before OnDestroy)
//   OnDestroy  once, at the end of the frame it was destroyed in (only if it had awoken)
// and, whenever the app changes state (engine/Application.h), while active and enabled:
//   OnApplicationFocus(focused)  the window gained or lost the focus
//   OnApplicationPause(paused)   the app went to the background (true) or came back (false)
// An exception thrown by any of them is logged with the object's name; the frame goes on.
// The notification methods are public so the frame loop can tell at AddComponent time which
// ones a component overrides: a component without Update costs nothing per frame.
#include <cstdint>
#include <vector>

#include "engine/Object.h"
#include "engine/Task.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // The notifications a component type overrides (found at AddComponent): the others are not
    // called at all.
    struct Overrides {
        bool update = false;
        bool lateUpdate = false;
        bool onEnable = false;
        bool onDisable = false;
    };

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;
    bool enabled() const { return enabledFlag; }
    void SetEnabled(bool value);
    // Enabled, on an object that is active in the hierarchy, and awake.
    bool isActiveAndEnabled() const { return live; }

    // Tasks run while the object stays active; disabling the component alone does not stop
    // them. Starting one on an inactive object logs a warning and returns an empty handle.
    TaskHandle StartTask(Task task);
    void StopTask(TaskHandle handle);
    void StopAllTasks();

    // Removes the component at the end of the frame.
    static void Destroy(Component* component);

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

private:
    friend class GameObject;
    friend class World;
    friend class TaskRunner;

    GameObject* owner = nullptr;
    bool enabledFlag = true;
    bool awoken = false;
    bool live = false;
    bool started = false;
    bool pendingDestroy = false;
    bool destroying = false;
    Overrides overrides;
    int startIndex = -1;
    int updateIndex = -1;
    int lateIndex = -1;
    std::vector<std::uint64_t> taskIds;
};

} // namespace engine
