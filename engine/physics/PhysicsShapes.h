#pragma once
// The geometry behind colliders, in world space: oriented boxes and spheres, their bounds, and
// the overlap, sweep and ray tests the physics world runs on them.
#include <glm/glm.hpp>
#include <optional>

namespace engine::physics {

struct WorldShape {
    bool sphere = false;
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f}; // unit columns (boxes)
    glm::vec3 half{0.0f}; // half extents along the axes (boxes)
    float radius = 0;     // spheres
    glm::vec3 min{0.0f};  // world bounds
    glm::vec3 max{0.0f};
    bool operator==(const WorldShape&) const = default;
};

WorldShape MakeBox(const glm::mat4& localToWorld, const glm::vec3& center, const glm::vec3& size);
WorldShape MakeSphere(const glm::mat4& localToWorld, const glm::vec3& center, float radius);

bool Overlap(const WorldShape& a, const WorldShape& b);

// When a shape that moves from `a` shifted by -motion to `a` touches `b` (which stays put), as
// fractions of the move; none when it never does. Exact for spheres against spheres and boxes,
// on the safe side for two boxes.
struct Interval {
    float enter;
    float exit;
};
std::optional<Interval> Sweep(const WorldShape& a, const glm::vec3& motion, const WorldShape& b);

// Distance along a unit direction to the shape's surface; none when the ray misses it, starts
// inside it or the hit lies beyond maxDistance.
struct RayHit {
    float distance;
    glm::vec3 normal;
};
std::optional<RayHit> Ray(const WorldShape& shape, const glm::vec3& origin, const glm::vec3& direction,
                          float maxDistance);

} // namespace engine::physics
