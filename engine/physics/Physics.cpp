#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"

namespace engine {

std::optional<RaycastHit> Physics::Raycast(const glm::vec3&, const glm::vec3&, float, int) {
    return std::nullopt;
}
float Physics::cellSize() {
    return 4;
}
void Physics::SetCellSize(float) {}
int Physics::ColliderCount() {
    return 0;
}
void Physics::Step() {}
void Physics::Add(Collider&) {}
void Physics::Remove(Collider&) {}
void Physics::Refresh(Collider&) {}

} // namespace engine
