#pragma once
// Text for the renderer: a TrueType font rasterised by FreeType into a glyph atlas (white
// pixels whose alpha is the glyph's coverage), glyphs added as they are first needed, and line
// layout with wrapping. Fonts by name: "" and "bold" are DejaVu Sans Bold, "regular" DejaVu
// Sans; any other name is a .ttf of the built-in resources ("render/fonts/NAME.ttf").
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class Mesh;

struct GlyphQuad {
    glm::vec2 min, max;     // pixels, y up, from the text block's top left corner
    glm::vec2 uvMin, uvMax; // atlas corners matching min and max
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;
    glm::vec2 size{0.0f}; // the block: widest line, lines times line height
    int lines = 0;
};

class Font {
public:
    ~Font();
    // Null (with a warning, once) when the font cannot be opened.
    static Font* Get(std::string_view name);

    // Lays `text` (UTF-8; "\n" breaks lines) out at `pixelHeight` pixels a line; with
    // maxWidth > 0, words that would pass it go to the next line.
    TextLayout Layout(std::string_view text, float pixelHeight, float maxWidth = 0.0f);
    // A glyph as a flat mesh (engine/render/GlyphOutline.h), `emHeight` units to the em: the
    // mesh starts at x 0 (the pen sits `bearingX` before it) and the next glyph `advance` after
    // the pen. A glyph without an outline (a space) has no mesh; found is false when the font
    // lacks the character.
    struct GlyphShape {
        std::shared_ptr<Mesh> mesh;
        float bearingX = 0.0f;
        float advance = 0.0f;
        bool found = false;
    };
    GlyphShape Shape(char32_t code, float emHeight);
    // The atlas the quads of Layout refer to (grows a version when glyphs are added).
    const std::shared_ptr<Texture>& atlas() const { return texture; }

private:
    struct Glyph {
        glm::vec2 uvMin, uvMax;
        glm::vec2 size;    // pixels at the raster size
        glm::vec2 bearing; // from the pen to the glyph's top left, y up
        float advance = 0.0f;
    };
    Font() = default;
    bool Open(const std::string& file);
    const Glyph& GlyphFor(char32_t code);

    void* library = nullptr;
    void* face = nullptr;
    std::shared_ptr<Texture> texture;
    std::vector<std::pair<char32_t, Glyph>> glyphs; // sorted by code
    int penX = 1, penY = 1, rowHeight = 0;
    float ascender = 0.0f, lineHeight = 0.0f;
};

} // namespace engine
