#pragma once
// Common base of scene objects and components: lets code hold a reference that turns null
// once the object it points at has been destroyed, instead of dangling.
#include <memory>

namespace engine {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        if (life) *life = nullptr;
    }

private:
    template <class T> friend class Ref;
    // Shared with every Ref to this object; made on first use so objects nobody watches pay
    // nothing.
    const std::shared_ptr<Object*>& Life() {
        if (!life) life = std::make_shared<Object*>(this);
        return life;
    }
    std::shared_ptr<Object*> life;
};

// A weak reference to a scene object or component: get() is null after the target is gone.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(T* target) {
        if (target) {
            life = static_cast<Object*>(target)->Life();
            ptr = target;
        }
    }
    T* get() const { return life && *life ? ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

private:
    std::shared_ptr<Object*> life;
    T* ptr = nullptr;
};

} // namespace engine
