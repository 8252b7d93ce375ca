#pragma once
// What the ball's landing ray asks of the scene: cast straight up or down from a point and
// report a hit on a platform's trigger box to that platform, so that a fast fall that would
// pass through a thin trigger between two frames still lands.
#include <glm/vec3.hpp>

class LandingProbe {
public:
    virtual ~LandingProbe() = default;
    // From `from` along (0, dy, 0) over `length` world units.
    virtual void CastVertical(const glm::vec3& from, float dy, float length) = 0;
};
