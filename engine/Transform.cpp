/*
 * Derives world placement from local position, rotation and scale by climbing the parent chain on
 * each read; no world value is stored, so a moved parent shows at once in what lies below it.
 * World setters convert into the parent's space, store the local value and then call Touch, which
 * feeds the shared list of moved transforms and the UI change count.
 */
#include "engine/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"

namespace engine {

Transform::Shared Transform::shared;

Transform* Transform::parent() const {
    GameObject* p = owner->parent();
    return p ? &p->transform() : nullptr;
}

int Transform::childCount() const {
    return static_cast<int>(owner->children().size());
}

Transform& Transform::GetChild(int index) const {
    return owner->children().at(static_cast<std::size_t>(index))->transform();
}

Transform* Transform::Find(std::string_view path) const {
    GameObject* found = owner->FindChild(path);
    return found ? &found->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    owner->SetParent(newParent ? &newParent->gameObject() : nullptr, worldPositionStays);
}

// The angles are recovered from the quaternion, so they may differ from those set yet mean the
// same rotation: (0, 120, 0) reads back as about (180, 60, 180).
glm::vec3 Transform::localEulerAngles() const {
    return glm::degrees(glm::eulerAngles(localRot));
}
void Transform::localEulerAngles(const glm::vec3& degrees) {
    localRot = glm::quat(glm::radians(degrees));
    Touch();
}

Transform::~Transform() {
    // A listed transform must leave before it dies, or the list would keep a dangling pointer.
    if (listed) std::erase(shared.moved, this);
}

// Counting along the chain up to the root lets Touch test one number instead of searching below.
// Pass 1 to start and -1 to stop.
void Transform::Watch(Transform& transform, int delta) {
    for (Transform* t = &transform; t; t = t->parentTransform)
        t->watchedBelow += delta;
}

// Scale applies first, then rotation, then translation: with scale 2, 90 degrees about z and
// position (5, 0, 0), the point (1, 0, 0) lands on (5, 2, 0).
glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPos) * glm::mat4_cast(localRot);
    return glm::scale(m, localScl);
}

glm::mat4 Transform::localToWorldMatrix() const {
    Transform* p = parent();
    return p ? p->localToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
    Transform* p = parent();
    return p ? p->TransformPoint(localPos) : localPos;
}

void Transform::position(const glm::vec3& world) {
    Transform* p = parent();
    localPos = p ? p->InverseTransformPoint(world) : world;
    Touch();
}

glm::quat Transform::rotation() const {
    Transform* p = parent();
    return p ? glm::normalize(p->rotation() * localRot) : localRot;
}

void Transform::rotation(const glm::quat& world) {
    Transform* p = parent();
    // Solves parent * local = world for local, so the parent's inverse must stand on the left.
    localRot = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
    Touch();
}

glm::vec3 Transform::eulerAngles() const {
    return glm::degrees(glm::eulerAngles(rotation()));
}
void Transform::eulerAngles(const glm::vec3& degrees) {
    rotation(glm::quat(glm::radians(degrees)));
}

glm::vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? p->lossyScale() * localScl : localScl;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

// Uses rotation alone, so position and scale have no effect and length is kept.
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    return rotation() * local;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

// Neither setter reads what the other writes, so their order is free.
void Transform::SetPositionAndRotation(const glm::vec3& world, const glm::quat& worldRotation) {
    position(world);
    rotation(worldRotation);
}

} // namespace engine
