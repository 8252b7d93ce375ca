/*
 * Setters store their value and pass it to the physics world only while the collider holds a slot
 * there; a disabled collider is read afresh when OnEnable adds it.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/physics/Physics.h"

namespace engine {

Collider::~Collider() = default;

void Collider::isTrigger(bool value) {
    if (value == trigger) return;
    trigger = value;
    // Its contacts start afresh: what it overlaps enters again in the next pass.
    if (slot >= 0) {
        Physics::Remove(*this);
        Physics::Add(*this);
    }
}
void Collider::center(const glm::vec3& value) {
    centerValue = value;
    Changed();
}
void Collider::isStatic(bool value) {
    staticFlag = value;
    Changed();
}
void Collider::SyncTransform() {
    Changed();
}
void Collider::Changed() {
    if (slot >= 0) Physics::Refresh(*this);
}
void Collider::OnEnable() {
    Physics::Add(*this);
}
void Collider::OnDisable() {
    Physics::Remove(*this);
}

void BoxCollider::size(const glm::vec3& value) {
    // A negative edge becomes 0, which leaves a flat box and not an inside-out one.
    sizeValue = glm::max(value, glm::vec3(0.0f));
    Changed();
}
void SphereCollider::radius(float value) {
    radiusValue = std::max(value, 0.0f);
    Changed();
}

} // namespace engine
