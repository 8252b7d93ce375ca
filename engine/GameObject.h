#pragma once
// A scene object: a name, a tag, an active flag, a place in the hierarchy, a Transform and the
// components attached to it. Objects are owned by the scene; code holds plain pointers (or a
// Ref<GameObject> where the object may be destroyed under it).
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

class GameObject : public Object {
public:
    // Created active, at the local origin of its parent (or of the world).
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // The object, its children and their components go at the end of the frame: first the
    // OnDisable of every active component, then OnDestroy. Null and repeated calls are fine.
    static void Destroy(GameObject* object);
    // The object's root tree survives scene loads.
    static void DontDestroyOnLoad(GameObject* object);
    // The first object active in the hierarchy with this name, or null.
    static GameObject* Find(std::string_view name);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    template <class T, class... A> T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = component.get();
        // A method that T does not override is found in Component itself.
        constexpr Component::Overrides overrides{
            .update = !std::is_same_v<decltype(&T::Update), void (Component::*)()>,
            .lateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>,
            .onEnable = !std::is_same_v<decltype(&T::OnEnable), void (Component::*)()>,
            .onDisable = !std::is_same_v<decltype(&T::OnDisable), void (Component::*)()>,
        };
        Attach(std::move(component), overrides);
        return raw;
    }
    template <class T> T* GetComponent() const {
        for (const auto& c : components)
            if (auto* found = dynamic_cast<T*>(c.get()); found && !c->pendingDestroy) return found;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy) found.push_back(t);
        return found;
    }
    // Searches this object and its descendants, depth first; inactive objects only on request.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* found = GetComponent<T>()) return found;
        for (GameObject* child : childList)
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    template <class T> T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parentObj)
            if (T* found = o->GetComponent<T>()) return found;
        return nullptr;
    }

    void SetActive(bool value);
    bool activeSelf() const { return activeSelfFlag; }
    bool activeInHierarchy() const { return activeInHierarchyFlag; }
    // True from the call to Destroy until the object is gone at the end of the frame.
    bool isDestroying() const { return pendingDestroy; }

    const std::string& name() const { return nameValue; }
    void name(std::string value) { nameValue = std::move(value); }
    std::string tag;
    // Which ray casts and layer masks see the object (0..31).
    int layer = 0;
    bool CompareTag(std::string_view value) const { return tag == value; }

    Transform& transform() { return transformValue; }
    const Transform& transform() const { return transformValue; }
    GameObject* parent() const { return parentObj; }
    const std::vector<GameObject*>& children() const { return childList; }
    GameObject* root();
    // A descendant by a path of child names separated by "/", or null.
    GameObject* FindChild(std::string_view path) const;
    // Moves the object under `parent` (null: to the root of its scene). worldPositionStays
    // keeps its world placement; otherwise its local placement is kept. Parenting an object
    // under itself or its own descendant logs a warning and changes nothing.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() {
        SetSiblingIndex(static_cast<int>(parentObj ? parentObj->childList.size() : 0));
    }

    ~GameObject() override;

private:
    friend class World;
    friend class Component;
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component, Component::Overrides overrides);
    template <class T> void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy) found.push_back(t);
        for (GameObject* child : childList)
            child->CollectInChildren(found, includeInactive);
    }

    std::string nameValue;
    Transform transformValue{*this};
    GameObject* parentObj = nullptr;
    std::vector<GameObject*> childList;
    std::vector<std::unique_ptr<Component>> components;
    bool activeSelfFlag = true;
    bool activeInHierarchyFlag = false;
    bool pendingDestroy = false;
    bool dying = false;
    int sceneId = 0; // meaningful on roots: children belong to their root's scene
    int registryIndex = -1;
};

template <class T> T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner->GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner->GetComponentsInChildren<T>(includeInactive);
}

} // namespace engine
