#pragma once
// A strip of quads along a list of points: width and colour blend from the first point to the
// last. View-aligned lines turn to face the camera (laser beams, outlines); a TrailRibbon lies
// flat in its object's XZ plane, facing up (the trail of a long note on the track). Only the
// part between visibleFrom and visibleTo (fractions of the length) is drawn, so a trail can be
// eaten as the ball rides along it. The geometry is built when drawn; headless it costs nothing.
#include <glm/glm.hpp>
#include <vector>

#include "engine/Component.h"

namespace engine {

class LineRenderer : public Component {
public:
    enum class Alignment { View, Flat };

    std::vector<glm::vec3> points;
    bool useWorldSpace = false; // false: points are in the object's local space
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f};
    float visibleFrom = 0.0f;
    float visibleTo = 1.0f;
    bool fog = true;
    Alignment alignment = Alignment::View;

    // Points in world space.
    std::vector<glm::vec3> WorldPoints() const;

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<LineRenderer*>& All();
};

class TrailRibbon : public LineRenderer {
public:
    TrailRibbon() {
        alignment = Alignment::Flat;
        startWidth = endWidth = 0.4f;
    }
};

} // namespace engine
