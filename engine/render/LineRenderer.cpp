/*
 * Enabled lines register in a shared render list, which All() hands out.
 */
#include "engine/render/LineRenderer.h"

#include "engine/GameObject.h"
#include "engine/render/RenderList.h"

namespace engine {

void LineRenderer::OnEnable() {
    RenderList<LineRenderer>::Add(this);
}
void LineRenderer::OnDisable() {
    RenderList<LineRenderer>::Remove(this);
}
const std::vector<LineRenderer*>& LineRenderer::All() {
    return RenderList<LineRenderer>::All();
}

std::vector<glm::vec3> LineRenderer::WorldPoints() const {
    // World-space points are returned as stored, so the object's transform has no effect on them.
    if (useWorldSpace) return points;
    glm::mat4 toWorld = transform().localToWorldMatrix();
    std::vector<glm::vec3> world;
    world.reserve(points.size());
    // The w of 1 makes the matrix's translation apply.
    for (const glm::vec3& p : points)
        world.emplace_back(toWorld * glm::vec4(p, 1.0f));
    return world;
}

} // namespace engine
