/*
 * Factories that build on Lit() and then change flags, so its defaults reach the other two kinds;
 * each call returns a new material that shares nothing with earlier ones.
 */
#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<Material> Material::Lit(glm::vec4 color, bool vertexColors) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->vertexColors = vertexColors;
    return m;
}

std::shared_ptr<Material> Material::Unlit(glm::vec4 color, bool vertexColors) {
    auto m = Lit(color, vertexColors);
    m->lit = false;
    return m;
}

std::shared_ptr<Material> Material::Transparent(glm::vec4 color, bool lit) {
    auto m = Lit(color);
    m->lit = lit;
    m->transparent = true;
    return m;
}

} // namespace engine
