#pragma once
// The physics world: trigger contacts each frame and ray casts against enabled colliders.
//
//   if (auto hit = engine::Physics::Raycast(from, glm::vec3(0, -1, 0), 3.0f)) {
//       if (hit->collider->tag() == "pilar") ...
//   }
//
// Colliders sit in a uniform grid (cells of `cellSize` metres), so a frame and a ray cast
// look only at the colliders near what moved or along the ray. A ray ignores colliders that
// contain its origin (a ball's ray never hits the ball itself) and hits triggers as well.
#include <glm/glm.hpp>
#include <limits>
#include <optional>

namespace engine {

class Collider;

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0;
    Collider* collider = nullptr;
};

class Physics {
public:
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest hit along `direction` (need not be unit length) within maxDistance, against
    // enabled colliders whose object's layer is in `layerMask` (bit 1 << layer).
    static std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                             float maxDistance = Infinity, int layerMask = AllLayers);

    // Grid cell edge in metres (default 4). Changing it rebuilds the grid.
    static float cellSize();
    static void SetCellSize(float metres);
    // Enabled colliders.
    static int ColliderCount();

    // The trigger pass; the frame loop runs it (installed with the first collider).
    static void Step();

private:
    friend class Collider;
    static void Add(Collider& collider);
    static void Remove(Collider& collider);
    static void Refresh(Collider& collider);
    // Reads again the moving colliders whose transforms (or ones above them) changed.
    static void ReadMovingColliders();
};

} // namespace engine
