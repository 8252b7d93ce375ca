#pragma once
// Trigger volumes and ray-cast targets. A collider sits on a scene object; it takes part while
// the component is enabled and the object active. Tag and layer are the object's.
//
//   auto* box = platform->AddComponent<engine::BoxCollider>();
//   box->isTrigger(true);
//   box->size(glm::vec3(2, 0.1f, 2));
//   box->onTriggerEnter.Add(this, &Pilar::OnBallEnters);     // an engine::Event<Collider&>
//
// or let a component on either object implement TriggerListener: it is told about every
// collider that enters or leaves a trigger it is part of, the other collider being passed.
//
// Contacts are found once per frame, in the late systems phase, between a trigger and any other
// collider. They are swept: a collider that crossed a trigger between two frames enters and
// leaves it in that frame, in the order it met them along its path. A contact that ends because
// a collider was disabled or destroyed ends silently.
//
// Moving colliders are followed every frame: a change of their transform or of one above it is
// noticed, and only those are read again, so colliders standing still cost nothing. A collider
// marked `isStatic` is not even watched: it is re-read only when enabled or told with
// SyncTransform().
#include <glm/glm.hpp>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"

namespace engine {

class Collider;

// A component interface for trigger notifications (see above).
class TriggerListener {
public:
    virtual ~TriggerListener() = default;
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
};

class Collider : public Component {
public:
    enum class Shape { Box, Sphere };
    ~Collider() override;

    bool isTrigger() const { return trigger; }
    void isTrigger(bool value);
    // Centre in the object's local space.
    const glm::vec3& center() const { return centerValue; }
    void center(const glm::vec3& value);
    bool isStatic() const { return staticFlag; }
    void isStatic(bool value);
    // Reads the object's placement again (needed only for static colliders that were moved).
    void SyncTransform();

    const std::string& tag() const { return gameObject().tag; }
    int layer() const { return gameObject().layer; }
    Shape shape() const { return shapeKind; }

    // Told with the other collider.
    Event<Collider&> onTriggerEnter;
    Event<Collider&> onTriggerExit;

    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit Collider(Shape shape) : shapeKind(shape) {}
    void Changed();

private:
    friend class Physics;
    Shape shapeKind;
    bool trigger = false;
    bool staticFlag = false;
    glm::vec3 centerValue{0.0f};
    int slot = -1; // index in the physics world while enabled
};

// An oriented box: `size` in the object's local space, turned and scaled with the object.
class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Shape::Box) {}
    const glm::vec3& size() const { return sizeValue; }
    void size(const glm::vec3& value);

private:
    glm::vec3 sizeValue{1.0f};
};

// A sphere: `radius` scaled by the object's largest scale.
class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Shape::Sphere) {}
    float radius() const { return radiusValue; }
    void radius(float value);

private:
    float radiusValue = 0.5f;
};

} // namespace engine
