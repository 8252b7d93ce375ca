#pragma once
// How a mesh's surface looks: a colour (times the vertex colours when vertexColors is on), lit
// by the directional light and the ambient colour or unlit, opaque or blended (transparent
// materials are drawn after the opaque ones, back to front), with fog or without, optionally
// textured by a sprite or texture name. Shared between renderers through std::shared_ptr;
// MeshRenderer::material() gives one renderer its own copy to recolour.
#include <glm/vec4.hpp>
#include <memory>
#include <string>

namespace engine {

struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    bool vertexColors = false;
    bool lit = true;
    bool transparent = false;
    bool fog = true;
    // Added after lighting (glowing notes, the diamond's sparkle).
    glm::vec4 emission{0.0f};
    // A texture by resource name ("render/sprites/star.png") or sprite name; empty: none.
    std::string texture;
    // Order within the opaque or the transparent pass; lower draws first.
    int renderQueue = 0;

    static std::shared_ptr<Material> Lit(glm::vec4 color, bool vertexColors = false);
    static std::shared_ptr<Material> Unlit(glm::vec4 color, bool vertexColors = false);
    static std::shared_ptr<Material> Transparent(glm::vec4 color, bool lit = false);
};

} // namespace engine
