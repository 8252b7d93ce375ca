/*
 * Draws the built-in sprites in code and resolves sprite names. The Atlas constructor rasterises
 * each shape into a grid cell from a function giving alpha at a pixel, and records its texture
 * coordinates. Find tries the built-in sprites, then cached whole-texture sprites, then Textures,
 * and falls back to white. The reset clears only the whole-texture sprites; the built-in ones
 * stay.
 */
#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <map>
#include <string>

#include "engine/Runtime.h"

namespace engine {

namespace {

constexpr int kAtlasSize = 256;
constexpr int kCell = 64;

// Coverage of a shape at a pixel, from its signed distance (negative inside), one pixel wide
// edge for smooth outlines.
float Coverage(float distance) {
    // Distance -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

float StarDistance(glm::vec2 p, float outer, float inner) {
    // Inside test by angle: the star's edge radius between an outer and an inner point.
    float angle = std::atan2(p.x, p.y);
    float sector = glm::two_pi<float>() / 5.0f;
    // Folds the angle into -36..36 degrees around the nearest tip, with 0 straight up: 72 degrees
    // gives 108 mod 72 - 36 = 0, a tip; 36 gives -36, an inner corner.
    float a = std::fmod(std::abs(angle) + sector * 0.5f, sector) - sector * 0.5f;
    float t = std::abs(a) / (sector * 0.5f);
    return glm::length(p) - glm::mix(outer, inner, t);
}

struct Atlas {
    std::shared_ptr<Texture> texture;
    std::map<std::string, Sprite, std::less<>> sprites;
    std::map<std::string, Sprite, std::less<>> wholeTextures;
    Sprite white;

    void Draw(const std::string& name, int cellX, int cellY, int cellSize, glm::vec4 border,
              const std::function<float(glm::vec2)>& alphaAt) {
        int x0 = cellX * kCell, y0 = cellY * kCell;
        for (int y = 0; y < cellSize; ++y)
            for (int x = 0; x < cellSize; ++x) {
                // Centred coordinates, y up, one unit a pixel.
                glm::vec2 p(static_cast<float>(x) + 0.5f - cellSize * 0.5f,
                            cellSize * 0.5f - static_cast<float>(y) - 0.5f);
                float a = std::clamp(alphaAt(p), 0.0f, 1.0f);
                std::size_t i = (static_cast<std::size_t>(y0 + y) * kAtlasSize + (x0 + x)) * 4;
                texture->pixels[i] = texture->pixels[i + 1] = texture->pixels[i + 2] = 255;
                texture->pixels[i + 3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
            }
        Sprite s;
        s.texture = texture;
        float inv = 1.0f / kAtlasSize;
        // Half a pixel in, so filtering never reaches the neighbouring cell.
        s.uvMin = {(x0 + 0.5f) * inv, (y0 + cellSize - 0.5f) * inv};
        // Rows run downwards, so the bottom edge has the larger v: cell (1, 0) spans u 64.5/256 to
        // 127.5/256 and v 63.5/256 to 0.5/256.
        s.uvMax = {(x0 + cellSize - 0.5f) * inv, (y0 + 0.5f) * inv};
        s.size = glm::vec2(static_cast<float>(cellSize));
        s.border = border;
        sprites[name] = s;
    }

    Atlas() {
        // Transparent white, not black, so filtering at outlines does not darken them.
        texture = Texture::Solid(kAtlasSize, kAtlasSize, 0xFFFFFF00u, "sprite atlas");
        // 31 pixels, one short of the cell edge, leaves room for the soft outline.
        const float r = kCell * 0.5f - 1.0f;
        Draw("white", 0, 0, kCell, glm::vec4(0.0f), [](glm::vec2) { return 1.0f; });
        Draw("circle", 1, 0, kCell, glm::vec4(0.0f),
             [r](glm::vec2 p) { return Coverage(glm::length(p) - r); });
        Draw("soft", 2, 0, kCell, glm::vec4(0.0f), [r](glm::vec2 p) {
            float d = glm::length(p) / r;
            return d >= 1.0f ? 0.0f : std::pow(1.0f - d * d, 2.0f);
        });
        Draw("ring", 3, 0, kCell, glm::vec4(0.0f),
             [r](glm::vec2 p) { return Coverage(std::abs(glm::length(p) - r * 0.82f) - r * 0.16f); });
        Draw("rounded", 0, 1, kCell, glm::vec4(24.0f), [](glm::vec2 p) {
            // The corner arcs centre 9 pixels from the middle on each axis, so they end 23 pixels
            // in from the cell edge, within the 24 pixel border that nine-slicing keeps
            // unstretched.
            const float half = kCell * 0.5f - 1.0f, radius = 22.0f;
            glm::vec2 q = glm::abs(p) - glm::vec2(half - radius);
            float d = glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
            return Coverage(d);
        });
        Draw("star", 1, 1, kCell, glm::vec4(0.0f),
             [r](glm::vec2 p) { return Coverage(StarDistance(p + glm::vec2(0.0f, 2.0f), r, r * 0.45f)); });
        // 1.7 is about the gradient's length, sqrt(1.4^2 + 1), which keeps the edge close to one
        // pixel wide.
        Draw("diamond", 2, 1, kCell, glm::vec4(0.0f),
             [r](glm::vec2 p) { return Coverage((std::abs(p.x) * 1.4f + std::abs(p.y) - r) / 1.7f); });
        Draw("triangle", 3, 1, kCell, glm::vec4(0.0f), [r](glm::vec2 p) {
            // Pointing up: below the two slanted edges and above the base.
            float slant = (std::abs(p.x) * 0.866f + p.y * 0.5f) - r * 0.5f;
            // The larger distance wins, giving the overlap: apex at y = 31, base at y = -15.5.
            return Coverage(std::max(slant, -p.y - r * 0.5f));
        });
        white = sprites["white"];
        // The plain fill samples the middle of its cell: a rectangle never shows an edge.
        white.uvMin = white.uvMax = {(kCell * 0.5f) / kAtlasSize, (kCell * 0.5f) / kAtlasSize};
        // The map holds a copy, so it is rewritten to make Find("white") match White().
        sprites["white"] = white;
    }
};

Atlas& TheAtlas() {
    static Atlas atlas;
    return atlas;
}
// Whole-texture sprites follow the texture registry, which the reset empties.
ResetHook reset([] { TheAtlas().wholeTextures.clear(); });

} // namespace

const Sprite& SpriteAtlas::White() {
    return TheAtlas().white;
}

bool SpriteAtlas::Has(std::string_view name) {
    Atlas& a = TheAtlas();
    // The last test may load a PNG or log a missing one.
    return a.sprites.contains(name) || a.wholeTextures.contains(name) || Textures::Find(name) != nullptr;
}

const Sprite& SpriteAtlas::Find(std::string_view name) {
    Atlas& a = TheAtlas();
    if (name.empty()) return a.white;
    if (auto it = a.sprites.find(name); it != a.sprites.end()) return it->second;
    if (auto it = a.wholeTextures.find(name); it != a.wholeTextures.end()) return it->second;
    std::shared_ptr<Texture> texture = Textures::Find(name); // warns once when missing
    // Nothing is cached here, so a texture registered later under this name is still found.
    if (!texture) return a.white;
    Sprite s;
    s.texture = texture;
    s.uvMin = {0.0f, 1.0f};
    s.uvMax = {1.0f, 0.0f};
    s.size = {static_cast<float>(texture->width), static_cast<float>(texture->height)};
    // Map nodes do not move, so returned references hold until the reset clears this map.
    return a.wholeTextures.emplace(std::string(name), s).first->second;
}

} // namespace engine
