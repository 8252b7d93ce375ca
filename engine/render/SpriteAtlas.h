#pragma once
// Named sprites for UI images, world sprites and particles. The built-in ones are drawn into
// one atlas texture at first use: "white" (a plain fill), "circle", "soft" (a blurred dot, the
// default particle), "ring", "rounded" (a rounded rectangle for nine-slicing, borders 24 px),
// "star", "diamond" and "triangle". Any other name is looked up as a whole texture through
// Textures::Find (a PNG of the built-in resources such as "render/sprites/logo.png").
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string_view>

#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
    std::shared_ptr<Texture> texture;
    glm::vec2 uvMin{0.0f};  // the sprite's bottom left corner in the texture
    glm::vec2 uvMax{1.0f};  // its top right corner
    glm::vec2 size{1.0f};   // pixels
    glm::vec4 border{0.0f}; // nine-slice borders in pixels: left, bottom, right, top
};

class SpriteAtlas {
public:
    // The sprite of that name; the plain "white" sprite (with a warning, once) when unknown.
    static const Sprite& Find(std::string_view name);
    static const Sprite& White();
    static bool Has(std::string_view name);
};

} // namespace engine
